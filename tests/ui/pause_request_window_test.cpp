// The pause window through the real main interface of the 1066 sample, alone and in a session faked
// through the shell's session slots.

#include "ui/pause_request_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/scheduler.h"
#include "events/value_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/text_windows.h"
#include "main_interface_game.h"
#include "ui/session_windows.h"

namespace {
namespace pause_request_window_test {

namespace {

class PauseRequestWindowTest : public MainInterfaceGame {
protected:
  PauseRequestWindowTest() : MainInterfaceGame([] { FillSessionWindowSlots(); }) {
    window = GetPauseRequestWindow();
    GetScheduler().Clear();
    // A game under way: the clock may run again once nothing holds it.
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().gameStartPending = [] { return false; };
    GetGameClock()->SetRunning(true);
  }
  ~PauseRequestWindowTest() override {
    EventHooks().pauseBoxShowing = nullptr;
    ShellHooks().sessionInGame = nullptr;
    ShellHooks().localPlayerId = nullptr;
    ShellHooks().sessionPlayerCount = nullptr;
    ShellHooks().sessionPlayer = nullptr;
  }

  // Three records; this machine holds the given one and plays FRAN, the others GERM and FLAN.
  void InSession(uint32_t local) {
    ShellHooks().sessionInGame = [] { return true; };
    ShellHooks().localPlayerId = [local] { return local; };
    ShellHooks().sessionPlayerCount = [] { return 3u; };
    ShellHooks().sessionPlayer = [local](uint32_t index) {
      CSessionPlayerInfo info;
      const uint32_t others[] = {GERM, FLAN};
      info.countryId = index == local ? FRAN : index < 3 ? others[index < local ? index : index - 1] : 0;
      return info;
    };
  }

  int Send(uint32_t type, uint32_t value, CDate date = {}) {
    CValueEvent event(type, BroadcastObjectId);
    event.GetData().value = value;
    event.GetData().header.dueDate = date;
    return mi->HandleEvent(event);
  }
  // Any other event, dated.
  void Tick(CDate date = {}) { Send(_CQZEVT_TICK_ANIMATIONS_, 0, date); }

  // The frame's pixels, row by row.
  static std::vector<uint8_t> FramePixels() {
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    std::vector<uint8_t> pixels;
    frame->Lock();
    for (int y = 0; y < 768; ++y) {
      const uint8_t* row = frame->GetPixelAddress(0, y);
      pixels.insert(pixels.end(), row, row + 1024 * 2);
    }
    frame->Unlock();
    return pixels;
  }
  // The queued events, each as the main interface takes it.
  void RunQueued() {
    while (GetScheduler().QueueCount() > 0) mi->HandleEvent(*GetScheduler().PopDue());
  }
  uint32_t Queued(uint32_t type) {
    uint32_t n = 0;
    GetScheduler().ForEach([&](CQZEvent& e) { n += e.GetType() == type; });
    return n;
  }

  CPauseRequestWindow* window = nullptr;
};

TEST_F(PauseRequestWindowTest, AlonePauseStopsTheClockShowsTheLineAndPauseAgainLiftsIt) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 0), 3);
  EXPECT_TRUE(window->IsPaused());
  EXPECT_FALSE(GetGameClock()->IsRunning());
  EXPECT_TRUE(EventHooks().pauseBoxShowing());
  EXPECT_EQ(window->CurrentLine(), "Game paused");

  // The line as drawn, centred at (590, 40) in white with its shadow.
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  frame->Fill(0);
  mi->Draw(4);
  const std::vector<uint8_t> drawn = FramePixels();
  frame->Fill(0);
  CFontRegistry::GetFont(CPauseRequestWindow::Font)->DrawTextCentredShadowed("Game paused", 590, 40, frame, 0xFFFF);
  EXPECT_EQ(drawn, FramePixels());
  EXPECT_NE(std::count(drawn.begin(), drawn.end(), 0xFF), 0);

