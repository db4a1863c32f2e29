// The tutorial's script: one step per line after the header, parameters read by the command's kind,
// unsafe names and damaged files refused or read without harm.

#include "ui/tutorial/tutorial_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_world.h"
#include "map/province.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace tutorial_script_test {

namespace {

// Every test script opens with this row, and its line end lets the text handed to Load start on a
// line of its own. It names ten parameter columns, but a step may carry more: one case below
// passes twenty and keeps eighteen.
constexpr const char* Header = "Command;Flag;ValueA;ValueB;P1;P2;P3;P4;P5;P6;P7;P8;P9;P10\r\n";
// Written with forward slashes for dir.Read; the tests that load them through LoadTutorialScript
// turn each '/' into a backslash first.
const char* const kScripts[] = {"db/tutorial.csv",       "tutorial/chapter1.csv", "tutorial/chapter2.csv",
                                "tutorial/chapter3.csv", "tutorial/chapter4.csv", "tutorial/chapter5.csv",
                                "tutorial/chapter6.csv"};

// Copies the list, from Begin on, into a vector that the expectations can compare and print. An
// empty list gives an empty vector.
template <typename T>
std::vector<T> Items(const CList<T>& list) {
  std::vector<T> items;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) items.push_back(it.GetElement());
  return items;
}

class TutorialScript : public AppTest {
protected:
  TutorialScript() { CopySampleWorld(dir); }

  // Writes the header and the lines over db/script.csv, then loads it by its backslash path. The
  // loader's answer is dropped, so a caller must check the queue's size before it touches a step.
  TutorialQueue Load(const std::string& lines) {
    dir.Write("db/script.csv", Header + lines);
    TutorialQueue queue;
    LoadTutorialScript("db\\script.csv", queue);
    return queue;
  }
};

