/*
 * Drives land battles from creation to deletion and checks their phases, sides, losses, messages
 * and network traffic. A test builds units, hands them to Battle, which leaves the first battle
 * day queued, and then steps the calendar with NextDay until a side gives up or retreats. What the
 * tests share is global: the scheduler's queue, the random generator and the combat and event
 * hooks, so tests that fight several battles clear the queue and delete each combat before the
 * next. The network tests run a host first, then switch to a client and replay what the host sent.
 * Seeded battles rest on the random draws coming in the same order each time.
 */
#include "military/combat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle_world.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "military/land_combat.h"
#include "support/fake_network.h"
#include "support/script_files.h"

namespace {
namespace combat_test {

namespace {

// Fixture that keeps a copy of the end flags of each battle handed to the recordResult hook. The
// flags are copied when the hook runs, so a test can still read them after the combat itself has
// been deleted. A test that installs its own recordResult replaces this one, and results then
// stays empty.
class Combats : public BattleWorld {
protected:
  // What the battle results' slot saw of each ended battle.
  struct Result {
    bool attackersGaveUp;
    bool defendersGaveUp;
    bool decisive;
  };
  Combats() {
    // The lambda holds a pointer to this fixture, so the hook must not be called once the fixture
    // is gone.
    CombatHooks().recordResult = [this](CCombat& c) {
      results.push_back({c.GetAttackers().HasGivenUp(), c.GetDefenders().HasGivenUp(), c.IsDecisive()});
    };
  }
  std::vector<Result> results;
};

}  // namespace

TEST_F(Combats, ANewLandCombatIsNamedAndRegisteredUnderItsHandle) {
  CCombat* combat = NewCombat();
  ASSERT_NE(combat, nullptr);
  const std::string number = std::to_string(combat->GetId().id);
  EXPECT_EQ(combat->GetName(), "Combat " + number + " in Prov495");
  EXPECT_EQ(combat->GetKind(), 1u);
  EXPECT_EQ(combat->GetStartDate(), today);
  EXPECT_TRUE(combat->GetAttackers().IsAttacker());
  EXPECT_FALSE(combat->GetDefenders().IsAttacker());
  for (CCombatSide* side : {&combat->GetAttackers(), &combat->GetDefenders()}) {
    EXPECT_EQ(side->CountUnits(), 0);
    EXPECT_TRUE(side->GetCountries().IsEmpty());
    EXPECT_FALSE(side->IsRetreating());
    EXPECT_FALSE(side->HasGivenUp());
  }
  // Starting the battle changes the name's first word from "Combat" to "Landcombat", while the
  // number stays that of the handle.
  Start(combat);
  EXPECT_EQ(combat->GetName(), "Landcombat " + number + " in Prov495");
  // The handle is copied before Delete because the pointer can't be read afterwards; looking the
  // copy up is how the test sees that the registration went too.
  const CObjectId id = combat->GetId();
  Delete(combat);
  EXPECT_EQ(CCombat::Find(id), nullptr);
  EXPECT_FALSE(GetProvince(495)->HasCombat());
}

TEST_F(Combats, PhasesTurnEveryFiveBattleDaysAndNothingFiresBeforeTheAdvance) {
  CUnit* a = Unit(byza, TroopHeavyInfantry, 5000);
  CUnit* d = Unit(selj, TroopHeavyInfantry, 5000);
  CCombat* combat = Battle({a}, {d});

  // The next battle day is due tomorrow, here only, carrying the land combat's kind.
  ASSERT_EQ(GetScheduler().TotalCount(), 1u);
  const CQZEvent& phase = *GetScheduler().PeekNext();
  EXPECT_EQ(phase.GetType(), uint32_t(_CQZEVT_COMBAT_PHASE_));
  EXPECT_EQ(phase.sendFlag, 0);
  CDate tomorrow = today;
  tomorrow.AddDays(1);
  EXPECT_EQ(CDate(phase.GetHeader().dueDate), tomorrow);
  EXPECT_EQ(static_cast<const CCombatEvent&>(phase).GetData().kind, 1u);

  // The generator's state is a stricter check than the loss totals: a draw whose result was thrown
  // away would leave the losses at zero but still shift the rest of a seeded battle.
  const uint32_t before = GameRandom().State();
  for (int day = 1; day <= 4; ++day) {
    NextDay();
    EXPECT_EQ(combat->GetPhase(), uint32_t(PhaseManeuver));
    EXPECT_EQ(combat->GetPhaseCounter(), day);
  }
  EXPECT_EQ(GameRandom().State(), before);
  EXPECT_EQ(combat->GetLosses(true).Total() + combat->GetLosses(false).Total(), 0);

  // One entry for each fifth day, found with day / 5 - 1: day 5 gives index 0, the advance, day 20
  // gives index 3, the flank phase, and day 25 gives index 4, back in the skirmish.
  const uint32_t expected[] = {PhaseAdvance, PhaseSkirmish, PhaseFront, PhaseFlank, PhaseSkirmish};
  for (int day = 5; day <= 25; ++day) {
    NextDay();
    // Fatal on purpose: once a battle is over its phase no longer turns, and the checks on the
    // later days would fail for the wrong reason. Both armies have 5000 men so that the battle
    // lasts through day 25.
    ASSERT_FALSE(combat->IsOver()) << day;
    if (day % 5 == 0) {
      EXPECT_EQ(combat->GetPhase(), expected[day / 5 - 1]) << day;
    }
  }
  // Heavy infantry fights only once the lines meet.
  EXPECT_GT(combat->GetLosses(false).Get(TroopHeavyInfantry), 0);
}

TEST_F(Combats, AUnitJoinsTheSideItsEnemiesAreNotOn) {
  CCountry* third = Make<BattleCountry>(1208);
  struct Case {
    const char* name;
    bool hostileToAttackers;
    bool hostileToDefenders;
    int side;  // 1 attackers, 0 defenders, -1 none
  };
  const Case cases[] = {
      {"the defenders' enemy", false, true, 1},
      {"the attackers' enemy", true, false, 0},
      {"everybody's enemy", true, true, -1},
      {"nobody's enemy", false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // War is written into both countries' records, 1271 being BYZA and 1395 SELJ, so the answer is
    // the same whichever of the two is asked. Both pairs are set again for each case, which wipes
    // what the case before left behind.
    third->atWarWith[1271] = byza->atWarWith[1208] = c.hostileToAttackers;
    third->atWarWith[1395] = selj->atWarWith[1208] = c.hostileToDefenders;
    CUnit* a = Unit(byza, TroopPikemen, 100);
    CUnit* d = Unit(selj, TroopPikemen, 100);
    CUnit* u = Unit(third, TroopPikemen, 100);
    CCombat* combat = Battle({a}, {d});
    EXPECT_EQ(combat->TryJoin(u), c.side >= 0);
    EXPECT_EQ(combat->GetAttackers().HasUnit(u), c.side == 1);
    EXPECT_EQ(combat->GetDefenders().HasUnit(u), c.side == 0);
    // A unit already fighting is never offered again.
    EXPECT_FALSE(combat->TryJoin(a));
    EXPECT_FALSE(combat->TryJoin(d));
    // The next case fights in the same province, so this battle has to go completely: the queued
    // battle day is dropped, the end is executed at once rather than queued, and then the combat
    // is deleted.
    GetScheduler().Clear();
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, combat->GetId(), 1, combat->GetId(), today));
    Delete(combat);
  }
}

TEST_F(Combats, TheLastDefenderLeavingBetweenBattleDaysEndsItForTheAttackers) {
  CUnit* a = Unit(byza, TroopPikemen, 500);
  CUnit* d1 = Unit(selj, TroopPikemen, 500);
  CUnit* d2 = Unit(selj, TroopPikemen, 500);
  // The attackers were marching on to 496 when the battle stopped them.
  a->SetLocation(495);
  // The path is applied before the battle starts, because joining the battle is what turns the
  // march to 496 into the interrupted province checked below.
  a->ApplyMovePath(true, {496});
  std::vector<CUnit*> resumed;
  CombatHooks().resumeUnitMove = [&](CUnit* u) { resumed.push_back(u); };
  CCombat* combat = Battle({a}, {d1, d2});
  EXPECT_EQ(a->GetInterruptedProvince(), 496u);
  EXPECT_EQ(combat->GetDefenders().GetDivisionsJoined(), 2);
  NextDay();
  // One of two defenders leaves and the battle goes on; removing the second one below ends it
  // inside the call, without waiting for the next battle day.
  RemoveUnitFromCombat(combat, d1, false);
  EXPECT_FALSE(combat->IsEnded());
  EXPECT_FALSE(d1->IsInCombat());
  NextDay();
  RemoveUnitFromCombat(combat, d2, false);
  EXPECT_TRUE(combat->IsEnded());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].attackersGaveUp);
  EXPECT_TRUE(results[0].defendersGaveUp);
  EXPECT_FALSE(results[0].decisive);
  EXPECT_FALSE(a->IsInCombat());
  EXPECT_EQ(resumed, std::vector<CUnit*>{a}) << "only the winners march on";
  // The second end goes to the combat receiver, which deletes the combat through its province.
  std::vector<uint32_t> received;
  // This receiver notes the type and deletes nothing, so the combat is still there for the late
  // battle day executed below.
  EventHooks().combatReceiver = [&](CQZEvent& e) {
    received.push_back(e.GetType());
    return 0;
  };
  GetScheduler().Drain();
  EXPECT_EQ(received, std::vector<uint32_t>{uint32_t(_CQZEVT_COMBAT_ENDED_)});
  // A battle day still queued for an ended combat does nothing.
  const uint32_t state = GameRandom().State();
  ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_PHASE_, combat->GetId(), 1, combat->GetId(), today));
  // Two days were fought before the last defender left, and the late event must not make them
  // three.
  EXPECT_EQ(combat->GetPhaseCounter(), 2);
  EXPECT_EQ(GameRandom().State(), state);
}

