#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "events/pause_holds.h"
#include "gfx/text_windows.h"
#include "scriptevents/evaluation_context.h"

class CCoatOfArmsWidget;
class CListBox;
class CScriptedEvent;
class CTextButton;

// A scripted event fired for the realm played here: its picture, name and immediate effects and one
// button per action (the explanation of the action as the button's tooltip). A click sends the choice to
// the event manager on the host, writes a line to the message log and closes the window. While it is
// open a single-player game stands still, unless the console's hands-off mode is on.
//
// The hooks of the group window keep their names: OnButton is OnChildClicked, IsButtonDisabled
// IsChildDisabled, ButtonRolloverText GetChildTooltip, PaintContents DrawExtras.
class CEventWindow : public CGroupTextWindow {
public:
  static constexpr int32_t WindowWidth = 352;
  static constexpr int32_t ColumnWidth = 320, ColumnHeight = 260;
  static constexpr int32_t MaxButtons = 4;
  static constexpr int32_t InlineWidth = 480, InlineLines = 8;
  static constexpr const char* PictureFolder = "gfx\\interface\\events\\";
  static constexpr const char* DefaultPicture = "gfx\\interface\\events\\event_default.bmp";
  static constexpr int32_t OpenSound = 15;
  static constexpr int32_t EnterKey = 13;

  // The event is looked up by its handle whenever it is needed; a copy of the context is kept as its own
  // root.
  CEventWindow(CScriptedEvent* event, const CEvaluationContext& context);
  // Lets the game run again, whichever window stopped it.
  ~CEventWindow() override;

  int HandleEvent(CQZEvent& event) override;
  void Layout() override;
  // After the buttons and the window's own handling left the event.
  virtual int HandleExtraEvent(CQZEvent&) { return 0; }

  // OnChildClicked: the choice of action `id` goes to the host; answers 1 (close).
  int OnButton(uint32_t id) override;
  bool IsButtonDisabled(uint32_t) override { return false; }
  // GetChildTooltip: the explanation of the action.
  const char* ButtonRolloverText(uint32_t id) override;

  // A lone action explained in fewer than eight lines at 480 pixels is printed in the window itself.
  virtual bool ShowsActionInline();
  virtual std::string GetTitle();
  // The event's picture name; null when it names none or names it other than plainly.
  virtual const char* GetPictureName();
  // At least one button, at most four.
  virtual int32_t GetButtonCount();
  virtual std::string GetButtonText(int32_t index);
  virtual std::string GetIntroText();

  // The event, or null once it is gone.
  CScriptedEvent* GetEvent() const;
  const CObjectId& GetEventId() const { return eventId_; }
  const CEvaluationContext& GetContext() const { return context_; }
  // The action's button once laid out (owned by the window's group), else null.
  CTextButton* GetButton(int32_t index) const {
    return index >= 0 && size_t(index) < buttons_.size() ? buttons_[size_t(index)] : nullptr;
  }
  int32_t GetLaidOutButtonCount() const { return int32_t(buttons_.size()); }
  // The window's height before its frame was rounded up.
  int32_t GetContentBottom() const { return contentBottom_; }

  // Frames a headless run has seen it: it answers the first button the frame after it opened.
  int32_t headlessFrames = 0;

private:
  CObjectId eventId_;
  CEvaluationContext context_;
  CPauseHold pauseHold_ = 0;  // this window paused the game
  std::string tooltip_;
  std::string pictureName_;
  int32_t contentBottom_ = 0;
  std::vector<CTextButton*> buttons_;  // not owned
};

// A character's event: the character's portrait and the arms of his country beside the picture.
class CCharacterEventWindow : public CEventWindow {
public:
  static constexpr int32_t PortraitSize = 64;
  static constexpr int32_t ExtrasY = 128, ExtrasMargin = 14;

  CCharacterEventWindow(CScriptedEvent* event, const CEvaluationContext& context);
  ~CCharacterEventWindow() override;

  void Layout() override;
  int HandleExtraEvent(CQZEvent& event) override;
  // DrawExtras.
  void PaintContents() override;

  CListBox* GetPortraitBox() const { return portrait_.get(); }
  CCoatOfArmsWidget* GetArmsWidget() const { return arms_.get(); }

private:
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  std::unique_ptr<CListBox> portrait_;
};

// A character event (scope 0) gets the character window, every other scope the plain one. The window
// joins the screen root's windows; the caller lays it out once.
CEventWindow* OpenEventWindow(CScriptedEvent* event, const CEvaluationContext* context);

// The open event windows, oldest first (not owned).
int32_t OpenEventWindowCount();
CEventWindow* OpenEventWindowAt(int32_t index);
// The headless run's stand-in for the player, once a frame: a window seen at an earlier frame is
// answered by its first button.
void AnswerEventWindowsByFirstButton();
// The game ends: every window left is deleted without an answer.
void DeleteEventWindows();