// Each case is loaded as a script of one line. The flag is brought to 0 or 1 and columns left out
// count as 0: "WaitForScroll;7;3;4;99" gives flag 1, valueA 3 and valueB 4, and the 99 is dropped
// because that command takes no parameters.
TEST_F(TutorialScript, EachCommandReadsItsParameters) {
  // The order here is values, valueA, flag, valueB, while a script line has the flag before
  // ValueA. The last three default to 0, so a case names them just where they differ.
  struct Case {
    const char* line;
    int32_t command;
    std::vector<int32_t> values;
    int32_t valueA = 0;
    uint8_t flag = 0;
    int32_t valueB = 0;
  };
  // Command and button names match in either case, and blanks or a stray '\r' round a command are
  // cut. Names that are not known are skipped: SWED;XXXX;CUMA gives 1298 and 1274. Screen
  // positions are kept or dropped as pairs, so 0;5 goes whole and leaves no lone 5.
  const Case cases[] = {
      {"DisableButtons;0;0;0;BUTTON_ZOOM_OUT;nonsense", TUT_DISABLE_BUTTONS, {1}},
      // The zoom-in button is id 0 and stays; a name "0" is no button.
      {"isbuttonpress;0;0;0;0;button_zoom_in", TUT_IS_BUTTON_PRESS, {0}},
      {"DeclareWar;0;0;0;SWED;XXXX;CUMA", TUT_DECLARE_WAR, {1298, 1274}},
      {"AddArrowsPos;0;0;0;100;50;700;20;0;5", TUT_ADD_ARROWS_POS, {100, 50, 700, 20}},
      {"AddArrowsPos;0;0;0;1;1;2;2;3;3;4;4;5;5;6;6;7;7;8;8;9;9;10;10",
       TUT_ADD_ARROWS_POS,
       {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
      // Province lists keep 1..1003 only; plain numbers keep every one but 0.
      {"AddArrowsPid;0;0;0;152;0;2000;-4;1003;151", TUT_ADD_ARROWS_PID, {152, 1003, 151}},
      {"AlwaysSuccess;0;0;0;0;5;0;-9;2000", TUT_ALWAYS_SUCCESS, {5, -9, 2000}},
      {"CheckNumArmies;0;2;0;151;152", TUT_CHECK_NUM_ARMIES, {}, 2},
      {"WaitForScroll;7;3;4;99", TUT_WAIT_FOR_SCROLL, {}, 3, 1, 4},
      {" EndTutorial \r", TUT_END_TUTORIAL, {}},
      {"FleetIn;0;12;0", TUT_FLEET_IN, {}, 12},
      {"Nonsense;0;1;0;5", TUT_UNKNOWN, {}, 1},
  };
  for (const Case& c : cases) {
    const TutorialQueue queue = Load(std::string(c.line) + "\r\n");
    // Fatal, because front() of an empty queue is undefined.
    ASSERT_EQ(queue.size(), 1u) << c.line;
    const CTutorialStep& step = *queue.front();
    EXPECT_EQ(step.command, c.command) << c.line;
    EXPECT_EQ(Items(step.values), c.values) << c.line;
    EXPECT_EQ(step.valueA, c.valueA) << c.line;
    EXPECT_EQ(step.flag, c.flag) << c.line;
    EXPECT_EQ(step.valueB, c.valueB) << c.line;
    EXPECT_TRUE(step.keys.IsEmpty()) << c.line;
  }
}

// One name in the script becomes two keys, with _NAME and _DESC added, and the parameters after it
// are ignored. ValueA is set to -1 whatever the line holds, here 7, while ValueB keeps its 9.
TEST_F(TutorialScript, MessageLinesKeepTheirTwoKeysAndValueAMinusOne) {
  // The lines end in "\r\n" and in a bare "\n", and the last has no ';' at all: each must still
  // give one step.
  const TutorialQueue queue =
      Load("AddMessage;1;7;9;TUT1_WELCOME;extra;5\r\nshowmessage;0;0;0;TUT1_MAP\nRemoveMessage\r\n");
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[0]->command, TUT_ADD_MESSAGE);
  EXPECT_EQ(Items(queue[0]->keys), (std::vector<std::string>{"TUT1_WELCOME_NAME", "TUT1_WELCOME_DESC"}));
  EXPECT_EQ(queue[0]->valueA, -1);
  EXPECT_EQ(queue[0]->valueB, 9);
  EXPECT_TRUE(queue[0]->values.IsEmpty());
  EXPECT_EQ(queue[1]->command, TUT_SHOW_MESSAGE);
  EXPECT_EQ(Items(queue[1]->keys), (std::vector<std::string>{"TUT1_MAP_NAME", "TUT1_MAP_DESC"}));
  EXPECT_EQ(queue[2]->command, TUT_REMOVE_MESSAGE);
}

// Three failures are told apart: a file without steps gives false, a missing file gives false and
// one message box, and a refused name gives false without a box.
TEST_F(TutorialScript, EmptyMissingAndUnsafeFilesGiveNoSteps) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  // No bytes at all, the whole header with no step after it, and a header cut short without a line
  // end.
  for (const std::string& bytes : {std::string(), std::string(Header), std::string("Command;Flag")}) {
    dir.Write("db/script.csv", bytes);
    TutorialQueue queue;
    EXPECT_FALSE(LoadTutorialScript("db\\script.csv", queue));
    EXPECT_TRUE(queue.empty());
  }
  TutorialQueue queue;
  const int before = NullPlatformMessageBox().ShownCount();
  EXPECT_FALSE(LoadTutorialScript("db\\absent.csv", queue));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), before + 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("excel file not found\n"), std::string::npos);
  const int shown = NullPlatformMessageBox().ShownCount();
  // A path that climbs at once, an absolute one, and one that starts inside db and climbs out
  // later. The box count below shows they are refused before the missing-file message could
  // appear.
  for (const char* name : {"..\\db\\tutorial.csv", "/etc/passwd", "db/../../tutorial.csv"}) {
    EXPECT_FALSE(LoadTutorialScript(name, queue)) << name;
    EXPECT_TRUE(queue.empty()) << name;
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), shown);
}

// The counts and indices are tied to the shipped scripts: a step added to or taken from chapter 1
// shifts them, and the numbers here must follow.
TEST_F(TutorialScript, TheDefaultScriptIsChapterOneAndEveryChapterEndsTheTutorial) {
  TutorialQueue byDefault;
  ASSERT_TRUE(LoadTutorialScript("", byDefault));
  EXPECT_EQ(byDefault.size(), 25u);
  EXPECT_EQ(byDefault.front()->command, TUT_STOP_TIME);
  EXPECT_EQ(byDefault[5]->command, TUT_ADD_ARROWS_PID);
  EXPECT_EQ(Items(byDefault[5]->values), std::vector<int32_t>{152});
  EXPECT_EQ(Items(byDefault[8]->values), std::vector<int32_t>{1});
  EXPECT_EQ(byDefault[16]->command, TUT_WAIT_FOR_SCROLL);
  EXPECT_EQ(byDefault[16]->valueA, 3);
  for (int k = 1; k <= 6; ++k) {
    const std::string name = "tutorial\\chapter" + std::to_string(k) + ".csv";
    TutorialQueue queue;
    ASSERT_TRUE(LoadTutorialScript(name.c_str(), queue)) << name;
    // A file without steps makes the loader return false, so after the assertion above the queue
    // has a last step.
    EXPECT_EQ(queue.back()->command, TUT_END_TUTORIAL) << name;
    for (const auto& step : queue) EXPECT_NE(step->command, TUT_UNKNOWN) << name;
    if (k == 1) {
      // Fatal, since the loop below indexes both queues by the size of one.
      ASSERT_EQ(queue.size(), byDefault.size());
      for (size_t i = 0; i < queue.size(); ++i) EXPECT_EQ(queue[i]->command, byDefault[i]->command) << i;
    }
  }
}

