// Sieges: the day's progress against the castle, who leads the siege and who takes the province.

#include <gtest/gtest.h>

#include "character/title.h"
#include "events/value_event.h"
#include "battle_world.h"
#include "military/province_siege.h"

namespace {
namespace province_siege_test {

namespace {

class ProvinceSiege : public BattleWorld {
protected:
  ProvinceSiege() {
    emperor = Character(1271, 1, 1, byza);
    sultan = Character(1395, 2, 1, selj);
    CTitle::Get(BattleProvince)->SetHolder(emperor);
    province = GetProvince(int32_t(BattleProvince));
    province->LinkController(byza);
    FillSiegeSlots();
  }
  // A unit of the owner standing here: men of militia, led by the general when one is given.
  CUnit* Besiegers(CCountry* owner, int32_t men, CCharacter* general = nullptr) {
    CUnit* unit = Unit(owner);
    CDivision* division = Division(unit, Men(TroopMilitia, men));
    if (general) {
      division->SetLeader(general);
      general->SetCommandedUnit(division->GetId());
    }
    unit->SetInProvince(BattleProvince);
    return unit;
  }
  void OnClient() { EventHooks().sessionExists = EventHooks().sessionActive = [] { return true; }; }

  CCharacter* emperor = nullptr;
  CCharacter* sultan = nullptr;
  CProvince* province = nullptr;
};

TEST_F(ProvinceSiege, TheDaysProgressFollowsTheStrengthAndTheCastle) {
  struct Case {
    const char* what;
    int32_t castle;  // improvement type, 0 for none
    float strength;
    float perDay;
  };
  const Case cases[] = {
      {"no castle", 0, 2, 0.005f},
      {"no castle, strong", 0, 4000, 0.1f},  // the cap of 10
      {"hill fort", 39, 2, 1.8f / 4 * 0.01f},
      {"huge castle, S 69", 43, 69, 0.01f},
      {"huge castle, S 4: a small loss", 43, 4, -1 * 0.04f / 64 * 0.01f},
  };
  for (const Case& c : cases) {
    for (int32_t type = 39; type <= 43; ++type) province->GetImprovementSet().Remove(type);
    if (c.castle) province->GetImprovementSet().Add(c.castle);
    EXPECT_FLOAT_EQ(SiegeProgressPerDay(c.strength, *province), c.perDay) << c.what;
  }

  // A loss never takes the progress below 0.001.
  province->SetSiegeProgress(0.0012f);
  EXPECT_FLOAT_EQ(province->AddSiegeProgress(-0.01f, selj, sultan), 0.001f);
}

TEST_F(ProvinceSiege, OnlyHostileUnitsStandingStillPressTheSiege) {
  OnClient();  // no garrison roll
  Besiegers(selj, 1000);
  UpdateSiege(*province);
  // 1,000 men without a siege train or advances: S = 2, so 0.005 a day.
  EXPECT_FLOAT_EQ(province->GetSiegeProgress(), 0.005f);
  EXPECT_EQ(province->GetBesiegerId(), AnonymousSoldierId);

  CUnit* moving = Besiegers(selj, 1000);
  moving->ApplyMovePath(true, {744});
  Besiegers(selj, 1000)->EnterRetreatMode(BattleProvince);
  Besiegers(byza, 5000);  // the defender's own
  UpdateSiege(*province);
  EXPECT_FLOAT_EQ(province->GetSiegeProgress(), 0.01f) << "the moving, the retreating and the friendly unit add nothing";

  // Once the units have gone the siege is over.
  for (auto& unit : units) province->RemoveUnit(unit.get());
  UpdateSiege(*province);
  EXPECT_EQ(province->GetSiegeProgress(), 0);
  EXPECT_TRUE(province->GetBesiegerId().IsNull());
}

TEST_F(ProvinceSiege, AClaimantTakesTheSiegeOverButABetterLeaderDoesNot) {
  OnClient();
  CCharacter* first = Character(1395, 2, 1);
  CCharacter* better = Character(1395, 2, 1);
  SetAttributes(better, 0, 10, 0, 0);
  Besiegers(selj, 1000, first);
  UpdateSiege(*province);
  ASSERT_EQ(province->GetBesiegerId(), first->GetId());

  Besiegers(selj, 1000, better);
  UpdateSiege(*province);
  EXPECT_EQ(province->GetBesiegerId(), first->GetId()) << "the leader of the days before keeps the siege";

  Claim(better, CTitle::Get(BattleProvince));
  UpdateSiege(*province);
  EXPECT_EQ(province->GetBesiegerId(), better->GetId()) << "a claimant on the county leads";
}

TEST_F(ProvinceSiege, AFinishedSiegeHandsControlToTheBesiegerUnlessTheControllerIsAFriend) {
  CCharacter* general = Character(1395, 2, 1);
  province->SetSiegeProgress(0.99f);
  EXPECT_EQ(province->AddSiegeProgress(0.02f, selj, general), 0);
  EXPECT_EQ(province->GetController(), selj);

  // A controller at peace with the besieger keeps the province; the progress starts over.
  byza->atWarWith[1395] = selj->atWarWith[1271] = 0;
  province->LinkController(byza);
  province->SetSiegeProgress(0.99f);
  EXPECT_EQ(province->WhoTakesControl(selj), byza);
  EXPECT_EQ(province->AddSiegeProgress(0.02f, selj, general), 0);
  EXPECT_EQ(province->GetController(), byza);
}

TEST_F(ProvinceSiege, TheGarrisonPushesBackOnTheHost) {
  Besiegers(selj, 1000);
  // Without a castle the garrison strikes with 4 draws in 100, each a gain of 0.01 for the besiegers.
  int strikes = 0;
  for (int day = 0; day < 400; ++day) {
    province->SetSiegeProgress(0.5f);
    UpdateSiege(*province);
    GetScheduler().Drain();
    strikes += province->GetSiegeProgress() > 0.5f + 0.005f + 0.001f;
  }
  EXPECT_GT(strikes, 4);
  EXPECT_LT(strikes, 40);
}

}  // namespace

}  // namespace province_siege_test
}  // namespace
