// The tutorial's interface on the 1066 sample played as Sweden: one step begun per tick once the clock
// runs, messages that hold the queue until their own box closes, arrows, buttons, scrolls, the steps that
// cannot run ending at once, and a saved game that resumes where it stopped.

#include "ui/tutorial/tutorial_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "character/character.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "events/scheduler.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "main_interface_game.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "military/unit.h"
#include "ui/info_overlay.h"
#include "ui/interface_buttons.h"
#include "ui/message_system.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_types.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace tutorial_interface_test {

namespace {

// Runs scripts through the tutorial's interface tick by tick and checks how far they get. Most
// tests load a few lines with Script, send ticks with Tick or Frame, and read stepCounter, which
// goes up as a step begins, and currentStep, which is null once that step has ended. Pauses for
// message boxes are only posted to the shared scheduler, where TakePauses collects them or Drain
// runs them. Hooks, message types, player types and the scheduler are global, so the fixture sets
// them up and puts them back around each test. Later tests use the default script, a saved game,
// the chapters and damaged scripts instead.
constexpr uint32_t SWED = 1298;
// Rows need not match these columns: many stop after ValueB, and AddArrowsPos;0;0;0;100;50;700;20
// gives four parameters where the header names three.
constexpr const char* Header = "Command;Flag;ValueA;ValueB;P1;P2;P3\r\n";

using Posted = std::vector<std::pair<uint32_t, uint32_t>>;

// The 1066 sample marked as a tutorial and played as Sweden through the tutorial's interface, with the
// screen root for its windows and boxes; the clock is still held as at the game's start.
class TutorialGame : public SampleGameTest {
protected:
  // The lambda is the base's preparation for the game: the screen root, the slots, the player
  // types and the changed scenario have to be in place when the game picks its interface, which
  // the body below then only fetches.
  TutorialGame()
      : SampleGameTest(true, [this] {
          MakeScreenRoot();
          FillMessageSlots();
          FillTutorialSlots();
          PlayerType[FRAN] = Player::Computer;
          PlayerType[SWED] = Player::LocalHuman;
          std::string scenario = dir.Read("scenarios/sample_1066.qzg");
          // 17 is the length of the text replaced, four spaces included. If the sample no longer
          // holds that text, find gives npos and replace throws, so the fixture fails at once
          // instead of running an ordinary game.
          scenario.replace(scenario.find("    tutorial = no"), 17, "    tutorial = yes");
          dir.Write("scenarios/sample_1066.qzg", scenario);
        }) {
    tut = dynamic_cast<CTutorialInterface*>(GetMainInterface());
    // Message types are global, and a test here switches off a box; defaults are restored before
    // and after each test so that no setting carries over.
    for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
    // The hook captures this fixture, so the destructor has to clear it before the fixture is
    // gone.
    ShellHooks().setGameOverCode = [this](uint32_t code) { game->gameOverCode = code; };
    GameHooks().writeSavedGame = WriteSavedGame;
    // Drops what was posted while the game was being made; otherwise TakePauses could report
    // pauses that no script asked for.
    GetScheduler().Clear();
  }
  ~TutorialGame() override {
    // The game goes first, while the screen root still stands, because its tutorial windows leave
    // the root with it. Whatever its end posts is cleared next.
    game.reset();
    GetScheduler().Clear();
    FreeScreenRoot();
    DeleteMessageLog();
    PlayerType[SWED] = Player::Computer;
    for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
    ShellHooks().setGameOverCode = nullptr;
    CGameHooks& hooks = GameHooks();
    hooks.tutorialStep = nullptr;
    hooks.setTutorialStep = nullptr;
    hooks.writeSavedGame = nullptr;
    MapHooks().countTutorialScroll = nullptr;
    CountryHooks().makeTutorialInterface = nullptr;
  }

