#include "military/combat_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle_world.h"
#include "military/land_combat.h"

namespace {
namespace combat_side_test {

namespace {

class Sides : public BattleWorld {
protected:
  // R of the next fire step, read from a copy of the generator: the target block is drawn first.
  static int32_t NextR() {
    CRandom copy = GameRandom();
    copy.Next();
    return (copy.Next() % 100) * 8;
  }
  // Seeds the generator so that the next fire step draws an R above 0.
  static int32_t SeedForR(uint32_t seed) {
    for (;; ++seed) {
      GameRandom().Seed(seed);
      if (const int32_t r = NextR(); r > 0) return r;
    }
  }
};

}  // namespace

TEST_F(Sides, TheFireStepDrawsTargetThenStrengthThenTheOneKillChance) {
  struct Case {
    const char* name;
    int32_t attack;     // of the firing militia
    bool armourIsR;     // else the target's defence is 0
    int32_t targetMen;  // pikemen in one block
    uint32_t culture;   // of the firing division
    uint32_t targetCulture;
    float k;  // hits over armour
  };
  const Case cases[] = {
      {"K 40", 40, true, 500, 3, 3, 40.0f},
      {"K 250 kills two outright", 250, true, 500, 3, 3, 250.0f},
      {"a block of 3 hit for 7 loses 3", 700, true, 3, 3, 3, 700.0f},
      {"a knightly order against muslims", 40, true, 500, 48, 34, 50.0f},
      {"a knightly order against others", 40, true, 500, 48, 3, 40.0f},
      {"armour 0 divides by 1", 1, false, 500, 3, 3, -1.0f},
  };
  for (const Case& c : cases)
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      CombatStats() = SampleStats();
      CUnit* a = Unit(byza);
      CDivision* shooter = Division(a, Men(TroopMilitia, 100), c.culture);
      CUnit* d = Unit(selj);
      CDivision* target = Division(d, Men(TroopPikemen, c.targetMen), c.targetCulture);
      CCombat* combat = Battle({a}, {d});
      const int32_t r = SeedForR(seed * 7919u);
      CombatStats().attack.Set(TroopMilitia, c.attack);
      CombatStats().defence.Set(TroopPikemen, c.armourIsR ? r : 0);
      const float k = c.k < 0 ? float(r) : c.k;

      CRandom copy = GameRandom();
      copy.Next();
      copy.Next();
      int32_t expected = int32_t(k * 0.01f);
      if (k < 100.0f) expected = float(copy.Next() % 100) < k ? 1 : 0;
      expected = std::min(expected, c.targetMen);

      combat->GetAttackers().PrepareTroopBlocks();
      combat->GetAttackers().FireStep(combat->GetDefenders(), TroopMilitia, 1.0f);
      EXPECT_EQ(GameRandom().State(), copy.State());
      EXPECT_EQ(target->GetPendingLosses().Get(TroopPikemen), expected);
      EXPECT_EQ(combat->GetLosses(false).Total(), 0) << "counted once the division reports them";
      // The shock: twice R x the shooter's shock value x the martial of the side's commander, in hundredths.
      const CCharacter* commander = combat->GetAttackers().GetLeadingCommander();
      ASSERT_NE(commander, nullptr);
      const float shock = shooter->GetShockValue(TroopMilitia) * float(commander->GetAttributes().GetMartialFactor());
      ASSERT_GT(shock, 0.0f);
      EXPECT_FLOAT_EQ(target->GetPendingMoraleLoss(), 2.0f * (float(r) * shock * 0.01f));
      target->PostPendingLosses();
      EXPECT_EQ(combat->GetLosses(false).Get(TroopPikemen), expected);
      EXPECT_EQ(combat->GetLosses(true).Total(), 0);

      GetScheduler().Clear();
      Delete(combat);
      units.clear();
    }
}

TEST_F(Sides, BowsShootAtHalfWeightOnceTheLinesHaveMet) {
  struct Case {
    uint32_t phase;
    int32_t type;
    int32_t kills;
  };
  // K is 400 at full weight.
  const Case cases[] = {
      {PhaseAdvance, TroopArchers, 4},  {PhaseAdvance, TroopMountedArchers, 4},
      {PhaseSkirmish, TroopArchers, 4}, {PhaseSkirmish, TroopMountedArchers, 4},
      {PhaseFront, TroopArchers, 2},    {PhaseFront, TroopMountedArchers, 2},
      {PhaseFlank, TroopArchers, 2},    {PhaseFlank, TroopMountedArchers, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.type));
    CUnit* a = Unit(byza);
    Division(a, Men(c.type, 100));
    CUnit* d = Unit(selj);
    Division(d, Men(TroopPikemen, 500));
    CCombat* combat = Battle({a}, {d});
    combat->SetPhase(c.phase, 0);
    const int32_t r = SeedForR(77);
    CombatStats() = SampleStats();
    CombatStats().attack.Set(c.type, 400);
    CombatStats().defence.Set(TroopPikemen, r);
    NextDay();
    EXPECT_EQ(combat->GetPhase(), c.phase);
    EXPECT_EQ(combat->GetLosses(false).Get(TroopPikemen), c.kills);
    GetScheduler().Clear();
    Delete(combat);
    units.clear();
  }
}

