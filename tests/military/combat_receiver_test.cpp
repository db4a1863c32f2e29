// The combat receiver: battles start where hostile armies meet on land, idle armies join the battles of
// their province, ended combats are deleted and invalid ones resolved.

#include "military/combat_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "country/country_hooks.h"
#include "events/simple_event.h"
#include "events/unit_events.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "receiver_world.h"
#include "support/raw_event.h"

namespace {
namespace combat_receiver_test {

namespace {

// Adds to the receiver's world a way to move an army in by event, and ways to read what the
// receiver did: who stands on a side, and which ended battles still wait for it.
class CombatReceiver : public ReceiverWorld {
protected:
  // The unit steps into the province as a move's arrival makes it, on every machine.
  static void Enter(CUnit* unit, uint32_t province) {
    ExecuteEventNow(std::make_unique<CUnitMoveEvent>(unit->GetId(), uint16_t(province)));
  }
  // Gives the units in list order, so a comparison also checks who joined first. A node can be
  // marked deleted while it is still linked, and such nodes are passed over.
  static std::vector<CUnit*> SideUnits(CCombat* combat, bool attacker) {
    std::vector<CUnit*> list;
    const CUnitList* units = combat->GetSide(attacker).GetUnits();
    for (auto* node = units->GetHeadNode(); node; node = node->next)
      if (!node->deleted) list.push_back(node->element);
    return list;
  }
  // The COMBAT_ENDED events waiting for the receiver.
  static int EndedForReceiver() {
    // Counts stored events by their target, since other objects may be sent the same type. Ask
    // before Drain, which delivers them and takes them out of the store.
    int n = 0;
    for (CQZEvent* e : Stored(_CQZEVT_COMBAT_ENDED_)) n += e->GetHeader().target == CombatReceiverId;
    return n;
  }
};

TEST_F(CombatReceiver, AnArmyMeetingAnIdleEnemyOnLandAttacksItAndEveryOtherArmyIsOffered) {
  // Army only places a unit and starts no battle, so the enemies stand idle together in 103 until
  // the attacker enters.
  CUnit* defender = Army(flan, 103);
  CUnit* friendOfTheAttacker = Army(fran, 103);
  CUnit* bystander = Army(norm, 103);  // at peace with FLAN: fights nobody here
  CUnit* attacker = Army(fran, 102);

  Enter(attacker, 103);

  const std::vector<CCombat*> combats = Combats(103);
  ASSERT_EQ(combats.size(), 1u);
  CCombat* combat = combats[0];
  EXPECT_EQ(combat->GetKind(), 1u);
  EXPECT_EQ(combat->GetId().kind, ObjectKind::RunTimeBase);
  // The battle's handle is a new one and must not clash with that of a unit made before it.
  for (CUnit* u : {defender, friendOfTheAttacker, bystander, attacker}) EXPECT_NE(combat->GetId(), u->GetId());
  EXPECT_EQ(combat->GetStartDate(), today);
  // The order matters: the arriving army opens the battle and comes first, and its countryman, who
  // was there before, is offered a place afterwards.
  EXPECT_EQ(SideUnits(combat, true), (std::vector<CUnit*>{attacker, friendOfTheAttacker}));
  EXPECT_EQ(SideUnits(combat, false), std::vector<CUnit*>{defender});
  EXPECT_FALSE(bystander->IsInCombat());
  EXPECT_STREQ(combat->GetName(), ("Landcombat " + std::to_string(combat->GetId().id) + " in Prov103").c_str())
      << "COMBAT_STARTED ran";
  EXPECT_EQ(Stored(_CQZEVT_COMBAT_PHASE_).size(), 1u) << "the first battle day is due";
}

TEST_F(CombatReceiver, NoBattleStartsBetweenArmiesThatMayNotFightOrOnWater) {
  CUnit* fighter = Army(fran, 111);
  CUnit* foe = Army(flan, 111);
  // Set up for the last two checks, where both armies of the province are already fighting.
  Battle(111, {fighter}, {foe});
  struct Case {
    const char* what;
    uint32_t province;
    CCountry* first;
    CCountry* second;
  };
  // Each case has a province of its own, so armies left from one case cannot meet those of the
  // next. The three water cases use countries that do fight on land.
  for (const Case& c : {Case{"one country", 104, fran, fran}, Case{"not hostile", 102, fran, norm},
                        Case{"river", 1, fran, flan}, Case{"ocean", 901, fran, flan}, Case{"lake", 921, fran, flan}}) {
    SCOPED_TRACE(c.what);
    CUnit* a = Army(c.first, c.province);
    CUnit* b = Army(c.second, c.province);
    // Both armies are checked, because either could be the one to start the battle.
    GetCombatReceiver()->CheckUnitStillInCombat(a, c.province);
    GetCombatReceiver()->CheckUnitStillInCombat(b, c.province);
    EXPECT_TRUE(Combats(c.province).empty());
  }
  SCOPED_TRACE("both fighting already");
  EXPECT_FALSE(GetCombatReceiver()->StartCombatIfHostile(GetProvince(111), fighter));
  EXPECT_FALSE(GetCombatReceiver()->StartCombatIfHostile(GetProvince(111), foe));
  EXPECT_EQ(Combats(111).size(), 1u);
}

TEST_F(CombatReceiver, AnArmyJoinsTheBattleOfItsOwnCountryBeforeAnOlderOne) {
  // The Normans are at peace with Flanders in this world, so the older battle needs a war first.
  AtWar(norm, flan);
  CUnit* flemish = Army(flan, 104);
  CUnit* norman = Army(norm, 104);
  CCombat* older = Battle(104, {flemish}, {norman});
  CUnit* frank = Army(fran, 104);
  CUnit* otherFlemish = Army(flan, 104);
  CCombat* newer = Battle(104, {frank}, {otherFlemish});
  // A Frankish army could take either battle: the Normans' defenders or its own country's attackers.
  CUnit* arriving = Army(fran, 104);

  // The answer 1 means that the army joined. It goes to the newer battle although the older one
  // stands first, because its own country fights there.
  EXPECT_EQ(GetCombatReceiver()->JoinCombatInProvince(GetProvince(104), arriving), 1u);
  EXPECT_EQ(arriving->GetCombat(), newer);
  EXPECT_TRUE(arriving->IsAttacker());
  EXPECT_EQ(SideUnits(older, false), std::vector<CUnit*>{norman});

  SCOPED_TRACE("without its own country there, the oldest battle that takes it");
  // This army's country has no units in either battle, so nothing favours the newer one and the
  // first that accepts it wins.
  CUnit* vassal = Army(c107, 104);
  AtWar(c107, flan);
  EXPECT_EQ(GetCombatReceiver()->JoinCombatInProvince(GetProvince(104), vassal), 1u);
  EXPECT_EQ(vassal->GetCombat(), older);
}

TEST_F(CombatReceiver, AnArmyStillListedInABattleBehindItLeavesItBeforeFightingWhereItStands) {
  CUnit* frank = Army(fran, 102);
  CUnit* flemish = Army(flan, 102);
  CCombat* left = Battle(102, {frank}, {flemish});
  // The handle is kept because the battle is deleted in the drain below, after which the pointer
  // must not be used.
  const CObjectId leftId = left->GetId();
  CUnit* waiting = Army(flan, 103);
  // The army stands in 103 now, without its battle having heard of the move.
  GetProvince(102)->RemoveUnit(frank);
  // Setting the location by hand, with no move event, is what leaves the army listed in the battle
  // at 102.
  frank->SetLocation(103);
  GetProvince(103)->AddUnit(frank);

  // One call does both steps: the army leaves the battle at 102, which ends for lack of attackers,
  // and then attacks the enemy waiting at 103.
  GetCombatReceiver()->CheckUnitStillInCombat(frank, 103);

  EXPECT_EQ(SideUnits(left, true), std::vector<CUnit*>{}) << "the old battle lost its attacker";
  EXPECT_EQ(EndedForReceiver(), 1) << "and was decided";
  ASSERT_EQ(Combats(103).size(), 1u);
  EXPECT_EQ(frank->GetCombat(), Combats(103)[0]);
  EXPECT_EQ(SideUnits(Combats(103)[0], false), std::vector<CUnit*>{waiting});
  GetScheduler().Drain();
  EXPECT_EQ(CCombat::Find(leftId), nullptr) << "the ended battle is deleted through its province";
}

TEST_F(CombatReceiver, AnEndedBattleIsDeletedAndOnlyFitIdleArmiesLookForANewOne) {
  CUnit* frank = Army(fran, 104);
  CUnit* flemish = Army(flan, 104);
  CCombat* combat = Battle(104, {frank}, {flemish});
  const CObjectId id = combat->GetId();
  CUnit* fleeing = Army(flan, 104);
  // Three Flemish armies are made unfit for a new battle: this one retreats, the next has no men,
  // and the one already fighting retreats before the battle is resolved. Only the latecomer is
  // left to fight.
  fleeing->EnterRetreatMode(122);
  CUnit* empty = Army(flan, 104, {});
  CUnit* latecomer = Army(flan, 104);
  flemish->EnterRetreatMode(122);

  // Resolve only queues the ended event. The deletion and the search for new battles follow when
  // the scheduler is drained.
  combat->Resolve();
  EXPECT_EQ(EndedForReceiver(), 1);
  GetScheduler().Drain();

  EXPECT_EQ(CCombat::Find(id), nullptr);
  const std::vector<CCombat*> now = Combats(104);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(SideUnits(now[0], true), std::vector<CUnit*>{frank});
  EXPECT_EQ(SideUnits(now[0], false), std::vector<CUnit*>{latecomer});
  for (CUnit* idle : {flemish, fleeing, empty}) EXPECT_FALSE(idle->IsInCombat());
}

TEST_F(CombatReceiver, ABattleThatPeaceMadeInvalidIsResolvedOnce) {
  // Three armies of one country share the battle, so a recheck that goes through the country's
  // units meets the same battle three times. It must still send a single ended event.
  std::vector<CUnit*> franks = {Army(fran, 104), Army(fran, 104), Army(fran, 104)};
  CUnit* flemish = Army(flan, 104);
  CCombat* overtaken = Battle(104, {franks[0], franks[1], franks[2]}, {flemish});
  CUnit* frankAtWar = Army(fran, 112);
  CUnit* rebels = Army(rebe, 112);
  CCombat* stillOn = Battle(112, {frankAtWar}, {rebels});
  AtPeace(fran, flan);

  // Peace alone is not enough here: the recheck is called by hand and finds the battles that are
  // no longer valid. The one against the rebels is still valid and goes on.
  CountryHooks().recheckCountryUnits(*fran);

  EXPECT_EQ(EndedForReceiver(), 1);
  EXPECT_EQ(overtaken->GetAttackers().CountUnits(), 0) << "released";
  EXPECT_TRUE(frankAtWar->IsInCombat());
  GetScheduler().Drain();
  EXPECT_TRUE(Combats(104).empty()) << "deleted, and peace starts no new battle";
  EXPECT_EQ(Combats(112), std::vector<CCombat*>{stillOn});
}

TEST_F(CombatReceiver, ADissolvedRealmsArmiesLeaveTheirBattlesBeforeTheyGoWithIt) {
  FillUnitSlots();
  AtWar(fran, c107);
  const std::vector<CUnit*> franks = {Army(fran, 121), Army(fran, 121)};
  CUnit* flemishArmy = Army(flan, 121);
  // Taken before the realm ends, because the army is deleted with it and only its handle can be
  // looked up afterwards.
  const CObjectId flemish = flemishArmy->GetId();
  CUnit* ally = Army(c107, 121);
  Battle(121, {franks[0], franks[1]}, {flemishArmy, ally});
  // Flanders holds no county any more: taking his duchy ends his realm.
  for (uint32_t county : {121u, 122u}) world->SetHolder(*world->GetTitle(county), king);

  fran->DissolveInto(realm::FLAN, 0);
  // The country is gone, so the fixture's list must not keep a pointer to it.
  made.erase(std::remove(made.begin(), made.end(), flan), made.end());
  ASSERT_EQ(Countries[realm::FLAN], nullptr);
  EXPECT_EQ(FindDynamicObject(flemish), nullptr) << "deleted with its country";

  // What comes next walks the battle's sides: an army arriving, the next recheck, a battle day. Only
  // live armies may be listed there, and only their countries.
  CUnit* third = Army(fran, 122);
  Enter(third, 121);
  CountryHooks().recheckCountryUnits(*fran);
  NextDay();
  const std::vector<CUnit*> live = {franks[0], franks[1], ally, third};
  ASSERT_FALSE(Combats(121).empty()) << "the ally fights on";
  for (CCombat* combat : Combats(121))
    for (bool attacker : {true, false}) {
      for (CUnit* u : SideUnits(combat, attacker)) EXPECT_NE(std::find(live.begin(), live.end(), u), live.end());
      // Taking the army off the side is not enough: its country must also leave the side's list,
      // since that country no longer exists.
      EXPECT_FALSE(combat->GetSide(attacker).GetCountries().Contains(realm::FLAN));
    }
  for (CUnit* u : live) EXPECT_TRUE(u->IsInCombat());
}

TEST_F(CombatReceiver, AnArmyItsCountryDeletesMidBattleLeavesTheBattleFirst) {
  FillUnitSlots();
  const std::vector<CUnit*> franks = {Army(fran, 121), Army(fran, 121)};
  CUnit* flemish = Army(flan, 121);
  CCombat* battle = Battle(121, {franks[0], franks[1]}, {flemish});

  // Deletes one of two attackers, so the side is not emptied and the battle has a reason to go on.
  fran->DeleteUnit(franks[1]->GetId());
  GetScheduler().Drain();

  EXPECT_EQ(SideUnits(battle, true), std::vector<CUnit*>{franks[0]});
  // The battle day walks the sides again.
  NextDay();
  // The battle may have changed during the day, so the sides are only required to hold no one but
  // the two armies left.
  for (CCombat* combat : Combats(121))
    for (bool attacker : {true, false})
      for (CUnit* u : SideUnits(combat, attacker)) EXPECT_TRUE(u == franks[0] || u == flemish);
}

TEST_F(CombatReceiver, ItsThreeEventsAreHandledOnTheHostOnlyAndDamagedOnesChangeNothing) {
  CUnit* frank = Army(fran, 103);
  CUnit* flemish = Army(flan, 103);
  // A handle of the right kind that belongs to no object.
  const CObjectId nobody(ObjectKind::RunTimeBase, 9999);
  // Each record with a handle where its type reads one (combat 20 and unit 28; combat 24; unit 20).
  struct Case {
    uint32_t type;
    uint16_t size;
    size_t at;
    CObjectId id;
  };
  // The bad records are of two sorts: too short for their type, or long enough but with a handle
  // that finds nothing or finds an army where a battle is expected. A position of 0 means that no
  // handle is written.
  for (const Case& c : {Case{31, 20, 0, {}}, Case{31, 39, 28, frank->GetId()}, Case{31, 40, 28, nobody},
                        Case{31, 40, 20, frank->GetId()}, Case{34, 31, 0, {}}, Case{34, 40, 24, nobody},
                        Case{34, 40, 24, frank->GetId()}, Case{46, 27, 0, {}}, Case{46, 32, 20, nobody}}) {
    SCOPED_TRACE(testing::Message() << c.type << " of " << c.size << " bytes");
    RawEvent event(c.type, c.size, CombatReceiverId);
    if (c.at) event.PutId(c.at, c.id);
    // A damaged event still counts as handled, so the answer is 3 and not the 0 that a foreign
    // type gets below. Nothing is started or queued for it.
    EXPECT_EQ(GetCombatReceiver()->HandleEvent(event), 3);
    EXPECT_TRUE(Combats(103).empty());
    EXPECT_FALSE(frank->IsInCombat());
    EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  RawEvent other(_CQZEVT_UNITMOVE_ADD_DEST_, 40, CombatReceiverId);
  EXPECT_EQ(GetCombatReceiver()->HandleEvent(other), 0);

  RawEvent recheck(_CQZEVT_UNITMOVECANCEL_, 32, CombatReceiverId);
  recheck.PutId(20, frank->GetId());
  // A session that exists and is active makes this machine a client. With sessionActive emptied
  // again, the same event is acted on.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EXPECT_EQ(GetCombatReceiver()->HandleEvent(recheck), 0) << "a client decides nothing";
  EXPECT_TRUE(Combats(103).empty());
  EventHooks().sessionActive = nullptr;
  EXPECT_EQ(GetCombatReceiver()->HandleEvent(recheck), 3);
  ASSERT_EQ(Combats(103).size(), 1u) << "UNITMOVECANCEL checks the army where it stands";
  EXPECT_TRUE(frank->IsAttacker());
  EXPECT_TRUE(flemish->IsInCombat());
}

TEST_F(CombatReceiver, TheGameMakesItAndTheRouterHandsItItsFamily) {
  // The event carries no handle, so the 3 shows only that the router found the receiver. The same
  // event answers 0 once the receiver is deleted.
  EXPECT_EQ(RunEvent(std::make_unique<RawEvent>(_CQZEVT_COMBAT_ENDED_, 40, CombatReceiverId)), 3);
  GameHooks().deleteCombatReceiver();
  EXPECT_EQ(GetCombatReceiver(), nullptr);
  EXPECT_FALSE(EventHooks().combatReceiver);
  EXPECT_EQ(RunEvent(std::make_unique<RawEvent>(_CQZEVT_COMBAT_ENDED_, 40, CombatReceiverId)), 0);
  // The realm's slots do nothing while no game has the receiver.
  CUnit* frank = Army(fran, 103);
  Army(flan, 103);
  // The slot stays filled while the receiver is gone, so the call has to be harmless. The same
  // call starts the battle once the receiver has been made again.
  CountryHooks().checkUnitStillInCombat(frank);
  EXPECT_TRUE(Combats(103).empty());
  GameHooks().createCombatReceiver();
  CountryHooks().checkUnitStillInCombat(frank);
  EXPECT_EQ(Combats(103).size(), 1u);
}

}  // namespace

}  // namespace combat_receiver_test
}  // namespace
