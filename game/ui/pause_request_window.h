#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/drawable.h"

class CInfoText;
class CMainInterface;

// Pauses and resumes a running game, alone or for every machine of a session, and shows the pause line
// at the top of the map. The main interface makes it with itself as owner, offers it every event first
// and draws it in layer 4.
//
// In a session anyone pauses the game for all; for the first 30 seconds only the pauser lifts it, then
// anyone. The pausing machine schedules _CQZEVT_PAUSEADD_ for itself five years on.
class CPauseRequestWindow : public CDrawable {
public:
  static constexpr uint32_t ReservedSeconds = 30;
  static constexpr int32_t LineX = 590, LineY = 40;
  static constexpr const char* Font = "gfx\\fonts\\proformaB12.bmp";

  // Without an owner (a window standing alone) there is no pause button and no country of its own.
  explicit CPauseRequestWindow(CMainInterface* owner);
  ~CPauseRequestWindow() override;

  // 3 for the pause events it takes, 0 for everything else.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  bool IsPaused() const { return paused_ != 0; }
  bool IsStarting() const { return starting_ != 0; }
  int32_t GetPauser() const { return pauser_; }
  const std::string& GetText() const { return text_; }
  const CInfoText* GetTimer() const { return timer_.get(); }
  // The line Draw shows; empty when it shows none.
  std::string CurrentLine() const;

private:
  int HandleWhilePaused(CQZEvent& event);

  CMainInterface* owner_;
  int32_t pauser_ = 0;
  uint8_t paused_ = 0;
  uint8_t starting_ = 1;
  std::string text_;
  std::unique_ptr<CInfoText> timer_;
};

// Whether a player index carried by an event names a record of this game: below the session's player
// count (at most 32); without a session only 0.
bool IsPlayerIndexInGame(int64_t index);
