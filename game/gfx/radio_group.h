#pragma once

#include <cstdint>

#include "gfx/control.h"
#include "gfx/handler_group.h"

class CImageBase;
class CQZEvent;

// A radio button with the ordinary four frames. It knows where it sits within the surface its group
// draws into, set by the owner after AddButton, and keeps a word the owner may use as it likes.
class CRadioButton : public CControl {
public:
  CRadioButton(const char* fileName, uint32_t id, char hotkey) : CControl(fileName, id, hotkey) {}

  int32_t localX = 0;
  int32_t localY = 0;
  uint32_t value = 0;
};

// A radio button of one 8-bit frame: its states show as palette shades instead of frames.
class CPaletteRadioButton : public CRadioButton {
public:
  CPaletteRadioButton(const char* fileName, uint32_t id, char hotkey);

  void ShowUp() override { shade = 0; }
  void ShowDown() override { shade = 2; }
  void ShowHover() override { shade = 2; }
  void ShowDisabled() override { shade = 1; }
};

// Buttons of which the ones with the selected id stay down: pressing another selects its id and puts
// the rest up. Buttons of one id go up and down together.
class CRadioGroup {
public:
  CRadioGroup();
  virtual ~CRadioGroup() = default;

  // A CPaletteRadioButton when singlePicture, else a CRadioButton, drawn into the group's target. The
  // group owns it.
  CRadioButton* AddButton(const char* pictureFile, uint32_t id, bool singlePicture);
  void Select(uint32_t id);
  // Each acts on the buttons whose id is not the selected one.
  void ReleaseOthers();
  void DisableOthers();
  void EnableAll();
  void SetTarget(CImageBase* image);
  uint32_t GetCount() const { return buttons.Count(); }

  // The buttons' answer: 3 or 0.
  virtual int HandleEvent(CQZEvent& event);
  // Into the target at the buttons' local places; afterwards they stand at their screen places (the
  // origin added) for the hit tests of the events until the next draw. Answers 0.
  virtual int32_t Draw(int32_t layer);

  CHandlerGroup buttons;
  int32_t originX = 0;  // of the target on the screen
  int32_t originY = 0;
  uint32_t selected = 0;
  CImageBase* target = nullptr;
};