TEST_F(Combats, BothSidesGivingUpOnOneDayIsADraw) {
  // Divisions without men die at the end of the first battle day, on both sides.
  CUnit* a = Unit(byza);
  // An empty composition gives a division with no men, so both units are lost without a shot and
  // both sides are found to have given up on the same day.
  Division(a, CMilitaryComposition());
  CUnit* d = Unit(selj);
  Division(d, CMilitaryComposition());
  CCombat* combat = Battle({a}, {d});
  NextDay();
  EXPECT_TRUE(combat->IsEnded());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].attackersGaveUp);
  EXPECT_TRUE(results[0].defendersGaveUp);
  EXPECT_FALSE(results[0].decisive);
  EXPECT_EQ(byza->deletedUnits, std::vector<CObjectId>{a->GetId()});
  EXPECT_EQ(selj->deletedUnits, std::vector<CObjectId>{d->GetId()});
  // No victory: neither side's country list was rebuilt from the units it had left.
  EXPECT_EQ(combat->GetAttackers().GetCountries().Count(), 1u);
  EXPECT_EQ(combat->GetDefenders().GetCountries().Count(), 1u);
}

TEST_F(Combats, ASideThatNeverHadAUnitEndsTheBattleOnItsFirstDay) {
  CUnit* a = Unit(byza, TroopArchers, 500);
  // The empty side doesn't end the battle when it starts; that is noticed on the first battle day,
  // before a random number is drawn.
  CCombat* combat = Battle({a}, {});
  EXPECT_FALSE(combat->IsEnded());
  const uint32_t state = GameRandom().State();
  NextDay();
  EXPECT_TRUE(combat->IsEnded());
  EXPECT_EQ(GameRandom().State(), state);
  ASSERT_EQ(results.size(), 1u);
  // A side gives up by losing the units it had. The defenders never had one, so the battle ends
  // with neither flag set, and results alone can't tell who was left standing.
  EXPECT_FALSE(results[0].attackersGaveUp);
  EXPECT_FALSE(results[0].defendersGaveUp);
}

