/*
 * Takes CModifier from script text to result: a block is read, in some tests combined with
 * another, and the outcome is checked through the fields, the tooltip, the build months or the
 * income. The fixture gives the tooltip keys short texts and clears the message box record, where
 * the reader's complaints are counted. The build and income tests set the fields directly and need
 * no parser. The message box outlives a single read, so a step that expects an exact count must
 * start from a cleared record or from a known count of 0.
 */
#include "map/modifier.h"

#include <gtest/gtest.h>

#include <string>

#include "core/score_income.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace modifier_test {

namespace {

class Modifier : public testing::Test {
protected:
  Modifier() {
    // The texts all differ, so a tooltip line built from the wrong key shows up: "AGold" is the
    // amount, "Gold" the percentage.
    LoadTexts(dir, {{"GOLD_BONUS", "Gold"},
                    {"PIETY_BONUS", "Piety"},
                    {"PRESTIGE_BONUS", "Prestige"},
                    {"BUILDTIME_BONUS", "Build"},
                    {"TOLL_MODIFIER", "Tolls"},
                    {"ATTRITION_MODIFIER", "Attrition"},
                    {"SUPPORT_MODIFIER", "Support"},
                    {"DEMESNE_MODIFIER", "Demesne"},
                    {"ABSOLUTE_GOLD_BONUS", "AGold"},
                    {"ABSOLUTE_PIETY_BONUS", "APiety"},
                    {"CLERGY_PERIODIC_LOYALTY_BONUS", "PClergy"},
                    {"ABSOLUTE_PILLAGE_PRESTIGE_BONUS", "Loot"},
                    {"NOBLES_LOYALTY_BONUS", "Nobles"}});
    NullPlatformMessageBox().ResetRecord();
  }
  ~Modifier() override { UnloadTexts(dir); }

  // The record read from a block's statements (after its "{"), with the answer of the reader.
  CModifier ReadBlock(const std::string& block, int* answer = nullptr) {
    // Reading starts inside the block, so the text leaves out the opening brace but must supply
    // the closing one; without it Read answers -1.
    auto parser = ParserOver(dir, block + "\n");
    CModifier m;
    const int result = m.Read(*parser);
    if (answer) *answer = result;
    return m;
  }

  // Members are built before the constructor's body and destroyed after the destructor's, so the
  // directory exists for both LoadTexts and UnloadTexts.
  TempDir dir;
};

// The order is gold, prestige, piety, whereas tooltip lines run gold, piety, prestige.
void ExpectTriple(const CScoreTriple& t, float gold, float prestige, float piety) {
  EXPECT_FLOAT_EQ(t.GetGold(), gold);
  EXPECT_FLOAT_EQ(t.GetPrestige(), prestige);
  EXPECT_FLOAT_EQ(t.GetPiety(), piety);
}

}  // namespace

TEST_F(Modifier, ADefaultRecordChangesNothingAndShowsNothing) {
  EXPECT_EQ(GetDefaultModifier().GetTooltipText(), "");
  CModifier m = ReadBlock(
      "percentage_score = { gold = 1.2 piety = 0.5 } demesne = 0.1 tolls = 1.5 attrition = 0.02 "
      "periodic_score = { prestige = 2 } periodic_loyalty = { clergy = 0.01 } loyalty = { nobles = 0.1 } }");
  const std::string before = m.GetTooltipText();
  m.Combine(GetDefaultModifier());
  EXPECT_EQ(m.GetTooltipText(), before);
  // The block names no prestige, so 1 is the neutral factor, kept both by the reading and by the
  // combining.
  ExpectTriple(m.percentageScore, 1.2f, 1, 0.5f);
  EXPECT_FLOAT_EQ(m.demesne, 0.1f);
  EXPECT_FLOAT_EQ(m.tolls, 1.5f);
  EXPECT_FLOAT_EQ(m.periodicLoyalty.GetClergy(), 0.01f);
}