TEST_F(Sides, ARoutedDivisionFiresOnTheDayItBreaksThenItsSideRetreats) {
  CUnit* a = Unit(byza);
  CDivision* archers = Division(a, Men(TroopArchers, 500));
  CUnit* d = Unit(selj, TroopPikemen, 2000);
  CCombat* combat = Battle({a}, {d});
  combat->SetPhase(PhaseAdvance, 0);
  CombatStats().attack.Set(TroopArchers, 700);
  SeedForR(11);
  // The day's losses break it between two battle days.
  archers->AddPendingMoraleLoss(1e9f);
  archers->PostPendingLosses();
  GetScheduler().Drain();
  EXPECT_FALSE(archers->HasMorale());
  EXPECT_EQ(archers->GetCombatState(), CDivision::InAction);

  NextDay();
  EXPECT_GT(combat->GetLosses(false).Get(TroopPikemen), 0) << "it still fired";
  // Routed, it kept no one fighting: the whole side retreated from the battle's province.
  EXPECT_TRUE(combat->GetAttackers().IsRetreating());
  EXPECT_EQ(combat->GetAttackers().GetRetreatProvince(), 495u);
  EXPECT_TRUE(combat->GetAttackers().HasGivenUp());
  EXPECT_FALSE(combat->GetDefenders().HasGivenUp());
  EXPECT_TRUE(combat->IsEnded());
}

TEST_F(Sides, AnEmptiedDivisionDiesABattleDayLaterAndTakesItsUnit) {
  CUnit* a = Unit(byza, TroopArchers, 500);
  CUnit* d = Unit(selj);
  CDivision* few = Division(d, Men(TroopPikemen, 3));
  const CObjectId fewId = few->GetId();
  CCombat* combat = Battle({a}, {d});
  combat->SetPhase(PhaseAdvance, 0);
  CombatStats().attack.Set(TroopArchers, 700);
  SeedForR(5);
  NextDay();
  EXPECT_EQ(combat->GetLosses(false).Get(TroopPikemen), 3);
  EXPECT_TRUE(selj->killedDivisions.empty()) << "its men were counted before the day's losses";
  EXPECT_EQ(few->GetTotalMen(), 0);
  few->SetMorale(1.0f);  // it stands, with nobody left
  NextDay();
  EXPECT_EQ(selj->killedDivisions, std::vector<CObjectId>{fewId});
  EXPECT_EQ(selj->deletedUnits, std::vector<CObjectId>{d->GetId()});
  EXPECT_TRUE(combat->IsEnded());
  EXPECT_TRUE(combat->GetDefenders().HasGivenUp());
  EXPECT_FALSE(combat->GetAttackers().HasGivenUp());
  // A side left with no division retreats from the battle's province; the winners stay.
  EXPECT_TRUE(combat->GetDefenders().IsRetreating());
  EXPECT_EQ(combat->GetDefenders().GetRetreatProvince(), combat->GetProvinceId());
  EXPECT_FALSE(combat->GetAttackers().IsRetreating());
}