TEST_F(Combats, TextsOfThePanel) {
  CCombat* combat = NewCombat();
  EXPECT_EQ(combat->GetBattleName(),
            std::string(TextDatabase().GetText("BATTLE_OF")) + " " + GetProvince(495)->GetName());
  EXPECT_STREQ(combat->GetPhaseName(), TextDatabase().GetText("PHASE_MANEUVER"));
  // A finished battle has no phase text: the panel gets an empty string, not a null pointer.
  combat->SetPhase(PhaseOver, 0);
  EXPECT_STREQ(combat->GetPhaseName(), "");
  EXPECT_TRUE(combat->IsOver());
}

TEST_F(Combats, AClientsCopyFollowsTheHostsEventsAndFightsNoBattleDay) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  CUnit* a = Unit(byza, TroopPikemen, 500);
  CUnit* d1 = Unit(selj, TroopPikemen, 500);
  CUnit* d2 = Unit(selj, TroopPikemen, 500);

  // The host makes and ends the battle; every change goes out as it runs.
  FakeNetwork::Use(host);
  CCombat* combat = Battle({a}, {d1, d2});
  const CObjectId id = combat->GetId();
  GetScheduler().FlushNetworkOut();

  // A battle day sent by a client is dropped by the host.
  FakeNetwork::Use(client);
  // SendEventOnly puts the event on the wire without running it at the client, so a phase counter
  // above zero below could come from the host alone.
  SendEventOnly(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_PHASE_, id, 1, id, today));
  GetScheduler().FlushNetworkOut();
  FakeNetwork::Use(host);
  ReceiveEventMessages(host);
  RunEvent(GetScheduler().PopDue());
  EXPECT_EQ(combat->GetPhaseCounter(), 0);

  RemoveUnitFromCombat(combat, d1, false);
  RemoveUnitFromCombat(combat, d2, false);
  ASSERT_TRUE(combat->IsEnded());
  GetScheduler().FlushNetworkOut();
  // Copied while the host's combat is still there; the client's events are compared with these
  // bytes further down.
  const std::vector<std::vector<uint8_t>> wire = host.sent;
  const std::vector<uint32_t> types = {
      _CQZEVT_COMBAT_CREATE_,  _CQZEVT_COMBAT_ADD_UNIT_,    _CQZEVT_COMBAT_ADD_UNIT_,    _CQZEVT_COMBAT_ADD_UNIT_,
      _CQZEVT_COMBAT_STARTED_, _CQZEVT_COMBAT_REMOVE_UNIT_, _CQZEVT_COMBAT_REMOVE_UNIT_, _CQZEVT_COMBAT_ENDED_};
  ASSERT_EQ(wire.size(), types.size());
  // The host's battle has already been recorded by now, so the client is checked against this
  // count and not against zero.
  const size_t recorded = results.size();
  GetScheduler().Clear();
  // The host's combat is removed before the client starts, so that what Find returns under the
  // same handle in the loop is the copy the client built.
  GetProvince(495)->EndCombat(id);

  // The client builds its own copy from them, byte for byte, and never schedules a battle day.
  FakeNetwork::Use(client);
  ReceiveEventMessages(client);
  // The events are run one at a time so that the copy can be looked at between them; i is the
  // position in types, so 4 is the start, 6 the second removal and 7 the end.
  for (size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<CQZEvent> event = GetScheduler().PopDue();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), types[i]);
    // The message carries four bytes ahead of the payload, and the payload's first 12 bytes are
    // left out of the comparison. For a payload of 32 bytes, bytes 12 to 31 are compared with
    // bytes 16 to 35 of the message.
    EXPECT_EQ(std::vector<uint8_t>(event->GetPayload() + 12, event->GetPayload() + event->GetSize()),
              std::vector<uint8_t>(wire[i].begin() + 4 + 12, wire[i].begin() + 4 + event->GetSize()));
    RunEvent(std::move(event));
    CCombat* copy = CCombat::Find(id);
    ASSERT_NE(copy, nullptr);
    if (i == 4) {
      EXPECT_EQ(copy->GetName(), "Landcombat " + std::to_string(id.id) + " in Prov495");
      EXPECT_EQ(copy->GetAttackers().CountUnits(), 1);
      EXPECT_EQ(copy->GetDefenders().CountUnits(), 2);
    }
    // With both defenders gone the copy's side has given up, yet the battle stays open until the
    // host's own end event, the next one, is run. A client that ended it here would resolve the
    // battle by itself.
    if (i == 6) {
      EXPECT_TRUE(copy->GetDefenders().HasGivenUp());
      EXPECT_FALSE(copy->IsEnded()) << "only the host resolves";
    }
    if (i == 7) {
      EXPECT_TRUE(copy->IsEnded());
      EXPECT_EQ(copy->GetAttackers().CountUnits(), 0);
    }
  }
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  CCombat* copy = CCombat::Find(id);
  EXPECT_EQ(copy->GetPhaseCounter(), 0);
  EXPECT_EQ(results.size(), recorded) << "the client records nothing";
}

