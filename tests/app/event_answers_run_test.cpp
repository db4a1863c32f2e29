// The sample world played as FRAN by the real program for 400 days with three seeds: the events of
// FRAN's people open windows that the headless run answers by their first button, the choices are
// carried out on the host without a box in the way, and the game saved at the end is read and written
// again unchanged.

#include <gtest/gtest.h>

#include <string>

#include "headless_run_fixture.h"

namespace {
namespace event_answers_run_test {

namespace {

// The log's line of an event answered by its first button, as history.txt keeps it: "<date>: <action> -
// <event>".
bool AnsweredAnEvent(const std::string& history) {
  static const char* const Answers[] = {
      ": Let the hall be filled - A Feast at Court", ": Walk the long road - A Pilgrimage",
      ": Let it pass - Unrest in the Realm", ": Receive him warmly - An Envoy from the Liege",
      ": Fill the treasury - A Good Harvest"};
  for (const char* answer : Answers)
    if (history.find(answer) != std::string::npos) return true;
  return false;
}

}  // namespace

// One run for each seed, chosen up front.
class EventAnswersRun : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(EventAnswersRun, FourHundredDaysAsFranAnswerHisEventsAndSaveLoadSaveAlike) {
  extraEnv = "VORDANE_PLAY=FRAN";
  const int seed = GetParam();
  RunResult run = Run("scenarios\\sample_1066.qzg", 400, "fran.qzg", 0, seed);
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err");
  EXPECT_EQ(run.out, "headless run: 400 days, 1 files, 0 boxes, 0 script errors\n");
  EXPECT_TRUE(AnsweredAnEvent(ReadFile(dir.Path() / "history.txt")));
  const std::string played = Saved("fran.qzg");

  run = Run("scenarios\\save games\\fran.qzg", 0, "fran.qzg", 0, seed);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(Saved("fran.qzg") == played) << FirstDifference(played, Saved("fran.qzg"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventAnswersRun, testing::Range(1, 4));

}  // namespace event_answers_run_test
}  // namespace