// The side's commander is the one a rule last found: a unit joining, a battle day. The battle panel asks
// for him while the marshal's unit has left and the soldier leads what is left; once the side is empty
// it still names the marshal, as it does on a machine whose panel never asked.
TEST_F(Sides, AskingForTheLeadingCommanderChangesWhomTheSideKeeps) {
  CCharacter* marshal = Character(1271);
  CUnit* led = Unit(byza, TroopPikemen, 100);
  led->GetDivisions().GetHeadNode()->element->SetLeader(marshal);
  CUnit* plain = Unit(byza, TroopPikemen, 100);
  CCombat* combat = Battle({led, plain}, {Unit(selj, TroopPikemen, 100)});
  CCombatSide& side = combat->GetAttackers();
  ASSERT_EQ(side.GetLeadingCommander(), marshal);
  side.RemoveUnit(led);
  EXPECT_EQ(side.GetLeadingCommander(), soldier) << "the best of the units there";
  EXPECT_EQ(side.GetLeadingCommander(), soldier);
  side.RemoveUnit(plain);
  EXPECT_EQ(side.GetLeadingCommander(), marshal);
  EXPECT_EQ(side.GetStoredCommander(), marshal);
}

TEST_F(Sides, RemovingEveryUnitStopsAtAUnitThatStays) {
  CUnit* a = Unit(byza, TroopPikemen, 100);
  CUnit* d1 = Unit(selj, TroopPikemen, 100);
  CUnit* d2 = Unit(selj, TroopPikemen, 100);
  CCombat* combat = Battle({a}, {d1, d2});
  combat->GetDefenders().RemoveAllUnits();
  EXPECT_EQ(combat->GetDefenders().CountUnits(), 0);
  EXPECT_EQ(selj->deletedUnits, (std::vector<CObjectId>{d1->GetId(), d2->GetId()}));

  // A combat its province does not list never hears that the unit left: the walk stops.
  CLandCombat loose(nullptr, CObjectId(ObjectKind::RunTimeBase, 10));
  CUnit* stray = Unit(byza, TroopPikemen, 100);
  loose.AddUnit(stray, true);
  loose.GetAttackers().RemoveAllUnits();
  EXPECT_EQ(loose.GetAttackers().CountUnits(), 1);
  loose.End();
}

TEST_F(Sides, AWholeSideRetreatsToWhereEachUnitMayGoOrDies) {
  // 495 touches 496 (held by BYZA) and nothing else.
  GetProvince(495)->AddMovementNeighbour({496, 0, 0});
  GetProvince(496)->AddMovementNeighbour({495, 0, 0});
  GetProvince(496)->SetControllerRecord(byza);
  BattleCountry* thes = Make<BattleCountry>(1208);
  BattleCountry* rebels = Make<BattleCountry>(RebelCountryId);
  thes->atWarWith[1271] = byza->atWarWith[1208] = 1;
  std::vector<CUnitMoveAddDestPayload> moves;
  EventHooks().movementReceiver = [&](CQZEvent& e) {
    if (e.GetType() == CUnitMoveAddDestEvent::Type) {
      CUnitMoveAddDestPayload data;
      std::memcpy(&data, e.GetPayload(), sizeof data);
      moves.push_back(data);
    }
    return 0;
  };
  CUnit* attacker = Unit(selj, TroopPikemen, 500);
  CUnit* home = Unit(byza, TroopPikemen, 500);
  CUnit* cornered = Unit(thes, TroopPikemen, 500);
  CUnit* rebel = Unit(rebels, TroopPikemen, 500);
  for (CUnit* u : {attacker, home, cornered, rebel}) u->SetLocation(495);
  CCombat* combat = Battle({attacker}, {home, cornered, rebel});

  combat->GetDefenders().RequestRetreat(nullptr, 495);
  EXPECT_TRUE(combat->GetDefenders().IsRetreating());
  EXPECT_TRUE(combat->GetDefenders().HasGivenUp());
  EXPECT_EQ(combat->GetDefenders().CountUnits(), 0);
  // The battle's own province is no neighbour of itself: each unit takes its own choice.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].unit, home->GetId());
  EXPECT_EQ(moves[0].destination, 496);
  EXPECT_EQ(moves[0].replace, 1);
  EXPECT_EQ(CDate(moves[0].notBefore), CDate());
  EXPECT_TRUE(byza->deletedUnits.empty());
  EXPECT_EQ(thes->deletedUnits, std::vector<CObjectId>{cornered->GetId()});
  EXPECT_EQ(rebels->deletedUnits, std::vector<CObjectId>{rebel->GetId()});
  // The last one leaving ended the battle for the attackers.
  EXPECT_TRUE(combat->IsEnded());
  EXPECT_FALSE(combat->GetAttackers().HasGivenUp());
  EXPECT_FALSE(home->IsInCombat());
}

}  // namespace combat_side_test
}  // namespace