namespace {

// Two armies of the sample's size in 495, BYZA's of three divisions against SELJ's weaker two, both
// with archers, fought day by day from the seed until the battle ends (at most 60 days).
class SeededBattles : public Combats {
protected:
  // What is left of a battle once the combat is deleted. The two winner fields are read from
  // BYZA's unit whoever wins, and they start with values the test rejects, so a field that was
  // never filled in shows up as a failure.
  struct Outcome {
    std::vector<int32_t> attackerLosses;  // running totals, one a day
    std::vector<int32_t> defenderLosses;
    bool attackersGaveUp = false;
    bool defendersGaveUp = false;
    bool defendersRetreated = false;
    uint32_t winnerLocation = 0;
    bool winnerRetreating = true;
  };

  // The two provinces are linked in both directions and 744 is put under SELJ's control, so that
  // its beaten army has a neighbouring province to fall back to.
  SeededBattles() {
    GetProvince(495)->AddMovementNeighbour({744, 0, 0});
    GetProvince(744)->AddMovementNeighbour({495, 0, 0});
    GetProvince(744)->SetControllerRecord(selj);
  }

  // BYZA's army and SELJ's, both in 495.
  std::pair<CUnit*, CUnit*> Armies() {
    // BYZA's divisions have 1000, 1000 and 900 men and SELJ's 1000 and 800, so 2900 men meet 1800.
    // The seeded tests count on this gap for the defenders to be the ones who rout.
    CUnit* byzantines = Unit(byza);
    Division(byzantines, CMilitaryComposition(100, 150, 0, 300, 250, 200, 0));
    Division(byzantines, CMilitaryComposition(0, 100, 100, 300, 200, 200, 100));
    Division(byzantines, CMilitaryComposition(0, 100, 0, 200, 200, 100, 300));
    CUnit* turks = Unit(selj);
    Division(turks, CMilitaryComposition(0, 200, 300, 300, 100, 100, 0));
    Division(turks, CMilitaryComposition(0, 100, 100, 200, 100, 100, 200));
    byzantines->SetLocation(495);
    turks->SetLocation(495);
    return {byzantines, turks};
  }

