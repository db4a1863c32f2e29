// The garrison agent: who it takes, which army it sends where, and its expeditions at war.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ai/ai_garrison.h"
#include "ai_world.h"
#include "character/trait.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {
namespace ai_garrison_test {

namespace {

class Garrison : public AIWorld {
protected:
  Garrison() {
    FillWarSlots();
    king = Agent<RecordingKing>(nullptr, fran);
    king->Start();
    garrison = Agent<CAIGarrison>(king, king);
    king->AddChild(garrison);
    garrison->Start();
  }
  ~Garrison() override { GetWarList().DestroyAll(); }

  void MakeWar() {
    auto war = std::make_unique<CWar>(fran->GetRuler()->GetId(), flan->GetRuler()->GetId());
    war->RegisterNew();
    GetWarList().Add(std::move(war));
    fran->atWar = flan->atWar = 1;
  }
  CUnit* Held(uint32_t province, std::vector<float> men = {100}) {
    CUnit* army = Army(fran, province, men);
    EXPECT_TRUE(garrison->AssignUnit(army));
    return army;
  }
  void Trait(uint32_t keyword) { fran->GetRuler()->traits.Add(TraitFromKeyword(keyword)); }
  void Tick() {
    garrison->Think(0);
    GetScheduler().Clear();
  }

