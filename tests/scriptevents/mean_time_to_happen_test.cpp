/*
 * Checks how a mean_time_to_happen block turns its time statements and modifiers into a number of
 * days, a mean and a chance. Read parses a block in the province scope, and the tests then ask it
 * for the chance over a step of days. Modifier conditions are probes that answer their own value,
 * so a text decides which of them hold. Event polling is a global switch that lowers the floor of
 * the mean, so its state matters to each check of GetMeanDays.
 */
#include "scriptevents/mean_time_to_happen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/message_box.h"
#include "scriptevents/probe.h"
#include "support/damage.h"

namespace {
namespace mean_time_to_happen_test {

namespace {

class MeanTimeTest : public ProbeWorld {
protected:
  // Some tests switch polling on. Switching it off here covers a test that ends early too, so the
  // next one starts with the high floor.
  ~MeanTimeTest() override { SetEventPolling(false); }

  std::unique_ptr<CMeanTimeToHappen> Read(const std::string& text) {
    auto block = std::make_unique<CMeanTimeToHappen>(SCOPE_PROVINCE);
    block->ReadBlock(ParserAfterFirstStatement("mean_time_to_happen = { " + text + " }"));
    return block;
  }
};

TEST_F(MeanTimeTest, TimeStatementsAddUp) {
  struct Case {
    const char* text;
    int32_t days;
  } cases[] = {
      {"days = 10 months = 2", 70}, {"months = 1.5", 45},          {"years = 1 months = 6", 540},
      {"days = 0.5 days = 0.7", 0}, {"years = 0.5 days = 3", 183}, {"", 0},
  };
  // A month is 30 days and a year 360. Each statement is cut to whole days before it is added: 0.5
  // and 0.7 give 0, not 1, while half a year is multiplied first and gives 180, so with 3 days
  // 183.
  for (const Case& c : cases) EXPECT_EQ(Read(c.text)->GetDays(), c.days) << c.text;
}

TEST_F(MeanTimeTest, NonNumbersAreReportedAndIgnored) {
  // Numbers that do not fit count as errors as well: 99999999 years of 360 days exceed a 32-bit
  // count. The 10 days read before the bad statement are kept.
  for (const char* text : {"days = ten", "days = 10 months = {", "days = 10 years = 1e40", "days = 10 months = -",
                           "days = 10 years = 99999999"}) {
    NullPlatformMessageBox().ResetRecord();
    const auto block = Read(text);
    EXPECT_EQ(block->GetDays(), std::string(text) == "days = ten" ? 0 : 10) << text;
    EXPECT_GT(NullPlatformMessageBox().ShownCount(), 0) << text;
  }
  NullPlatformMessageBox().ResetRecord();
  const auto block = Read("days = 100 modifier = { factor = half } modifier = { factor = x0.1 }");
  EXPECT_EQ(block->GetModifierCount(), 2u);
  EXPECT_FLOAT_EQ(block->GetMeanDays(), 1440.0f);  // both factors stay 1
  const CEvaluationContext context(GetProvince(1));
  // Equal chances show that the unreadable factors change nothing. The mean above cannot show it,
  // since 100 days lie under the floor of 1440 anyway.
  EXPECT_DOUBLE_EQ(block->GetChance(context, 100), Read("days = 100")->GetChance(context, 100));
}

// The chance goes through ln 0.5 as a 32-bit float, so it matches the exact one to about 1e-9.
TEST_F(MeanTimeTest, ChanceCompoundsOverTheStep) {
  const CEvaluationContext context(GetProvince(1));
  const auto base = Read("days = 360");
  // The chance over n days with a mean of d is 1 - 0.5^(n/d). With d = 360, 720 days give 1 - 0.25
  // = 0.75.
  EXPECT_NEAR(base->GetChance(context, 360), 0.5, 1e-6);
  EXPECT_NEAR(base->GetChance(context, 720), 0.75, 1e-6);
  EXPECT_NEAR(base->GetChance(context, 1), 1.0 - std::pow(0.5, 1.0 / 360.0), 1e-9);
  // A mean of zero days, written so or made by a factor 0, means certainty instead of a division
  // by zero.
  EXPECT_EQ(Read("days = 0")->GetChance(context, 1), 1.0);
  EXPECT_EQ(Read("days = 50 modifier = { factor = 0 }")->GetChance(context, 1), 1.0);
}

// ln 0.5 / d is taken in extended precision: after d days the chance is a half within 1e-9 whatever d,
// a factor of a holding modifier included.
TEST_F(MeanTimeTest, ChanceAfterTheMeanIsAHalf) {
  const CEvaluationContext context(GetProvince(1));
  struct Case {
    const char* text;
    int32_t step;
  } cases[] = {
      {"days = 7", 7},
      {"days = 360", 360},
      {"days = 4000", 4000},
      {"years = 100", 36000},
      {"days = 3000 modifier = { factor = 1.5 condition = { type = no_effect value = 1 } }", 4500},
  };
  // In the last case the probe holds, so d is 3000 x 1.5 = 4500, which is the step.
  for (const Case& c : cases) EXPECT_NEAR(Read(c.text)->GetChance(context, c.step), 0.5, 1e-9) << c.text;
}

TEST_F(MeanTimeTest, ModifiersScaleChanceAndMean) {
  const CEvaluationContext context(GetProvince(1));
  // A holding factor 2 doubles d for the chance, never lengthens the mean.
  const auto doubled = Read("days = 3000 modifier = { factor = 2 condition = { type = no_effect value = 1 } }");
  EXPECT_NEAR(doubled->GetChance(context, 6000), 0.5, 1e-6);
  EXPECT_FLOAT_EQ(doubled->GetMeanDays(), 3000.0f);
  // A factor 0.5 halves the mean even where it fails; the chance keeps the full d.
  const auto halved = Read("days = 4000 modifier = { factor = 0.5 condition = { type = no_effect value = 0 } }");
  // 4000 days are chosen so that half of them, 2000, stay above the floor of 1440, which would
  // otherwise hide the factor.
  EXPECT_FLOAT_EQ(halved->GetMeanDays(), 2000.0f);
  EXPECT_NEAR(halved->GetChance(context, 4000), 0.5, 1e-6);
}

TEST_F(MeanTimeTest, MeanNeverBelowTheFloor) {
  const auto block = Read("days = 100");
  EXPECT_FLOAT_EQ(block->GetMeanDays(), 1440.0f);
  SetEventPolling(true);
  EXPECT_FLOAT_EQ(block->GetMeanDays(), 100.0f);
  // With polling on the floor is 4 days, so 100 passes unchanged and 2 is raised.
  EXPECT_FLOAT_EQ(Read("days = 2")->GetMeanDays(), 4.0f);
}

TEST_F(MeanTimeTest, FixtureBlock) {
  auto block = std::make_unique<CMeanTimeToHappen>(SCOPE_PROVINCE);
  block->ReadBlock(ParserAfterFirstStatement(EventFixture("mean_time.txt")));
  EXPECT_EQ(block->GetDays(), 540);
  EXPECT_EQ(block->GetModifierCount(), 3u);
  EXPECT_FLOAT_EQ(block->GetMeanDays(), 1440.0f);  // 540 x 0.5 x 0.25, floored
  SetEventPolling(true);
  EXPECT_FLOAT_EQ(block->GetMeanDays(), 67.5f);
  const CEvaluationContext context(GetProvince(1));
  ProbeLog().clear();
  // d = 540 x 2 (holds) x 0.25 (empty block holds) = 270.
  EXPECT_NEAR(block->GetChance(context, 270), 0.5, 1e-6);
  // The chance evaluates the conditions in file order: the probe with 1 holds, the probe with 0
  // fails. The modifier with the empty block leaves no entry.
  EXPECT_EQ(ProbeLog(), (std::vector<int>{1, 0}));
}

TEST_F(MeanTimeTest, DamagedFixtureReadsWithoutACrash) {
  const std::string text = EventFixture("mean_time.txt");
  CRandom random;
  // The fixed seed makes the damage the same on each run, so a failing n can be repeated.
  random.Seed(104);
  const CEvaluationContext context(GetProvince(1));
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    CMeanTimeToHappen block(SCOPE_PROVINCE);
    block.ReadBlock(ParserAfterFirstStatement(Damaged(text, n, random)));
    const double chance = block.GetChance(context, 30);
    // Written as two comparisons, this also fails for a chance that is not a number.
    EXPECT_TRUE(chance >= 0.0 && chance <= 1.0);
    EXPECT_GE(block.GetMeanDays(), 4.0f);
  }
}

}  // namespace

}  // namespace mean_time_to_happen_test
}  // namespace