  Outcome Fight(uint32_t seed) {
    auto [byzantines, turks] = Armies();
    // The seed is set after the armies are built and just before the battle, so draws made while
    // building them can't change how the battle goes.
    GameRandom().Seed(seed);
    CCombat* combat = Battle({byzantines}, {turks});
    Outcome outcome;
    // The vectors get one entry for each day fought: a battle that ends on day 20 leaves 20
    // entries, with day 1 at index 0. The limit of 60 days stops a battle that never ends from
    // hanging the test.
    for (int day = 1; day <= 60 && !combat->IsEnded(); ++day) {
      NextDay();
      outcome.attackerLosses.push_back(combat->GetLosses(true).Total());
      outcome.defenderLosses.push_back(combat->GetLosses(false).Total());
    }
    outcome.attackersGaveUp = combat->GetAttackers().HasGivenUp();
    outcome.defendersGaveUp = combat->GetDefenders().HasGivenUp();
    outcome.defendersRetreated = combat->GetDefenders().IsRetreating();
    outcome.winnerLocation = byzantines->GetLocationId();
    outcome.winnerRetreating = byzantines->IsRetreating();
    // The outcome has been copied by now. The queue is emptied before the combat is deleted, so no
    // event naming it is left for the next fight.
    GetScheduler().Clear();
    Delete(combat);
    return outcome;
  }
};

}  // namespace

TEST_F(SeededBattles, TheWeakerArmyRoutsWithinAMonthAndTheSameSeedFightsTheSameBattle) {
  const Outcome first = Fight(1066);
  // Fatal because the checks below read indexes 0 to 4, the first five days.
  ASSERT_GE(first.defenderLosses.size(), 5u);
  for (size_t day = 0; day < 4; ++day) {
    EXPECT_EQ(first.attackerLosses[day], 0);
    EXPECT_EQ(first.defenderLosses[day], 0);
  }
  EXPECT_GT(first.attackerLosses[4] + first.defenderLosses[4], 0) << "the first arrows fly on day 5";
  EXPECT_LE(first.defenderLosses.size(), 40u) << "the battle ends within about a month";
  EXPECT_TRUE(first.defendersGaveUp);
  EXPECT_TRUE(first.defendersRetreated);
  EXPECT_FALSE(first.attackersGaveUp);
  EXPECT_EQ(first.winnerLocation, 495u);
  EXPECT_FALSE(first.winnerRetreating);
  ASSERT_EQ(results.size(), 1u);

  // The first pair of armies has already taken losses, so Fight builds new ones. Comparing the
  // whole vectors checks each day's running total and the length of the battle, not just the final
  // count.
  const Outcome second = Fight(1066);
  EXPECT_EQ(second.attackerLosses, first.attackerLosses);
  EXPECT_EQ(second.defenderLosses, first.defenderLosses);
}

