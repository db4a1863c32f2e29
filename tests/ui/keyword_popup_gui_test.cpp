// The event-keyword engine's windows in the whole program as FRAN, on the null platform and through SDL
// under Xvfb: a paged event window opened, unrolled, turned to its second page, sent to Paris and closed;
// then the fixture's tournament at Paris fired for FRAN, whose pop-up holds the clock until its second
// button is clicked, which logs the choice, runs it and lets the days go on.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "core/date.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/gfx_hooks.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "logged_program.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "ui/event_popup.h"
#include "ui/message_log.h"
#include "ui/paged_event_window.h"

namespace {
namespace keyword_popup_gui_test {

namespace {

// Drives the whole program through one scripted run per platform and compares what the two runs
// saw. Script is called on each game frame and works as a state machine: a step waits until its
// window is ready, notes a result in PopupRun, clicks, and moves on. Clicks go through the
// scenario input, while Watch wraps two global hooks to learn what those clicks caused. RunPopups
// ties these together and returns the results, which the test checks for both platforms before
// comparing the captured frames.
constexpr uint32_t FRAN = 1278;
constexpr uint32_t Tournament = 5001;
constexpr int32_t Paris = 101;
constexpr int FrameLimit = 3000;

// Each flag starts false and is set by the step that proves it, so a run cut short by the frame
// limit shows up as failed expectations from the step where it stalled.
struct PopupRun {
  bool scrollOpened = false;
  bool pageTurned = false;
  bool wentToParis = false;
  bool pagedClosed = false;
  bool popupOpened = false;
  bool clockHeld = false;
  bool selectionLogged = false;
  bool choiceRun = false;
  bool daysRun = false;
  int screenshots = 0;
  Frame565 paged;
  Frame565 popup;
};

// Matches any part of an entry's text; with no log open the answer is false.
bool LogHas(const std::string& part) {
  if (const CMessageLog* log = GetMessageLog())
    for (const auto& entry : log->GetEntries())
      if (entry->text.find(part) != std::string::npos) return true;
  return false;
}

int32_t Today() { return EventHooks().Today().ToDayNumber(); }

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "The " + std::to_string(i) + ". brother of Cluny\n";
  return text;
}

// step_ names the current stage and inStep_ counts the frames spent in it. Next() zeroes inStep_
// and OnFrame raises it before the switch, so a step sees 1 on its first frame. A step that
// returns without Next() is tried again on the next frame.
class Script {
public:
  Script(ScenarioInput& input, bool sdl, PopupRun& run) : input_(input), sdl_(sdl), run_(run) {}

