/*
 * Checks how many men a province feeds and what share of an army is lost there. The expected rates
 * follow one sum: missing upkeep times 0.2, plus men over the limit times 0.01 times 0.002, plus
 * improvements, with 0.01 added at sea and a minimum on foreign land. Other tests cover the text
 * that explains the rate, which counts some parts in its own way, and the total along a path.
 * Units already standing in a province weigh on later measurements there, so tests remove them or
 * allow for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "map/map_hooks.h"
#include "support/texts.h"
#include "unit_world.h"

namespace {
namespace unit_supply_test {

namespace {

class UnitSupply : public UnitWorld {
protected:
  UnitSupply() {
    LoadTexts(dir, {{"LACKOFPAY", "Pay %.1f\\n"},
                    {"ATTR_AT_SEA", "Sea %.1f\\n"},
                    {"OVERSUPPORT", "Over %.2f\\n"},
                    {"MINCAP_NEUTRAL", "Neutral %.1f\\n"},
                    {"MINCAP_HOSTILE", "Hostile %.1f\\n"}});
    for (CCountry* c : {fran, norm, c107, flan}) c->budget[4] = 1.0f;  // full upkeep
  }
  ~UnitSupply() override { UnloadTexts(dir); }

  // An army of as many men as the province feeds for the owner, plus extra.
  CUnit* ArmyAtLimit(CCountry* owner, uint32_t province, float extra = 0) {
    return Army(owner, province, {GetProvince(int32_t(province))->GetSupportLimit(owner) + extra});
  }
};

}  // namespace

TEST_F(UnitSupply, SupportLimitsByRealmControlAndTerrain) {
  CProvince* paris = GetProvince(101);  // plains, FRAN's
  // Plains give 4,100 to a stranger or to no country at all. The owner's realm gets four times
  // that, 16,400, and the controller's realm three times, 12,300.
  EXPECT_EQ(paris->GetSupportLimit(fran), 16400.0f);
  EXPECT_EQ(paris->GetSupportLimit(c107), 16400.0f) << "the same top liege";
  EXPECT_EQ(paris->GetSupportLimit(flan), 4100.0f);
  EXPECT_EQ(paris->GetSupportLimit(nullptr), 4100.0f);
  EXPECT_EQ(GetProvince(106)->GetSupportLimit(flan), 2100.0f) << "hills";
  EXPECT_EQ(GetProvince(901)->GetSupportLimit(fran), 100.0f) << "water";
  EXPECT_EQ(GetProvince(114)->GetSupportLimit(fran), 2600.0f) << "forest without owner";
  paris->LinkController(flan);
  EXPECT_EQ(paris->GetSupportLimit(flan), 12300.0f) << "the controller's realm: three times";
}

TEST_F(UnitSupply, AttritionRates) {
  PlayerType[realm::FRAN] = Player::LocalHuman;
  PlayerType[realm::FLAN] = Player::LocalHuman;
  struct Case {
    const char* what;
    CCountry* owner;
    uint32_t province;
    float upkeep;
    float extraMen;
    bool computer;
    bool atWar;
    float rate;
  };
  // For example, 2,000 extra men give 2000 * 0.01 * 0.002 = 0.04. A thousand men below the limit
  // give -0.02, which foreign land lifts to its minimum: 0.05 neutral or 0.02 at war, halved for
  // the computer. In the last row 0.2 - 0.02 = 0.18 is above the minimum and stays.
  const Case cases[] = {
      {"own land at the limit, full upkeep", nullptr, 101, 1.0f, 0, false, false, 0.0f},
      {"own land at the limit, no upkeep", nullptr, 101, 0.0f, 0, false, false, 0.2f},
      {"a vassal's land counts as own", nullptr, 107, 0.0f, 0, false, false, 0.2f},
      {"at sea, no upkeep", nullptr, 901, 0.0f, 0, false, false, 0.21f},
      {"2,000 men over the limit", nullptr, 101, 1.0f, 2000, false, false, 0.04f},
      {"neutral land", flan, 101, 1.0f, -1000, false, false, 0.05f},
      {"neutral land, computer", flan, 101, 1.0f, -1000, true, false, 0.025f},
      {"enemy land", flan, 101, 1.0f, -1000, false, true, 0.02f},
      {"enemy land, computer", flan, 101, 1.0f, -1000, true, true, 0.01f},
      {"enemy land, no upkeep beats the minimum", flan, 101, 0.0f, -1000, true, true, 0.2f - 1000 * 0.01f * 0.002f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCountry* owner = c.owner ? c.owner : fran;
    owner->budget[4] = c.upkeep;
    PlayerType[owner->GetCountryId()] = c.computer ? Player::Computer : Player::LocalHuman;
    if (c.atWar) AtWar(fran, flan);
    CUnit* unit = ArmyAtLimit(owner, c.province, c.extraMen);
    EXPECT_FLOAT_EQ(unit->GetAttrition(GetProvince(int32_t(c.province))), c.rate);
    // The men of the whole province are weighed, so this army must leave before the next case.
    // Upkeep and the war marks are put back for the same reason.
    GetProvince(int32_t(c.province))->RemoveUnit(unit);
    owner->budget[4] = 1.0f;
    fran->atWarWith[realm::FLAN] = flan->atWarWith[realm::FRAN] = 0;
  }
  EXPECT_FLOAT_EQ(Army(fran, 101)->GetAttrition(nullptr), 0.01f) << "no province: as at sea";
}

TEST_F(UnitSupply, AllUnitsInTheProvinceEatAndAMongolHordeTenTimesLess) {
  CUnit* a = ArmyAtLimit(fran, 101, -1000);
  Army(fran, 101, {3000});  // another army of the same owner
  // Together the armies are 3,000 - 1,000 = 2,000 men over the limit, though the first alone is
  // below it.
  EXPECT_FLOAT_EQ(a->GetAttrition(GetProvince(101)), 2000 * 0.01f * 0.002f);
  Character(realm::FRAN, 0, 36, fran);  // a Mongol ruler
  EXPECT_TRUE(fran->IsMongol());
  EXPECT_FLOAT_EQ(a->GetAttrition(GetProvince(101)), 2000 * 0.01f * 0.1f * 0.002f);
}

TEST_F(UnitSupply, ImprovementsLowerTheRateButNeverBelowTheMinimum) {
  MapHooks().improvementAttrition = [](int32_t type) { return type == 3 ? -0.01f : 0.0f; };
  MapHooks().improvementName = [](int32_t) { return "Granary"; };
  // A human player, since the computer's minimum would be half of the 0.05 expected below.
  PlayerType[realm::FLAN] = Player::LocalHuman;
  CProvince* paris = GetProvince(101);
  paris->GetImprovementSet().Add(3);
  CUnit* own = ArmyAtLimit(fran, 101, 2000);
  // 0.04 for the surplus less 0.01 for the improvement.
  EXPECT_FLOAT_EQ(own->GetAttrition(paris), 0.03f);
  paris->RemoveUnit(own);
  CUnit* foreign = ArmyAtLimit(flan, 101, -1000);
  // -0.02 - 0.01 = -0.03 is raised to the neutral minimum.
  EXPECT_FLOAT_EQ(foreign->GetAttrition(paris), 0.05f);
}

TEST_F(UnitSupply, TheExplanationShowsWhatTheRateCountsDifferently) {
  MapHooks().improvementAttrition = [](int32_t type) { return type == 3 ? -0.01f : 0.0f; };
  MapHooks().improvementName = [](int32_t) { return "Granary"; };
  CProvince* paris = GetProvince(101);
  paris->GetImprovementSet().Add(3);
  // Half upkeep costs 0.5 * 0.2 = 0.1, shown as 10.0 percent.
  fran->budget[4] = 0.5f;
  flan->budget[4] = 0.5f;
  // Only this unit's men are set against the limit. The language file's lines end as the game writes them.
  CUnit* own = Army(fran, 101, {100});
  Army(fran, 101, {20000});
  // With 20,100 men in the province the rate would count a surplus, but the text shows no line for
  // it.
  EXPECT_EQ(own->DescribeAttrition(paris), "Pay 10.0\r\nGranary:  -1.00\n");
  paris->RemoveUnit(own);
  CUnit* big = ArmyAtLimit(fran, 101, 500);
  // 500 * 0.01 * 0.002 = 0.01, shown as 1.00 percent.
  EXPECT_EQ(big->DescribeAttrition(paris), "Pay 10.0\r\nOver 1.00\r\nGranary:  -1.00\n");
  // Foreign land shows 1 or 2 percent whatever the rate's minimum.
  CUnit* foreign = Army(flan, 101, {10});
  EXPECT_EQ(foreign->DescribeAttrition(paris), "Pay 10.0\r\nGranary:  -1.00\nNeutral 1.0\r\n");
  AtWar(fran, flan);
  EXPECT_EQ(foreign->DescribeAttrition(paris), "Pay 10.0\r\nGranary:  -1.00\nHostile 2.0\r\n");
  EXPECT_EQ(foreign->DescribeAttrition(GetProvince(901)), "Pay 10.0\r\nSea 1.0\r\n");
  flan->budget[4] = 1.0f;
  EXPECT_EQ(foreign->DescribeAttrition(GetProvince(901)), "Sea 1.0\r\n");
}

TEST_F(UnitSupply, PathAttritionTruncatesAfterEveryStep) {
  // Rates 0.3, 0.9 and 1.5 along the path from men over each province's limit.
  const uint32_t path[] = {102, 104, 111};
  const float overs[] = {15000, 45000, 75000};
  for (int i = 0; i < 3; ++i) ArmyAtLimit(fran, path[i], overs[i]);
  // Has no men of its own, so it adds nothing to the surplus of the provinces it is measured in.
  CUnit* unit = Army(fran, 101, {0});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(unit->GetAttrition(GetProvince(int32_t(path[i]))), overs[i] * 0.01f * 0.002f, 1e-6);
  }
  unit->ApplyMovePath(true, {102, 104, 111});
  // Truncating just once at the end would give 0.3 + 0.9 + 1.5 = 2.7, hence 2.
  EXPECT_EQ(unit->GetPathAttrition(), 1) << "0 + 0.3 -> 0, 0 + 0.9 -> 0, 0 + 1.5 -> 1";
  unit->ApplyMovePath(true, {});
}

}  // namespace unit_supply_test
}  // namespace