TEST_F(Combats, TheLocalPlayerHearsOfABattleOnItsUnits) {
  BattleCountry* rebels = Make<BattleCountry>(RebelCountryId);
  struct Message {
    int32_t type;
    uint32_t country;
    std::string province;
    std::string name;
    uint32_t target;
  };
  std::vector<Message> sent;
  // The two hooks differ by the name argument. Both write into the same list, with an empty name
  // for this one, so the size of the list shows that one message was sent and not one of each.
  CombatHooks().send1Goto = [&](int32_t type, uint32_t country, const char* text, const char* province,
                                uint32_t target) {
    EXPECT_STREQ(text, "");
    sent.push_back({type, country, province, "", target});
  };
  CombatHooks().send2Goto = [&](int32_t type, uint32_t country, const char* text, const char* province,
                                const char* name, uint32_t target) {
    EXPECT_STREQ(text, "");
    sent.push_back({type, country, province, name, target});
  };
  EventHooks().isGameRunning = [] { return true; };
  EventHooks().gameStarted = [] { return true; };
  struct Case {
    const char* name;
    uint32_t local;
    CCountry* attacker;
    CCountry* defender;
    int32_t type;  // 0: no message
    uint32_t country;
  };
  // The first, second and fifth cases are the same battle seen by different local countries. When
  // attacked, SELJ's player gets type 23 with the attacker's id 1271 and name; BYZA's own player
  // gets type 22 with 1271 and no name. A battle with rebels on either side sends nothing.
  const Case cases[] = {
      {"we are attacked", 1395, byza, selj, 23, 1271},    {"we attack", 1271, byza, selj, 22, 1271},
      {"rebels attack us", 1395, rebels, selj, 0, 0},     {"we attack rebels", 1271, byza, rebels, 0, 0},
      {"somebody else's battle", 1208, byza, selj, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    EventHooks().localCountry = [&c] { return c.local; };
    CCombat* combat = Battle({Unit(c.attacker, TroopPikemen, 100)}, {Unit(c.defender, TroopPikemen, 100)});
    if (c.type == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].type, c.type);
      EXPECT_EQ(sent[0].country, c.country);
      EXPECT_EQ(sent[0].province, GetProvince(495)->GetName());
      EXPECT_EQ(sent[0].name, c.type == 23 ? byza->GetName() : "");
      EXPECT_EQ(sent[0].target, 495u);
    }
    GetScheduler().Clear();
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, combat->GetId(), 1, combat->GetId(), today));
    Delete(combat);
  }
}

TEST_F(Combats, TheFirstSideWhoseAgentsWantOutRetreats) {
  // The agents are only handed on; nothing here looks inside them.
  alignas(8) static char attackersAgent, defendersAgent;
  struct Case {
    const char* name;
    bool attackersOut;
    bool defendersOut;
    int retreating;  // 1 attackers, 0 defenders, -1 nobody
  };
  const Case cases[] = {
      {"both", true, true, 1},
      {"the defenders", false, true, 0},
      {"nobody", false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two agents are told apart by address alone, which is why the addresses of two static
    // chars will do.
    CombatHooks().agentAsksWithdraw = [&c](CAIAgent* agent, CUnit*, CCombat*) {
      return agent == reinterpret_cast<CAIAgent*>(&attackersAgent) ? c.attackersOut : c.defendersOut;
    };
    CUnit* a = Unit(byza, TroopPikemen, 2000);
    CUnit* d = Unit(selj, TroopPikemen, 2000);
    a->SetAgent(reinterpret_cast<CAIAgent*>(&attackersAgent));
    d->SetAgent(reinterpret_cast<CAIAgent*>(&defendersAgent));
    CCombat* combat = Battle({a}, {d});
    NextDay();
    // When both agents want out, the attackers alone retreat: their wish already ends the battle,
    // so the defenders are not sent off as well.
    EXPECT_EQ(combat->GetAttackers().IsRetreating(), c.retreating == 1);
    EXPECT_EQ(combat->GetDefenders().IsRetreating(), c.retreating == 0);
    EXPECT_EQ(combat->IsEnded(), c.retreating >= 0);
    // The pointers don't lead to real agents, so they are taken off the units before any later
    // code could follow them.
    a->SetAgent(nullptr);
    d->SetAgent(nullptr);
    GetScheduler().Clear();
    // A retreat has already ended the battle in the first two cases; the case where nobody wants
    // out still needs its end event before the combat can be deleted.
    if (!combat->IsEnded())
      ExecuteEventNow(
          std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, combat->GetId(), 1, combat->GetId(), today));
    Delete(combat);
  }
}

