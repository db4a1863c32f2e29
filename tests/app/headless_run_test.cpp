#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "headless_run_fixture.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace headless_run_test {

namespace {

namespace fs = std::filesystem;

}  // namespace

TEST_F(HeadlessRun, FortyDaysOfTheSampleWorldReachTheRecordedOutcome) {
  const RunResult run = Run("scenarios\\sample_1066.qzg", 40, "sample_1066_40.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string golden = ReadFile(fs::path(VORDANE_FIXTURES) / "golden/sample_1066_40.qzg");
  const std::string saved = Saved("sample_1066_40.qzg");
  EXPECT_TRUE(saved == golden) << "re-record with tools/record_golden.sh when a change means it; first difference at "
                               << FirstDifference(golden, saved);
}

// The same forty days exported as a qz2 scenario at their end: the recorded file, the same saved game as
// without the export, and a name that would leave the export folder refused.
TEST_F(HeadlessRun, FortyDaysOfTheSampleWorldExportTheRecordedScenario) {
  extraEnv = "VORDANE_RUN_EXPORT=sample_1066_40_export";
  RunResult run = Run("scenarios\\sample_1066.qzg", 40, "sample_1066_40.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 40 days, 2 files, 0 boxes, 0 script errors\n");
  const std::string golden = ReadFile(fs::path(VORDANE_FIXTURES) / "golden/sample_1066_40_export.qzg");
  const std::string exported = ReadFile(dir.Path() / "scenarios/qz2/sample_1066_40_export.qzg");
  EXPECT_TRUE(exported == golden) << "re-record with tools/record_golden.sh when a change means it; first difference at "
                                  << FirstDifference(golden, exported);
  const std::string saved = Saved("sample_1066_40.qzg");
  EXPECT_TRUE(saved == ReadFile(fs::path(VORDANE_FIXTURES) / "golden/sample_1066_40.qzg"));

  extraEnv = "VORDANE_RUN_EXPORT=../x";
  run = Run("scenarios\\sample_1066.qzg", 1, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir.Path() / "scenarios/x.qzg"));
}