  // Resume waits for the pause; the second pause broadcasts one lift, after which the clock runs.
  GetGameClock()->Resume();
  EXPECT_FALSE(GetGameClock()->IsRunning());
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 0), 3);
  EXPECT_EQ(Queued(_CQZEVT_UNPAUSE_), 1u);
  RunQueued();
  EXPECT_FALSE(window->IsPaused());
  EXPECT_TRUE(GetGameClock()->IsRunning());
  EXPECT_EQ(window->CurrentLine(), "");
}

TEST_F(PauseRequestWindowTest, ASessionPauseIsReservedForItsPauserForThirtySeconds) {
  InSession(1);
  const CDate day{4, 2, 1067};
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 1), 3);
  EXPECT_TRUE(window->IsPaused());
  EXPECT_TRUE(window->IsStarting());
  EXPECT_EQ(window->CurrentLine(), "Pausing the game in 0 seconds");

  // The first event after it completes the pause: 30 seconds and one reminder, five years after its date.
  Tick(day);
  EXPECT_FALSE(window->IsStarting());
  EXPECT_FALSE(GetGameClock()->IsRunning());
  ASSERT_NE(window->GetTimer(), nullptr);
  EXPECT_EQ(window->GetTimer()->GetRemaining(), 30u);
  ASSERT_EQ(GetScheduler().TotalCount(), 1u);
  CQZEvent* reminder = GetScheduler().PeekNext();
  EXPECT_EQ(reminder->GetType(), uint32_t(_CQZEVT_PAUSEADD_));
  EXPECT_EQ(CDate(reminder->GetHeader().dueDate).ToDayNumber(), CDate(4, 2, 1072).ToDayNumber());
  EXPECT_EQ(static_cast<CValueEvent*>(reminder)->GetData().value, 1u);
  EXPECT_EQ(window->CurrentLine(), "Game paused");

  Tick();
  EXPECT_EQ(window->CurrentLine(), "Paused: only its player may resume for 30 seconds");
  timer_->Advance(700);
  Tick();
  EXPECT_EQ(window->CurrentLine(), "Paused: only its player may resume for 20 seconds");

  // Another player's pause changes nothing before the 2,100 ticks; an index outside the game neither.
  GetScheduler().Clear();
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 2), 3);
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 7), 3);
  EXPECT_EQ(Queued(_CQZEVT_UNPAUSE_), 0u);
  timer_->Advance(1400);
  Tick();
  EXPECT_EQ(window->CurrentLine(), "Game paused");
  EXPECT_EQ(window->GetTimer(), nullptr);
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 2), 3);
  EXPECT_EQ(Queued(_CQZEVT_UNPAUSE_), 1u);
  RunQueued();
  EXPECT_FALSE(window->IsPaused());
  EXPECT_TRUE(GetGameClock()->IsRunning());
}

TEST_F(PauseRequestWindowTest, OtherMachinesScheduleNothingAndStrayEventsAreNotTaken) {
  InSession(2);
  // Unpaused: a lift is taken and changes nothing; a reminder for another record is passed on.
  EXPECT_EQ(Send(_CQZEVT_UNPAUSE_, 0), 3);
  EXPECT_EQ(Send(_CQZEVT_PAUSEADD_, 1), 0);
  EXPECT_EQ(Send(_CQZEVT_PAUSEADD_, 2), 3);
  EXPECT_EQ(Send(_CQZEVT_PAUSE_, 3), 3) << "no record 3";
  EXPECT_FALSE(window->IsPaused());

  Send(_CQZEVT_PAUSE_, 1);
  Tick(CDate{0, 0, 1070});
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  EXPECT_EQ(window->CurrentLine(), "") << "no line here until the next event";
  Tick();
  EXPECT_EQ(window->CurrentLine(), "Paused: only its player may resume for 30 seconds");

  // Nothing is drawn over the end-of-year report.
  MainInterfaceHooks().reportOpen = [] { return true; };
  EXPECT_EQ(window->CurrentLine(), "");
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  frame->Fill(0);
  window->Draw(4);
  const std::vector<uint8_t> pixels = FramePixels();
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace

}  // namespace pause_request_window_test
}  // namespace
