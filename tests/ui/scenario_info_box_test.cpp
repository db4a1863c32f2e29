// The introduction box of a game as the player of FRAN meets it: its place and columns, the game's last
// day in its closing line, and its button, which starts the clock alone and tells the others in a
// session.

#include "ui/scenario_info_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/value_event.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gfx/window.h"
#include "box_columns.h"
#include "main_interface_game.h"

namespace {
namespace scenario_info_box_test {

namespace {

// Starts a real game as FRAN with a screen root already in place, so the introduction box under
// test is the one that the game's start puts up, found again through the window group. Tests that
// need altered texts or overlong lines build a box of their own. The button tests press Enter and
// then inspect the scheduler, because the result of the button is an event that waits there until
// the queue is drained. The destructor empties that queue and frees the screen root before the
// base class takes the game down.
class IntroBox : public SampleGameTest {
protected:
  IntroBox()
      : SampleGameTest(true, [] {
          // Both calls belong in the callback because the box appears while the game object is
          // being made, which is too late to set up its slots and screen root.
          MakeScreenRoot();
          FillScenarioInfoBoxSlots();
        }) {}
  ~IntroBox() override {
    GetScheduler().Clear();
    FreeScreenRoot();
  }

  static CScenarioInfoBox* Box() {
    // A window marked deleted can still be linked in the list, so it is passed over and a closed
    // box counts as gone.
    for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* box = dynamic_cast<CScenarioInfoBox*>(node->element); box && !node->deleted) return box;
    return nullptr;
  }
  static int Enter() {
    CInputEvent key(_CQZEVT_KEYUP_, BroadcastObjectId);
    key.GetData().key = 13;
    return GetScreenRoot()->GetWindows().HandleEvent(key);
  }
  // The events of a type waiting in the scheduler, with their send flags.
  static std::vector<uint8_t> Waiting(uint32_t type) {
    std::vector<uint8_t> sent;
    // ForEach leaves the events queued, so a test can count them here and still drain them
    // afterwards.
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() == type) sent.push_back(event.sendFlag);
    });
    return sent;
  }
};

}  // namespace

TEST_F(IntroBox, TheBoxOfFranStandsBelowTheTopBarWithTheGamesLastDayInItsClosingLine) {
  CScenarioInfoBox* box = Box();
  ASSERT_NE(box, nullptr);
  // Centred on the 1024 wide display: (1024 - 320) / 2 = 352.
  EXPECT_EQ(box->GetX(), 352);
  EXPECT_EQ(box->GetY(), 280);
  EXPECT_EQ(box->GetWidth(), 320);
  EXPECT_EQ(box->GetCoatOfArms()->GetCountryId(), FRAN);
  EXPECT_NE(ColumnText(*box, 0).find(TextDatabase().GetText("STANDARDGAME_HEADER")), std::string::npos);
  // Heading, four paragraphs, then the closing line.
  EXPECT_NE(ColumnText(*box, 5).find("December 30, 1452"), std::string::npos) << ColumnText(*box, 5);
  EXPECT_EQ(GameLastDayText(), "December 30, 1452");
  box->Draw(0);
  const CTextButton* button = box->GetButton();
  EXPECT_EQ(button->GetX(), box->GetX() + (320 - const_cast<CTextButton*>(button)->GetWidth()) / 2);
  EXPECT_EQ(button->GetY() + button->GetHeight(), box->GetY() + box->GetHeight() - 16);
}

TEST_F(IntroBox, AnEmptySecondParagraphEndsTheTextAndTheClosingLineTakesColumnTwo) {
  std::string texts = dir.Read("config/text.csv");
  const size_t at = texts.find("STANDARDGAME_2;");
  ASSERT_NE(at, std::string::npos);
  // The replacement stops short of the newline, so the key stays on a line of its own with an
  // empty text.
  texts.replace(at, texts.find('\n', at) - at, "STANDARDGAME_2;;;;;;;;;;;x");
  dir.Write("config/text.csv", texts);
  TextDatabase().Load(0);
  CScenarioInfoBox box(FRAN);
  box.Fill("STANDARDGAME");
  EXPECT_NE(ColumnText(box, 2).find("December 30, 1452"), std::string::npos) << ColumnText(box, 2);
  // Column 0 holds the heading, 1 the first paragraph and 2 the closing line, so the rest must be
  // empty.
  for (int32_t i = 3; i < CScenarioInfoBox::Columns; ++i) EXPECT_EQ(box.GetColumn(i)->Count(), 0u) << i;
}

TEST_F(IntroBox, FieldsPastTheEighthAreDroppedAndEachIsCut) {
  CScenarioInfoBox box(FRAN);
  // Ten fields: the x's go to column 0 and a to g to columns 1 to 7, which leaves h and i without
  // a column. The first field is cut from 600 characters to 511.
  box.SetLine((std::string(600, 'x') + ";a;b;c;d;e;f;g;h;i").c_str());
  std::string first;
  // A long field is spread over several text lines, so they are joined before the length is
  // compared.
  for (auto* node = box.GetColumn(0)->GetHeadNode(); node; node = node->next)
    first += dynamic_cast<CTextLine*>(node->element)->GetFullText();
  EXPECT_EQ(first, std::string(511, 'x'));
  EXPECT_EQ(ColumnText(box, 7), "g");
}

TEST_F(IntroBox, NoDayPassesBeforeTheButtonWhichStartsTheClockOnce) {
  ASSERT_NE(Box(), nullptr);
  // Clears out what the game's start queued, so that only the timer could move the date below.
  GetScheduler().Drain();
  const CDate before = EventHooks().Today();
  timer_->Advance(5000);
  GetGameClock()->Update();
  GetScheduler().Drain();
  EXPECT_EQ(EventHooks().Today().ToDayNumber(), before.ToDayNumber());
  EXPECT_FALSE(GetGameClock()->IsRunning());

  EXPECT_NE(Enter(), 0);
  EXPECT_EQ(Box(), nullptr) << "the window group deleted it";
  EXPECT_EQ(Waiting(_CQZEVT_START_GAME_TIMER_).size(), 1u);
  GetScheduler().Drain();
  EXPECT_TRUE(GetGameClock()->IsRunning());
}

TEST_F(IntroBox, InASessionTheHostQueuesItsStartAndAClientSendsIt) {
  ShellHooks().networkExists = [] { return true; };
  ShellHooks().sessionPlayerCount = [] { return 2u; };
  ShellHooks().localPlayerId = [] { return 1u; };
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "client");
    // Each round counts only its own events.
    GetScheduler().Clear();
    EventHooks().sessionIsHost = [host] { return host; };
    CScenarioInfoBox* box = new CScenarioInfoBox(FRAN);
    box->Fill("STANDARDGAME");
    box->Show();
    EXPECT_NE(Enter(), 0);
    EXPECT_EQ(Waiting(_CQZEVT_START_GAME_TIMER_).size(), 0u);
    EXPECT_EQ(Waiting(_CQZEVT_PLAYER_START_), std::vector<uint8_t>{uint8_t(host ? 0 : 1)});
    // 99 is no player's index here, so a missing event cannot pass for player 1.
    uint32_t index = 99;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_PLAYER_START_) index = static_cast<CValueEvent&>(event).GetData().value;
    });
    EXPECT_EQ(index, 1u);
  }
  GetScheduler().Clear();
}

}  // namespace scenario_info_box_test
}  // namespace
