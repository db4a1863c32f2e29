/*
 * Runs the pause as a small state machine driven by events: a pause event sets it, later events
 * move it through a start phase and a reserved phase, and only an unpause event ends it. The
 * timer's presence carries meaning, since while it exists nobody but the pauser can lift the
 * pause. Time is checked only when an event arrives, so the window needs a steady flow of them.
 * Drawing changes nothing and shows the line the state calls for.
 */
#include "ui/pause_request_window.h"

#include <algorithm>

#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/value_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/text_windows.h"
#include "ui/main_interface.h"

namespace {

bool SessionOpen() {
  const auto& inGame = ShellHooks().sessionInGame;
  return inGame && inGame();
}

// Without a hook the local player is 0, the one index that is valid outside a session.
int32_t LocalIndex() {
  const auto& local = ShellHooks().localPlayerId;
  return local ? int32_t(local()) : 0;
}

// The u32 value of a pause event; false when the payload is too short to hold one.
bool EventIndex(const CQZEvent& event, int64_t& index) {
  const auto* value = dynamic_cast<const CValueEvent*>(&event);
  if (!value) return false;
  // Read as signed: 0xFFFFFFFF becomes -1, which IsPlayerIndexInGame refuses.
  index = int32_t(value->GetData().value);
  return true;
}

void StopClock() {
  if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
}

std::string PauseLine(int32_t pauser) { return FormatPattern(TextDatabase().GetText("PAUSE"), {pauser}); }

// The country the record plays, 0 for none.
uint32_t RecordCountry(int32_t index) {
  const auto& player = ShellHooks().sessionPlayer;
  return player ? player(uint32_t(index)).countryId : 0;
}

// Five years after the date of the event, or after today for an undated one.
CDate FiveYearsAfter(const CQZEvent& event) {
  CDate date = event.GetHeader().dueDate;
  if (date.ToDayNumber() < 1)
    if (const CGameClock* clock = GetGameClock()) date = *clock->GetDate();
  date.AddYears(5);
  return date;
}

}  // namespace

// An open session without a count hook has no players, so every index is refused. With 40 players
// counted, 31 passes and 32 does not.
bool IsPlayerIndexInGame(int64_t index) {
  const auto& count = ShellHooks().sessionPlayerCount;
  const int64_t players = SessionOpen() ? std::min<int64_t>(32, count ? count() : 0) : 1;
  return index >= 0 && index < players;
}

CPauseRequestWindow::CPauseRequestWindow(CMainInterface* owner) : CDrawable("pause"), owner_(owner) {}

CPauseRequestWindow::~CPauseRequestWindow() = default;

int CPauseRequestWindow::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  // Tested before the paused branch, which has no way out of its own. The event is taken even when
  // nothing is paused, but then the clock is left alone.
  if (type == _CQZEVT_UNPAUSE_) {
    if (paused_) {
      paused_ = 0;
      starting_ = 1;
      timer_.reset();
      if (CGameClock* clock = GetGameClock()) clock->Resume();
    }
    return 3;
  }
  if (paused_) return HandleWhilePaused(event);
  int64_t index = 0;
  if (type == _CQZEVT_PAUSEADD_) {
    // A reminder for another player's index answers 0 and leaves the button as it is.
    if (!EventIndex(event, index) || index != LocalIndex() || !IsPlayerIndexInGame(index)) return 0;
    if (owner_ && owner_->pauseButton) owner_->pauseButton->Enable();
    return 3;
  }
  if (type != _CQZEVT_PAUSE_) return 0;
  // A pause event with a bad index is still taken, but changes nothing.
  if (!EventIndex(event, index) || !IsPlayerIndexInGame(index)) return 3;
  pauser_ = int32_t(index);
  paused_ = 1;
  // Outside a session the pause holds at once and no timer is made, so the next pause event lifts
  // it.
  if (!SessionOpen()) {
    text_ = PauseLine(pauser_);
    starting_ = 0;
    timer_.reset();
    StopClock();
  } else {
    // The pause takes hold with the next event, which dates the pauser's reminder.
    starting_ = 1;
    timer_ = std::make_unique<CInfoText>(0, "");
  }
  return 3;
}

int CPauseRequestWindow::HandleWhilePaused(CQZEvent& event) {
  if (event.GetType() == _CQZEVT_PAUSE_) {
    int64_t index = 0;
    // The state is not changed here: the unpause goes out as an event, and this window resumes
    // when it comes back through HandleEvent.
    if (EventIndex(event, index) && IsPlayerIndexInGame(index) && (index == pauser_ || !timer_))
      BroadcastEvent(std::make_unique<CValueEvent>(_CQZEVT_UNPAUSE_, BroadcastObjectId));
    return 3;
  }
  if (starting_) {
    if (!timer_ || !timer_->Expired()) return 0;
    timer_.reset();
    starting_ = 0;
    StopClock();
    // Only the machine that plays the pauser's country schedules the reminder. It carries the
    // local index, which HandleEvent compares before it enables the pause button again.
    if (owner_ && RecordCountry(pauser_) == owner_->GetCountryId()) {
      auto reminder = std::make_unique<CValueEvent>(_CQZEVT_PAUSEADD_, BroadcastObjectId);
      reminder->GetData().value = uint32_t(LocalIndex());
      ScheduleLocalEvent(std::move(reminder), FiveYearsAfter(event));
      text_ = PauseLine(pauser_);
    }
    // From here to the timer's end each event rewrites the line with the seconds left.
    timer_ = std::make_unique<CInfoText>(ReservedSeconds, "");
    return 0;
  }
  if (!timer_) return 0;
  if (timer_->Expired()) {
    // Dropping the timer is what opens the pause to everyone.
    timer_.reset();
    text_ = PauseLine(pauser_);
  } else {
    text_ = FormatPattern(TextDatabase().GetText("PAUSEREMOVAL"), {timer_->GetRemaining()});
  }
  return 0;
}

// An open report hides the line. A game held by the main interface's own pause flag shows it even
// when this window is not paused.
std::string CPauseRequestWindow::CurrentLine() const {
  const auto& reportOpen = MainInterfaceHooks().reportOpen;
  if (reportOpen && reportOpen()) return {};
  const CPauseFlag& held = EventHooks().mainInterfacePause;
  if (!paused_ && (held.AllowsGameTicks() || held.IsAbsent())) return {};
  if (starting_ && timer_) return FormatPattern(TextDatabase().GetText("PAUSETIMEOUT"), {timer_->GetRemaining()});
  return text_;
}

int32_t CPauseRequestWindow::Draw(int32_t) {
  const std::string line = CurrentLine();
  if (line.empty()) return 0;
  if (CFont* font = CFontRegistry::GetFont(Font))
    font->DrawTextCentredShadowed(line.c_str(), LineX, LineY, GetFrameImage(), 0xFFFF);
  return 0;
}
