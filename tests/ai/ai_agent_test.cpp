/*
 * Checks how an agent dies, what it gives up and how it commands units, using real agents, armies
 * and provinces in a small shared world. Cancel and Kill leave KILL events waiting, and the
 * objects live on until GetScheduler().Drain() serves them. Hence the usual order here: act, look
 * at the waiting kills and the still readable agent, drain, then ask Alive with a handle saved
 * beforehand. March orders also take effect at the drain, while taking, offering and merging units
 * can be checked at once. A King that records what it is offered stands at the top of most agent
 * trees.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "ai/ai_agent.h"
#include "ai/ai_world.h"
#include "events/event_hooks.h"
#include "map/path_search.h"
#include "map/province.h"
#include "military/unit.h"

namespace {
namespace ai_agent_test {

namespace {

class AIAgentTest : public AIWorld {
protected:
  AIAgentTest() {
    // The King has no parent and is started here, because a King that is not started is offered
    // neither units nor pools when an agent under it is killed.
    king = Agent<RecordingKing>(nullptr, fran);
    king->Start();
  }

  // The handles the KILL events waiting in the queue name, in order.
  static std::vector<CObjectId> Kills() {
    // Reads the waiting events without taking them out, so a later Drain still serves them. The
    // handle is copied byte by byte from offset 20 of the payload and must match the header's
    // target.
    std::vector<CObjectId> named;
    for (CQZEvent* kill : Waiting(_CQZEVT_KILL_)) {
      CObjectId id;
      std::memcpy(&id, kill->GetPayload() + 20, sizeof id);
      EXPECT_EQ(kill->GetHeader().target, id);
      named.push_back(id);
    }
    return named;
  }
  static std::vector<CUnit*> Listed(const CUnitList& list) {
    std::vector<CUnit*> units;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) units.push_back(it.GetElement());
    return units;
  }
  // Merge commands that reached the unit-request receiver: {kept, merged}.
  void RecordMerges() { RecordMergesInto(merges); }

  RecordingKing* king = nullptr;
  std::vector<std::pair<CObjectId, CObjectId>> merges;
};

TEST_F(AIAgentTest, CancelKillsTheAgentItselfWithoutParentAndThroughItsParentOtherwise) {
  auto* top = Agent<CommandingAgent>(nullptr, king);
  auto* started = Agent<CommandingAgent>(top, king);
  auto* idle = Agent<CommandingAgent>(top, king);
  top->AddChild(started);
  top->AddChild(idle);
  top->Start();
  started->Start();
  // The handles are saved now because the pointers dangle once the drain has destroyed the agents,
  // while a handle can still be passed to Alive.
  const CObjectId topId = top->GetId(), startedId = started->GetId(), idleId = idle->GetId();

  // With a parent: the parent removes and kills the child, and lives on.
  auto* leaf = Agent<CommandingAgent>(started, king);
  started->AddChild(leaf);
  leaf->Start();
  // The canceled leaf is off its parent's list at once but is destroyed only by the drain, so its
  // flag and handle may still be read in between.
  leaf->Cancel();
  EXPECT_TRUE(leaf->IsCanceled());
  EXPECT_TRUE(started->GetChildren().IsEmpty());
  EXPECT_EQ(Kills(), std::vector<CObjectId>{leaf->GetId()});
  GetScheduler().Drain();
  EXPECT_TRUE(Alive(startedId));

  // Without one: the started child cancels, the idle one is killed directly, then the agent itself.
  top->Cancel();
  EXPECT_TRUE(started->IsCanceled());
  EXPECT_FALSE(idle->IsCanceled());
  EXPECT_FALSE(top->IsStarted());
  // The order matters: the children come first, in the order they were added, and the agent itself
  // last.
  EXPECT_EQ(Kills(), (std::vector<CObjectId>{startedId, idleId, topId}));
  // Counted after Cancel and before the drain, so the difference of 3 is exactly the top agent and
  // its two children; the leaf went in the earlier drain.
  const int32_t live = CAIAgent::GetLiveCount();
  GetScheduler().Drain();
  for (const CObjectId& id : {topId, startedId, idleId}) EXPECT_FALSE(Alive(id));
  EXPECT_EQ(CAIAgent::GetLiveCount(), live - 3);
}

TEST_F(AIAgentTest, ThePlainAgentCancelsItsChildrenWhenItsCountryIsNamed) {
  auto* plain = Agent<CAIPlainAgent>(king, king);
  plain->Start();
  std::vector<CAIAgent*> children;
  for (int i = 0; i < 2; ++i) {
    children.push_back(Agent<CommandingAgent>(plain, king));
    plain->AddChild(children.back());
    children.back()->Start();
  }
  EXPECT_STREQ(plain->GetName(), "Agent");
  // The King's country is fran. Replanning with fran named cancels nothing, and neither does a
  // cancel naming flan and norm. The last call names fran in second place and takes effect, so
  // either argument can match.
  plain->ReplanForCountries(fran, flan);
  plain->CancelForCountries(flan, norm);
  EXPECT_EQ(plain->GetChildren().Count(), 2u);
  plain->CancelForCountries(flan, fran);
  EXPECT_TRUE(plain->GetChildren().IsEmpty());
  // No drain has run yet, so the canceled children still exist and these pointers are valid. The
  // plain agent cancels its children but stays started itself.
  for (CAIAgent* child : children) EXPECT_TRUE(child->IsCanceled());
  EXPECT_TRUE(plain->IsStarted());
}

TEST_F(AIAgentTest, KillReturnsPoolsAndOffersUnitsToTheKingUntilTheFirstRefusal) {
  auto* agent = Agent<CommandingAgent>(king, king);
  agent->Start();
  CUnit* a = Army(fran, 101);
  CUnit* b = Army(fran, 102);
  CUnit* c = Army(fran, 103);
  CUnit* gone = Army(fran, 104);
  for (CUnit* u : {c, b, gone, a}) agent->TakeUnit(u);  // each to the head: a, gone, b, c
  // A unit marked deleted sits between a and b, so the offering has to step over it without
  // stopping. From the head: a is accepted, gone is skipped, b is refused, and c is never offered.
  gone->MarkDeleted();
  // Attaching makes the agent a watcher of c, which is separate from commanding it. Kill must undo
  // the watching even for a unit that was never offered.
  agent->AttachUnit(c);
  agent->pools[0] = 1.5f;
  agent->pools[3] = 2.0f;
  king->refuses = {b};

  agent->Kill();
  // A refused unit still counts as offered, so b appears here, while the King's list and the
  // agent's released list hold a alone.
  EXPECT_EQ(king->offered, (std::vector<CUnit*>{a, b}));
  EXPECT_EQ(a->GetAgent(), king);
  EXPECT_EQ(Listed(king->units), std::vector<CUnit*>{a});
  EXPECT_EQ(agent->released, std::vector<CUnit*>{a});
  // What the agent still commands is the King's now, though not on its list.
  EXPECT_EQ(c->GetAgent(), king);
  EXPECT_EQ(b->GetAgent(), king);
  // Pools 0 and 3 arrive with their amounts; the pools left untouched produce no entry.
  EXPECT_EQ(king->added, (std::vector<RecordingKing::Added>{{0, 1.5f}, {3, 2.0f}}));
  EXPECT_TRUE(c->GetWatchers().empty());
  EXPECT_EQ(Kills(), std::vector<CObjectId>{agent->GetId()});
}

TEST_F(AIAgentTest, KillUnderAnUnstartedKingStillDetachesAndTheDeletedAgentLeavesNoPointer) {
  // With the King inactive, Kill skips the handover of units and pools, yet it must still detach
  // the watched units and queue its own KILL.
  king->Deactivate();
  auto* agent = Agent<CommandingAgent>(king, king);
  agent->Start();
  CUnit* a = Army(fran, 101);
  agent->TakeUnit(a);
  agent->AttachUnit(a);
  agent->pools[0] = 3.0f;
  const CObjectId id = agent->GetId();

  agent->Kill();
  EXPECT_TRUE(king->offered.empty());
  EXPECT_TRUE(king->added.empty());
  EXPECT_TRUE(a->GetWatchers().empty());
  EXPECT_EQ(Kills(), std::vector<CObjectId>{id});
  GetScheduler().Drain();
  EXPECT_FALSE(Alive(id));
  // The unit outlives its commander, so its agent pointer has to be null once the drain has
  // destroyed the agent.
  EXPECT_EQ(a->GetAgent(), nullptr);
}

TEST_F(AIAgentTest, ADestroyedAgentIsNamedByNoListProvinceOrUnitAndTakesItsChildrenAlong) {
  auto* agent = Agent<CommandingAgent>(king, king);
  auto* child = Agent<CommandingAgent>(agent, king);
  agent->AddChild(child);
  const CObjectId childId = child->GetId();
  CUnit* own = Army(fran, 101);
  CUnit* foreign = Army(flan, 121);
  agent->TakeUnit(own);
  agent->Start();
  agent->AttachUnit(own);
  // An agent may watch a unit of another country that it does not command, and that link has to be
  // cut as well.
  agent->AttachUnit(foreign);
  GetProvince(101)->SetAIAgent(agent);
  GetProvince(102)->SetAIFront(agent);
  agent->RegisterInList(4, false);
  // Registered twice in list 4 on purpose: clearing just the first entry found would leave a
  // dangling pointer behind.
  agent->RegisterInList(4, false);
  agent->RegisterInList(14, true);

  // Deleted directly, without Kill or a drain, so the destructor alone must clear all these links
  // and take the child along.
  delete agent;
  EXPECT_FALSE(Alive(childId));
  EXPECT_EQ(own->GetAgent(), nullptr);
  EXPECT_TRUE(own->GetWatchers().empty());
  EXPECT_TRUE(foreign->GetWatchers().empty());
  EXPECT_EQ(GetProvince(101)->GetAIAgent(), nullptr);
  EXPECT_EQ(GetProvince(102)->GetAIFront(), nullptr);
  // The loop accepts an emptied list as well as one whose nodes remain with null elements; what it
  // rules out is an entry still naming the agent.
  for (int32_t list : {4, 14})
    for (auto it = AIAgentList(list).Begin(); !it.IsEnd(); it.PostIncrement()) EXPECT_EQ(it.GetElement(), nullptr);
}

TEST_F(AIAgentTest, AnAgentWhoseCountryWentBeforeItsKillWasServedGoesQuietly) {
  auto* gone = new CCountry;
  gone->SetId(CObjectId(ObjectKind::Country, 1200));
  Countries.Set(1200, gone);
  auto* lost = Agent<CAIKing>(nullptr, gone);
  lost->Start();
  const CObjectId id = lost->GetId();
  lost->Cancel();
  // The country is taken out of the table before it is deleted, so a lookup of 1200 during the
  // drain cannot return freed memory. The waiting KILL is then served for an agent whose country
  // no longer exists.
  Countries.Set(1200, nullptr);
  delete gone;
  GetScheduler().Drain();
  EXPECT_FALSE(Alive(id));
}

TEST_F(AIAgentTest, ADestroyedUnitLeavesTheListsOfTheAgentsWatchingIt) {
  auto* agent = Agent<CommandingAgent>(king, king);
  CUnit* a = Army(fran, 101);
  agent->AttachUnit(a);
  ASSERT_TRUE(agent->HasAttachedUnit(a));
  CUnit* other = Army(fran, 102);
  agent->AttachUnit(other);
  // The unit is taken off its country's and province's lists by hand, which leaves the watching
  // agent's list as the one under test. The second attached unit shows that nothing else is
  // dropped.
  fran->GetUnits().Remove(a);
  GetProvince(101)->RemoveUnit(a);
  delete a;
  EXPECT_EQ(Listed(agent->GetAttachedUnits()), std::vector<CUnit*>{other});
}

TEST_F(AIAgentTest, TakeUnitAnswersWhetherItTookTheUnitAndReleasesNothingOtherwise) {
  auto* holder = Agent<CommandingAgent>(king, king);
  auto* taker = Agent<CommandingAgent>(king, king);
  holder->Start();
  taker->Start();
  CUnit* a = Army(fran, 101);
  ASSERT_TRUE(holder->TakeUnit(a));
  // Taking a unit already held succeeds again but must not list it twice.
  ASSERT_TRUE(holder->TakeUnit(a));
  EXPECT_EQ(Listed(holder->units), std::vector<CUnit*>{a});  // listed once

  // A finished agent refuses units. The refusal has to come before the old holder lets go, or the
  // unit would end up without a commander.
  taker->Finish();
  EXPECT_FALSE(taker->TakeUnit(a));
  EXPECT_FALSE(CAIAgent::OfferUnit(taker, a));
  EXPECT_EQ(a->GetAgent(), holder);
  EXPECT_TRUE(holder->released.empty());

  auto* fresh = Agent<CommandingAgent>(king, king);
  EXPECT_FALSE(CAIAgent::OfferUnit(fresh, a));  // not started
  fresh->Start();
  EXPECT_TRUE(CAIAgent::OfferUnit(fresh, a));
  EXPECT_EQ(holder->released, std::vector<CUnit*>{a});
  EXPECT_EQ(a->GetAgent(), fresh);
}

TEST_F(AIAgentTest, MoveUnitAlongPathAnswersWhatBecameOfTheOrder) {
  auto* agent = Agent<CommandingAgent>(king, king);
  agent->Start();
  struct Case {
    const char* name;
    uint32_t destination;
    bool inPlay;
    int32_t dropLast;
    int32_t answer;
    // Zero stands for the first province of the way because that province is found by a search at
    // run time instead of being written down.
    uint32_t marchingTo;  // the unit's destination afterwards; 0: the first province of the way
  };
  const Case cases[] = {
      {"ordered", 102, true, 0, 0, 102},       {"one dropped", 102, true, 1, 0, 0},
      {"already there", 101, true, 0, 1, 101}, {"no way", 115, true, 0, 2, 101},
      {"not in play", 102, false, 0, 3, 101},
  };
  // Establishes the length the cases rely on: the way from 101 to 102 has two nodes. Dropping one
  // leaves the first step as destination, and dropping two leaves nothing to march.
  CLandPathSearch probe;
  ASSERT_TRUE(probe.FindPath(Army(fran, 101), GetProvince(101), GetProvince(102)));
  ASSERT_EQ(probe.Count(), 2u);
  const uint32_t firstStep = probe.GetHeadNode()->element->GetId();
  for (const Case& c : cases) {
    // An army without divisions plays the unit that is not in play. The answers are 0 for an order
    // given, 1 for nothing to march, 2 for no way and 3 for such a unit.
    CUnit* unit = c.inPlay ? Army(fran, 101) : Army(fran, 101, {});
    agent->TakeUnit(unit);
    CLandPathSearch searcher;
    EXPECT_EQ(agent->MoveUnitAlongPath(unit, GetProvince(int32_t(c.destination)), searcher, c.dropLast), c.answer)
        << c.name;
    GetScheduler().Drain();
    EXPECT_EQ(unit->GetDestination(), c.marchingTo ? c.marchingTo : firstStep) << c.name;
  }
  // Dropping the whole path halts a marching unit where it stands, still commanded, at the tail.
  CUnit* marching = Army(fran, 101);
  CUnit* other = Army(fran, 101);
  // Clears the armies left by the cases so that the final listing holds just the two taken next.
  agent->units.RemoveAll();
  agent->TakeUnit(other);
  // Taking puts a unit at the head, so marching now stands before other. Finding it last
  // afterwards shows that the halt moved it to the tail.
  agent->TakeUnit(marching);
  Order(marching, 102);
  ASSERT_TRUE(marching->IsMoving());
  CLandPathSearch searcher;
  EXPECT_EQ(agent->MoveUnitAlongPath(marching, GetProvince(102), searcher, 2), 1);
  GetScheduler().Drain();
  EXPECT_FALSE(marching->IsMoving());
  EXPECT_EQ(marching->GetLocationId(), 101u);
  EXPECT_EQ(marching->GetAgent(), agent);
  EXPECT_EQ(Listed(agent->units), (std::vector<CUnit*>{other, marching}));
}

TEST_F(AIAgentTest, TheWaryOrderKeepsOutOfHostileArmiesUnlessTheArmyIsExiled) {
  auto* agent = Agent<CommandingAgent>(king, king);
  agent->Start();
  Army(flan, 121, {100, 100});  // the one way into 122
  for (bool exiled : {false, true}) {
    CUnit* unit = Army(fran, 103);
    unit->SetExiled(exiled);
    // The hostile army in 121 leaves the wary search without a way, answered by 2, and the unit
    // keeps 103 as its destination. For an exiled army the same search passes and the order is
    // given.
    EXPECT_EQ(agent->MoveUnitToWary(unit, GetProvince(122), 0), exiled ? 0 : 2) << exiled;
    GetScheduler().Drain();
    EXPECT_EQ(unit->GetDestination(), exiled ? 122u : 103u) << exiled;
  }
  // The plain order goes through.
  EXPECT_EQ(agent->MoveUnitTo(Army(fran, 103), GetProvince(122), 0), 0);
}

TEST_F(AIAgentTest, MoveUnitToArriveByOrdersTheDestinationDatedByTheTravelDays) {
  auto* agent = Agent<CommandingAgent>(king, king);
  CUnit* unit = Army(fran, 101);
  CDate arrival = today;
  arrival.AddDays(10);
  EXPECT_EQ(agent->MoveUnitToArriveBy(unit, GetProvince(102), arrival), 0);
  GetScheduler().Drain();
  EXPECT_EQ(unit->GetDestination(), 102u);
  // The unit is already bound for 102 but still stands in 101, so an order to 101 is answered by
  // 1: the location decides, not the pending destination. The empty army again gets 3.
  EXPECT_EQ(agent->MoveUnitToArriveBy(unit, GetProvince(101), arrival), 1);
  EXPECT_EQ(agent->MoveUnitToArriveBy(Army(fran, 101, {}), GetProvince(102), arrival), 3);
}

TEST_F(AIAgentTest, MergesSkipArmiesThatAreGoingOrEmptyOnEitherSide) {
  RecordMerges();
  auto* agent = Agent<CommandingAgent>(king, king);
  agent->Start();
  auto* other = Agent<CommandingAgent>(king, king);
  other->Start();
  CUnit* keep = Army(fran, 101);
  CUnit* joins = Army(fran, 101);
  CUnit* going = Army(fran, 101);
  CUnit* empty = Army(fran, 101, {});
  CUnit* foreignAgent = Army(fran, 101);
  CUnit* elsewhere = Army(fran, 102);
  // Each army but joins fails for one reason: going is marked deleted, empty has no divisions,
  // foreignAgent obeys another agent and elsewhere stands in 102. The kept army is not merged into
  // itself.
  for (CUnit* u : {keep, joins, going, empty, elsewhere}) agent->TakeUnit(u);
  other->TakeUnit(foreignAgent);
  going->MarkDeleted();

  EXPECT_TRUE(agent->MergeIntoCommanded(keep));
  EXPECT_EQ(merges, (std::vector<std::pair<CObjectId, CObjectId>>{{keep->GetId(), joins->GetId()}}));
  EXPECT_EQ(joins->GetAgent(), nullptr);
  EXPECT_FALSE(agent->units.Contains(joins));

  // The list's own armies in the same province, whoever commands them.
  merges.clear();
  CUnitList from;
  for (CUnit* u : {keep, going, empty, foreignAgent, elsewhere}) from.AddTail(u);
  // With a list given, the commander no longer matters, so foreignAgent is merged and taken off
  // the list. The others stay listed.
  EXPECT_TRUE(agent->MergeUnitsInto(keep, &from));
  EXPECT_EQ(merges, (std::vector<std::pair<CObjectId, CObjectId>>{{keep->GetId(), foreignAgent->GetId()}}));
  EXPECT_EQ(Listed(from), (std::vector<CUnit*>{keep, going, empty, elsewhere}));

  // A kept army that is going or empty takes nothing.
  merges.clear();
  // A healthy candidate in the same province, so a refusal can only come from the army that was to
  // be kept.
  CUnit* second = Army(fran, 101);
  agent->TakeUnit(second);
  for (CUnit* bad : {going, empty}) {
    EXPECT_FALSE(agent->MergeIntoCommanded(bad));
    CUnitList list;
    list.AddTail(second);
    EXPECT_FALSE(agent->MergeUnitsInto(bad, &list));
  }
  EXPECT_TRUE(merges.empty());
}

TEST_F(AIAgentTest, HostileDivisionsCountTheEnemiesInAndAroundAProvince) {
  auto* agent = Agent<CommandingAgent>(king, king);
  Army(flan, 121, {100, 100});
  Army(flan, 103, {100});
  Army(fran, 102, {100, 100, 100});
  Army(flan, 901, {100});  // water beside the land: not counted
  EXPECT_EQ(agent->HostileDivisionsIn(GetProvince(121)), 2);
  EXPECT_EQ(agent->HostileDivisionsIn(GetProvince(102)), 0);
  // The expected 2 matches the divisions in 121 alone; adding the one standing in 103 itself would
  // give 3.
  EXPECT_EQ(agent->HostileDivisionsNear(GetProvince(103)), 2);
  EXPECT_EQ(agent->HostileDivisionsNear(GetProvince(101)), 0);
}

TEST_F(AIAgentTest, PoolsAndProvincesMoveToTheReceiver) {
  auto* giver = Agent<CAIKing>(nullptr, fran);
  auto* taker = Agent<CAIKing>(nullptr, flan);
  giver->AddPool(0, 10.0f);
  // The receiver must be started, while the giver never is and may still hand things over.
  giver->TransferPool(0, taker, 4.0f);  // the taker is not started: nothing moves
  EXPECT_EQ(giver->GetPool(0), 10.0f);
  taker->Start();
  giver->TransferPool(0, taker, 4.0f);
  giver->TransferPool(3, taker, 1.0f);
  EXPECT_EQ(giver->GetPool(0), 6.0f);
  EXPECT_EQ(taker->GetPool(0), 4.0f);
  // A transfer is not limited to what the giver has: taking 1 from an empty pool leaves -1, so the
  // sum over both sides is kept.
  EXPECT_EQ(giver->GetPool(3), -1.0f);
  EXPECT_EQ(taker->GetPool(3), 1.0f);
  giver->TransferProvince(5, taker, GetProvince(101));
  EXPECT_EQ(GetProvince(101)->GetAIAgent(), taker);
}

}  // namespace

}  // namespace ai_agent_test
}  // namespace