  // The script in place of the one the game began with, the clock running.
  void Script(const std::string& lines) {
    dir.Write("db/script.csv", Header + lines);
    // The game has already loaded its own script, so the queue, the step under way and the counter
    // are all reset; a step left waiting would hold up the new lines.
    tut->steps.clear();
    tut->currentStep.reset();
    tut->stepCounter = 0;
    ASSERT_TRUE(tut->LoadScript("db\\script.csv"));
    // While the clock is held a tick begins no step, so scripts would never start without this.
    game->clockHeld = 0;
  }
  void Tick() {
    // Handed directly to the interface and not through the scheduler, so events posted by a step
    // stay queued until a test takes or drains them.
    CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
    tut->HandleEvent(tick);
  }
  // A tick and the drawing pass that makes pending arrows.
  void Frame() {
    Tick();
    tut->Draw(2);
  }
  // The pause requests queued since the last look, taken out unrun.
  Posted TakePauses() {
    Posted seen;
    // PopDue hands over ownership, so each event is deleted at the end of its pass. Events of
    // other types are dropped too, and the queue is left empty of due events.
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      const uint32_t type = event->GetType();
      // The type is tested before the cast, because only these two are read as value events.
      if (type == _CQZEVT_PAUSE_ || type == _CQZEVT_UNPAUSE_)
        seen.emplace_back(type, static_cast<CValueEvent&>(*event).GetData().value);
    }
    return seen;
  }
  // As the screen root's group closes a window.
  static void Close(CDrawable* window) { GetScreenRoot()->GetWindows().RemoveAndDelete(window); }
  bool InRoot(CDrawable* window) const { return GetScreenRoot()->GetWindows().Contains(window); }

  CTutorialInterface* tut = nullptr;
};

TEST_F(TutorialGame, TheGameMakesTheTutorialWithTheDefaultScript) {
  ASSERT_NE(tut, nullptr);
  EXPECT_EQ(tut->GetCountryId(), SWED);
  // The length of the default script; the counts in the start step and saved game tests are worked
  // out from it.
  EXPECT_EQ(tut->steps.size(), 25u);
  EXPECT_EQ(tut->steps.front()->command, TUT_STOP_TIME);
}

TEST_F(TutorialGame, StopTimeWaitsForTheClockAndEachStepTakesATickOfItsOwn) {
  Script("StopTime;0;0;0\r\nAlwaysSuccess;0;0;0\r\nStartTime;0;0;0\r\n");
  // Two ticks with the clock held must leave the counter at 0 and the game's ticks allowed, though
  // StopTime heads the queue.
  game->clockHeld = 1;
  Tick();
  Tick();
  EXPECT_EQ(tut->stepCounter, 0);
  EXPECT_TRUE(EventHooks().mainInterfacePause.AllowsGameTicks());
  game->clockHeld = 0;
  const struct {
    int32_t counter;
    bool ticking;
  } expected[] = {{1, false}, {2, false}, {3, true}, {3, true}};
  // One step a tick: StopTime stops the game's ticks at 1, AlwaysSuccess leaves them stopped at 2,
  // StartTime lets them run at 3. The fourth tick finds no step and the counter stays at 3.
  for (const auto& e : expected) {
    Tick();
    EXPECT_EQ(tut->stepCounter, e.counter);
    EXPECT_EQ(EventHooks().mainInterfacePause.AllowsGameTicks(), e.ticking) << e.counter;
  }
  EXPECT_TRUE(tut->steps.empty());
  EXPECT_EQ(tut->currentStep, nullptr);
}

TEST_F(TutorialGame, ShowMessageHoldsTheQueueUntilItsOwnBoxClosesThenUnpauses) {
  Script("ShowMessage;0;0;0;TUT1_MAP\r\nAlwaysSuccess;0;0;0\r\n");
  Tick();
  CWindow* box = tut->openMessage;
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(InRoot(box));
  EXPECT_EQ(TakePauses(), (Posted{{_CQZEVT_PAUSE_, 0}}));
  // A window made later closing does not end the step; the message's own box does.
  auto* later = new CMessageBox("later", 100000);
  Tick();
  Close(later);
  Tick();
  EXPECT_EQ(tut->stepCounter, 1);
  EXPECT_TRUE(TakePauses().empty());
  Close(box);
  // Closing the box does not itself end the step. This tick notices it, posts the unpause and
  // clears currentStep; only the tick after begins the next step, taking the counter from 1 to 2.
  Tick();
  EXPECT_EQ(TakePauses(), (Posted{{_CQZEVT_UNPAUSE_, 0}}));
  EXPECT_EQ(tut->openMessage, nullptr);
  EXPECT_EQ(tut->currentStep, nullptr);
  Tick();
  EXPECT_EQ(tut->stepCounter, 2);
}

