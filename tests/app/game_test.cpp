/*
 * Follows a CGame from construction to destruction, with recorders in the hooks of the systems it
 * sets up. The constructor reads the scenario, runs the set-up slots and queues the start and end
 * events, so hooks have to be in place before a game is made. Draining the scheduler or running a
 * frame then delivers the start, and ServiceRequests writes a requested save. The recorders fill
 * steps and progress, which are compared as ordered lists. Further tests read the sample scenario
 * and drive a game through the shell's own slots.
 */
#include "app/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frames.h"
#include "app/shell.h"
#include "app/startup.h"
#include "app/version.h"
#include "app_world.h"
#include "core/named_flag_list.h"
#include "core/owning_list.h"
#include "core/settings.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/qz_event.h"
#include "events/session_receiver.h"
#include "events/simple_event.h"
#include "gfx/display_manager.h"
#include "gfx/palette.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "support/sample_world.h"
#include "support/texts.h"

namespace {
namespace game_test {

namespace {

using Strings = std::vector<std::string>;

// Every set-up and tear-down slot of the game hooks, by the name a recorder notes.
std::vector<std::pair<CGameHooks::Step*, const char*>> StepSlots(CGameHooks& h) {
  // Pointers to the members of h itself, so one loop can assign a recorder to all of them; h has
  // to outlive the list.
  return {
      {&h.createTitleTable, "titles"},
      {&h.freeTitleTable, "free titles"},
      {&h.createRelationList, "relations"},
      {&h.freeRelationList, "free relations"},
      {&h.createAnonymousSoldier, "soldier"},
      {&h.createCharacterList, "characters"},
      {&h.deleteCharacterList, "delete characters"},
      {&h.createTitleReceiver, "title receiver"},
      {&h.deleteTitleReceiver, "delete title receiver"},
      {&h.fillCourtOffices, "offices"},
      {&h.createEventManager, "event manager"},
      {&h.freeEventManager, "free event manager"},
      {&h.createEventDatabase, "event database"},
      {&h.deleteEventDatabase, "delete event database"},
      {&h.createPapacyAndCrusade, "papacy"},
      {&h.deletePapacyAndCrusade, "delete papacy"},
      {&h.choosePope, "pope"},
      {&h.rebuildCharacterTable, "rebuild"},
      {&h.pruneCharacters, "prune"},
      {&h.emptyGlobalLists, "global lists"},
      {&h.endGlobalState, "end global state"},
      {&h.createUnitRequestReceiver, "unit requests"},
      {&h.deleteUnitRequestReceiver, "delete unit requests"},
      {&h.createMovementReceiver, "movement"},
      {&h.deleteMovementReceiver, "delete movement"},
      {&h.createCombatReceiver, "combat"},
      {&h.deleteCombatReceiver, "delete combat"},
      {&h.createRealmReceiver, "realm"},
      {&h.deleteRealmReceiver, "delete realm"},
      {&h.createConsole, "console"},
      {&h.createMessageLog, "message log"},
      {&h.openHintWindow, "hints"},
      {&h.resetCharacterSheet, "sheet"},
      {&h.registerMapView, "map view"},
      {&h.removeMapView, "remove map view"},
      {&h.loadMapArrows, "arrows"},
      {&h.freeMapArrows, "free arrows"},
      {&h.loadProvinces, "provinces"},
      {&h.settleProvinces, "settle"},
      {&h.buildTerritoryBlocks, "blocks"},
      {&h.destroyTerritoryBlocks, "destroy blocks"},
      {&h.resetProvinces, "reset provinces"},
      {&h.clearCountryArray, "clear countries"},
      {&h.createFixedCountries, "REBE NONE"},
      {&h.releaseComputerPlayers, "release AI"},
      {&h.rebuildCountryCourts, "courts"},
      {&h.setBootupReadyPending, "bootup pending"},
      {&h.clearBootupReadyPending, "bootup clear"},
      {&h.linkTitlesAfterLoad, "link titles"},
      {&h.linkFamiliesAfterLoad, "link families"},
      {&h.checkScenario, "check"},
  };
}

class Game : public AppTest {
protected:
  Game() {
    // An empty scenario is enough for a game to be made from; tests that need statements overwrite
    // it.
    dir.Write("scenarios/test.qzg", "");
    // Notes an update as its percent and text, such as "15 scenario". RecordSteps replaces this
    // hook with one that writes into steps, to show the updates among the other steps.
    ShellHooks().updateLoadingScreen = [this](int32_t percent, const char* text) {
      progress.push_back(std::to_string(percent) + " " + text);
    };
  }
  // The clock is global, so one made by StartClock would otherwise live on into the next test.
  ~Game() override { DestroyGameClock(); }

