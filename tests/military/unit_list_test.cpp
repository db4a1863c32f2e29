/*
 * Checks what a list of units works out by walking its members: sums of men, counts by owner or
 * hostility, the leading owner and commander, the written description, and the selection with its
 * march orders. The last test goes through the hooks by which the map and the realm ask about
 * units. Lists hold pointers and do not own the units, so one unit can stand in several lists at
 * once and outlives a temporary list. Member order matters wherever a result is the first match or
 * breaks a tie.
 */
#include "military/unit_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "map/map_hooks.h"
#include "unit_world.h"

namespace {
namespace unit_list_test {

namespace {

class UnitLists : public UnitWorld {
protected:
  // Members keep the order of the arguments, which the tests on ties and first matches depend on.
  CUnitList Of(std::initializer_list<CUnit*> members) {
    CUnitList list;
    for (CUnit* u : members) list.AddTail(u);
    return list;
  }
};

}  // namespace

TEST_F(UnitLists, AnEmptyListSumsNothingAndAgreesToNothingButEntry) {
  CUnitList empty;
  CUnit* someone = Army(fran, 101);
  EXPECT_EQ(empty.GetStrength().Total(), 0);
  EXPECT_EQ(empty.GetTotalMen(), 0.0f);
  EXPECT_EQ(empty.GetTotalUpkeep(), 0.0f);
  EXPECT_EQ(empty.CountDivisions(), 0);
  EXPECT_EQ(empty.CountUnits(), 0.0f);
  EXPECT_EQ(empty.CommonLocation(), nullptr);
  EXPECT_EQ(empty.CommonCombat(), nullptr);
  EXPECT_EQ(empty.GetLargestOwner(), nullptr);
  EXPECT_EQ(empty.GetBestCommander(), nullptr);
  EXPECT_FALSE(empty.AllInOneProvince());
  // With no member to object, this check passes, while AllInOneProvince, AllHostileTo and
  // AllCanFight answer false for an empty list. Callers cannot treat the All checks alike.
  EXPECT_TRUE(empty.AllMayEnter(GetProvince(121)));
  EXPECT_FALSE(empty.AllHostileTo(fran));
  EXPECT_FALSE(empty.AllCanFight(someone, nullptr));
  EXPECT_FALSE(empty.AnyHostileTo(someone));
  EXPECT_EQ(empty.Describe(fran), "");
}

TEST_F(UnitLists, TotalsAndCountsFollowOwnersAndHostility) {
  AtWar(fran, flan);
  CUnit* a = Army(fran, 101, {100.6f, 50});
  CUnit* b = Army(flan, 101, {300});
  CUnit* c = Army(norm, 105, {20});
  const CUnitList list = Of({a, b, c});
  // 100.6 counts as 100, so the sum is 100 + 50 + 300 + 20 = 470. Adding first and truncating
  // afterwards could give another total when several divisions have fractions.
  EXPECT_EQ(list.GetTotalMen(), 470.0f) << "each division's men truncated";
  EXPECT_EQ(list.GetStrength().Get(TroopMilitia), 470);
  EXPECT_EQ(list.CountUnits(), 3.0f);
  EXPECT_EQ(list.CountDivisions(), 4);
  EXPECT_EQ(list.CountDivisionsOf(fran), 2);
  EXPECT_EQ(list.CountHostileDivisions(fran), 1) << "FLAN's division";
  // Divisions are counted, not units: FRAN's single army brings two.
  EXPECT_EQ(list.CountDivisionsHostileTo(flan), 2) << "FRAN's: NORM is at peace";
  EXPECT_TRUE(list.HasUnitOf(norm));
  EXPECT_FALSE(list.HasUnitOf(c107));
  EXPECT_EQ(list.CommonLocation(), nullptr);
  EXPECT_EQ(Of({a, b}).CommonLocation(), GetProvince(101));
  EXPECT_TRUE(Of({a, b}).AllInOneProvince());
  EXPECT_TRUE(Of({b}).AllHostileTo(fran));
  EXPECT_FALSE(Of({b, c}).AllHostileTo(fran));
  EXPECT_TRUE(Of({a, c}).AnyHostileTo(b));
  EXPECT_FALSE(Of({c}).AnyHostileTo(b));
}

TEST_F(UnitLists, TheLargestOwnerNeedsAStrictlyGreaterRunningCount) {
  CUnit* a1 = Army(fran, 101, {1, 1});
  CUnit* b1 = Army(flan, 101, {1, 1, 1});
  CUnit* a2 = Army(fran, 101, {1});
  // Both owners end at 3, so the order decides. FRAN leads with 2, FLAN takes over with 3, and a2
  // lifts FRAN only to 3, which is not greater.
  EXPECT_EQ(Of({a1, b1, a2}).GetLargestOwner(), flan) << "B led with 3 before A reached 3";
  EXPECT_EQ(Of({a1, a2, b1}).GetLargestOwner(), fran) << "A (3) then B (3) is A";
  EXPECT_EQ(Of({b1, a1, a2}).GetLargestOwner(), flan);
}

TEST_F(UnitLists, CommandersByTitleWeight) {
  CUnit* ducal = Army(norm, 105);
  CUnit* royal = Army(fran, 101);
  ducal->GetDivisions().Begin().GetElement()->SetLeader(duke);
  royal->GetDivisions().Begin().GetElement()->SetLeader(king);
  // The duke's unit comes first so that the best commander and the first commander are different
  // people.
  const CUnitList list = Of({ducal, royal});
  EXPECT_EQ(list.GetBestCommander(), king);
  EXPECT_EQ(list.GetFirstCommander(), duke);
  EXPECT_EQ(list.FindUnitCommandedBy(king->GetId().id), royal);
  EXPECT_EQ(list.FindUnitCommandedBy(flanders->GetId().id), nullptr);
  AtWar(flan, fran);
  // The duke is passed over although he is first, because NORM is not at war with FLAN.
  EXPECT_EQ(list.GetFirstCommanderHostileTo(flan), king);
}

TEST_F(UnitLists, DescribeWritesOwnerHeadersOnlyForOthersUnits) {
  CUnit* a = Army(fran, 101, {100, 50});
  CUnit* b = Army(fran, 101, {7});
  a->SetName("First");
  b->SetName("Second");
  a->GetDivisions().Begin().GetElement()->SetName("Foot");
  a->GetDivisions().GetTailNode()->element->SetName("Horse");
  b->GetDivisions().Begin().GetElement()->SetName("Levy");
  // A unit's line shows the sum of its divisions, 100 + 50 = 150. Line breaks stand between lines
  // only, so the text does not end with one.
  const std::string own = "First        (150)\n- Foot (100)\n- Horse (50)\nSecond        (7)\n- Levy (7)";
  EXPECT_EQ(Of({a, b}).Describe(fran), own);

  CUnit* c = Army(flan, 101, {30});
  c->SetName("Third");
  c->GetDivisions().Begin().GetElement()->SetName("Pikes");
  const std::string france = std::string(fran->GetName()) + ":\n";
  const std::string flanders = std::string(flan->GetName()) + ":\n";
  // Units are grouped by owner in order of first appearance, so b is written before c although it
  // follows c in the list. One foreign unit is enough to give the reader's own units a header too.
  EXPECT_EQ(Of({a, c, b}).Describe(fran), france + own + "\n" + flanders + "Third        (30)\n- Pikes (30)");
  EXPECT_EQ(Of({a, b}).Describe(flan), france + own);
}

TEST_F(UnitLists, SelectionShowsPathsAndOrdersMarchesOfThoseNotRetreating) {
  // A unit can be selected only when its owner is the local player, so FRAN is made that before
  // MaySelect is asked.
  PlayerType[realm::FRAN] = Player::LocalHuman;
  CUnit* a = Army(fran, 101);
  CUnit* b = Army(fran, 104);
  CUnit* foreign = Army(flan, 121);
  EXPECT_TRUE(CUnitList::MaySelect(a));
  EXPECT_FALSE(CUnitList::MaySelect(foreign));

  CUnitList selection;
  selection.Select(a);
  selection.Select(b);
  EXPECT_TRUE(a->IsPathShown());
  EXPECT_TRUE(selection.AnyPathShown());
  selection.Deselect(b);
  EXPECT_FALSE(b->IsPathShown());
  EXPECT_EQ(selection.Count(), 1u);

  // The orders reach the movement receiver through the router, on the host at once.
  CEventRouter router;
  std::vector<std::vector<uint8_t>> orders;
  EventHooks().movementReceiver = [&](CQZEvent& e) {
    // The payload is copied because the checks run after the receiver has returned.
    orders.emplace_back(e.GetPayload(), e.GetPayload() + e.GetSize());
    return 0;
  };
  // With b back in the list there are two units when the order is given, so the single order
  // received shows that the retreating one was skipped.
  selection.AddTail(b);
  b->EnterRetreatMode(0);
  selection.AddDestination(102, CDate(5, 2, 1066), 1);
  ASSERT_EQ(orders.size(), 1u) << "the retreating unit gets no order";
  const std::vector<uint8_t>& o = orders[0];
  ASSERT_EQ(o.size(), 40u);
  uint32_t type = 0;
  CObjectId unit;
  uint16_t province = 0;
  // The fields are read at fixed offsets in the 40-byte payload, so a change to the event's layout
  // must be followed here. Copying with memcpy avoids any demand on alignment.
  std::memcpy(&type, &o[0], 4);
  std::memcpy(&unit, &o[20], 8);
  std::memcpy(&province, &o[28], 2);
  EXPECT_EQ(type, 50u);
  EXPECT_EQ(unit, a->GetId());
  EXPECT_EQ(province, 102);
  EXPECT_EQ(o[30], 1);
  EXPECT_EQ(o[36], 5);  // the day
  EXPECT_EQ(o[37], 2);  // the month

  selection.ClearSelection();
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_FALSE(a->IsPathShown());
}

TEST_F(UnitLists, MovingAllLeavesTheSourceEmpty) {
  CUnit* a = Army(fran, 101);
  CUnit* b = Army(fran, 101);
  CUnitList from = Of({a, b});
  CUnitList to = Of({b});
  from.MoveAllTo(to);
  EXPECT_TRUE(from.IsEmpty());
  // The target already held b and now holds it twice, 1 + 2 = 3: moving does not filter out
  // duplicates.
  EXPECT_EQ(to.Count(), 3u);
  // The list is already empty here, so this covers moving a list onto itself with nothing to move.
  from.MoveAllTo(from);
  EXPECT_TRUE(from.IsEmpty());
}

TEST_F(UnitLists, TheMapAndTheRealmReachTheUnitsThroughTheirSlots) {
  PlayerType[realm::FRAN] = Player::LocalHuman;
  CUnit* foreign = Army(flan, 101, {40});
  CUnit* own = Army(fran, 101, {60});
  const CProvince* paris = GetProvince(101);
  // The foreign unit arrived first, so plain appending would have left it at the head.
  EXPECT_EQ(paris->GetUnits().Begin().GetElement(), own) << "the local player's unit goes to the head";
  float hostile = 0, neutral = 0, mine = 0;
  paris->SumUnitStrength(fran, hostile, neutral, mine);
  // FLAN and FRAN are still at peace, so its 40 men count as neutral; the war is declared only
  // afterwards.
  EXPECT_EQ(neutral, 40.0f);
  EXPECT_EQ(mine, 60.0f);
  AtWar(fran, flan);
  EXPECT_TRUE(paris->HasHostileUnits(fran));
  foreign->EnterRetreatMode(0);
  EXPECT_FALSE(paris->HasHostileUnits(fran)) << "a retreating unit threatens nobody";
  // The army counted stands in 101, a neighbour of 104, and has one division.
  EXPECT_EQ(GetProvince(104)->CountHostileDivisionsAround(flan), 1);
  EXPECT_TRUE(MapHooks().mayEnter(own, GetProvince(102)));

  // An exile mark goes when the owner allows the unit where it stands: the realm asks its own list,
  // an occupation every country's.
  fran->GetUnits().AddTail(own);
  flan->GetUnits().AddTail(foreign);
  own->SetExiled(true);
  foreign->SetExiled(true);
  CountryHooks().updateUnitFlags(*fran);
  EXPECT_FALSE(own->IsExiled());
  EXPECT_TRUE(foreign->IsExiled());
  MapHooks().refreshUnitFlags();
  // FLAN is at war with the owner of 101, so its unit is allowed to stand there and loses the
  // mark.
  EXPECT_FALSE(foreign->IsExiled());
  EXPECT_TRUE(foreign->IsRetreating()) << "a retreating unit keeps its retreat";
  // The units were put into the countries' lists by hand, so they are taken out again before the
  // test ends.
  fran->GetUnits().RemoveAll();
  flan->GetUnits().RemoveAll();
}

}  // namespace unit_list_test
}  // namespace