// FRAN played here through the main interface: forty days without a box or a script error, and the game
// saved then read and saved again alike. A tag nobody has ends the program with 2.
TEST_F(HeadlessRun, FortyDaysPlayedAsFranSaveAndReloadAlike) {
  extraEnv = "VORDANE_PLAY=FRAN";
  RunResult run = Run("scenarios\\sample_1066.qzg", 40, "fran.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string played = Saved("fran.qzg");
  run = Run("scenarios\\save games\\fran.qzg", 0, "fran.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("fran.qzg") == played) << FirstDifference(played, Saved("fran.qzg"));

  extraEnv = "VORDANE_PLAY=XXXX";
  run = Run("scenarios\\sample_1066.qzg", 1, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(ReadFile(dir.Path() / "run.err").find("XXXX"), std::string::npos);
}

TEST_F(HeadlessRun, RunsWithOneSeedAreTheSameWhateverTheySaveOnTheWay) {
  const RunResult first = Run("scenarios\\sample_1066.qzg", 40, "daily.qzg", 1, 7);
  ASSERT_EQ(first.exitCode, 0) << first.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(first.out, "headless run: 40 days, 41 files, 0 boxes, 0 script errors\n");
  std::vector<std::string> firstFiles;
  for (int day = 1; day <= 40; ++day) firstFiles.push_back(Keep("daily_" + std::to_string(day) + ".qzg"));
  const std::string firstLast = Keep("daily.qzg");

  const RunResult second = Run("scenarios\\sample_1066.qzg", 40, "daily.qzg", 1, 7);
  ASSERT_EQ(second.exitCode, 0) << second.out;
  for (int day = 1; day <= 40; ++day)
    ASSERT_TRUE(Keep("daily_" + std::to_string(day) + ".qzg") == firstFiles[size_t(day - 1)]) << "day " << day;
  ASSERT_TRUE(Keep("daily.qzg") == firstLast);

  const RunResult once = Run("scenarios\\sample_1066.qzg", 40, "daily.qzg", 0, 7);
  ASSERT_EQ(once.exitCode, 0) << once.out;
  EXPECT_EQ(once.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n");
  EXPECT_TRUE(Saved("daily.qzg") == firstLast) << FirstDifference(firstLast, Saved("daily.qzg"));
}

TEST_F(HeadlessRun, ZeroDayRunsWriteBackWhatTheyRead) {
  // The scenario saved at once, then that save read and saved again under its own name.
  RunResult run = Run("scenarios\\sample_1066.qzg", 0, "start.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 0 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string start = Saved("start.qzg");
  run = Run("scenarios\\save games\\start.qzg", 0, "start.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("start.qzg") == start) << FirstDifference(start, Saved("start.qzg"));

  // A game forty days on.
  run = Run("scenarios\\sample_1066.qzg", 40, "later.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string later = Saved("later.qzg");
  run = Run("scenarios\\save games\\later.qzg", 0, "later.qzg");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("later.qzg") == later) << FirstDifference(later, Saved("later.qzg"));
}

TEST_F(HeadlessRun, AFileThatCannotBeReadOrWrittenEndsTheRunWithAnError) {
  struct Case {
    const char* file;
    const char* save;
  } cases[] = {
      {"scenarios\\missing.qzg", "x.qzg"}, {"..\\outside.qzg", "x.qzg"}, {"scenarios\\sample_1066.qzg", "../x.qzg"}};
  for (const Case& c : cases) {
    const RunResult run = Run(c.file, 0, c.save);
    EXPECT_NE(run.exitCode, 0) << c.file << " " << c.save;
    EXPECT_NE(run.out.find("headless run: 0 days, 0 files"), std::string::npos) << run.out;
  }
  // A save folder that is a file cannot take the save.
  fs::remove_all(dir.Path() / "scenarios/save games");
  { std::ofstream(dir.Path() / "scenarios/save games") << "x"; }
  const RunResult run = Run("scenarios\\sample_1066.qzg", 0, "x.qzg");
  EXPECT_NE(run.exitCode, 0) << run.out;
}

// A critical-error box fails the run wherever it shows, also while the game is set up: here the counters'
// palette is missing.
TEST_F(HeadlessRun, ABoxFromTheProgramsStartFailsTheRun) {
  fs::remove(dir.Path() / "gfx/palette/counter.bmp");
  const RunResult run = Run("scenarios\\sample_1066.qzg", 1, "");
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find("headless run: 1 days, 0 files, "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(" 0 boxes"), std::string::npos) << run.out;
  EXPECT_NE(ReadFile(dir.Path() / "run.err").find("critical-error boxes"), std::string::npos);
}

TEST_F(HeadlessRun, DamagedCopiesOfTheScenarioAndOfASaveLoadWithoutACrash) {
  ASSERT_EQ(Run("scenarios\\sample_1066.qzg", 40, "later.qzg").exitCode, 0);
  const std::string sources[] = {dir.Read("scenarios/sample_1066.qzg"), Saved("later.qzg")};
  CRandom random;
  random.Seed(27);
  for (int n = 0; n < 8; ++n) {
    dir.Write("scenarios/damaged.qzg", Damaged(sources[n % 2], n, random));
    const RunResult run = Run("scenarios\\damaged.qzg", 0, "");
    // The run ends on its own and gives its line; the boxes of the damage fail it with 2.
    const bool boxes = run.out.find(" 0 boxes") == std::string::npos;
    EXPECT_EQ(run.exitCode, boxes ? 2 : 0)
        << "copy " << n << ": " << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
    EXPECT_EQ(run.out.rfind("headless run: 0 days, 0 files, ", 0), 0u) << "copy " << n << ": " << run.out;
  }
}

namespace {

// The computer players over 40 days of the sample world, one seed a case.
class HeadlessComputerPlayers : public HeadlessRun, public testing::WithParamInterface<int> {};

// The realms of a saved game: its country blocks but NONE and REBE.
std::set<std::string> RealmTags(const std::string& saved) {
  std::set<std::string> realms;
  for (size_t at = saved.find("\ncountry"); at != std::string::npos; at = saved.find("\ncountry", at + 1)) {
    const size_t tag = saved.find("tag = ", at);
    if (tag == std::string::npos) break;
    const std::string name = saved.substr(tag + 6, 4);
    if (name != "NONE" && name != "REBE") realms.insert(name);
  }
  return realms;
}
size_t RealmsIn(const std::string& saved) { return RealmTags(saved).size(); }

}  // namespace

TEST_P(HeadlessComputerPlayers, EveryGarrisonTicksAtLeastSixTimesAndTheGameSavesAlike) {
  ASSERT_EQ(Run("scenarios\\sample_1066.qzg", 0, "start.qzg", 0, GetParam()).exitCode, 0);
  const std::set<std::string> atStart = RealmTags(Keep("start.qzg"));
  RunResult run = Run("scenarios\\sample_1066.qzg", 40, "ai.qzg", 0, GetParam(), "DEBUG");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 40 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string log = ReadFile(dir.Path() / "savedebug.txt");
  size_t ticks = 0;
  for (size_t at = log.find(" - ai_garrison\r\n"); at != std::string::npos; at = log.find(" - ai_garrison\r\n", at + 1))
    ++ticks;
  // BYZA and SELJ, at war from the start, keep fronts along their border that think every day or two.
  size_t frontThinks = 0;
  for (size_t at = log.find(" - ai_front\r\n"); at != std::string::npos; at = log.find(" - ai_front\r\n", at + 1))
    ++frontThinks;
  EXPECT_GE(frontThinks, 20u);
  const std::string played = Saved("ai.qzg");
  EXPECT_GE(RealmsIn(played), 19u);
  // The realms that stood from the start (a county granted meanwhile makes a realm of its own).
  size_t realms = 0;
  for (const std::string& tag : RealmTags(played)) realms += atStart.count(tag);
  EXPECT_GE(ticks, 6 * realms);

  run = Run("scenarios\\save games\\ai.qzg", 0, "ai.qzg", 0, GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("ai.qzg") == played) << FirstDifference(played, Saved("ai.qzg"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeadlessComputerPlayers, testing::Values(1, 2, 3, 4, 5));

}  // namespace headless_run_test
}  // namespace