TEST_F(Combats, ValidityAndTheCountriesOfTheSides) {
  BattleCountry* thes = Make<BattleCountry>(1208);
  CUnit* a1 = Unit(byza, TroopPikemen, 100);
  CUnit* a2 = Unit(byza, TroopPikemen, 100);
  CUnit* a3 = Unit(thes, TroopPikemen, 100);
  CUnit* d = Unit(selj, TroopPikemen, 100);
  thes->atWarWith[1395] = selj->atWarWith[1208] = 1;
  CCombat* combat = Battle({a1, a2, a3}, {d});
  EXPECT_TRUE(combat->IsValid());
  EXPECT_EQ(combat->GetAttackers().GetCountries().Count(), 2u) << "each owner once";
  // This changes the side's list and not the owner of a3, so rebuilding the lists from the units
  // brings 1208 back and drops the replacement.
  combat->ReplaceCountry(1208, 1209);
  EXPECT_FALSE(combat->GetAttackers().GetCountries().Contains(1208));
  EXPECT_TRUE(combat->GetAttackers().GetCountries().Contains(1209));
  combat->RebuildCountryLists();
  EXPECT_TRUE(combat->GetAttackers().GetCountries().Contains(1208));
  // Peace between two of them: a defender no longer hostile to every attacker.
  thes->atWarWith[1395] = selj->atWarWith[1208] = 0;
  // BYZA is still at war with SELJ, but one attacker at peace with the defender is enough to make
  // the whole battle invalid.
  EXPECT_FALSE(combat->IsValid());
  EXPECT_EQ(combat->GetAttackers().GetTotalComposition().Get(TroopPikemen), 300);
  EXPECT_FLOAT_EQ(combat->GetAttackers().GetAverageMorale(), 1.0f);
  EXPECT_FLOAT_EQ(combat->GetDefenders().GetActiveMen(), 100.0f);
}

TEST_F(SeededBattles, AClientsCopyStepsAndCountsEachBattleDayAsTheHostFightsIt) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  auto [byzantines, turks] = Armies();
  // On day 12 SELJ's commanding agent wants out: the host pulls its army out at once, after the day's
  // losses, and the battle ends.
  alignas(8) static char seljAgent;
  turks->SetAgent(reinterpret_cast<CAIAgent*>(&seljAgent));
  int32_t day = 0;
  // The hook reads day by reference, so the loop below has to count with this same variable; a
  // loop variable of its own would hide it and the agent would never ask to leave.
  CombatHooks().agentAsksWithdraw = [&day](CAIAgent*, CUnit*, CCombat*) { return day == 12; };

  FakeNetwork::Use(host);
  GameRandom().Seed(1066);
  CCombat* combat = Battle({byzantines}, {turks});
  const CObjectId id = combat->GetId();
  for (day = 1; day <= 12 && !combat->IsEnded(); ++day) {
    NextDay();
    // Flushed after each day, the last included, so the host's messages reach the client in the
    // order the days were fought.
    GetScheduler().FlushNetworkOut();
  }
  ASSERT_TRUE(combat->IsEnded());
  // The loop adds one after the battle ends on day 12, which leaves 13. An earlier end, by a rout
  // for example, would leave a smaller number.
  EXPECT_EQ(day, 13) << "ended by the retreat";
  // The phase turned to the advance on day 5 and to the skirmish on day 10, so day 12 falls inside
  // the skirmish, when losses are already being taken.
  EXPECT_EQ(combat->GetPhase(), uint32_t(PhaseSkirmish));
  EXPECT_GT(combat->GetLosses(false).Total(), 0);
  auto printed = [this](const CCombat& c) {
    // Write hands over a node that the caller owns, and the unique_ptr frees it once it has been
    // printed.
    std::unique_ptr<CSaveNode> block(c.Write());
    return PrintNode(dir, *block);
  };
  const std::string hosts = printed(*combat);
  GetScheduler().Clear();
  Delete(combat);

  // The client's copy, built from what the host sent, saves the same battle.
  FakeNetwork::Use(client);
  ReceiveEventMessages(client);
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) RunEvent(std::move(event));
  CCombat* copy = CCombat::Find(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEnded());
  EXPECT_EQ(printed(*copy), hosts);
  turks->SetAgent(nullptr);
}

namespace {

int32_t MenOf(CUnit* unit) {
  int32_t men = 0;
  for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
    men += it.GetElement()->GetStrength().Total();
  return men;
}

// Losses can wait on a division as men or as morale, and either one counts. The exact comparison
// with zero is meant: the smallest remainder is still carried over.
bool AnyPending(CUnit* unit) {
  for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CDivision& d = *it.GetElement();
    if (d.GetPendingLosses().Total() != 0 || d.GetPendingMoraleLoss() != 0.0f) return true;
  }
  return false;
}

}  // namespace