TEST_F(Modifier, CombineMultipliesFactorsAndAddsAmounts) {
  CModifier a = ReadBlock(
      "percentage_score = { gold = 2 } percentage_build_time = 0.5 speed = 2 demesne = 0.1 supportable = 1 "
      "pillage_score = { gold = 3 } loyalty = { peasants = 0.1 } }");
  const CModifier b = ReadBlock(
      "percentage_score = { gold = 1.5 prestige = 3 } percentage_build_time = 0.5 speed = 3 demesne = 0.2 "
      "supportable = 2 pillage_score = { gold = 4 } loyalty = { peasants = 0.2 } }");
  a.Combine(b);
  // Gold is 2 x 1.5; prestige is 3 because a factor that one side leaves out counts as 1, not 0.
  ExpectTriple(a.percentageScore, 3, 3, 1);
  EXPECT_FLOAT_EQ(a.percentageBuildTime, 0.25f);
  EXPECT_FLOAT_EQ(a.speed, 6);
  EXPECT_FLOAT_EQ(a.demesne, 0.3f);
  EXPECT_FLOAT_EQ(a.supportable, 3);
  // Amounts start from 0 instead: gold is 3 + 4 and the two scores that neither block names stay
  // 0.
  ExpectTriple(a.pillageScore, 7, 0, 0);
  EXPECT_FLOAT_EQ(a.loyalty.GetPeasants(), 0.3f);
}

TEST_F(Modifier, TooltipLinesKeepTheirOrderFormatsAndThreshold) {
  // Factors show their distance from 1 in percent, so 0.75 reads -25. A gain of 0.05 percent gives
  // no line, while 0.2 percent gives one although it prints as +0. Demesne is multiplied by 100
  // with its sign turned, so 0.1 reads -10. Periodic loyalty is scaled by 100 too (0.005 reads
  // +0.5), but plain loyalty is not, and 0.2 prints as +0.
  const struct {
    const char* block;
    const char* text;
  } cases[] = {
      {"percentage_score = { gold = 1.0005 } }", ""},
      {"percentage_score = { gold = 1.002 } }", "Gold +0\\%\n"},
      {"percentage_score = { prestige = 0.75 piety = 1.1 gold = 1.5 } }",
       "Gold +50\\%\nPiety +10\\%\nPrestige -25\\%\n"},
      {"percentage_build_time = 0.8 tolls = 1.25 }", "Build -20\\%\nTolls +25\\%\n"},
      {"demesne = 0.1 supportable = 2 attrition = 0.05 }", "Attrition +5\nSupport +2\nDemesne -10\n"},
      {"periodic_score = { piety = 1 gold = -2 } pillage_score = { prestige = 3 } }", "AGold -2\nAPiety +1\nLoot +3\n"},
      {"periodic_loyalty = { clergy = 0.005 } loyalty = { nobles = 0.2 } }", "PClergy +0.5\nNobles +0\n"},
      {"percentage_transportation_cost = 0.5 }", ""},  // never shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(ReadBlock(c.block).GetTooltipText(), c.text);
  }
}