// The tutorial's window and its message box stand in its column at the left; a box of the game opened
// meanwhile, before or after them, stands beside them and hides neither.
TEST_F(TutorialGame, OrdinaryBoxesOpenBesideTheTutorialsOwn) {
  // The whole set is copied and put back at the end, since the destructor clears just one of these
  // hooks.
  const CShellHooks kept = ShellHooks();
  ShellHooks().gameExists = [] { return true; };
  ShellHooks().isTutorialScenario = IsTutorialScenario;
  auto* before = new CMessageBox("before", 100000);
  Script("AddMessage;0;0;0;TUT1_WELCOME\r\nShowMessage;0;0;0;TUT1_MAP\r\n");
  Tick();
  Tick();
  auto* after = new CMessageBox("after", 100000);
  ASSERT_EQ(tut->messages.size(), 1u);
  ASSERT_NE(tut->openMessage, nullptr);
  // The casts give the braced list a single element type, which the loop needs.
  for (CWindow* own : {static_cast<CWindow*>(tut->messages[0]), tut->openMessage}) {
    EXPECT_EQ(own->GetX(), CWindow::TutorialPlace.x);
    EXPECT_EQ(own->GetY(), CWindow::TutorialPlace.y);
    for (CWindow* ordinary : {static_cast<CWindow*>(before), static_cast<CWindow*>(after)})
      EXPECT_LE(own->GetX() + own->GetWidth(), ordinary->GetX());
  }
  Close(before);
  Close(after);
  ShellHooks() = kept;
}

TEST_F(TutorialGame, AMessageTypeShowingNoBoxNeitherPausesNorWaits) {
  // With no box to wait for, the step has to end in the tick that began it; otherwise the second
  // tick could not bring the counter to 2. The change is global and is undone by the destructor.
  MessageType(CTutorialInterface::MessageType)->box2 = 0;
  Script("ShowMessage;0;0;0;TUT1_MAP\r\nAlwaysSuccess;0;0;0\r\n");
  Tick();
  EXPECT_EQ(tut->openMessage, nullptr);
  EXPECT_EQ(tut->currentStep, nullptr);
  Tick();
  EXPECT_EQ(tut->stepCounter, 2);
  EXPECT_TRUE(TakePauses().empty());
}

TEST_F(TutorialGame, ArrowsAreMadeByTheDrawingPassAndStayUntilRemoved) {
  // The width beyond 800, here 1024 - 800 = 224, is added whole at 700, giving 924, and by half at
  // 100, giving 100 + 112 = 212. At a width of 800 nothing is added.
  EXPECT_EQ(CTutorialInterface::ScreenX(700, 1024), 924);
  EXPECT_EQ(CTutorialInterface::ScreenX(100, 1024), 212);
  EXPECT_EQ(CTutorialInterface::ScreenX(599, 800), 599);
  Script("AddArrowsPos;0;0;0;100;50;700;20\r\nAddArrowsPid;0;0;0;152\r\nAddArrows;0;0;0;BUTTON_MAPMODE_TYPE_B\r\n"
         "RemoveArrows;0;0;0\r\n");
  // The tick only begins the step, which stays current with no arrows made until Draw runs.
  Tick();
  EXPECT_TRUE(tut->arrows.empty());
  EXPECT_NE(tut->currentStep, nullptr);
  tut->Draw(2);
  // The four parameters are two x and y pairs, (100, 50) and (700, 20), so one step makes two
  // arrows.
  ASSERT_EQ(tut->arrows.size(), 2u);
  EXPECT_EQ(tut->arrows[0]->GetTarget().x, 212);
  EXPECT_EQ(tut->arrows[0]->GetTarget().y, 50);
  EXPECT_EQ(tut->arrows[1]->GetTarget().x, 924);
  EXPECT_EQ(tut->arrows[1]->GetTarget().y, 20);
  Frame();
  Frame();
  // Two from the positions, one for the province and one for the button. Four ticks begin all four
  // steps, so the drawing pass must also end an arrow step; no further tick is spent on that.
  ASSERT_EQ(tut->arrows.size(), 4u);
  EXPECT_EQ(tut->arrows[2]->GetForm(), CInfoArrow::Form::Province);
  EXPECT_EQ(tut->arrows[3]->GetForm(), CInfoArrow::Form::Button);
  tut->Draw(5);
  Frame();
  EXPECT_TRUE(tut->arrows.empty());
  EXPECT_EQ(tut->stepCounter, 4);
}

