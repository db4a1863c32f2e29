#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/pause_holds.h"
#include "gfx/text_windows.h"

class CCoatOfArmsWidget;
class CGameEvent;
class CTextButton;

// An event of the event-keyword engine fired for the country played here: its name, its description and
// one button per action that has commands. A click sends the choice for the local country; while it is
// open a single-player game stands still, unless the console's hands-off mode is on.
//
// The hooks of the group window keep their names: OnButton is OnChildClicked, IsButtonDisabled
// IsChildDisabled, ButtonRolloverText GetChildTooltip.
class CEventPopup : public CGroupTextWindow {
public:
  static constexpr int32_t NarrowWidth = 400, MiddleWidth = 500, WideWidth = 600;
  static constexpr size_t MiddleFrom = 1500, WideFrom = 2000;  // description lengths beyond which
  static constexpr int32_t ColumnHeight = 320;
  static constexpr int32_t Margin = 64;
  static constexpr int32_t ArmsX = 14, ArmsY = 12;
  static constexpr size_t MaxTooltip = 8191;
  static constexpr int32_t ReturnKey = 13;
  static constexpr const char* Picture = "gfx\\empty.bmp";

  // The event is not owned; it outlives the pop-up until its choice runs.
  explicit CEventPopup(CGameEvent* event);
  // Lets the game run again, if this pop-up stopped it.
  ~CEventPopup() override;

  void Layout() override;
  int HandleEvent(CQZEvent& event) override;
  // OnChildClicked: actions 0 to 3 send the choice for the local country and close the pop-up.
  int OnButton(uint32_t id) override;
  bool IsButtonDisabled(uint32_t) override { return false; }
  // GetChildTooltip: the descriptions of the action's commands, one a line.
  const char* ButtonRolloverText(uint32_t id) override;

  CGameEvent* GetEvent() const { return event_; }
  int32_t GetButtonCount() const { return int32_t(buttons_.size()); }
  CTextButton* GetButton(int32_t index) const {
    return index >= 0 && index < GetButtonCount() ? buttons_[size_t(index)] : nullptr;
  }
  uint32_t GetButtonId(int32_t index) const { return ids_[size_t(index)]; }
  int32_t GetContentBottom() const { return contentBottom_; }
  // The width the content is centred in; the frame holds it in whole tiles.
  int32_t GetLayoutWidth() const { return layoutWidth_; }
  bool PausedTheGame() const { return pauseHold_ != 0; }

private:
  // The action's text in the info line: action A alone, with 1 to 4 commands.
  bool ShowsActionInline() const;

  CGameEvent* event_;
  CPauseHold pauseHold_ = 0;
  std::string tooltip_;
  int32_t contentBottom_ = 0;
  int32_t layoutWidth_ = 0;
  std::vector<CTextButton*> buttons_;  // owned by the group
  std::vector<uint32_t> ids_;
  std::unique_ptr<CCoatOfArmsWidget> arms_;
};

// Made and laid out for the event; it joins the screen root's windows, which delete it when it closes.
CEventPopup* OpenEventPopup(CGameEvent& event);
// The open pop-ups, oldest first (not owned).
const std::vector<CEventPopup*>& OpenEventPopups();
// Fills the engine's openPopup slot.
void FillEventPopupSlot();