  void OnFrame() {
    // Ends the run instead of waiting forever when a window never comes or a click misses: frame
    // 3001 closes the program, as does the loss of the main interface.
    if (++frames_ > FrameLimit || !GetMainInterface()) {
      input_.Close();
      return;
    }
    ++inStep_;
    HoldArmiesStill();
    // Looked up afresh each frame, since the window may have closed since the last one and a kept
    // pointer would dangle.
    CPagedEventWindow* paged = NewestWindowOf<CPagedEventWindow>();
    switch (step_) {
      case 0:
        // Still until the pop-up holds the clock itself.
        EventHooks().mainInterfacePause.Set(1);
        PointAt(input_, sdl_, 0, 0);
        GetEventDatabase()->ReadFile("keyword_events.txt");
        // What the reading posted for today runs now on both platforms, the real clock's ticks aside.
        GetScheduler().Drain();
        // No pointer is kept here; later frames find the window through NewestWindowOf.
        new CPagedEventWindow("The Abbey", "Monks at the gate", Lines(15).c_str(), Paris);
        return Next();
      case 1:
        if (!paged || inStep_ < 10) return;
        ClickOn(*paged, *paged->GetScrollButton(), CPagedEventWindow::ScrollX, CPagedEventWindow::ScrollY);
        return Next();
      case 2:
        if (!paged || inStep_ < 3) return;
        run_.scrollOpened = !paged->IsClosed();
        ClickOn(*paged, *paged->GetNextButton(), CPagedEventWindow::NextX, CPagedEventWindow::PageButtonY);
        return Next();
      case 3: {
        if (!paged || inStep_ < 3 || !paged->GetGotoButton()) return;
        // Pages count from zero, so page 1 as both current and last means the second of two.
        run_.pageTurned = paged->GetPage() == 1 && paged->GetLastPage() == 1;
        CTextButton& go = *paged->GetGotoButton();
        // The button's right edge lies at 170 within the window, so its left offset depends on its
        // width; at a width of 60 it would start at 110 and be clicked at 140.
        ClickOn(*paged, go, 170 - go.GetWidth(), CPagedEventWindow::ButtonY);
        return Next();
      }
      case 4:
        if (!paged || inStep_ < 10) return;
        run_.wentToParis = scrolledToParis_ && paged != nullptr;
        // The frame and the screenshot are taken before the closing click, while the window is
        // still drawn.
        MainWindow()->ReadFrame(run_.paged);
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        ClickOn(*paged, *paged->GetCloseButton(), paged->CloseX(), CPagedEventWindow::ButtonY);
        return Next();
      case 5:
        if (paged) return;
        run_.pagedClosed = true;
        // The tournament for FRAN, through the database's own test; the pop-up stops the game.
        EventHooks().mainInterfacePause.Set(0);
        RunEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId,
                                                      Tournament, FRAN, 1));
        // The day on which the tournament is fired, against which steps 6 and 7 measure whether
        // time has moved.
        day_ = Today();
        return Next();
      case 6: {
        CEventPopup* popup = OpenEventPopups().empty() ? nullptr : OpenEventPopups().back();
        if (!popup) return;
        run_.popupOpened = popup->GetEvent()->GetEventId() == Tournament && popup->GetButtonCount() == 4;
        // Pushes the null platform's timer on at every waiting frame, so an unchanged day shows
        // that the clock is held and not merely that no time went by.
        AdvanceNullTimer(400);
        if (inStep_ < 20) return;
        run_.clockHeld = Today() == day_;
        MainWindow()->ReadFrame(run_.popup);
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        CGameEvent& event = *popup->GetEvent();
        const std::string line =
            FormatPattern(TextDatabase().GetText("EVENT_SELECTION"), {"", event.GetActionText(1), event.GetName()});
        // Keeps the text from the first colon on, so whatever the log writes ahead of it, left
        // empty here, does not affect the search. The pattern must contain a colon: without one,
        // find gives npos and substr throws.
        selection_ = line.substr(line.find(':'));
        // Buttons and actions both count from zero, so button 1 is the second one and belongs to
        // GetAction(1).
        CTextButton& second = *popup->GetButton(1);
        ClickAt(input_, sdl_, popup->GetX() + second.GetX() + second.GetWidth() / 2,
                popup->GetY() + second.GetY() + second.GetHeight() / 2);
        return Next();
      }
      case 7:
        if (!OpenEventPopups().empty()) return;
        run_.selectionLogged = LogHas(selection_);
        run_.choiceRun = chosen_;
        AdvanceNullTimer(400);
        // Stays in this step, pushing the timer each frame, until a later day is seen; if none
        // comes, the frame limit ends the run with daysRun still false.
        if (Today() <= day_) return;
        run_.daysRun = true;
        input_.Close();
        return;
      default:
        return;
    }
  }