TEST_F(TutorialGame, WaitForScrollEndsOnTheThirdScrollAndCountsAfresh) {
  Script("WaitForScroll;0;3;0\r\nWaitForScroll;0;1;0\r\n");
  // The first tick begins the step and the next two find it unfinished after one and two scrolls.
  // The third scroll comes after the last check, so the tick after the loop is the one that ends
  // it.
  for (int scroll = 1; scroll <= 3; ++scroll) {
    Tick();
    EXPECT_EQ(tut->currentStep != nullptr, true) << scroll;
    MapHooks().countTutorialScroll();
  }
  Tick();
  EXPECT_EQ(tut->currentStep, nullptr);
  EXPECT_EQ(tut->scrollCount, 0);
  // The second step asks for one scroll. It still waits, which shows that the three counted
  // earlier were not carried over.
  Tick();
  EXPECT_EQ(tut->stepCounter, 2);
  EXPECT_NE(tut->currentStep, nullptr);
}

TEST_F(TutorialGame, TheLastPressedButtonStartsAtZoomInAndStaysAfterAStepEnds) {
  Script("IsButtonPress;0;0;0;BUTTON_ZOOM_IN\r\nIsButtonPress;0;0;0;BUTTON_MAPMODE_TYPE_B\r\n"
         "IsButtonPress;0;0;0;BUTTON_MAPMODE_TYPE_B\r\n");
  // Ends with no click made, because the button remembered at the start is already BUTTON_ZOOM_IN.
  Tick();
  EXPECT_EQ(tut->currentStep, nullptr);
  Tick();
  Tick();
  EXPECT_EQ(tut->stepCounter, 2);
  EXPECT_NE(tut->currentStep, nullptr);
  const int32_t modeB = ButtonIdFromName("BUTTON_MAPMODE_TYPE_B");
  tut->GetButtons()->GetButton(modeB)->OnClick();
  EXPECT_EQ(tut->lastPressedButton, modeB);
  Tick();
  EXPECT_EQ(tut->currentStep, nullptr);
  // No new click is needed: the third step asks for the same button, which is still the last one
  // pressed.
  Tick();
  EXPECT_EQ(tut->stepCounter, 3);
  EXPECT_EQ(tut->currentStep, nullptr);
}

TEST_F(TutorialGame, DisabledButtonsStayDisabledUntilEnabledAgain) {
  Script("DisableButtons;0;0;0;BUTTON_ZOOM_OUT\r\nEnableButtons;0;0;0;BUTTON_ZOOM_OUT\r\n");
  // Button 1 is BUTTON_ZOOM_OUT, the one named in the script.
  InterfaceButton* zoomOut = tut->GetButtons()->GetButton(1);
  ASSERT_NE(zoomOut, nullptr);
  Tick();
  EXPECT_TRUE(tut->IsButtonDisabled(1));
  EXPECT_TRUE(UiHooks().tutorialDisablesButton(1));
  // Neither Enable nor a new layout may lift the lock; only the script's EnableButtons does, by
  // taking the button off the list.
  zoomOut->Enable();
  EXPECT_TRUE(zoomOut->disabled);
  tut->LayoutButtons();
  EXPECT_TRUE(zoomOut->disabled);
  Tick();
  EXPECT_FALSE(tut->IsButtonDisabled(1));
  EXPECT_TRUE(tut->disabledButtons.IsEmpty());
  EXPECT_FALSE(zoomOut->disabled);
}

