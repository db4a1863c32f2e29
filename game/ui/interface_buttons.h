#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"
#include "gfx/graphic_element.h"
#include "gfx/text_button.h"

class CButtonListener;
class CImageBase;
class CInterfaceButtons;
class CParser;
class CQZEvent;

// The id of a button by its name in db\buttons.txt ("BUTTON_ZOOM_IN" 0 .. "BUTTON_EDITOR_DELETE" 32),
// compared without regard to case; -1 for a name of no button. Ids 2 and 3 have no name. The tutorial's
// script names buttons the same way.
int32_t ButtonIdFromName(const char* name);

// One button of the main interface, made from a block of db\buttons.txt: a face of four frames (up, hover,
// down, disabled), an icon drawn over it, two tooltip keys, a hotkey and the buttons it releases when it is
// clicked. It stands off the screen until its user places it.
class InterfaceButton : public CTextButton {
public:
  // The keyword that opens a block names the kind.
  enum class Kind {
    Lighted,  // a building picture that shows frame 0 up, 2 down or hovered, 1 disabled
    Press,
    Hold,     // repeats its click while held, faster and faster
    Generic,  // its bitmap is a text key shown as a caption
  };
  static constexpr int32_t TextSize = 256;
  static constexpr int32_t Hidden = -1000;
  static constexpr const char* FaceFolder = "gfx\\interface\\button area\\";
  static constexpr const char* BuildingFaceFolder = "gfx\\interface\\piw\\buildings\\";
  static constexpr const char* EmptyIcon = "gfx\\interface\\button area\\empty.bmp";
  static constexpr const char* CaptionFont = "gfx\\fonts\\proforma12.bmp";
  // Hold ticks per listener call: the n-th tick held tells the listener n / 7 times.
  static constexpr int32_t HoldStep = 7;

  // Joins the screen root's buttons when there is a root.
  InterfaceButton(Kind kind, CInterfaceButtons* owner);
  // Empties its slot in the owner and leaves the handler chain; the owner takes it off the screen root.
  ~InterfaceButton() override;

  // The control's handling, then the click and, for the hold kind, the repeat on each frame's tick.
  int HandleEvent(CQZEvent& event) override;
  // The block after its "{", up to and including its "}"; answers 0.
  int ReadField(CParser& parser) override;
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;
  bool SetTarget(CImageBase* target) override;
  // In a tutorial game a button the tutorial holds disabled stays disabled.
  void Enable() override;
  void ShowUp() override;
  void ShowDown() override;
  void ShowHover() override;
  void ShowDisabled() override;

  // The listener first, then the tutorial's last pressed button, then the radio partners: with an up list
  // the listed buttons come up and this one stays down, without one it comes up.
  virtual void OnClick();
  virtual void SetHomePosition(int32_t x, int32_t y);
  virtual bool IsTextButton() const { return kind_ == Kind::Generic; }
  virtual bool UsesBuildingPictures() const { return kind_ == Kind::Lighted; }

  // At its home position and enabled.
  void Show();
  // The tooltip's two lines in the current language; "" for an empty key.
  const char* GetUpperText() const;
  const char* GetLowerText() const;

  Kind GetKind() const { return kind_; }
  int32_t GetButtonId() const { return int32_t(id); }
  // Not owned; told the id of every click and hold step.
  void SetListener(CButtonListener* listener) { listener_ = listener; }
  CButtonListener* GetListener() const { return listener_; }
  const char* GetUpperKey() const { return upperKey_; }
  const char* GetLowerKey() const { return lowerKey_; }
  int32_t GetHomeX() const { return homeX_; }
  int32_t GetHomeY() const { return homeY_; }
  const CList<int32_t>& GetUpList() const { return upList_; }
  CGraphicElement& GetIcon() { return icon_; }
  bool HasIcon() const { return iconLoaded_; }
  int32_t GetHoldCounter() const { return holdCounter_; }
  bool HasIdStatement() const { return idRead_; }

private:
  void ReadUpList(CParser& parser);
  void SetShortcut(const char* word);
  void LoadFace(const char* name);
  void LoadIcon(const char* path);
  // The generic kind's caption drawn into each frame of a private copy of its face.
  void PaintCaption();
  // The frame of the current state after a new face.
  void ShowState();
  void HoldTick();
  bool InTutorialDisabled() const;

  Kind kind_;
  CInterfaceButtons* owner_;
  CButtonListener* listener_ = nullptr;
  char upperKey_[TextSize] = {};
  char lowerKey_[TextSize] = {};
  int32_t homeX_ = Hidden;
  int32_t homeY_ = Hidden;
  CList<int32_t> upList_;
  CGraphicElement icon_;
  bool iconLoaded_ = false;
  bool idRead_ = false;
  std::string caption_;  // the generic kind's, from its text key
  int32_t holdCounter_ = 0;
};

// The interface buttons of the main interface, read from db\buttons.txt, each in the slot of its id.
class CInterfaceButtons {
public:
  static constexpr int32_t SlotCount = 33;
  static constexpr const char* DefaultFile = "db\\buttons.txt";

  // Reads the file; a file that cannot be opened leaves every slot empty.
  explicit CInterfaceButtons(const char* fileName);
  // Takes each button off the screen root and deletes it.
  ~CInterfaceButtons();
  CInterfaceButtons(const CInterfaceButtons&) = delete;
  CInterfaceButtons& operator=(const CInterfaceButtons&) = delete;

  // Blocks of the four kinds up to the end of input: 0, or -2 when an unknown top-level keyword ended the
  // reading (the buttons made before it stay).
  int Read(CParser& parser);

  // Null for an empty slot and for ids outside 0..32.
  InterfaceButton* GetButton(int32_t id) const;
  void EnableButton(int32_t id);
  // Released first when it releases itself, then the disabled frame and flag.
  void DisableButton(int32_t id);
  // Every button and its icon off the screen.
  void HideAll();

  // A button being deleted leaves its slot.
  void ForgetButton(const InterfaceButton* button);

private:
  // In the slot of its id, where an older button of that id is deleted; a button of no slot is deleted.
  void Store(InterfaceButton* button, CParser& parser);

  // Slot n holds the button of id n. The set owns them; a screen root that goes first deletes the ones it
  // still holds, and they leave their slots.
  InterfaceButton* slots_[SlotCount] = {};
};