  // Hears where the map is sent and which action runs.
  void Watch() {
    // The earlier handler is copied first and called from the new one, so the map still scrolls
    // while being watched.
    const auto scroll = GfxHooks().setMapScroll;
    GfxHooks().setMapScroll = [this, scroll](int32_t x, int32_t y) {
      if (const auto& centre = GfxHooks().provinceCentre) {
        const CPoint paris = centre(uint32_t(Paris));
        // Overwritten by each scroll, so the flag tells whether the latest one went to the centre
        // of Paris.
        scrolledToParis_ = paris.x == x && paris.y == y;
      }
      return scroll ? scroll(x, y) : false;
    };
    const auto execute = KeywordEngineHooks().executeCommands;
    KeywordEngineHooks().executeCommands = [this, execute](CCommandList& list, CCountry* country, CCountry* owner) {
      const CGameEvent* event = FindGameEvent(Tournament);
      // Compares addresses, so only the event's own second command list counts, not another with
      // the same contents. It is decided before the real handler runs, as that may change the
      // event.
      chosen_ = event && &list == &event->GetAction(1) && country == Countries[FRAN];
      if (execute) execute(list, country, owner);
    };
  }

private:
  void Next() {
    ++step_;
    inStep_ = 0;
  }
  // dx and dy are the control's place within the window, given by the caller; half the control's
  // size is added so that the click lands on its middle.
  void ClickOn(CPagedEventWindow& window, CGraphicElement& control, int32_t dx, int32_t dy) {
    ClickAt(input_, sdl_, window.GetX() + dx + control.GetWidth() / 2, window.GetY() + dy + control.GetHeight() / 2);
  }

  ScenarioInput& input_;
  bool sdl_;
  PopupRun& run_;
  int step_ = 0;
  int inStep_ = 0;
  int frames_ = 0;
  int32_t day_ = 0;
  bool scrolledToParis_ = false;
  bool chosen_ = false;
  std::string selection_;
};

PopupRun RunPopups(ScenarioInput& input, bool sdl) {
  StartProgramAsFranLoggingMessages();
  PopupRun run;
  Script script(input, sdl, run);
  // Comes after the program's start, so that the handlers in place by then are the ones wrapped,
  // and before the run, so that no scroll or choice is missed. The hooks hold a pointer to script,
  // which therefore has to live until the run is over.
  script.Watch();
  CallEachGameFrame(script);
  RunProgramAndRestore();
  return run;
}

using GuiKeywordPopups = GuiGame;

}  // namespace

TEST_F(GuiKeywordPopups, APagedWindowTurnedAndTheTournamentsSecondButtonOnSdlAsOnTheNullPlatform) {
  for (const char* name : {"keyword_events.txt", "keyword_more.txt"})
    std::filesystem::copy_file(std::filesystem::path(VORDANE_FIXTURES) / "keyword_events" / name, dir.Path() / name,
                               std::filesystem::copy_options::overwrite_existing);
  const std::array<PopupRun, 2> runs = RunOnBothPlatforms<PopupRun>([&](ScenarioInput& input, bool sdl) {
    // Clears the pictures left by the run before, so both platforms start from the same directory
    // contents.
    RemoveScreenshots(dir);
    return RunPopups(input, sdl);
  });
  for (const PopupRun& run : runs) {
    // The null platform's run comes first in the array, which the address comparison uses to label
    // failures.
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.scrollOpened);
    EXPECT_TRUE(run.pageTurned) << "15 lines: the second page is the last";
    EXPECT_TRUE(run.wentToParis) << "and the window stays open";
    EXPECT_TRUE(run.pagedClosed);
    EXPECT_TRUE(run.popupOpened) << "the tournament's four buttons";
    EXPECT_TRUE(run.clockHeld) << "no day passes while the pop-up is open";
    EXPECT_TRUE(run.selectionLogged) << "EVENT_SELECTION with the second action";
    EXPECT_TRUE(run.choiceRun) << "action B converted for FRAN";
    EXPECT_TRUE(run.daysRun);
    EXPECT_EQ(run.screenshots, 2);
  }
  ExpectTheSameFramesOnBothPlatforms(runs, {&PopupRun::paged, &PopupRun::popup}, dir,
                                     {"vordane_paged_event_window.bmp", "vordane_event_popup.bmp"});
}

}  // namespace keyword_popup_gui_test
}  // namespace