TEST_F(TutorialGame, EachCommandEndsAtOnceOrWaitsByTheWorld) {
  // Sweden holds 151..155 and no army in 152; nothing is selected and no panel but the plain one shows.
  const struct {
    const char* line;
    bool endsAtOnce;
  } cases[] = {
      {"AlwaysSuccess;0;0;0", true},        {"LockScroll;0;0;0", true},
      {"FinishBuild;0;0;0", true},          {"CheckNumArmies;0;0;0", true},
      {"CheckNumArmies;0;50;0", false},     {"WeControl;0;151;0", true},
      {"WeControl;0;101;0", false},         {"NoEnemyIn;0;153;0", true},
      {"ArmyIn;0;152;0", false},            {"SelectArmy;0;152;0", false},
      {"IsProvinceSelected;0;152;0", false}, {"ArmySelected;0;1;0", false},
      {"IsIW;0;5;0", false},                {"CheckWar;0;0;0", false},
      {"CheckForCities;1;0;0", true},       {"CheckForCities;0;0;0", false},
      {"CheckForCities;1;0;0;7", false},    {"CheckMilAlliance;0;0;0;GERM", false},
      {"CheckForArmies;0;0;152", true},     {"CheckForArmies;0;1;152", false},
      {"CenterMap;0;151;0", true},          {"SetProvinceIW;0;0;0;152", true},
      // Provinces outside 1..1003 and the commands with nothing to do end at once.
      {"ArmyIn;0;2000;0", true},            {"SelectArmy;0;0;0", true},
      {"NoEnemyIn;0;-1;0", true},           {"WeControl;0;1004;0", true},
      {"IsProvinceSelected;0;0;0", true},   {"CenterMap;0;5000;0", true},
      {"CheckForArmies;0;1;0", true},       {"CheckNumNavies;0;1;0", true},
      {"CheckIfAnyLoadedUnits;0;0;0", true}, {"FleetSelected;0;1;0", true},
      {"FleetIn;0;152;0", true},            {"GameSpeed;0;3;0", true},
      {"DisableSelections;0;0;0", true},    {"OfferAlliance;0;0;0;GERM", true},
      {"Nonsense;0;0;0", true},
  };
  // Each line is a script of its own, but the game is shared, so the order of the cases matters.
  // SetProvinceIW selects 152, and IsProvinceSelected for 152, expected to wait, therefore stands
  // before it.
  for (const auto& c : cases) {
    Script(std::string(c.line) + "\r\n");
    Tick();
    EXPECT_EQ(tut->currentStep == nullptr, c.endsAtOnce) << c.line;
  }
}

TEST_F(TutorialGame, SetProvinceIWSelectsAndShowsTheProvinceAndCenterMapScrolls) {
  // The last two steps wait in the test above, where no province panel shows and 152 is not
  // selected. Here they end at once because SetProvinceIW has done both, and CenterMap on 155
  // leaves the selection alone.
  Script("SetProvinceIW;0;0;0;152;153\r\nCenterMap;0;155;0\r\nIsIW;0;5;0\r\nIsProvinceSelected;0;152;0\r\n");
  Tick();
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 152);
  EXPECT_EQ(tut->currentPanel, CPanelOwner::LandProvincePanel);
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(tut->stepCounter, 4);
  EXPECT_EQ(tut->currentStep, nullptr);
}

TEST_F(TutorialGame, SelectArmyTakesSwedensArmyAndArmyInFollowsItsMarch) {
  CObjectId army;
  NewDynamicId(army);
  tut->IssueCreateArmy(151, army);
  // The army's creation is only posted, so it has to be drained before a step can find the army in
  // 151.
  GetScheduler().Drain();
  Script("SelectArmy;0;151;0\r\nArmySelected;0;1;0\r\nArmyIn;0;151;0\r\nCheckNumArmies;0;1;0\r\n");
  for (int i = 0; i < 4; ++i) Tick();
  // A waiting step would hold the queue, so a counter of 4 after four ticks with no current step
  // means that each ended in its own tick.
  EXPECT_EQ(tut->stepCounter, 4);
  EXPECT_EQ(tut->currentStep, nullptr);
  EXPECT_EQ(tut->GetSelection().Count(), 1u);
}

