// The sample world left to the computer for 400 days, once for each seed (chosen up front; a failing
// seed shows a fault, never a reason to pick another): the realms' armies, fronts and invasion plans run
// a whole year without a box or a script error, and the game they leave saves, loads and saves alike.

#include <gtest/gtest.h>

#include <string>

#include "headless_run_fixture.h"

namespace {

class ComputerPlayersYear : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(ComputerPlayersYear, FourHundredDaysWithoutABoxAndSavedAlike) {
  RunResult run = Run("scenarios\\sample_1066.qzg", 400, "year.qzg", 0, GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  EXPECT_EQ(run.out, "headless run: 400 days, 1 files, 0 boxes, 0 script errors\n");
  const std::string played = Saved("year.qzg");
  run = Run("scenarios\\save games\\year.qzg", 0, "year.qzg", 0, GetParam());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string reloaded = Saved("year.qzg");
  EXPECT_TRUE(reloaded == WithoutPurgedDead(played, reloaded))
      << FirstDifference(WithoutPurgedDead(played, reloaded), reloaded);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerPlayersYear, testing::Values(1, 2, 3, 4, 5));

}  // namespace