// The weaker army routs between the day's fire and the day's end: the men it lost that day fall then, in
// this battle, not in the next one it fights.
TEST_F(SeededBattles, ARoutedArmyTakesItsLastDaysLossesOutOfTheBattle) {
  auto [byzantines, turks] = Armies();
  const int32_t before = MenOf(byzantines);
  CMilitaryComposition recorded[2];  // defenders, attackers, as the result saw them
  // Replaces the fixture's hook. The losses are copied when the result is recorded, so comparing
  // them with the combat's final totals shows whether any were added afterwards.
  CombatHooks().recordResult = [&recorded](CCombat& c) {
    recorded[0] = c.GetLosses(false);
    recorded[1] = c.GetLosses(true);
  };
  GameRandom().Seed(1066);
  CCombat* combat = Battle({byzantines}, {turks});
  for (int day = 1; day <= 60 && !combat->IsEnded(); ++day) NextDay();
  ASSERT_TRUE(combat->IsEnded());
  ASSERT_TRUE(combat->GetDefenders().HasGivenUp());
  // One more day goes by after the end, so that losses still waiting on a division would have had
  // their chance to fall.
  NextDay();
  EXPECT_FALSE(AnyPending(turks)) << "the routed army carries losses into its next battle";
  EXPECT_FALSE(AnyPending(byzantines));
  // The result counts every man the battle took, the winners' last day too.
  EXPECT_EQ(before - MenOf(byzantines), combat->GetLosses(true).Total());
  // Compared type by type, since equal totals could hide men counted under the wrong troop type.
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    EXPECT_EQ(recorded[1].GetValue(type), combat->GetLosses(true).GetValue(type)) << type;
    EXPECT_EQ(recorded[0].GetValue(type), combat->GetLosses(false).GetValue(type)) << type;
  }
  GetScheduler().Clear();
  Delete(combat);
}

// A battle that ends in a rout. The other machines count the losses the host reports for the armies in
// it; the host counts the same records, so its totals are what it sent, the routed side's last day too.
TEST_F(SeededBattles, TheHostCountsABattlesLossesAsItReportsThem) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  network.Join(false);
  auto [byzantines, turks] = Armies();
  // Filled before the battle, while both armies still have all their divisions; a division
  // destroyed in the fighting can then still be matched to its side.
  std::map<uint32_t, bool> attacking;  // by division's handle
  for (auto [unit, attacker] : {std::pair{byzantines, true}, std::pair{turks, false}})
    for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
      attacking[it.GetElement()->GetId().id] = attacker;
  FakeNetwork::Use(host);
  GameRandom().Seed(1066);
  CCombat* combat = Battle({byzantines}, {turks});
  for (int day = 1; day <= 60 && !combat->IsEnded(); ++day) {
    NextDay();
    GetScheduler().FlushNetworkOut();
  }
  ASSERT_TRUE(combat->IsEnded());
  ASSERT_TRUE(combat->GetDefenders().HasGivenUp());

  // Indexed by the flag from the map: false is 0, the defenders, and true is 1, the attackers.
  CMilitaryComposition reported[2];  // defenders, attackers
  for (const std::vector<uint8_t>& bytes : host.sent) {
    CNetMessage message;
    ASSERT_TRUE(message.Attach(bytes.data(), bytes.size(), host.OwnPlayerId()));
    if (message.GetType() != _CQZEVT_DIVISION_LOSSES_) continue;
    std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
    ASSERT_NE(event, nullptr);
    // A loss event is addressed to the division, not to its unit or the combat, so the target's id
    // is the key that tells the side.
    const auto side = attacking.find(event->GetHeader().target.id);
    ASSERT_NE(side, attacking.end());
    ASSERT_GE(event->GetSize(), sizeof(CDivisionLossesPayload));
    CDivisionLossesPayload data;
    // Copied out because the payload is a plain run of bytes that need not be aligned for the
    // struct; the size check above keeps the copy inside it.
    std::memcpy(&data, event->GetPayload(), sizeof data);
    for (int32_t type = 0; type < TroopTypeCount; ++type) reported[side->second].AddToType(type, data.losses[type]);
  }
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(combat->GetLosses(true).GetValue(type), reported[1].GetValue(type));
    EXPECT_EQ(combat->GetLosses(false).GetValue(type), reported[0].GetValue(type));
  }
  // Without this the comparison above would also pass if no loss had been reported or counted at
  // all.
  EXPECT_GT(reported[0].Total(), 0);
  GetScheduler().Clear();
  Delete(combat);
}

}  // namespace combat_test
}  // namespace