  // Every step slot notes its name; the notes of some also tell what stands at that moment.
  void RecordSteps() {
    CGameHooks& hooks = GameHooks();
    // This loop has to come first: several of the assignments below replace its plain recorders
    // with ones that look at the state.
    for (auto [slot, name] : StepSlots(hooks)) *slot = [this, name = std::string(name)] { steps.push_back(name); };
    hooks.openIntroBox = [this](const char* prefix) { steps.push_back(std::string("intro ") + prefix); };
    CShellHooks& shell = ShellHooks();
    shell.setCountyCultures = [this] { steps.push_back("cultures"); };
    shell.createLoadingScreen = [this] { steps.push_back("open loading"); };
    shell.deleteLoadingScreen = [this] { steps.push_back("close loading"); };
    shell.updateLoadingScreen = [this](int32_t percent, const char* text) {
      steps.push_back(std::to_string(percent) + " " + text);
    };
    // The router and the session receiver must exist before this step; if one is missing, the name
    // with "alone" makes the comparison of steps fail.
    hooks.createUnitRequestReceiver = [this] {
      steps.push_back(ObjectTables().router && GetSessionReceiver() ? "unit requests" : "unit requests alone");
    };
    // The countries hook marks the time: the message log comes before it is set, the scenario
    // check while it is set and the end of the global state after it is cleared again.
    hooks.createMessageLog = [this] { steps.push_back(EventHooks().countries ? "message log late" : "message log"); };
    hooks.checkScenario = [this] { steps.push_back(EventHooks().countries ? "check" : "check without countries"); };
    // Offices are filled after gameInitialised has been set, as one of the last steps of set-up.
    hooks.fillCourtOffices = [this] { steps.push_back(gameInitialised ? "offices" : "offices early"); };
    // By the time the titles are freed, no event may be left in the scheduler and the scenario
    // info must be gone.
    hooks.freeTitleTable = [this] {
      steps.push_back(GetScheduler().IsIdle() && !GetScenarioInfo() ? "free titles" : "free titles early");
    };
    // The router and the session receiver, made before the map view was registered, are also taken
    // down before it is removed.
    hooks.removeMapView = [this] {
      steps.push_back(!ObjectTables().router && !GetSessionReceiver() ? "remove map view" : "remove map view early");
    };
    hooks.endGlobalState = [this] {
      steps.push_back(EventHooks().countries ? "end global state early" : "end global state");
    };
  }

  // What one history line looks like now.
  std::string LogHistoryLine() const {
    // Closed before the removal, so that LogHistory starts a new file, and closed again below, so
    // that the line has reached the disk when it is read.
    CloseLogs();
    std::filesystem::remove(dir.Path() / "history.txt");
    LogHistory("x");
    CloseLogs();
    std::string line = dir.Read("history.txt");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }

  void StartClock() {
    auto timer = std::make_unique<NullTimer>();
    ASSERT_TRUE(CreateGameClock(15, std::move(timer)));
  }

  // The dated and queued events: type and due date.
  static Strings Pending() {
    Strings events;
    GetScheduler().ForEach([&events](CQZEvent& event) {
      const CDate due = event.GetHeader().dueDate.date;
      // The text is the type, "to all" for a broadcast, and the due date as stored. Days and
      // months count from 0, so 0.0.1453 is the first day of 1453; the start event, which waits
      // for no date, shows 0.0.0.
      const bool all = event.GetHeader().target == BroadcastObjectId;
      events.push_back(std::string(event.TypeName()) + (all ? " to all " : " ") + std::to_string(due.day) + "." +
                       std::to_string(due.month) + "." + std::to_string(due.year));
    });
    return events;
  }

