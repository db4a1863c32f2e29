// The console's game commands and reports over the 1066 sample as FRAN: the cheat toggles' lines, an
// army moved, events fired with their odds, scores, god mode, and the files of state, savestats and ai.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/score_triple.h"
#include "country/country.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "main_interface_game.h"
#include "map/geography.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"
#include "ui/character_sheet.h"
#include "ui/cheat_flags.h"
#include "ui/console.h"
#include "ui/console/console_game_commands.h"
#include "ui/main_interface.h"
#include "ui_support.h"

namespace {
namespace console_game_commands_test {

namespace {

class ConsoleGameTest : public SampleGameTest {
protected:
  // The slots are filled by a function handed to the base, because the base is constructed before
  // this constructor's own body runs.
  ConsoleGameTest()
      : SampleGameTest(true, [] {
          FillConsoleSlots();
          FillConsoleGameCommands();
          FillScriptedEventSlots();
          FillEventManagerSlots();
          FillComputerCountrySlots();
        }) {
    EventHooks().mainInterfacePause.Set(0);
    game->clockHeld = 0;
  }
  // The console is deleted through its hook, so that call has to come before the hook is cleared.
  // The registered commands and the hooks are shared by the process and would otherwise reach the
  // next test.
  ~ConsoleGameTest() override {
    ClearConsoleCommands();
    CallHook(ShellHooks().deleteConsole);
    GameHooks().createConsole = nullptr;
    EventHooks().consoleInput = nullptr;
    ShellHooks().drawConsole = ShellHooks().deleteConsole = nullptr;
  }

