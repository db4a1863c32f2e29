// A province's month: income and tribute, the levy its estates field, the refill and the loyalty drift.

#include <gtest/gtest.h>

#include "character/law.h"
#include "core/score_income.h"
#include "map/modifier.h"
#include "realm_world.h"

namespace {
namespace province_economy_test {

namespace {

class ProvinceEconomy : public RealmWorld {
protected:
  ProvinceEconomy() {
    Populate();
    for (CCountry* c : {fran, norm, c107, flan}) SetAttributes(c->GetRuler(), 0, 0, 0, 10);  // stewardship factor 1
  }
  // The province's modifier with these gold terms: N = 10 x (base x percentage + periodic).
  static void GoldTerms(CProvince* p, float percentage, float periodic) {
    MapHooks().combineImprovementEffects = [=](const CImprovementSet&, CModifier& m) {
      m.percentageScore = CScoreTriple(percentage, 1, 1);
      m.periodicScore = CScoreTriple(periodic, 0, 0);
    };
    p->RebuildModifier();
  }
  static CMilitaryComposition Levy(float hc, float lc, float pk, float hi, float ar, float mi) {
    CMilitaryComposition c;
    const float values[] = {hc, lc, 0, pk, hi, ar, mi};
    for (int32_t t = 0; t < TroopTypeCount; ++t) c.AddToType(t, values[t]);
    return c;
  }
  static CScoreTriple Difference(const CScoreTriple& a, const CScoreTriple& b) {
    return CScoreTriple(a.GetGold() - b.GetGold(), a.GetPrestige() - b.GetPrestige(), a.GetPiety() - b.GetPiety());
  }
  static void ExpectLevy(const CMilitaryComposition& actual, const CMilitaryComposition& expected, const char* what) {
    for (int32_t t = 0; t < TroopTypeCount; ++t)
      EXPECT_FLOAT_EQ(actual.GetValue(t), expected.GetValue(t)) << what << ", troop type " << t;
  }
};

TEST_F(ProvinceEconomy, TheOwnerIsPaidAndAVassalsLiegeTakesHisScutage) {
  fran->budget[0] = 0.5f;
  struct Case {
    const char* what;
    int province;
    float liegeShare;  // of the gold
  };
  const Case cases[] = {{"independent", 121, 0}, {"vassal, scutage 0.5", 105, 0.25f}};
  for (const Case& c : cases) {
    CProvince* p = GetProvince(c.province);
    GoldTerms(p, 1, 2);
    CCountry* owner = p->GetOwner();
    const CScoreTriple due = p->GetModifier().GetProvinceIncome(*p).GetTotal();
    ASSERT_GT(due.GetGold(), 0) << c.what;
    const CScoreTriple before = owner->GetRuler()->GetScore(), kingBefore = king->GetScore();
    p->PayMonthlyIncome();
    const CScoreTriple gain = Difference(owner->GetRuler()->GetScore(), before);
    EXPECT_FLOAT_EQ(gain.GetGold(), due.GetGold() * (1 - c.liegeShare)) << c.what;
    EXPECT_FLOAT_EQ(gain.GetPrestige(), due.GetPrestige() / 12) << c.what;
    EXPECT_FLOAT_EQ(gain.GetPiety(), due.GetPiety() / 12) << c.what;
    EXPECT_FLOAT_EQ(Difference(king->GetScore(), kingBefore).GetGold(), due.GetGold() * c.liegeShare) << c.what;
  }

  // Occupied land pays nobody; a liege without a country takes no tribute.
  CProvince* occupied = GetProvince(106);
  occupied->LinkController(flan);
  const CScoreTriple before = duke->GetScore();
  occupied->PayMonthlyIncome();
  EXPECT_FLOAT_EQ(Difference(duke->GetScore(), before).GetGold(), 0);
  king->SetCountryIndex(0);
  CProvince* p = GetProvince(105);
  const CScoreTriple due = p->GetModifier().GetProvinceIncome(*p).GetTotal();
  p->PayMonthlyIncome();
  EXPECT_FLOAT_EQ(Difference(duke->GetScore(), before).GetGold(), due.GetGold());
}

TEST_F(ProvinceEconomy, TheLevyFollowsLawTerrainPrivilegesAndScutage) {
  fran->budget[0] = 0.5f;
  struct Case {
    const char* what;
    int province;
    uint32_t law;
    float periodic;  // with percentage 0: N = 10 x periodic
    CMilitaryComposition expected;
  };
  const Case cases[] = {
      // k = 0.25 x 10 x 4 = 10 per estate: the feudal contract's row and the plains' row.
      {"plains, feudal contract, N 4", 122, Law::FeudalContract, 0.4f, Levy(20, 30, 10, 10, 10, 50)},
      // N 0 is raised to 1: k = 2.5 truncated.
      {"N below 1", 122, Law::FeudalContract, 0, Levy(4, 6, 2, 2, 2, 10)},
      {"hills, popular law", 106 /* NORM's, but set independent below */, Law::Popular, 0.4f, Levy(0, 20, 20, 40, 20, 0)},
      {"no law of the levy", 122, Law::RegalSupremacy, 0.4f, Levy(10, 10, 0, 0, 0, 0)},
  };
  duke->SetLiege(nullptr);
  for (const Case& c : cases) {
    CProvince* p = GetProvince(c.province);
    CCountry* owner = p->GetOwner();
    for (uint32_t law : {Law::RoyalPreorgatory, Law::FeudalContract, Law::TraditionalCustom, Law::Popular})
      owner->LawSet().ClearLaw(law);
    owner->EnactLaw(c.law);
    p->SetPrivileges(CFourEstates(0.25f, 0.25f, 0.25f, 0.25f));
    GoldTerms(p, 0, c.periodic);
    p->UpdateLevyComposition();
    ExpectLevy(p->GetMaximumRegimentSize(), c.expected, c.what);
  }

  // Under a liege whose scutage is 0.5 the levy is three quarters.
  duke->SetLiege(king);
  CProvince* vassal = GetProvince(105);
  norm->EnactLaw(Law::FeudalContract);
  vassal->SetPrivileges(CFourEstates(0.25f, 0.25f, 0.25f, 0.25f));
  GoldTerms(vassal, 0, 0.4f);
  vassal->UpdateLevyComposition();
  ExpectLevy(vassal->GetMaximumRegimentSize(), Levy(20, 30, 10, 10, 10, 50).Scaled(0.75f), "vassal");

  // Without an owner the levy is nothing.
  GetProvince(114)->GetMaximumRegimentSize() = Levy(1, 1, 1, 1, 1, 1);
  GetProvince(114)->UpdateLevyComposition();
  EXPECT_EQ(GetProvince(114)->GetMaximumRegimentSize().Total(), 0);
}

TEST_F(ProvinceEconomy, TheLevyRefillsUpToItsMaximumAndLoyaltyDrifts) {
  CProvince* p = GetProvince(121);
  GoldTerms(p, 1, 0);
  p->GetMaximumRegimentSize() = Levy(100, 0, 0, 0, 0, 1200);
  p->GetCurrentRegimentSize() = Levy(100, 0, 0, 0, 0, 0);
  SetAttributes(flanders, 60, 0, 0, 10);  // rate 0.6: a twentieth of the maximum a month
  p->ReplenishLevy();
  ExpectLevy(p->GetCurrentRegimentSize(), Levy(100, 0, 0, 0, 0, 60), "a month's refill, the full type kept");
  SetAttributes(flanders, 5000, 0, 0, 10);
  p->ReplenishLevy();
  ExpectLevy(p->GetCurrentRegimentSize(), p->GetMaximumRegimentSize(), "never past the maximum");

  // Each estate drifts by its budget level's effect and the modifier's own term: a level of 0.5 moves
  // nobody, so the levels stand away from it.
  MapHooks().combineImprovementEffects = [](const CImprovementSet&, CModifier& m) {
    m.periodicLoyalty = CFourEstates(0.002f, -0.004f, 0, 0);
  };
  p->RebuildModifier();
  p->SetLoyalty(CFourEstates(0.5f, 0.5f, 0.995f, 0));
  for (int i = 0; i < 6; ++i) flan->budget[i] = 0.5f;
  flan->budget[2] = 1.0f;  // census tax: peasants -0.01
  flan->budget[3] = 0.0f;  // tolls: burghers +0.01
  flan->budget[5] = 1.0f;  // church: clergy +0.01
  flan->budget[1] = 1.0f;  // crown duty: nobles -0.005
  p->ReplenishLevy();
  const float expected[] = {0.492f, 0.506f, 1.0f, 0.0f};  // the last two held within 0..1
  for (int e = 0; e < 4; ++e) EXPECT_NEAR(p->GetRawLoyalty().Get(e), expected[e], 1e-6f) << "estate " << e;
}

}  // namespace

}  // namespace province_economy_test
}  // namespace