  // A reference to the global settings, so that what a test changes here is what the game reads.
  CSettings& settings = Settings();
  Strings steps;
  Strings progress;
};

}  // namespace

TEST_F(Game, InitGameAndShutdownRunTheirStepsInOrder) {
  // Three different texts show which key a step uses: provinces at 12, scenario from 15 on and
  // script at 95.
  LoadTexts(dir, {{"INIT_PROVINCES", "provinces..."}, {"INIT_SCENARIO", "scenario..."}, {"INIT_SCRIPT", "script..."}});
  settings.record.hintsShown = 1;
  StartClock();
  RecordSteps();
  ShellHooks().localPlayerId = [] { return 2u; };
  // The one country statement is what moves the loading screen from 15 to 16.
  dir.Write("scenarios/test.qzg", "country = { tag = FRAN }\r\ndynasty = { }\r\n");

  // Kept on the heap, so that reset() below can run the destructor at a chosen moment.
  auto game = std::make_unique<CGame>("scenarios\\test.qzg");
  EXPECT_EQ(steps, (Strings{"titles",
                            "event manager",
                            "papacy",
                            "soldier",
                            "relations",
                            "open loading",
                            "12 provinces...",
                            "clear countries",
                            "sheet",
                            "clear countries",
                            "unit requests",
                            "characters",
                            "movement",
                            "combat",
                            "realm",
                            "event database",
                            "title receiver",
                            "console",
                            "provinces",
                            "cultures",
                            "15 scenario...",
                            "message log",
                            "16 scenario...",
                            "link titles",
                            "link families",
                            "rebuild",
                            "courts",
                            "check",
                            "prune",
                            "map view",
                            "arrows",
                            "REBE NONE",
                            "settle",
                            "blocks",
                            "95 script...",
                            "close loading",
                            "intro STANDARDGAME",
                            "hints",
                            "offices",
                            "pope"}));
  EXPECT_EQ(CurrentGeneratorId(), CObjectId(4714, 0));
  EXPECT_EQ(CDisplayManager::GetDefaultPalette(), GetPalette("palette.act"));
  EXPECT_TRUE(gameInitialised);
  EXPECT_EQ(game->clockHeld, 1);
  // The start event is queued but has not run yet, so the game exists, holds the clock and does
  // not count as started.
  EXPECT_EQ(game->gameStarted, 0);
  EXPECT_EQ(Pending(), (Strings{"_CQZEVT_GAME_STARTED_ to all 0.0.0", "_CQZEVT_GAME_END_ to all 0.0.1453"}));

  steps.clear();
  // Set running, so that the stopped clock found below is the destructor's work.
  GetGameClock()->SetRunning(true);
  game.reset();
  // The tear-down is not simply the set-up reversed. The names without "early" also confirm what
  // was already gone at the steps that check for it.
  EXPECT_EQ(steps,
            (Strings{"sheet", "delete papacy", "free relations", "free arrows", "release AI", "destroy blocks",
                     "reset provinces", "delete event database", "delete title receiver", "free titles",
                     "delete unit requests", "delete characters", "delete combat", "delete realm", "delete movement",
                     "remove map view", "global lists", "end global state", "free event manager"}));
  EXPECT_FALSE(gameInitialised);
  EXPECT_FALSE(GetGameClock()->IsRunning());
  EXPECT_EQ(GetGameClock()->GetGameTicks(), 0u);
  EXPECT_FALSE(IdRegistriesExist());
  EXPECT_EQ(GetGame(), nullptr);
  // These hooks lead into the game, so they must be empty once it is destroyed.
  EXPECT_FALSE(EventHooks().gameHandler || EventHooks().isGameRunning || EventHooks().gameStartPending);
}

TEST_F(Game, TheHostEndsTheGameIn1453AndStartsItAloneOrThroughTheSession) {
  struct Case {
    const char* name;
    bool network, sessionActive, host;
    Strings pending;
    Strings steps;
    const char* endDate;
  };
  // Alone, or on a network without an active session, the game queues both its start and its end.
  // The host of a session queues the end alone and leaves the start to the session; a client
  // queues neither and keeps its end date of 1500.
  const Case cases[] = {
      {"alone",
       false,
       false,
       false,
       {"_CQZEVT_GAME_STARTED_ to all 0.0.0", "_CQZEVT_GAME_END_ to all 5.3.1453"},
       {},
       "5.3.1453"},
      {"network without session",
       true,
       false,
       false,
       {"_CQZEVT_GAME_STARTED_ to all 0.0.0", "_CQZEVT_GAME_END_ to all 5.3.1453"},
       {"bootup clear"},
       "5.3.1453"},
      {"host of a session", true, true, true, {"_CQZEVT_GAME_END_ to all 5.3.1453"}, {"bootup pending"}, "5.3.1453"},
      {"client", true, true, false, {}, {"bootup pending"}, "5.3.1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    // Day 5 and month 3 are there to show that only the year is moved, from 1500 to 1453.
    CDate endDate(5, 3, 1500);
    CGameHooks& hooks = GameHooks();
    hooks.endDate = [&endDate] { return endDate; };
    hooks.setEndDate = [&endDate](const CDate& date) { endDate = date; };
    ShellHooks().networkExists = [&c] { return c.network; };
    hooks.setBootupReadyPending = [this] { steps.push_back("bootup pending"); };
    hooks.clearBootupReadyPending = [this] { steps.push_back("bootup clear"); };
    CEventHooks& events = EventHooks();
    events.sessionExists = [&c] { return c.network; };
    events.sessionActive = [&c] { return c.sessionActive; };
    events.sessionIsHost = [&c] { return c.host; };

    // Made inside the loop, so that its destructor empties the scheduler before the next case; the
    // client's empty list depends on that.
    CGame game("scenarios\\test.qzg");
    EXPECT_EQ(Pending(), c.pending);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(std::to_string(endDate.day) + "." + std::to_string(endDate.month) + "." + std::to_string(endDate.year),
              c.endDate);
    // The scenario's end date and the one kept behind the hooks must agree, whether or not this
    // machine changed it.
    EXPECT_EQ(GetScenarioEndDate(), endDate);
  }
}

TEST_F(Game, ATutorialReleasesTheClockAtOnceAStandardGameWaitsForItsBox) {
  StartClock();
  RecordSteps();
  // The history writes this date with its stored numbers, day 3 and month 1 giving 1066-01-03, and
  // not one higher as FormatGameDate does.
  GetGameClock()->SetDate(CDate(3, 1, 1066));
  // A game without header counts as a standard game.
  for (const char* header : {"header = { tutorial = yes }", "header = { tutorial = no }", ""}) {
    SCOPED_TRACE(header);
    const bool tutorial = std::strstr(header, "yes") != nullptr;
    dir.Write("scenarios/test.qzg", std::string(header) + "\r\n");
    steps.clear();
    CGame game("scenarios\\test.qzg");
    EXPECT_EQ(IsTutorialScenario(), tutorial);
    EXPECT_EQ(GetScenarioInfo() == nullptr, *header == '\0');
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "intro STANDARDGAME") != steps.end(), !tutorial);
    EXPECT_TRUE(AskFlag(EventHooks().gameStartPending));
    // A history line carries no date until the start event has run.
    EXPECT_EQ(LogHistoryLine(), "x");

    // Delivers the queued start event. It marks the game as started and, in a tutorial, drops
    // clockHeld from 1 to 0 and sets the clock running; a standard game goes on holding it.
    GetScheduler().Drain();
    EXPECT_EQ(game.gameStarted, 1);
    EXPECT_EQ(game.clockHeld, tutorial ? 0 : 1);
    EXPECT_EQ(GetGameClock()->IsRunning(), tutorial);
    EXPECT_EQ(LogHistoryLine(), "1066-01-03 : x");
    // The clock outlives the game of this pass, so it is stopped to give the next header the same
    // starting point.
    GetGameClock()->SetRunning(false);
  }
}

TEST_F(Game, TheComputerPlayersHearOfTheStartOnTheHostOrInSinglePlayOnly) {
  dir.Write("scenarios/test.qzg", "\r\n");
  struct Case {
    const char* what;
    bool session, host;
    uint32_t type;
    int heard;
  } cases[] = {
      {"single play", false, false, _CQZEVT_GAME_STARTED_, 1},
      {"host", true, true, _CQZEVT_GAME_STARTED_, 1},
      {"client", true, false, _CQZEVT_GAME_STARTED_, 0},
      {"another event", false, false, _CQZEVT_TIMER_DAY_, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int heard = 0;
    GameHooks().computerPlayersStarted = [&heard] { ++heard; };
    CEventHooks& events = EventHooks();
    events.sessionExists = [&c] { return c.session; };
    events.sessionActive = [&c] { return c.session; };
    events.sessionIsHost = [&c] { return c.host; };
    CGame game("scenarios\\test.qzg");
    // Handed to the game directly and not through the scheduler, so the type and the session's
    // state alone decide whether the computer players hear of it.
    CSimpleEvent started(c.type, BroadcastObjectId);
    game.HandleEvent(started);
    EXPECT_EQ(heard, c.heard);
    // The constructor may have queued a start event of its own; it is dropped here undelivered.
    GetScheduler().Clear();
  }
  // The last lambda refers to a heard that no longer exists, so it must not stay installed.
  GameHooks().computerPlayersStarted = nullptr;
}

TEST_F(Game, IsGameRunningWaitsForTheFrontEndToClose) {
  bool frontEnd = true;
  ShellHooks().frontEndShown = [&frontEnd] { return frontEnd; };
  EXPECT_FALSE(IsGameRunning());
  {
    // Now there is a game, but the front end is still shown and keeps the answer false. Once it
    // closes, the function and the hook both turn true, until the game is destroyed at the end of
    // this block.
    CGame game("scenarios\\test.qzg");
    EXPECT_FALSE(IsGameRunning());
    EXPECT_FALSE(EventHooks().IsGameRunning());
    frontEnd = false;
    EXPECT_TRUE(IsGameRunning());
    EXPECT_TRUE(EventHooks().IsGameRunning());
  }
  EXPECT_FALSE(IsGameRunning());
}

TEST_F(Game, FileNamesAreKeptWholeOrWithoutWildcardsAndCutAt255) {
  // 10 characters and 300 more make 310, well over the 255 that are kept.
  const std::string longName = "scenarios\\" + std::string(300, 'x');
  CGame game("scenarios\\a+b.qzg");
  EXPECT_STREQ(game.fileName, "scenarios\\a+b.qzg");
  // SetFileName drops the plus, the question mark and the asterisk, while the constructor above
  // kept its plus.
  game.SetFileName("a+b?c*.qzg");
  EXPECT_STREQ(game.fileName, "abc.qzg");
  // The plus is dropped before the cut, so 255 characters of the name remain; cutting first would
  // leave 254.
  game.SetFileName(("+" + longName).c_str());
  EXPECT_EQ(std::string(game.fileName), longName.substr(0, 255));
  // SaveGame keeps the plus, as the constructor does, and takes the name over as the game's own.
  game.SaveGame("scenarios\\c+d.qzg");
  EXPECT_STREQ(game.fileName, "scenarios\\c+d.qzg");
  game.SaveGame(longName.c_str());
  EXPECT_EQ(std::string(game.fileName), longName.substr(0, 255));
  CGame other(longName.c_str());
  EXPECT_EQ(std::string(other.fileName), longName.substr(0, 255));
}

TEST_F(Game, TwoSaveRequestsInAFrameWriteOnceUnderTheLastNameWithTheClockStopped) {
  StartClock();
  std::filesystem::create_directories(dir.Path() / "scenarios" / "save games");
  Strings writes;
  GameHooks().writeSavedGame = [&writes](CParser& parser) {
    // Notes the name being written to and whether the clock runs at that very moment.
    writes.push_back(std::string(parser.Lexer().Name()) + (GetGameClock()->IsRunning() ? " running" : " stopped"));
    // 0 reports a complete write; -2 is the answer for a failed one, after which the old file is
    // kept.
    return parser.Lexer().WriteText("name = \"saved\"\n") ? 0 : -2;
  };
  CGame game("scenarios\\test.qzg");
  // A new game holds the clock. It is released by hand to look like a game in play, so that the
  // save has to stop the clock and start it again.
  game.clockHeld = 0;
  GetGameClock()->SetRunning(true);

  game.SetFileName("scenarios\\save games\\first.qzg");
  game.saveRequested = 1;
  game.SetFileName("scenarios\\save games\\second*.qzg");
  // A request is a flag and whatever name is current, so the second one takes the place of the
  // first: one write, under the second name, with its asterisk dropped.
  game.saveRequested = 1;
  game.ServiceRequests();
  // Finds the flag back at 0 and writes nothing.
  game.ServiceRequests();
  // The text is written under a .tmp name first and gets its final name afterwards, so an existing
  // save is not touched while the writing goes on.
  EXPECT_EQ(writes, Strings{"scenarios\\save games\\second.qzg.tmp stopped"});
  // The line feed given to WriteText arrives in the file as a carriage return and a line feed.
  EXPECT_EQ(dir.Read("scenarios/save games/second.qzg"), "name = \"saved\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "scenarios/save games/second.qzg.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "scenarios/save games/first.qzg"));
  // The settings record is stored beside the save, under its name with .cfg added.
  EXPECT_EQ(dir.Read("scenarios/save games/second.qzg.cfg").size(), CSettingsRecord::RecordSize);
  EXPECT_EQ(game.saveRequested, 0);
  EXPECT_TRUE(GetGameClock()->IsRunning());
}

TEST_F(Game, ASaveReplacesTheOldFileOnlyWhenItWasWrittenWhole) {
  struct Case {
    const char* name;
    int answer;  // of the writer; 1: no writer
    bool saved;
  };
  const Case cases[] = {{"written", 0, true}, {"failed", -2, false}, {"no writer", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("scenarios/old.qzg", "old");
    GameHooks().writeSavedGame = nullptr;
    if (c.answer != 1) {
      GameHooks().writeSavedGame = [&c](CParser& parser) {
        // Text is written even in the failing case, which shows that a partly written file is
        // thrown away.
        parser.Lexer().WriteText("new");
        return c.answer;
      };
    }
    CGame game("scenarios\\test.qzg");
    // A message logged by an earlier case would otherwise be found again and hide a missing one.
    std::filesystem::remove(dir.Path() / "savedebug.txt");
    EXPECT_EQ(game.SaveGame("scenarios\\old.qzg"), c.saved);
    EXPECT_EQ(dir.Read("scenarios/old.qzg"), c.saved ? "new" : "old");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "scenarios/old.qzg.tmp"));
    CloseLogs();
    const bool logged = std::filesystem::exists(dir.Path() / "savedebug.txt") &&
                        dir.Read("savedebug.txt").find("Saving scenarios\\old.qzg failed") != std::string::npos;
    EXPECT_EQ(logged, !c.saved);
  }
}