  // Runs a command as if typed and answers the lines it added, oldest first, without the typed
  // line. Lines are counted back from the newest at 0: if the count goes from 10 to 13, the typed
  // line is at 2 and the answers are read from 1 and then 0. This relies on the count growing, so
  // the console must be short of CConsole::MaxLines.
  static std::vector<std::string> Run(const std::string& command) {
    CConsole& console = *GetConsole();
    // The event toggles, so sending it to an open console would close it.
    if (!console.IsOpen()) {
      CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
      EventHooks().consoleInput(toggle);
    }
    console.SetInputLine(command.c_str());
    const int32_t before = console.GetLineCount();
    EventHooks().consoleInput(*Input(_CQZEVT_KEYUP_, 0, 0, 13));
    std::vector<std::string> lines;
    for (int32_t k = console.GetLineCount() - before - 2; k >= 0; --k) lines.emplace_back(console.GetLine(k));
    return lines;
  }
  // The triggers the scheduler holds, taken off it.
  static int32_t TakeFired() {
    // The queue is emptied of everything, but only trigger events are counted. Calling it without
    // using the answer clears the ground for the next count.
    int32_t fired = 0;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) fired += event->GetType() == CTriggerEvent::Type;
    return fired;
  }
  static CMainInterface& France() { return *GetMainInterface(); }
};

TEST_F(ConsoleGameTest, EachToggleAlternatesItsTwoLinesAndFlipsItsFlag) {
  const struct {
    const char* command;
    const char* on;
    const char* off;
    // The switches are not all of one type, so each case brings a function that reads its own as a
    // bool.
    std::function<bool()> flag;
  } cases[] = {
      {"eureka", "[CHEAT ON] Polling events every day!\n", "[CHEAT OFF] Polling events with normal frequence!\n",
       [] { return IsEventPolling(); }},
      {"paranoia", "[CHEAT ON] Verifying game state every day!\n", "[CHEAT OFF] Verifying game state turned of.\n",
       [] { return ParanoiaCheatSwitch != 0; }},
      {"fullcontrol", "[CHEAT ON] You have now total control!\n", "[CHEAT OFF] You have lost total control!\n",
       [] { return FullControlCheatSwitch; }},
      {"showid", "[CHEAT ON] Province ID's now shown!\n", "[CHEAT OFF] Province ID's off!\n",
       [] { return ShowIdCheatSwitch; }},
      {"handsoff", "[CHEAT ON] Hand Offs!\n", "[CHEAT OFF] Hands Off!\n", [] { return HandsOffCheatSwitch != 0; }},
      {"nofog", "[CHEAT ON] The fog of war is now gone!\n", "[CHEAT OFF] A misty fog of war suddenly appears!\n",
       [] { return NoFogCheatSwitch; }},
      {"byzantine", "[CHEAT ON] Diplomacy and Intrigues always succeeds!\n",
       "[CHEAT OFF] Diplomacy and Intrigues is as unreliable as always!\n", [] { return IntrigueCheatSwitch; }},
      {"norevolts", "[CHEAT ON] All rebels have been defeated!\n",
       "[CHEAT OFF] Rebels are hiding in the closet again!\n", [] { return NoRevoltsCheatSwitch != 0; }},
      {"nowar", "[CHEAT ON] The AI is a chicken and won't declare war!\n",
       "[CHEAT OFF] The AI gets courageous and may declare war again!\n", [] { return NoWarCheatSwitch != 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Cleared before each pair of runs, so that the check after nofog sees a request made by that
    // command and not an earlier one.
    France().fogRefreshRequested = 0;
    // The answer is followed by an empty line of its own, which is why the expected lists end in a
    // bare newline.
    EXPECT_EQ(Run(c.command), (std::vector<std::string>{c.on, "\n"}));
    EXPECT_TRUE(c.flag());
    EXPECT_EQ(Run(c.command), (std::vector<std::string>{c.off, "\n"}));
    EXPECT_FALSE(c.flag());
    if (std::string(c.command) == "nofog") {
      EXPECT_EQ(France().fogRefreshRequested, 1) << "the fog is recomputed";
    }
  }
}

TEST_F(ConsoleGameTest, TeleportMovesTheFirstSelectedArmyAndRefusesWhatIsNoProvince) {
  const std::vector<std::string> usage = {"\n%007Usage :  %077teleport prov", "\n"};
  // The bounds are tried from both sides: 0 and 1004 are refused here, while 17 and 1003 are
  // accepted below. A missing number and a word get the same usage line.
  for (const char* wrong : {"teleport 1004", "teleport 0", "teleport -5", "teleport", "teleport x"})
    EXPECT_EQ(Run(wrong), usage) << wrong;
  const std::vector<std::string> ok = {"\n%777Ok\n", "\n"};
  EXPECT_EQ(Run("teleport 17"), ok) << "nothing selected: Ok, nothing moves";

  ASSERT_NE(France().GetUnits().GetHeadNode(), nullptr);
  CUnit* army = France().GetUnits().GetHeadNode()->element;
  // The command takes its army from the selection, so the unit has to be put there by hand.
  France().GetSelection().AddTail(army);
  EXPECT_EQ(Run("teleport 1003"), ok);
  EXPECT_EQ(army->GetLocationId(), 1003u);
  // The list holds a pointer to the army, so it is emptied before the game is taken down.
  France().GetSelection().RemoveAll();
}

TEST_F(ConsoleGameTest, EventsAreFiredWhateverTheirOddsWithTheOddsPrinted) {
  // Event 99001 asks for an age of 300, which no ruler here meets, and so shows a trigger that
  // fails. Event 99002 has no trigger and shows the odds instead.
  dir.Write(
      "console_events.txt",
      "character_event = {\n id = 99001\n trigger = { condition = { type = age value = 300 } }\n"
      " mean_time_to_happen = { days = 1 }\n action_a = { ai_chance = 100 }\n}\n"
      "province_event = {\n id = 99002\n mean_time_to_happen = { days = 1 }\n action_a = { ai_chance = 100 }\n}\n");
  ASSERT_NE(GetEventManager(), nullptr);
  GetEventManager()->ReadEventFile("console_events.txt");
  // Triggers already waiting from the start of the game would spoil the counts below.
  TakeFired();

  // The event needs a character from the character sheet. None is shown yet, so the command ends
  // before anything is queued.
  EXPECT_EQ(Run("charevent 99001"), (std::vector<std::string>{"\nNo character selected\n", "\n"}));
  EXPECT_EQ(TakeFired(), 0);
  GetCharacterSheet()->ShowCharacter(*RulerOf(FRAN));
  EXPECT_EQ(Run("charevent 99001"), (std::vector<std::string>{"\n Cannot happen! (trigger unsatisfied) ", "\n"}));
  EXPECT_EQ(TakeFired(), 1) << "a console event needs no trigger";
  // Printing the odds must not leave the console's debug output switched on.
  EXPECT_EQ(GetConsole()->debugFlag, 0);

  // A province event is fired for the selected province, as a character event is for the character
  // on the sheet.
  CMapCamera::SelectProvince(101);
  EXPECT_EQ(Run("provevent 99002"),
            (std::vector<std::string>{"\n dayly chance = 0.50000\n mtth = 1.00 days\n ", "\n"}));
  EXPECT_EQ(TakeFired(), 1);

  const std::vector<std::string> usage = {"\n%007Usage :  %077event eidd)\n", "\n"};
  EXPECT_EQ(Run("provevent"), usage);
  EXPECT_EQ(Run("provevent 99002 extra"), usage);
  EXPECT_EQ(Run("provevent 12345678"), (std::vector<std::string>{"\nEvent not found\n", "\n"}));
  // A missing id, a superfluous word and an unknown id all end without an event.
  EXPECT_EQ(TakeFired(), 0);
}

TEST_F(ConsoleGameTest, ScoresGoToTheRulerAndGodModeAlternates) {
  CCharacter& ruler = *RulerOf(FRAN);
  // The scores are kept by value, since the commands below change the ruler's own.
  const CScoreTriple before(ruler.GetScore());
  EXPECT_EQ(Run("gold"), std::vector<std::string>{"\n"});
  // The second run is in capitals: it shows that case does not matter, and it is why gold rises by
  // 2000 while the other two scores rise by 1000.
  EXPECT_EQ(Run("GOLD"), std::vector<std::string>{"\n"});
  Run("prestige");
  Run("piety");
  const CScoreTriple after(ruler.GetScore());
  EXPECT_FLOAT_EQ(after.GetGold() - before.GetGold(), 2000.0f);
  EXPECT_FLOAT_EQ(after.GetPrestige() - before.GetPrestige(), 1000.0f);
  EXPECT_FLOAT_EQ(after.GetPiety() - before.GetPiety(), 1000.0f);

  // The starting value is not assumed; the test asks only that the first run changes it and the
  // second restores it.
  const uint8_t first = France().godMode;
  EXPECT_EQ(Run("difrules"), (std::vector<std::string>{"[CHEAT ON] Playing like a god!\n", "\n"}));
  EXPECT_NE(France().godMode, first);
  EXPECT_EQ(Run("difrules"), (std::vector<std::string>{"[CHEAT OFF] Playing like everybody else...\n", "\n"}));
  EXPECT_EQ(France().godMode, first);

  // Like charevent, this needs a character on the sheet, and none has been shown in this test.
  EXPECT_EQ(Run("die"), (std::vector<std::string>{"\nNo character selected\n", "\n"}));
  // A number far above the provinces that teleport accepts adds no message, just the closing empty
  // line.
  EXPECT_EQ(Run("revolt 5000"), std::vector<std::string>{"\n"});
}

TEST_F(ConsoleGameTest, StateSavestatsAndAiWriteTheirFiles) {
  EXPECT_EQ(Run("state"), std::vector<std::string>{"\n"});
  const std::string states = dir.Read("states.txt");
  EXPECT_NE(states.find("  #0 ("), std::string::npos) << "province 0 is listed under its area";
  EXPECT_NE(states.find("  #101 (Paris)\r\n"), std::string::npos);
  // An area's name stands directly before its underline, so the last underline leads back to the
  // last area in the file.
  const size_t lastHeading = states.rfind("\r\n--------------------\r\n");
  ASSERT_NE(lastHeading, std::string::npos);
  const std::string lastArea = GetAreaText(121);
  // The text of the same length as the name of area 121, ending where the underline begins, must
  // be that name.
  EXPECT_EQ(states.substr(lastHeading - lastArea.size(), lastArea.size()), lastArea) << "area 121 comes last";
  EXPECT_EQ(states.substr(states.size() - 4), "\r\n\r\n");

  const std::vector<std::string> saved = {"\n%077Stats saved to statistics.csv\n", "\n"};
  EXPECT_EQ(Run("savestats"), saved);
  const std::string once = dir.Read("statistics.csv");
  EXPECT_EQ(Run("savestats"), saved);
  EXPECT_EQ(dir.Read("statistics.csv"), once) << "replaced, not appended";
  // Searching backwards from position 0 can match only at the start, so this tests what the file
  // begins with.
  EXPECT_EQ(once.rfind("Tag;Country;\r\n", 0), 0u);
  EXPECT_NE(once.find("FRAN;France;\r\n"), std::string::npos);

  // The tag is given in small letters and still finds the country. A human's realm gets a single
  // line, with none about an AI.
  EXPECT_EQ(Run("info fran"), (std::vector<std::string>{"%777Country: France\n", "\n"})) << "a human's realm";
  EXPECT_EQ(Run("info"), (std::vector<std::string>{"\n%007Usage :  %077info cid\n", "\n"}));
  EXPECT_EQ(Run("info QQQQ"), (std::vector<std::string>{"%007Unknown country!\n", "\n"}));
  const std::vector<std::string> germany = Run("info germ");
  ASSERT_GE(germany.size(), 3u);
  // Only the beginning of the line is compared, because what follows depends on the sample's data.
  EXPECT_EQ(germany[1].rfind("%777AI King: ", 0), 0u) << "a computer's realm shows its King";

  EXPECT_EQ(Run("ai germ"), std::vector<std::string>{"\n"});
  EXPECT_EQ(Run("ai germ"), std::vector<std::string>{"\n"});
  const std::string plans = dir.Read("ai_info.txt");
  // The heading starts with three line ends, which set one country's report apart from the one
  // before it in the same file.
  const std::string block = "\r\n\r\n\r\n" + std::string(GetCountryName(GERM)) + "\r\n-------------------\r\n";
  const size_t first = plans.find(block);
  ASSERT_NE(first, std::string::npos);
  // The second search starts one character further on so that it cannot find the first block
  // again. Unlike the statistics, this report grows with each run.
  EXPECT_NE(plans.find(block, first + 1), std::string::npos) << "appended: two blocks";
  EXPECT_EQ(Run("dump"), (std::vector<std::string>{"\n%007Usage :  %077dump cid\n", "\n"}));
  EXPECT_EQ(Run("dump germ"), std::vector<std::string>{"\n"});
}

TEST_F(ConsoleGameTest, AReportWhoseFileCannotOpenSaysSoAndWritesNothing) {
  const std::vector<std::string> refused = {"\n%007ERROR! File already open.\n", "\n"};
  const struct {
    const char* command;
    const char* file;
  } cases[] = {{"state", "states.txt"}, {"savestats", "statistics.csv"}, {"ai germ", "ai_info.txt"}};
  for (const auto& c : cases) {
    // A folder of that name: the file cannot be made.
    std::filesystem::create_directory(dir.Path() / c.file);
    // All three reports give the same refusal whatever the reason, so the words about an open file
    // also appear for a folder that is in the way.
    EXPECT_EQ(Run(c.command), refused) << c.command;
    // The folder must be left as it was, with nothing written inside it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / c.file)) << c.command;
  }
}

TEST_F(ConsoleGameTest, InASessionTheGameCommandsAreUnknown) {
  // No real session is needed: the console asks these two hooks, and a network with two players is
  // enough to withdraw the commands.
  ShellHooks().networkExists = [] { return true; };
  ShellHooks().sessionPlayerCount = [] { return 2u; };
  EXPECT_EQ(Run("nofog"), (std::vector<std::string>{"%007?unknown %006command %005error\n", "\n"}));
  // The refusal must come before the handler runs, so the flag stays as it was.
  EXPECT_FALSE(NoFogCheatSwitch);
}

}  // namespace

}  // namespace console_game_commands_test
}  // namespace
