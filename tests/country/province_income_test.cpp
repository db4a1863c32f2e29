// A province's income on the realm's mini world: the modifier's rules over the owner's levels, and
// the realm's budget lines reading it through the income slot.

#include <gtest/gtest.h>

#include "app/shell_hooks.h"
#include "core/score_income.h"
#include "map/modifier.h"
#include "realm_world.h"

namespace {
namespace province_income_test {

namespace {

// Checks income as a product of an estate's share, its loyalty, the province's base value, the
// owner's budget level and the modifier's factors. The fixture fills the modifier slots and gives
// the owner distinct levels, so a line reading the wrong level shows up. One test works the lines
// out on a copied modifier, one drops the owner, and the last sums provinces and compares the
// result with the country's own budget line.
class ProvinceIncome : public RealmWorld {
protected:
  ProvinceIncome() {
    Populate();
    FillModifierSlots();
    fran->budget[1] = 0.5f;            // crown duty
    fran->budget[2] = 0.4f;            // census tax
    fran->budget[3] = 0.8f;            // tolls
    SetAttributes(king, 0, 0, 0, 20);  // a stewardship factor of 2
  }
  // The shell hooks are global, so they return to their defaults for the next test.
  ~ProvinceIncome() override { ShellHooks() = CShellHooks(); }
};

}  // namespace

TEST_F(ProvinceIncome, AnOwnedProvinceEarnsEachLineFromItsEstatesAndTheOwnersLevels) {
  CProvince* p = GetProvince(101);
  ASSERT_EQ(p->GetOwner(), fran);
  p->RebuildModifier();
  // This is a copy, so the terms set below change the calculation but not the province's own
  // modifier.
  CModifier m = p->GetModifier();
  m.percentageScore = {2, 1, 1};
  m.tolls = 1.5f;
  m.periodicScore = {3, 1, 0};
  const float base = p->GetBaseValue();
  const CFourEstates& loyalty = p->GetRawLoyalty();
  // The ruler's stewardship and the efficiency of his demesne multiply the four estate lines; the
  // periodic score in entry 5 stays outside them.
  const float f = fran->GetGovernmentAttributes().GetStewardshipFactor() * fran->GetDemesneEfficiency(0);
  EXPECT_GT(f, 0);

  const CScoreIncome income = m.GetProvinceIncome(*p);
  EXPECT_FLOAT_EQ(income.GetEntry(0).GetGold(), 0.5f * loyalty.GetPeasants() * base * 0.4f * 2 * f);
  EXPECT_FLOAT_EQ(income.GetEntry(1).GetGold(), 0.3f * loyalty.GetBurghers() * base * 0.8f * 1.5f * 2 * f);
  // The clergy's line has no budget level of the owner in it, unlike the other three.
  EXPECT_FLOAT_EQ(income.GetEntry(2).GetGold(), 0.1f * loyalty.GetClergy() * base * 2 * f);
  EXPECT_FLOAT_EQ(income.GetEntry(3).GetGold(), 0.1f * loyalty.GetNobles() * base * 0.5f * 2 * f);
  EXPECT_FLOAT_EQ(income.GetEntry(5).GetGold(), 3);
  EXPECT_FLOAT_EQ(income.GetEntry(5).GetPrestige(), 1);
  for (int32_t entry : {4, 6, 7, 8}) EXPECT_TRUE(income.GetEntry(entry).IsZero()) << entry;

  // Before modifiers: no factor, and the nobles' line without the crown duty.
  const CScoreIncome taxes = m.GetProvinceBaseTaxes(*p);
  EXPECT_FLOAT_EQ(taxes.GetEntry(3).GetGold(), 0.1f * loyalty.GetNobles() * base);
  EXPECT_TRUE(taxes.GetEntry(5).IsZero());
  // Potential: every rate 1, the score factor, the periodic score.
  const CScoreIncome potential = m.GetProvincePotentialIncome(*p);
  EXPECT_FLOAT_EQ(potential.GetEntry(1).GetGold(), 0.3f * loyalty.GetBurghers() * base * 2);
  EXPECT_FLOAT_EQ(potential.GetEntry(5).GetGold(), 3);
  m.pillageScore = {0, 4, 0};
  const CScoreTriple plunder = m.GetProvincePlunder(*p).GetEntry(CScoreIncome::Plunder);
  // Plunder takes the base value as gold and adds the pillage score, here 0 gold and 4 prestige.
  EXPECT_FLOAT_EQ(plunder.GetGold(), base);
  EXPECT_FLOAT_EQ(plunder.GetPrestige(), 4);
}

TEST_F(ProvinceIncome, AnUnownedProvinceHasNoEstateIncome) {
  CProvince* vacant = GetProvince(114);
  ASSERT_EQ(vacant->GetOwner(), nullptr);
  CModifier m;
  m.periodicScore = {2, 0, 0};
  for (const CScoreIncome& income : {m.GetProvinceIncome(*vacant), m.GetProvincePotentialIncome(*vacant)}) {
    // Without an owner there are no levels to tax by, yet the periodic score of 2 is still paid.
    for (int32_t entry = 0; entry < 4; ++entry) EXPECT_TRUE(income.GetEntry(entry).IsZero()) << entry;
    EXPECT_FLOAT_EQ(income.GetEntry(5).GetGold(), 2);
  }
  EXPECT_TRUE(m.GetProvinceBaseTaxes(*vacant).IsZero());
}

TEST_F(ProvinceIncome, TheBudgetLinesReadTheProvincesCombinedModifier) {
  const std::vector<uint32_t> owned = {101, 102, 103, 104, 111, 112};
  float census = 0;
  for (uint32_t id : owned) {
    CProvince* p = GetProvince(int32_t(id));
    p->RebuildModifier();
    // Dividing by the level of 0.4 gives the yield at a full level, which is what GetCensusTax
    // reports.
    census += p->GetModifier().GetProvinceIncome(*p).GetEntry(0).GetGold() / 0.4f;
  }
  EXPECT_GT(census, 0);
  EXPECT_NEAR(fran->GetCensusTax(), census, 1e-3f);  // at the full level
  // The country reaches its provinces' income only through this hook, so without it the line falls
  // to 0.
  CountryHooks().provinceIncome = nullptr;
  EXPECT_FLOAT_EQ(fran->GetCensusTax(), 0);
}

}  // namespace province_income_test
}  // namespace