TEST_F(TutorialGame, EndTutorialSetsTheGameOverCodeToThePlayersCountry) {
  Script("EndTutorial;0;0;0\r\n");
  Tick();
  // The code arrives through the hook set in the constructor and is the country's id, not a mere
  // flag.
  EXPECT_EQ(game->gameOverCode, SWED);
}

TEST_F(TutorialGame, MessageWindowsLeaveTheListHoweverTheyGo) {
  Script("AddMessage;0;0;0;TUT1_WELCOME\r\nAddMessage;0;0;0;TUT1_MAP\r\nAddMessage;0;0;0;TUT1_MAP\r\n"
         "RemoveMessage;0;0;0\r\n");
  Tick();
  Tick();
  ASSERT_EQ(tut->messages.size(), 2u);
  CTutorialWindow* first = tut->messages[0];
  EXPECT_EQ(first->GetTitle(), TextDatabase().GetText("TUT1_WELCOME_NAME"));
  EXPECT_EQ(first->GetWidth(), CTutorialWindow::WindowWidth);
  EXPECT_EQ(first->GetHeight() % 16, 0);
  EXPECT_GT(first->GetHeight(), first->GetBodyTop());
  EXPECT_TRUE(InRoot(first));
  // The player closes one: the screen root's group deletes it.
  Close(first);
  // The list must drop a window that is deleted from outside, or it would keep a pointer to freed
  // memory.
  ASSERT_EQ(tut->messages.size(), 1u);
  Tick();
  ASSERT_EQ(tut->messages.size(), 2u);
  // RemoveMessage empties the whole list, not just the newest entry.
  Tick();
  EXPECT_TRUE(tut->messages.empty());
  // And the windows still open when the tutorial ends go with it.
  Script("AddMessage;0;0;0;TUT1_MAP\r\n");
  Tick();
  ASSERT_EQ(tut->messages.size(), 1u);
  CTutorialWindow* left = tut->messages[0];
  game.reset();
  // The window went with the game, so left serves only as an address to look up.
  EXPECT_FALSE(InRoot(left));
}

TEST_F(TutorialGame, SetStartStepSkipsTheStepsBegunAndIsClampedToTheScript) {
  // Starting at n drops the n - 1 steps before it, so that step n is begun again: for 5, 25 - 4 =
  // 21 are left. 0 and 1 both keep all 25, 100 is cut to 25 and leaves the last step, and -3
  // becomes 0.
  const struct {
    int32_t n, counter;
    size_t left;
  } cases[] = {{5, 5, 21}, {0, 0, 25}, {1, 1, 25}, {25, 25, 1}, {100, 25, 1}, {-3, 0, 25}};
  for (const auto& c : cases) {
    tut->steps.clear();
    tut->stepCounter = 0;
    ASSERT_TRUE(tut->LoadScript(""));
    GameHooks().setTutorialStep(c.n);
    EXPECT_EQ(tut->stepCounter, c.counter) << c.n;
    EXPECT_EQ(tut->steps.size(), c.left) << c.n;
  }
}

TEST_F(TutorialGame, ChapterOneSavedAtItsFifthStepResumesThere) {
  game->clockHeld = 0;
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_NE(tut->openMessage, nullptr);
  // The open message holds the queue, and the loop below would never reach step 5 while it stands.
  Close(tut->openMessage);
  while (tut->stepCounter < 5) Tick();
  ASSERT_EQ(tut->stepCounter, 5);
  EXPECT_EQ(GameHooks().tutorialStep(), 5);
  ASSERT_TRUE(game->SaveGame("scenarios\\save games\\tutorial.qzg"));
  game.reset();
  // Events posted by the old game must not reach the one loaded next.
  GetScheduler().Clear();
  game = std::make_unique<CGame>("scenarios\\save games\\tutorial.qzg");
  // The old interface went with the old game, so the pointer has to be fetched again.
  tut = dynamic_cast<CTutorialInterface*>(GetMainInterface());
  ASSERT_NE(tut, nullptr);
  EXPECT_EQ(tut->stepCounter, 5);
  ASSERT_EQ(tut->steps.size(), 21u);
  EXPECT_EQ(tut->steps.front()->command, TUT_CENTER_MAP);
  game->clockHeld = 0;
  Tick();
  // The fifth step is begun a second time and counted again, which takes the counter from 5 to 6.
  EXPECT_EQ(tut->stepCounter, 6);
}