TEST_F(Game, TheSampleScenarioReadsWhole) {
  CopySampleWorld(dir);
  // Loads the texts just copied, so that SCEN_1066 and INIT_SCENARIO can be compared by their text
  // below.
  TextDatabase().Load(0);
  CGameHooks& hooks = GameHooks();
  Strings names;
  int files = 0;
  std::vector<uint32_t> countries;
  std::vector<uint32_t> provinces;
  hooks.setGameName = [&names](const char* name) { names.push_back(name); };
  // This step runs once for each file that was read, so counting its calls counts the files.
  hooks.rebuildCharacterTable = [&files] { ++files; };
  hooks.country = [&countries](CParser& parser, uint32_t id) {
    countries.push_back(id);
    // Steps over the statement's block, so that the reader goes on at the next statement; the test
    // needs just the id.
    return parser.SkipBlock();
  };
  hooks.province = [&provinces](CParser& parser, uint32_t id) {
    provinces.push_back(id);
    return parser.SkipBlock();
  };

  CGame game("scenarios\\sample_1066.qzg");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(files, 3);  // the scenario and both includes
  EXPECT_EQ(names, Strings{TextDatabase().GetText("SCEN_1066")});
  EXPECT_EQ(countries, (std::vector<uint32_t>{107, 113, 142, 1029, 1041, 1066, 1080, 1149, 1182, 1208, 1271, 1274, 1278,
                                              1280, 1298, 1323, 1324, 1349, 1395}));
  EXPECT_EQ(provinces.size(), 62u);
  // The last step of the scenario: 15 and one for each of the 19 countries.
  ASSERT_GE(progress.size(), 3u);
  // The very last entry belongs to the script step, so the last country's step is the one before
  // it.
  EXPECT_EQ(progress[progress.size() - 2], std::string("34 ") + TextDatabase().GetText("INIT_SCENARIO"));

  const ScenarioInfo* info = GetScenarioInfo();
  ASSERT_NE(info, nullptr);
  // The order is compared as well: the nations are not sorted by id.
  EXPECT_EQ(std::vector<uint32_t>(info->nationIds, info->nationIds + info->nationCount),
            (std::vector<uint32_t>{1278, 1280, 1298, 1271, 1149, 1041, 1080, 113}));
  EXPECT_EQ(info->nations[113]->female, 1u);
  EXPECT_EQ(info->nations[1278]->tier, uint32_t(KW_KINGDOM));
  EXPECT_EQ(info->nations[1149]->tier, uint32_t(KW_DUCHY));
  EXPECT_EQ(info->startYear, 1066);
  EXPECT_EQ(info->endYear, 1453);
  EXPECT_FALSE(IsTutorialScenario());
  EXPECT_EQ(info->capitals[1278], 101u);
  EXPECT_EQ(info->capitals[1349], 774u);
  EXPECT_EQ(info->capitals[1298], 151u);
  // 0 says that no capital is known; country 1 is not among those read above.
  EXPECT_EQ(info->capitals[1], 0u);
  EXPECT_EQ(info->provinceOwners[114], 0u);
  EXPECT_EQ(info->provinceOwners[107], 107u);
  EXPECT_EQ(info->provinceOwners[399], 1323u);
  int owned = 0;
  // 0 stands for no owner, so this counts the provinces that have one: 61, against 62 province
  // statements read.
  for (uint32_t owner : info->provinceOwners) owned += owner != 0;
  EXPECT_EQ(owned, 61);
  EXPECT_EQ(settings.optionFlags->Entries().Count(), 1u);
}

