#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "headless_run_fixture.h"

namespace {
namespace scripted_events_run_test {

namespace {

// The sample world for 400 days with the debug log on, once for each seed (chosen up front; a failing
// seed shows a fault, never a reason to pick another): the event server runs every day, events of the
// sample files fire and computer realms' choices come back as orders.
class ScriptedEventsRun : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(ScriptedEventsRun, SampleEventsFireAndTheGameSavesAlike) {
  const int seed = GetParam();
  RunResult run = Run("scenarios\\sample_1066.qzg", 400, "events.qzg", 0, seed, "DEBUG");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  EXPECT_EQ(run.out, "headless run: 400 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string log = dir.Read("savedebug.txt");

  size_t starts = 0;
  for (size_t at = log.find(" - event server start\r\n"); at != std::string::npos;
       at = log.find(" - event server start\r\n", at + 1))
    ++starts;
  EXPECT_EQ(starts, 400u) << "seed " << seed;

  static const std::set<int> sample = {1001, 1002, 1003, 1004, 2001, 2002, 3001};
  std::set<int> fired;
  const std::regex triggered(" - event server: triggered event (\\d+)");
  for (std::sregex_iterator it(log.begin(), log.end(), triggered), end; it != end; ++it)
    if (sample.count(std::stoi((*it)[1]))) fired.insert(std::stoi((*it)[1]));
  EXPECT_GE(fired.size(), 3u) << "seed " << seed;
  EXPECT_NE(log.find("Processing an 484 "), std::string::npos) << "a chosen action ran, seed " << seed;

  const std::string played = Saved("events.qzg");
  run = Run("scenarios\\save games\\events.qzg", 0, "events.qzg", 0, seed);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string reloaded = Saved("events.qzg");
  EXPECT_TRUE(reloaded == WithoutPurgedDead(played, reloaded))
      << FirstDifference(WithoutPurgedDead(played, reloaded), reloaded);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScriptedEventsRun, testing::Values(1, 2, 3));

}  // namespace

}  // namespace scripted_events_run_test
}  // namespace