TEST_F(Modifier, ReadingOverwritesReportsAndSkipsWhatItDoesNotKnow) {
  // Starts at a value that Read is not expected to give, so the 0 below must come from the call.
  int answer = 1;
  CModifier m = ReadBlock("attrition = 0.1 percentage_attrition = 0.3 demesne = 1 demesne = 2 }", &answer);
  EXPECT_EQ(answer, 0);
  // Both attrition keywords write this one field and the later statement wins; the swapped block
  // below shows that neither keyword has precedence.
  EXPECT_FLOAT_EQ(m.attrition, 0.3f);
  EXPECT_FLOAT_EQ(m.demesne, 2);
  m = ReadBlock("percentage_attrition = 0.3 attrition = 0.1 }");
  EXPECT_FLOAT_EQ(m.attrition, 0.1f);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  // Known but unused keywords pass silently; an unknown one is reported and reading goes on.
  m = ReadBlock("research_bonus = 2 percentage_tax = 0.5 tolls = 2 }", &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_FLOAT_EQ(m.tolls, 2);
  // Exact without a reset, because the reads above left the count at 0.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in CModifier"), std::string::npos);

  // An unknown block goes whole: its "}" does not end the modifier, and it is reported once.
  NullPlatformMessageBox().ResetRecord();
  auto parser = ParserOver(dir, "regiment_mobilized = { a = { b = 1 } c = 2 } speed = 3 } supportable = 9\n");
  CModifier read;
  EXPECT_EQ(read.Read(*parser), 0);
  // Had the first inner brace ended the modifier, speed would still be 1; supportable staying 0
  // shows that reading stops at the modifier's own brace.
  EXPECT_FLOAT_EQ(read.speed, 3);
  EXPECT_FLOAT_EQ(read.supportable, 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);

  // So does the rest of a score block after a key it does not know.
  NullPlatformMessageBox().ResetRecord();
  m = ReadBlock("percentage_score = { gold = 2 silver = { a = 1 } piety = 3 } tolls = 4 } speed = 5", &answer);
  EXPECT_EQ(answer, 0);
  // Gold was read before the unknown key and stays; piety comes after it, is skipped with the
  // rest, and keeps its neutral 1.
  ExpectTriple(m.percentageScore, 2, 1, 1);
  EXPECT_FLOAT_EQ(m.tolls, 4);
  EXPECT_FLOAT_EQ(m.speed, 1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);

  // A value that is no number keeps the field; the end of input ends the block.
  m = ReadBlock("tolls = much speed = 2", &answer);
  // The missing closing brace gives -1, yet the values read up to that point stay in the record.
  EXPECT_EQ(answer, -1);
  EXPECT_FLOAT_EQ(m.tolls, 1);
  EXPECT_FLOAT_EQ(m.speed, 2);
}

TEST_F(Modifier, BuildMonthsTruncateTowardZero) {
  CModifier m;
  m.percentageBuildTime = 0.75f;
  // 11 x 0.75 is 8.25 and loses its fraction; 12 x 0.75 is exactly 9.
  EXPECT_EQ(m.GetBuildMonths(11), 8);
  EXPECT_EQ(m.GetBuildMonths(12), 9);
  // Converting a float that is too large for the integer type is undefined in C++, so such a
  // product must be caught before the conversion.
  m.percentageBuildTime = 1e30f;
  EXPECT_EQ(m.GetBuildMonths(11), 0);  // beyond any whole number of months
}

TEST_F(Modifier, IncomeOfAnUnownedProvinceIsItsPeriodicScoreAlone) {
  CModifier m;
  m.periodicScore = {2, 1, 0.5f};
  const CFourEstates loyalty(1, 1, 1, 1);
  const CScoreIncome income = m.ComputeIncome(10, loyalty, nullptr);
  for (int32_t entry = 0; entry < CScoreIncome::EntryCount; ++entry) {
    if (entry == CScoreIncome::Buildings) continue;
    EXPECT_TRUE(income.GetEntry(entry).IsZero()) << entry;
  }
  ExpectTriple(income.GetEntry(CScoreIncome::Buildings), 2, 1, 0.5f);
}

TEST_F(Modifier, IncomeCountsTheDemesneEfficiencyWithinZeroAndOne) {
  CModifier m;
  m.percentageScore = {2, 1, 1};
  m.tolls = 0.5f;
  m.periodicScore = {1, 0, 0};
  const CFourEstates loyalty(1, 0.5f, 1, 2);  // raw: 2 is not clamped
  const struct {
    float efficiency;
    float scale;  // of the gold
  } cases[] = {{1.3f, 1.5f}, {0.5f, 0.75f}, {-0.2f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.efficiency);
    CIncomeOwnerTerms owner;
    owner.censusTax = 0.4f;
    owner.tolls = 0.8f;
    owner.crownDuty = 0.5f;
    owner.demesneEfficiency = c.efficiency;
    owner.stewardshipFactor = 1.5f;
    const CScoreIncome income = m.ComputeIncome(10, loyalty, &owner);
    // Dividing the stewardship factor out again leaves the efficiency held within 0 and 1: 1.3
    // gives 1, 0.5 stays and -0.2 gives 0.
    const float scale = c.scale / 1.5f;
    // At efficiency 0.5 this is 5 x 0.4 x 2 x 1.5 x 0.5 = 3, where 2 is the gold percentage.
    EXPECT_FLOAT_EQ(income.GetEntry(0).GetGold(), 5 * 0.4f * 2 * 1.5f * scale);
    EXPECT_FLOAT_EQ(income.GetEntry(1).GetGold(), 1.5f * 0.8f * 0.5f * 2 * 1.5f * scale);
    EXPECT_FLOAT_EQ(income.GetEntry(2).GetGold(), 1 * 2 * 1.5f * scale);
    EXPECT_FLOAT_EQ(income.GetEntry(3).GetGold(), 2 * 0.5f * 2 * 1.5f * scale);
    // The periodic gold is neither doubled by the percentage nor scaled by efficiency, so it stays
    // 1 even when the other entries fall to 0.
    ExpectTriple(income.GetEntry(CScoreIncome::Buildings), 1, 0, 0);  // after the factors
  }
}

TEST(ImprovementCost, FillsTheConstructionEntryAlone) {
  const CScoreIncome cost = ImprovementCostIncome({100, 5, 0});
  ExpectTriple(cost.GetEntry(CScoreIncome::ImprovementCost), 100, 5, 0);
  // The total equals the single entry, so the other entries add nothing.
  ExpectTriple(cost.GetTotal(), 100, 5, 0);
}

}  // namespace modifier_test
}  // namespace
