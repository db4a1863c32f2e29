/*
 * Drives the report window through a running game by pressing its buttons and sending it events,
 * then looks at the page shown, the open flag, the pause flag and the answers to events. Pages
 * come into being when a game starts, so opening the window before that shows nothing. Page
 * numbers run on across chapters: 5, 9 and 13 are first pages that the arrows reach from the
 * chapter before. The test of year ends and tag changes swaps the page makers for recording pages,
 * which must happen before the game starts.
 */
#include <memory>
#include <string>
#include <vector>

#include "events/event_hooks.h"
#include "gfx/draw_image.h"
#include "gfx/text_button.h"
#include "report_game.h"
#include "ui/ui_hooks.h"

namespace {
namespace eyr_window_test {

namespace {

// Notes the year ends and tag changes it receives.
class NotedPage : public CEyrPage {
public:
  // Keeps a reference, so the log must outlive the page. Pages share one log, and its length
  // therefore counts deliveries over all of them.
  NotedPage(std::vector<std::string>& log) : CEyrPage("noted", 600), log_(log) {}
  void OnYearEnd() override { log_.push_back("year"); }
  void OnCountryTagChanged(uint32_t newId, uint32_t oldId) override {
    log_.push_back("tag " + std::to_string(newId) + "<-" + std::to_string(oldId));
  }

private:
  std::vector<std::string>& log_;
};

class EyrWindowTest : public ReportGame {};

// Reads the pixel as one 16-bit value, so it fits 16-bit images only.
uint16_t Pixel(CDrawImage& image, int x, int y) { return *reinterpret_cast<uint16_t*>(image.GetPixelAddress(x, y)); }

TEST_F(EyrWindowTest, OpensOnTheArmiesPageAndBrowsesAcrossChapters) {
  window->Open();
  EXPECT_FALSE(IsReportOpen());  // no pages yet
  StartGame();
  ASSERT_TRUE(window->PagesCreated());
  for (int32_t n = 0; n < CEyrWindow::PageCount; ++n) EXPECT_EQ(window->GetPage(n)->pageNumber, n);
  EXPECT_STREQ(window->GetPage(8)->GetTitle(), TextDatabase().GetText("EYRARMIES"));

  window->Open();
  ASSERT_TRUE(IsReportOpen());
  EXPECT_EQ(window->GetCurrentPageNumber(), 8);
  Press(window->GetBackButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 7);
  Press(window->GetForwardButton());
  // From 7 the two presses go to 8 and then to 9, which is the first page of the next chapter.
  Press(window->GetForwardButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 9);
  // Back from a chapter's first page: the last page of the chapter before.
  Press(window->GetBackButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 8);
  window->SetChapter(1);
  EXPECT_EQ(window->GetCurrentPageNumber(), 5);
  Press(window->GetBackButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 4);
  // A chapter button shows its first page, whatever page of it was shown.
  window->ShowPageByNumber(11);
  Press(window->GetChapterButton(3));
  EXPECT_EQ(window->GetCurrentPageNumber(), 9);
  Press(window->GetChapterButton(4));
  EXPECT_EQ(window->GetCurrentPageNumber(), 13);

  // Disabled at either end.
  Send(_CQZEVT_MOUSEMOVE_, 5, 5);
  EXPECT_TRUE(window->GetForwardButton().disabled);
  EXPECT_EQ(window->GetForwardButton().GetFrame(), 3);
  Press(window->GetForwardButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 13);
  window->ShowPageByNumber(0);
  Send(_CQZEVT_MOUSEMOVE_, 5, 5);
  EXPECT_TRUE(window->GetBackButton().disabled);
  EXPECT_FALSE(window->GetForwardButton().disabled);
  Press(window->GetBackButton());
  EXPECT_EQ(window->GetCurrentPageNumber(), 0);

  // Hints of the arrows: the titles of the pages they lead to.
  CControl& forward = window->GetForwardButton();
  // Asks at the middle of the forward button while page 0 is shown, so the hint must be the title
  // of page 1.
  EXPECT_EQ(window->GetHintText(forward.GetX() + forward.GetWidth() / 2, forward.GetY() + forward.GetHeight() / 2),
            TextDatabase().GetText("EYR_OUR_DYNASTY"));

  Press(window->GetExitButton());
  EXPECT_FALSE(IsReportOpen());
  // The next opening goes on where the last one ended.
  window->Open();
  EXPECT_EQ(window->GetCurrentPageNumber(), 0);
}

TEST_F(EyrWindowTest, PausesOnlyASinglePlayerGameWhoseClockRuns) {
  struct Case {
    bool multiplayer, running, pauses;
  };
  StartGame();
  for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.multiplayer) + std::to_string(c.running));
    ShellHooks().isMultiplayerGame = [c] { return c.multiplayer; };
    GetGameClock()->SetRunning(c.running);
    CPauseFlag& pause = EventHooks().mainInterfacePause;
    // A report that does not pause leaves the flag as it finds it.
    pause.Set(c.pauses ? 0 : 1);
    window->Open();
    EXPECT_EQ(pause.AllowsGameTicks(), false);
    Press(window->GetForwardButton());
    Press(window->GetChapterButton(0));
    // Turning pages or changing the chapter must not release the pause.
    EXPECT_EQ(pause.AllowsGameTicks(), false);
    Press(window->GetExitButton());
    EXPECT_FALSE(IsReportOpen());
    // After closing, the ticks run again only where the report itself had set the pause. In the
    // other two cases the 1 set beforehand is still there.
    EXPECT_EQ(pause.AllowsGameTicks(), c.pauses);
  }
}

