#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string out;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first line where the two texts part, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
    if (!moreA && !moreB) return "no difference";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + ":\n  expected: " + (moreA ? lineA : "<end>") +
             "\n  actual:   " + (moreB ? lineB : "<end>");
  }
}

// The real program in a copy of the laid-out world, one copy a test.
class HeadlessRun : public testing::Test {
protected:
  HeadlessRun() { CopySampleWorld(dir); }

  RunResult Run(const std::string& file, int days, const std::string& save, int every = 0, int seed = 1066) {
    std::string command = "env VORDANE_PLATFORM=null VORDANE_SEED=" + std::to_string(seed) + " 'VORDANE_RUN=" + file +
                          "' VORDANE_RUN_DAYS=" + std::to_string(days);
    if (!save.empty()) command += " 'VORDANE_RUN_SAVE=" + save + "'";
    if (every > 0) command += " VORDANE_RUN_SAVE_EVERY=" + std::to_string(every);
    command += std::string(" ") + VORDANE_PROGRAM + " > run.out 2> run.err";
    RunResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(dir.Path() / "run.out");
    return result;
  }

  std::string Saved(const std::string& name) const { return ReadFile(dir.Path() / "scenarios/save games" / name); }
  // Moves a saved file aside, out of the next run's way.
  std::string Keep(const std::string& name) const {
    const std::string bytes = Saved(name);
    fs::remove(dir.Path() / "scenarios/save games" / name);
    return bytes;
  }

  TempDir dir;
};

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

TEST_F(HeadlessRun, DamagedCopiesOfTheScenarioAndOfASaveLoadWithoutACrash) {
  ASSERT_EQ(Run("scenarios\\sample_1066.qzg", 40, "later.qzg").exitCode, 0);
  const std::string sources[] = {dir.Read("scenarios/sample_1066.qzg"), Saved("later.qzg")};
  CRandom random;
  random.Seed(27);
  for (int n = 0; n < 8; ++n) {
    dir.Write("scenarios/damaged.qzg", Damaged(sources[n % 2], n, random));
    const RunResult run = Run("scenarios\\damaged.qzg", 0, "");
    EXPECT_EQ(run.exitCode, 0) << "copy " << n << ": " << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  }
}