// Each chapter as the chapter screen starts it, from the game's start (the capital selected, its land panel
// showing), read by a player who closes every box and does nothing else: a chapter that teaches the
// player's doing waits for it, one that shows the world at work ends by itself. Sweden's army is led by
// one of Sweden's own.
TEST_F(TutorialGame, ChaptersThatTeachTheMapOrArmiesWaitForThePlayerFromTheStart) {
  const struct {
    int chapter;
    bool waits;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chapter);
    game.reset();
    GetScheduler().Clear();
    game = std::make_unique<CGame>(("tutorial\\Chapter" + std::to_string(c.chapter) + ".qzg").c_str());
    tut = dynamic_cast<CTutorialInterface*>(GetMainInterface());
    ASSERT_NE(tut, nullptr);
    // Runs what making the game has posted before the starting state is checked.
    GetScheduler().Drain();
    ASSERT_EQ(CMapCamera::GetSelectedProvince(), 151);
    const auto* army = tut->GetUnits().GetHeadNode();
    ASSERT_NE(army, nullptr);
    EXPECT_NE(army->element->GetCommander()->GetId(), AnonymousSoldierId);
    // The interface is itself the country played, so it can be compared with the commander's
    // country.
    EXPECT_EQ(army->element->GetCommander()->GetCountry(), tut);
    // 60 frames are the limit for a chapter that waits; one that ends by itself leaves the loop as
    // soon as the code is set.
    for (int frame = 0; frame < 60 && game->gameOverCode == 0; ++frame) {
      Frame();
      CloseMessagePopupsAsEnter();
      GetScheduler().Drain();
    }
    EXPECT_EQ(game->gameOverCode == 0, c.waits) << "stopped at step " << tut->stepCounter;
  }
}

TEST_F(TutorialGame, DamagedCopiesOfTheScriptsRunWithinBounds) {
  // Message boxes get an answer without a user, so one raised over a damaged script cannot stop
  // the run.
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  game->clockHeld = 0;
  CRandom random;
  for (const char* script : {"db/tutorial.csv", "tutorial/chapter2.csv", "tutorial/chapter3.csv",
                             "tutorial/chapter4.csv", "tutorial/chapter5.csv", "tutorial/chapter6.csv"}) {
    const std::string good = dir.Read(script);
    ASSERT_FALSE(good.empty()) << script;
    for (int n = 0; n < 6; ++n) {
      dir.Write("db/damaged.csv", Damaged(good, n, random));
      tut->steps.clear();
      tut->currentStep.reset();
      tut->stepCounter = 0;
      // The result is not checked, since a damaged file may fail to load; the bounds below have to
      // hold even if few or no steps were read.
      tut->LoadScript("db\\damaged.csv");
      const int32_t loaded = int32_t(tut->steps.size());
      for (int tick = 0; tick < 40; ++tick) {
        const int32_t before = tut->stepCounter;
        Frame();
        // At most one step may begin in a tick, and the counter may not pass the number of steps
        // loaded.
        EXPECT_LE(tut->stepCounter - before, 1);
        EXPECT_LE(tut->stepCounter, loaded);
        // Scrolls on ticks 0, 3, 6 and so on, and the closing of boxes below, let steps that wait
        // for the player end, so more of the script is reached.
        if (tick % 3 == 0) MapHooks().countTutorialScroll();
        CloseMessagePopupsAsEnter();
        GetScheduler().Drain();
      }
    }
  }
}

}  // namespace

}  // namespace tutorial_interface_test
}  // namespace