TEST_F(EyrWindowTest, WhileOpenItKeepsPointerAndKeysButLetsTheRightButtonAndTheWheelThrough) {
  StartGame();
  CSimpleEvent year(_CQZEVT_EYR_ADD_ANOTHER_YEAR_, BroadcastObjectId);
  // The year end is answered with 3 even while the window is closed, but the pointer is left to
  // others with 0.
  EXPECT_EQ(window->HandleEvent(year), 3);
  EXPECT_EQ(window->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 300, 300)), 0);
  window->Open();
  struct Case {
    uint32_t type;
    int answer;
  };
  // 3 keeps an event from going further, 0 lets it pass on. The open window does the first for the
  // pointer, the left button and keys, and the second for the right button, the wheel and the day
  // timer.
  for (const Case& c : {Case{_CQZEVT_MOUSEMOVE_, 3}, Case{_CQZEVT_MOUSELBDOWN_, 3}, Case{_CQZEVT_MOUSELBUP_, 3},
                        Case{_CQZEVT_KEYUP_, 3}, Case{_CQZEVT_MOUSERBUP_, 0}, Case{_CQZEVT_MOUSERBDOWN_, 0},
                        Case{_CQZEVT_MOUSEWHEEL_, 0}, Case{_CQZEVT_TIMER_DAY_, 0}}) {
    SCOPED_TRACE(c.type);
    // The day timer is a broadcast and no input, so it needs another kind of event object.
    if (c.type == _CQZEVT_TIMER_DAY_) {
      CSimpleEvent day(c.type, BroadcastObjectId);
      EXPECT_EQ(window->HandleEvent(day), c.answer);
    } else {
      EXPECT_EQ(window->HandleEvent(*Input(c.type, 300, 300, 'x')), c.answer);
    }
  }
  EXPECT_EQ(window->HandleEvent(year), 3);
  EXPECT_TRUE(ScreenRootHooks().reportOpen());
  EXPECT_TRUE(MainInterfaceHooks().reportOpen());
}

TEST_F(EyrWindowTest, TheHistoryHoldsTheLogLinesFromTheGamesStart) {
  const auto& addLine = UiHooks().addReportHistoryLine;
  ASSERT_TRUE(addLine);
  addLine("1066-01-01 : before the start");
  StartGame();
  // Starting the game drops the line added before it.
  EXPECT_TRUE(HistoryLines().empty());
  addLine("1066-01-02 : first");
  window->Open();
  window->ShowPageByNumber(13);
  addLine("1066-01-03 : while open");
  EXPECT_EQ(HistoryLines(), (std::vector<std::string>{"1066-01-02 : first", "1066-01-03 : while open"}));
  window->Close();
  window->Open();
  // Opening again must neither lose lines nor add them a second time.
  EXPECT_EQ(HistoryLines().size(), 2u);
}

TEST_F(EyrWindowTest, PagesAreMadeOnceAndYearEndsAndTagChangesReachEveryOne) {
  std::vector<std::string> log;
  for (auto& make : ReportHooks().makePage) make = [&log] { return std::make_unique<NotedPage>(log); };
  StartGame();
  // The start itself passes one year end to each recording page.
  EXPECT_EQ(log, std::vector<std::string>(13, "year"));
  StartGame();
  // A second start neither makes new pages nor passes that year end again; either would lengthen
  // the log.
  EXPECT_EQ(log.size(), 13u);
  log.clear();
  CSimpleEvent year(_CQZEVT_EYR_ADD_ANOTHER_YEAR_, BroadcastObjectId);
  EXPECT_EQ(mi->HandleEvent(year), 3);
  EXPECT_EQ(log.size(), 13u);
  log.clear();
  // The country passes the old id first.
  CountryHandlerHooks().replaceReportCountry(1401, 1395);
  EXPECT_EQ(log, std::vector<std::string>(13, "tag 1395<-1401"));
}

TEST_F(EyrWindowTest, TheOpenFlagIsClearedWithEveryNewAndEndedReport) {
  StartGame();
  window->Open();
  ASSERT_TRUE(IsReportOpen());
  game.reset();
  EXPECT_EQ(GetEyrWindow(), nullptr);
  EXPECT_FALSE(IsReportOpen());
  // Raises the flag by hand, so that the check below can only pass if the constructor of a new
  // window clears it.
  SetReportOpen(true);
  CEyrWindow another;
  EXPECT_FALSE(IsReportOpen());
}

TEST_F(EyrWindowTest, DrawsOverTheWholeGameOnlyWhileOpen) {
  StartGame();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // Fills the frame with a marker colour: a closed window must leave it, an open one must paint
  // over it as far as column 1023.
  frame->Fill(0x1234);
  window->Draw(4);
  EXPECT_EQ(Pixel(*frame, 1023, 700), 0x1234);
  window->Open();
  window->Draw(4);
  EXPECT_NE(Pixel(*frame, 1023, 700), 0x1234);
}

}  // namespace

}  // namespace eyr_window_test
}  // namespace