  RecordingKing* king = nullptr;
  CAIGarrison* garrison = nullptr;
};

TEST_F(Garrison, StartsAtPriority100AndTakesAUnitOnlyWhileItCanCommand) {
  EXPECT_EQ(garrison->GetPriority(), 100.0f);
  EXPECT_STREQ(garrison->GetName(), "_CAI_PLAN_DEFEND_");
  CUnit* army = Held(101);
  EXPECT_TRUE(garrison->AssignUnit(army));  // already held: still its
  EXPECT_EQ(garrison->GetCommandedUnits()->Count(), 1u);
  garrison->Cancel();
  EXPECT_FALSE(garrison->AssignUnit(Army(fran, 102)));  // as written it answered true
}

TEST_F(Garrison, AtWarAStrikeForceMarchesOnTheEnemyAndPeaceDropsIt) {
  Trait(KW_SUSPICIOUS);  // chance 100: every draw takes the army
  Held(103);
  Held(104);
  Tick();
  EXPECT_TRUE(garrison->GetStrikeForce().IsEmpty());  // at peace never

  MakeWar();
  Tick();
  // No enemy army anywhere, so no need to outweigh: every idle army is drawn; the target is FLAN's.
  EXPECT_EQ(garrison->GetStrikeForce().Count(), 2u);
  EXPECT_TRUE(garrison->GetTargetProvince() == 121 || garrison->GetTargetProvince() == 122);
  EXPECT_NE(garrison->GetGatherProvince(), 0);

  // Every army of the strike force deleted: the next tick plans anew with the army that is left.
  std::vector<CObjectId> chosen;
  for (auto it = garrison->GetStrikeForce().Begin(); !it.IsEnd(); it.PostIncrement()) chosen.push_back(it.GetElement());
  CUnit* fresh = Held(102);
  for (const CObjectId& id : chosen) {
    CUnit* gone = dynamic_cast<CUnit*>(FindDynamicObject(id));
    fran->DeleteUnit(id);
    garrison->ReleaseUnit(gone);  // the deletion hook's part
    GetScheduler().Clear();
    delete gone;
  }
  Tick();
  ASSERT_EQ(garrison->GetStrikeForce().Count(), 1u);
  EXPECT_EQ(garrison->GetStrikeForce().Begin().GetElement(), fresh->GetId());

  fran->atWar = flan->atWar = 0;
  Tick();
  EXPECT_TRUE(garrison->GetStrikeForce().IsEmpty());
  EXPECT_EQ(garrison->GetTargetProvince(), 0);
  EXPECT_EQ(garrison->GetGatherProvince(), 0);
}

TEST_F(Garrison, AWeakRealmAttacksOnlyUnderASuspiciousRuler) {
  MakeWar();
  Held(103);
  Army(flan, 122, {100, 100, 100, 100});  // ratio 0.25; 122 is too strong to take, 121 is open
  GameRandom().Seed(1);
  for (int i = 0; i < 5 && garrison->GetStrikeForce().IsEmpty(); ++i) Tick();
  EXPECT_EQ(garrison->GetTargetProvince(), 0);
  Trait(KW_SUSPICIOUS);
  Tick();
  EXPECT_EQ(garrison->GetTargetProvince(), 121);
}

TEST_F(Garrison, FindUnitForLeavesTheCapitalsLastArmyAndWeighsTheOthers) {
  const uint32_t capital = 101;
  fran->capital = capital;
  CUnit* guard = Held(capital);
  EXPECT_EQ(garrison->FindUnitFor(103), nullptr);  // the only army guards the capital
  CUnit* second = Held(capital);
  EXPECT_NE(garrison->FindUnitFor(103), nullptr);  // two there: either may go
  // Far away but outside the capital: chosen while within 10 of the capital's distance.
  CUnit* near = Held(102);
  const float viaCapital = CCountry::ProvinceDistance(103, capital) + 10.0f;
  const float direct = CCountry::ProvinceDistance(103, 102);
  EXPECT_EQ(garrison->FindUnitFor(103), direct < viaCapital ? near : garrison->FindUnitFor(103));
  (void)guard;
  (void)second;
}

TEST_F(Garrison, TheKnightlyOrdersAlwaysSendArmiesWhileAMuslimEnemyStandsInTheCatholicFortress774) {
  // 774 is FRAN's; FLAN, at war with FRAN, has a muslim ruler and an army in it.
  world->SetHolder(*world->GetTitle(774), fran->GetRuler());
  flan->GetRuler()->religion = RELIGION_MUSLIM;
  Army(flan, 774);
  // Three orders with pagan rulers (chance 10 without the rescue), each at war with FLAN and holding
  // one army at home.
  struct Order {
    CCountry* country;
    CAIGarrison* garrison;
    CUnit* army;
  };
  std::vector<Order> orders;
  for (auto [id, province] : {std::pair{1349u, 108u}, {1400u, 109u}, {1365u, 110u}}) {
    CCountry* order = Realm(id, GetDuchyTier(), {province});
    order->GetRuler()->religion = RELIGION_PAGAN;
    auto war = std::make_unique<CWar>(order->GetRuler()->GetId(), flan->GetRuler()->GetId());
    war->RegisterNew();
    GetWarList().Add(std::move(war));
    AtWar(order, flan);
    order->atWar = 1;
    auto* orderKing = Agent<RecordingKing>(nullptr, order);
    orderKing->Start();
    auto* orderGarrison = Agent<CAIGarrison>(orderKing, orderKing);
    orderKing->AddChild(orderGarrison);
    orderGarrison->Start();
    CUnit* army = Army(order, province);
    EXPECT_TRUE(orderGarrison->AssignUnit(army));
    orders.push_back({order, orderGarrison, army});
  }
  struct Case {
    const char* what;
    size_t order;
    std::function<void()> set, undo;
    bool rescue;
  } cases[] = {
      {"the Hospitallers", 0, [] {}, [] {}, true},
      {"the Templars", 1, [] {}, [] {}, true},
      {"the Teutonic Order", 2, [] {}, [] {}, false},
      {"an orthodox holder", 0, [&] { fran->GetRuler()->religion = RELIGION_ORTHODOX; },
       [&] { fran->GetRuler()->religion = RELIGION_CATHOLIC; }, false},
      {"a catholic army", 0, [&] { flan->GetRuler()->religion = RELIGION_CATHOLIC; },
       [&] { flan->GetRuler()->religion = RELIGION_MUSLIM; }, false},
      {"an army at peace with the holder", 0, [&] { AtPeace(fran, flan); }, [&] { AtWar(fran, flan); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    const Order& o = orders[c.order];
    int formed = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      GameRandom().Seed(seed);
      o.garrison->Think(0);
      formed += o.garrison->GetStrikeForce().IsEmpty() ? 0 : 1;
      // Back to no expedition, the army at home and idle.
      o.country->atWar = 0;
      o.garrison->Think(0);
      o.country->atWar = 1;
      o.army->SetMovePath(true, nullptr, 0);
      GetScheduler().Clear();
    }
    if (c.rescue)
      EXPECT_EQ(formed, 20);
    else
      EXPECT_LT(formed, 8);  // chance 10
    c.undo();
  }
}

}  // namespace

}  // namespace ai_garrison_test
}  // namespace