// A step that waits for the player's own doing is useless unless he is told what to do: each one needs a
// message shown or opened since the one before. Waits that the world ends (a war, a province held, a
// panel that the selection before it opens) need no words of their own.
TEST_F(TutorialScript, EveryWaitForThePlayerInTheShippedScriptsIsToldByAMessage) {
  // A new command that waits for the player must be added here, or the scripts that use it go
  // unchecked.
  const std::vector<int32_t> playerWaits = {
      TUT_IS_PROVINCE_SELECTED, TUT_IS_BUTTON_PRESS, TUT_WAIT_FOR_SCROLL, TUT_ARMY_SELECTED, TUT_ARMY_IN,
      TUT_FLEET_SELECTED,       TUT_FLEET_IN};
  for (const char* script : kScripts) {
    std::string name = script;
    std::replace(name.begin(), name.end(), '/', '\\');
    TutorialQueue queue;
    ASSERT_TRUE(LoadTutorialScript(name.c_str(), queue)) << script;
    // A wait uses up the message before it: message, wait, wait fails at the second wait. Several
    // messages in a row still cover one wait.
    bool told = false;
    for (size_t i = 0; i < queue.size(); ++i) {
      const int32_t command = queue[i]->command;
      if (command == TUT_SHOW_MESSAGE || command == TUT_ADD_MESSAGE) told = true;
      if (std::find(playerWaits.begin(), playerWaits.end(), command) == playerWaits.end()) continue;
      EXPECT_TRUE(told) << script << ": step " << i + 1 << " (command " << command << ") waits untold";
      told = false;
    }
  }
}

// Every message of the shipped scripts has its row in the text file, whole: the key, a text for each of
// the ten languages and the closing "x" (a ';' inside a text would cut it and shift the languages).
TEST_F(TutorialScript, EveryMessageOfTheShippedScriptsHasItsTextWholeInEveryLanguage) {
  const std::string file = dir.Read("config/text.csv");
  std::vector<std::string> rows;
  for (size_t at = 0; at < file.size();) {
    // A last row without '\n' makes find return npos; min brings that down to the file's size, and
    // the next start then lies past the end and stops the loop.
    const size_t end = std::min(file.find('\n', at), file.size());
    std::string row = file.substr(at, end - at);
    if (!row.empty() && row.back() == '\r') row.pop_back();
    rows.push_back(row);
    at = end + 1;
  }
  for (const char* script : kScripts) {
    std::string name = script;
    std::replace(name.begin(), name.end(), '/', '\\');
    TutorialQueue queue;
    ASSERT_TRUE(LoadTutorialScript(name.c_str(), queue)) << script;
    for (const auto& step : queue)
      for (const std::string& key : Items(step->keys)) {
        // The ';' belongs to the search, so a key does not match a longer one that begins with it,
        // and rfind from 0 accepts a match at the row's start only.
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(key + ";", 0) == 0; });
        ASSERT_NE(row, rows.end()) << script << ": " << key;
        // Key, ten texts and the closing "x" are twelve fields, so eleven separators.
        EXPECT_EQ(std::count(row->begin(), row->end(), ';'), 11) << *row;
        EXPECT_EQ(row->back(), 'x') << *row;
      }
  }
}

// Seven scripts with twelve kinds of damage each make 84 loads. The loader may accept or refuse a
// copy; what is checked is that the steps it did queue keep their limits.
TEST_F(TutorialScript, DamagedCopiesOfTheScriptsAreReadWithinBounds) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  CRandom random;
  for (const char* script : kScripts) {
    const std::string good = dir.Read(script);
    ASSERT_FALSE(good.empty()) << script;
    for (int n = 0; n < 12; ++n) {
      dir.Write("db/damaged.csv", Damaged(good, n, random));
      TutorialQueue queue;
      LoadTutorialScript("db\\damaged.csv", queue);
      for (const auto& step : queue) {
        EXPECT_LE(step->values.Count(), 19u);
        // The two keys of a message come together or not at all.
        EXPECT_TRUE(step->keys.IsEmpty() || step->keys.Count() == 2u);
        // The parameters of these commands are province ids, so even a damaged number must end up
        // within 1 to MaxProvinceId or be left out.
        if (step->command == TUT_ADD_ARROWS_PID || step->command == TUT_SET_PROVINCE_IW ||
            step->command == TUT_BUILD_ARMY) {
          for (int32_t province : Items(step->values)) EXPECT_TRUE(province >= 1 && province <= MaxProvinceId);
        }
      }
    }
  }
}

}  // namespace

}  // namespace tutorial_script_test
}  // namespace
