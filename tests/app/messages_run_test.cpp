// The sample world played as FRAN by the real program: the messages the game posts reach the log and
// history.txt, no box is left in the way of the clock, and a reloaded game starts with an empty log.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace messages_run_test {

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(HeadlessRun, FortyDaysAsFranLogEachWarDeclaredOnceAndAReloadedGameStartsWithAnEmptyLog) {
  extraEnv = "VORDANE_PLAY=FRAN";
  RunResult run = Run("scenarios\\sample_1066.qzg", 40, "fran.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string played = Saved("fran.qzg");
  // The wars begun in the run that still stand (a war may end in a peace within forty days).
  const SaveNode save = ReadSave(played);
  const SaveNode* global = save.Find("globaldata");
  ASSERT_TRUE(global);
  size_t declared = 0;
  const SaveNode scenario = ReadSave(ReadFile(dir.Path() / "scenarios/sample_1066.qzg"));
  const auto begun = DateOf(scenario.Find("globaldata")->Find("startdate"));
  for (const SaveNode* war : global->All("war")) declared += DateOf(war->Find("startdate")) >= begun;
  ASSERT_GT(declared, 0u) << "the sample's computer realms go to war within forty days";
  const std::string history = ReadFile(dir.Path() / "history.txt");
  EXPECT_GE(Count(history, " declares war on ") + Count(history, "We declare war on "), declared) << history;
  // Each declaration once.
  std::istringstream lines(history);
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    const bool once = line.find("declare") == std::string::npos || seen.insert(line).second;
    EXPECT_TRUE(once) << line;
  }
  // Every line carries the message's own date after the history's ("January 3, 1066 : ..."; a map
  // event's line "January 3, 1066: Tours - ...").
  EXPECT_EQ(Count(history, ", 1066"), Count(history, "\n"));

  run = Run("scenarios\\save games\\fran.qzg", 0, "fran.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("fran.qzg") == played) << FirstDifference(played, Saved("fran.qzg"));
  EXPECT_EQ(Count(ReadFile(dir.Path() / "history.txt"), ", 1066"), 0u);
}

}  // namespace messages_run_test
}  // namespace
