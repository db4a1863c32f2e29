// The realm's commands on a province: building and cancelling, completing and removing improvements,
// and privileges shifted between estates.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "map/improvement.h"
#include "realm_world.h"
#include "support/script_files.h"

namespace {
namespace province_actions_test {

namespace {

// Checks how a province changes its realm's gold and piety, and its own modifier, privileges and
// loyalty, when buildings start, stop, finish or go and when estates gain or lose ground. The
// fixture writes a small improvement table as script files and loads it; the tests then drive one
// province by its public calls and read the results back from the province or the king's score.
// The current date is shared state that the tests move by hand, because a refund depends on the
// days passed.
constexpr int32_t Church = 26, Theater = 30, HugeCastle = 43;

class ProvinceActions : public RealmWorld {
protected:
  // The script files must be written before LoadProvinceImprovements reads them. Only the church
  // has a one-time bonus and only the castle a lasting effect, so a change in piety or in
  // supportable points to one entry.
  ProvinceActions() {
    Populate();
    EnsureKeywordDictionary();
    dir.Write("db/provinceimprovements.txt",
              "church = { cost = { gold = 60 } construction_time = 2 onetime_bonus = { piety = 10 } }\n"
              "theater = { cost = { gold = 30 } construction_time = 0 }\n"
              "huge_castle = { lasting_effects = { supportable = 1000 } }\n");
    dir.Write("gfx/provinceimprovements.txt", "");
    LoadProvinceImprovements();
    FillImprovementSlots();
    today = CDate(0, 0, 1066);
  }
  ~ProvinceActions() override { UnloadProvinceImprovements(); }
  float Gold() const { return king->GetScore().GetGold(); }
};

// The refund is the price times the share of building days left. The church's time of 2 comes to
// 60 days, so after 30 days 60 * 30 / 60 = 30 gold return, and after 60 none. The theater has no
// days to divide by, and its full price of 30 comes back.
TEST_F(ProvinceActions, CancellingRefundsTheDaysNotBuilt) {
  CProvince* p = GetProvince(101);
  p->RebuildModifier();
  struct Case {
    const char* what;
    int32_t type;
    int32_t daysBuilt;
    float refund;
  };
  const Case cases[] = {{"on the start day", Church, 0, 60},
                        {"half way", Church, 30, 30},
                        {"on the completion day", Church, 60, 0},
                        {"a build of no time", Theater, 0, 30}};
  for (const Case& c : cases) {
    // The previous case moved the date on, so each build has to start again from the same day.
    today = CDate(0, 0, 1066);
    const float before = Gold();
    p->StartConstruction(c.type);
    EXPECT_EQ(p->GetConstructionImprovement(), c.type) << c.what;
    EXPECT_FLOAT_EQ(before - Gold(), c.type == Church ? 60 : 30) << c.what;
    today.AddDays(c.daysBuilt);
    const float charged = Gold();
    p->CancelConstruction();
    EXPECT_FLOAT_EQ(Gold() - charged, c.refund) << c.what;
    EXPECT_FALSE(p->IsConstructing()) << c.what;
  }
}

// The bonus is paid and the building site cleared only when the completed type is the one under
// construction. Any other type is simply added, and the work under way goes on.
TEST_F(ProvinceActions, CompletingTheBuildingUnderWayPaysItsBonusAnotherIsOnlyAdded) {
  CProvince* p = GetProvince(101);
  p->StartConstruction(Church);
  const float piety = king->GetScore().GetPiety();
  p->CompleteConstruction(HugeCastle);
  EXPECT_TRUE(p->HasImprovement(HugeCastle));
  EXPECT_EQ(p->GetConstructionImprovement(), Church) << "the church is still being built";
  EXPECT_FLOAT_EQ(king->GetScore().GetPiety(), piety);
  // The lasting effect is in the modifier straight after completion, without a RebuildModifier
  // call from the test.
  EXPECT_FLOAT_EQ(p->GetModifier().supportable, 1000);

  p->CompleteConstruction(Church);
  EXPECT_TRUE(p->HasImprovement(Church));
  EXPECT_FALSE(p->IsConstructing());
  EXPECT_FLOAT_EQ(king->GetScore().GetPiety(), piety + 10);

  p->RemoveImprovement(HugeCastle);
  EXPECT_FALSE(p->HasImprovement(HugeCastle));
  EXPECT_FLOAT_EQ(p->GetModifier().supportable, 0) << "the castle's effects leave with it";
}

// A rise takes a third of the amount from each other estate, but the favoured one gains only 80
// percent of it: with 0.3, the others go from 0.25 to 0.15 and the nobles reach 0.25 + 0.24 =
// 0.49. A fall is applied in full and gives the others nothing.
TEST_F(ProvinceActions, ShiftedPrivilegesComeFromTheOtherEstates) {
  struct Case {
    const char* what;
    CFourEstates privileges;
    int32_t estate;
    float amount;
    CFourEstates expected;
  };
  const Case cases[] = {
      {"nobles up", {0.25f, 0.25f, 0.25f, 0.25f}, 3, 0.3f, {0.15f, 0.15f, 0.15f, 0.49f}},
      {"peasants up, the others emptied", {0.1f, 0.3f, 0.3f, 0.3f}, 0, 0.9f, {0.82f, 0, 0, 0}},
      {"a fall takes from that estate alone", {0.25f, 0.25f, 0.25f, 0.25f}, 1, -0.2f, {0.25f, 0.05f, 0.25f, 0.25f}},
  };
  CProvince* p = GetProvince(102);
  for (const Case& c : cases) {
    p->SetPrivileges(c.privileges);
    p->SetLoyalty(CFourEstates(0.5f, 0.5f, 0.5f, 0.5f));
    p->ShiftPrivileges(c.estate, c.amount);
    for (int e = 0; e < 4; ++e) {
      // Loyalty moves by the same step as the privileges, held within 0 and 1. The peasants' gain
      // of 0.72 would make 1.22 and stops at 1, while the other three drop from 0.5 to 0.2.
      const float change = c.expected.Get(e) - c.privileges.Get(e);
      EXPECT_NEAR(p->GetRawLoyalty().Get(e), std::clamp(0.5f + change, 0.0f, 1.0f), 1e-6f) << c.what << ", loyalty " << e;
    }
    for (int e = 0; e < 4; ++e) EXPECT_NEAR(p->GetRawPrivileges().Get(e), c.expected.Get(e), 1e-6f) << c.what << ", estate " << e;
  }

  p->SetLoyalty(CFourEstates(0.9f, 0.1f, 0.5f, 0.5f));
  // Both ends are passed: 0.9 + 0.5 stops at 1 and 0.1 - 0.5 stops at 0.
  p->AddLoyalty(CFourEstates(0.5f, -0.5f, 0, 0));
  EXPECT_FLOAT_EQ(p->GetRawLoyalty().Get(0), 1);
  EXPECT_FLOAT_EQ(p->GetRawLoyalty().Get(1), 0);
}

}  // namespace

namespace {

TEST_F(ProvinceActions, TheSupportTextNamesTheBaseTheTerrainAndEachBuildingThatFeedsMen) {
  CProvince* p = GetProvince(101);  // plains
  p->CompleteConstruction(HugeCastle);
  p->CompleteConstruction(Theater);  // feeds nobody: no line
  const std::string text = p->GetSupportInfoText();
  EXPECT_NE(text.find(" +4000\n"), std::string::npos) << text;
  EXPECT_NE(text.find(": + 1000.00\n"), std::string::npos) << text;
  // The first and last match being the same place means a single building line, so this relies on
  // the base and terrain parts containing no colon followed by a space.
  EXPECT_EQ(text.find(": "), text.rfind(": ")) << "one building line: " << text;
  EXPECT_EQ(p->GetSupportInfoText(), text) << "asked twice, the same text";
}

}  // namespace

}  // namespace province_actions_test
}  // namespace