TEST_F(Game, EachCountryStatementAdvancesTheLoadingScreenUpTo95) {
  LoadTexts(dir, {{"INIT_SCENARIO", "scenario"}, {"INIT_SCRIPT", "script"}});
  std::string text;
  // Mixes the two forms of the statement, a block and a bare tag, because both must advance the
  // screen.
  for (int n = 0; n < 90; ++n) text += n % 2 ? "country = { tag = FRAN }\r\n" : "country = FRAN\r\n";
  dir.Write("scenarios/test.qzg", text);
  CGame game("scenarios\\test.qzg");
  // INIT_PROVINCES is not among the loaded texts, so step 12 shows what the database answers for
  // an unknown key.
  Strings expected = {"12 UNKNOWN STRING WANTED\n", "15 scenario"};
  // The first country gives 15 + 1 = 16, and the 80th reaches 95.
  for (int percent = 16; percent <= 95; ++percent) expected.push_back(std::to_string(percent) + " scenario");
  // The ten countries after that still update the screen but stay at 95, the number the script
  // step then uses as well.
  for (int n = 80; n < 90; ++n) expected.push_back("95 scenario");
  expected.push_back("95 script");
  EXPECT_EQ(progress, expected);
}

TEST_F(Game, TheShellBeginsServesAndEndsTheGameThroughItsSlots) {
  // Connects the shell's hooks to the game. It comes before the test sets frontEndChosenName, so
  // the test's own hook is the one that holds.
  FillGameSlots();
  CShellHooks& shell = ShellHooks();
  shell.computeDataChecksum();
  EXPECT_EQ(VersionRecord().versionNumber, 20071122u);

  std::filesystem::create_directories(dir.Path() / "scenarios" / "save games");
  shell.frontEndChosenName = [] { return "scenarios\\test"; };
  GameHooks().writeSavedGame = [](CParser& parser) { return parser.Lexer().WriteText("saved\n") ? 0 : -2; };
  // The shell's state is global and carries over from frame to frame, so it starts fresh here and
  // is reset again at the end.
  Shell() = CShellState();
  // Makes the game from the chosen name with .qzg added, but its start event stays queued, so
  // gameStarted still answers false below.
  ASSERT_TRUE(BeginGame());
  ASSERT_NE(GetGame(), nullptr);
  EXPECT_STREQ(GetGame()->fileName, "scenarios\\test.qzg");
  EXPECT_TRUE(AskHook(shell.gameExists));
  EXPECT_FALSE(AskHook(shell.gameStarted));
  EXPECT_FALSE(AskHook(shell.isMultiplayerGame) || AskHook(shell.isTutorialScenario));

  RunInGameFrame();  // _CQZEVT_GAME_STARTED_ runs
  EXPECT_TRUE(AskHook(shell.gameStarted));
  GetGame()->SetFileName("scenarios\\save games\\autosave.qzg");
  // Setting the flag does not write anything yet; the frame carries the request out through its
  // serviceRequests slot.
  GetGame()->saveRequested = 1;
  RunInGameFrame();
  EXPECT_EQ(dir.Read("scenarios/save games/autosave.qzg"), "saved\r\n");

  // A code other than 0 makes the next frame delete the game, after which gameExists and GetGame
  // agree that there is none.
  shell.setGameOverCode(1);
  EXPECT_EQ(shell.gameOverCode(), 1u);
  RunInGameFrame();
  EXPECT_FALSE(AskHook(shell.gameExists));
  EXPECT_EQ(GetGame(), nullptr);
  Shell() = CShellState();
}

}  // namespace game_test
}  // namespace
