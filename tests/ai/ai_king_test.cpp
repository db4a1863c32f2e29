/*
 * Follows a King from creation through Start to Cancel or deletion, with most of its work replaced
 * by hooks that write down what was asked for. The hooks append to one list of calls, and the
 * resource ticks it posts go to a second list, so a test can compare the recorded order with the
 * expected one. A King that has not started still plans its next think and keeps its pools, but
 * asks for no work; many tests turn on that difference. The hooks and the debug switch are global
 * and are put back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_king.h"
#include "ai/ai_world.h"
#include "core/logs.h"
#include "core/switches.h"
#include "events/value_event.h"
#include "map/province.h"
#include "military/unit.h"

namespace {
namespace ai_king_test {

namespace {

class AIKingTest : public AIWorld {
protected:
  AIKingTest() {
    // With these hooks in place, Start makes no fronts, garrison or Generals of its own. The
    // King's plain agent is then the one agent it creates, which the test of deletion counts on.
    CAIKingHooks& hooks = AIKingHooks();
    hooks.startFronts = [this](CAIKing&) { calls.push_back("fronts"); };
    hooks.startGarrison = [this](CAIKing&) { calls.push_back("garrison"); };
    hooks.startGenerals = [this](CAIKing&) { calls.push_back("generals"); };
    hooks.reviewFronts = [this](CAIKing&) { calls.push_back("review"); };
    hooks.recallStrandedUnits = [this](CAIKing&) { calls.push_back("recall"); };
    hooks.postTickIfRequested = [this](CAIKing&, int32_t kind) {
      calls.push_back("requested " + std::to_string(kind));
    };
    hooks.postResourceTick = [this](CAIKing&, int32_t kind) { ticks.push_back(kind); };
    hooks.tickResource = [this](CAIKing&, int32_t kind) { calls.push_back("tick " + std::to_string(kind)); };
    hooks.freeKing = [this](CAIKing&) { calls.push_back("free"); };
    // The debug log opens again in this test's folder, not in one an earlier test has removed.
    CloseLogs();
  }
  ~AIKingTest() override {
    // The hooks capture this fixture, so they have to be replaced before it is gone.
    AIKingHooks() = CAIKingHooks();
    SetDebugSwitch(false);
    CloseLogs();
  }

  // Days until the one AI tick waiting for the object; -1 when there is none or more than one.
  int32_t DaysToTick(const CAIObject* object) const {
    int32_t days = -1, found = 0;
    for (CQZEvent* tick : Waiting(_CQZEVT_AI_TICK_))
      if (tick->GetHeader().target == object->GetId()) {
        ++found;
        // Both dates are turned into day numbers, so the difference is right across the end of a
        // month or year.
        days = CDate(tick->GetHeader().dueDate).ToDayNumber() - today.ToDayNumber();
      }
    return found == 1 ? days : -1;
  }
  // A seed whose first draw leaves the remainder modulo 14.
  static uint32_t SeedDrawing(int remainder) {
    // Tries seeds in turn on a generator of its own, so the game's is not advanced. A remainder of
    // 14 or more would never be found and the loop would not end.
    for (uint32_t seed = 1;; ++seed) {
      CRandom probe;
      probe.Seed(seed);
      if (probe.Next() % 14 == remainder) return seed;
    }
  }
  // Looks at the last entry alone, so it holds just while nobody else has joined the list after
  // the object.
  static bool Listed(int32_t list, const CAIObject* object) {
    const CList<CAIObject*>& agents = AIAgentList(list);
    return agents.GetTailNode() && agents.GetTailNode()->element == object;
  }

  std::vector<std::string> calls;
  std::vector<int32_t> ticks;
};

TEST_F(AIKingTest, TheNextThinkComesInSevenToTwentyDaysAtPeaceAndAQuarterOfThatAtWar) {
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  std::set<int32_t> seen;
  // The wait is 7 plus a draw from 0 to 13, which gives 14 values. With 500 draws, missing one of
  // them is practically impossible. The scheduler is cleared each time because DaysToTick answers
  // -1 when two ticks wait.
  for (int i = 0; i < 500; ++i) {
    GetScheduler().Clear();
    king->Think(0);  // not started: no work, but the next think all the same
    seen.insert(DaysToTick(king));
  }
  EXPECT_EQ(*seen.begin(), 7);
  EXPECT_EQ(*seen.rbegin(), 20);
  EXPECT_EQ(seen.size(), 14u);
  EXPECT_TRUE(calls.empty());

  fran->atWar = 1;
  // A draw of 0 gives 7 days, and a quarter of that, 1.75, becomes 2. A draw of 13 gives 20 days,
  // and a quarter is 5.
  for (auto [remainder, days] : {std::pair{0, 2}, std::pair{13, 5}}) {
    GetScheduler().Clear();
    GameRandom().Seed(SeedDrawing(remainder));
    king->Think(0);
    EXPECT_EQ(DaysToTick(king), days) << remainder;
  }
}

TEST_F(AIKingTest, StartTakesTheArmiesAndTheDemesneMakesThePlainAgentAndListensAndSleeps) {
  CUnit* a = Army(fran, 101);
  CUnit* b = Army(fran, 104);
  Army(flan, 121);
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  king->Start();

  EXPECT_TRUE(king->IsStarted());
  EXPECT_EQ(a->GetAgent(), king);
  EXPECT_EQ(b->GetAgent(), king);
  EXPECT_EQ(king->GetCommandedUnits()->Count(), 2u);
  EXPECT_TRUE(ticks.empty());  // taken before it started
  const std::vector<uint32_t> demesne = fran->GetRulerDemesne();
  ASSERT_FALSE(demesne.empty());
  EXPECT_EQ(king->GetProvinces().Count(), demesne.size());
  for (uint32_t id : demesne) EXPECT_EQ(GetProvince(int32_t(id))->GetAIAgent(), king) << id;
  EXPECT_EQ(GetProvince(121)->GetAIAgent(), nullptr);

  CAIPlainAgent* plain = king->GetPlainAgent();
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->IsStarted());
  EXPECT_EQ(plain->GetParent(), king);
  EXPECT_EQ(plain->GetKing(), king);
  EXPECT_TRUE(king->GetChildren().Contains(plain));
  EXPECT_TRUE(FindDynamicObject(plain->GetId()) == plain);

  EXPECT_EQ(calls, (std::vector<std::string>{"fronts", "garrison", "generals"}));
  for (int32_t list : {15, 16, 18, 19}) EXPECT_TRUE(Listed(list, king)) << list;
  const int32_t days = DaysToTick(king);
  EXPECT_GE(days, 7);
  EXPECT_LE(days, 20);

  // Started, every army it takes or sees come out of a battle is weighed by a tick of kind 4.
  CUnit* c = Army(fran, 102);
  EXPECT_TRUE(king->AssignUnit(c));
  king->OnUnitCombatEnded(a);
  king->OnUnitMoved(b);
  king->OnUnitCombatEnded(Army(flan, 121));
  EXPECT_EQ(ticks, (std::vector<int32_t>{4, 4, 4}));
}

TEST_F(AIKingTest, AThinkLogsWithDebugAndWorksOnlyWhenStarted) {
  SetDebugSwitch(true);
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  king->Think(0);
  EXPECT_TRUE(calls.empty());
  king->Start();
  // Drops the three entries Start has written, so that just the work of the thinks is compared.
  calls.clear();
  king->Think(0);
  SetDebugSwitch(false);
  king->Think(0);
  // The log is closed before it is read back from the folder.
  CloseLogs();
  EXPECT_EQ(calls, (std::vector<std::string>{"requested 0", "requested 1", "requested 2", "requested 3", "requested 4",
                                             "requested 5", "requested 6", "review", "recall", "requested 0",
                                             "requested 1", "requested 2", "requested 3", "requested 4", "requested 5",
                                             "requested 6", "review", "recall"}));
  const std::string log = dir.Read("savedebug.txt");
  size_t lines = 0;
  for (size_t at = log.find(" - ai_king\r\n"); at != std::string::npos; at = log.find(" - ai_king\r\n", at + 1))
    ++lines;
  // Two of the three thinks ran with the switch on. The first came before Start, so a think is
  // logged even when it does no work.
  EXPECT_EQ(lines, 2u);
}

// Pool n is given n + 1. Pool 1 stays at 0 although 2 was added, and pool 4 goes from 5 to -5 when
// 10 is taken, so an amount may fall below zero.
TEST_F(AIKingTest, PoolsZeroToFourHoldTheFourAmountsAndPoolOneNothing) {
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  for (int32_t pool = 0; pool <= 4; ++pool) king->AddPool(pool, float(pool + 1));
  king->TakePool(4, 10.0f);
  EXPECT_EQ(king->GetPool(0), 1.0f);
  EXPECT_EQ(king->GetPool(1), 0.0f);
  EXPECT_EQ(king->GetPool(2), 3.0f);
  EXPECT_EQ(king->GetPool(3), 4.0f);
  EXPECT_EQ(king->GetPool(4), -5.0f);
  EXPECT_TRUE(calls.empty());  // not started: no tick asked for
  king->Start();
  calls.clear();
  king->AddPool(3, 1.0f);
  // Pool numbers and tick kinds are not the same: adding to pool 3 asks for kind 2.
  EXPECT_EQ(calls, std::vector<std::string>{"requested 2"});
}

TEST_F(AIKingTest, ResourceTicksReachTheKingOnlyWhenStartedAndForKindsZeroToSix) {
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  CValueEvent tick(_CQZEVT_TICK_RESOURCE_, king->GetId());
  tick.GetData().value = 3;
  EXPECT_EQ(king->HandleEvent(tick), 3);
  king->Start();
  // 7 lies just above the range, and 0xFFFFFFFF is -1 when read as a signed kind. The answer 3
  // does not echo the kind, as it also comes back for these two and for the owner-area event.
  for (uint32_t kind : {3u, 7u, 0xFFFFFFFFu}) {
    tick.GetData().value = kind;
    EXPECT_EQ(king->HandleEvent(tick), 3);
  }
  CValueEvent area(_CQZEVT_ADD_OWNERAREA_, king->GetId());
  EXPECT_EQ(king->HandleEvent(area), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"fronts", "garrison", "generals", "tick 3"}));
}

TEST_F(AIKingTest, ProvincesTakenJoinTheKingAndProvincesLostLeaveIt) {
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  king->OnProvinceTaken(fran, GetProvince(101));  // not started: nothing
  king->Start();
  const uint32_t before = king->GetProvinces().Count();
  king->OnProvinceTaken(fran, GetProvince(101));
  king->OnProvinceTaken(fran, GetProvince(101));
  EXPECT_EQ(king->GetProvinces().Count(), before + 2);  // listed as often as taken
  king->OnProvinceTaken(fran, GetProvince(121));        // FLAN's: one entry goes, if any
  king->OnProvinceTaken(flan, GetProvince(121));
  EXPECT_EQ(king->GetProvinces().Count(), before + 2);
  // The answer tells whether an entry was found: 101 is listed, 121 is not.
  EXPECT_TRUE(king->RemoveProvince5(GetProvince(101)));
  EXPECT_FALSE(king->RemoveProvince6(GetProvince(121)));
}

TEST_F(AIKingTest, ACanceledKingTakesNoUnitAndLetsGoOfEverything) {
  CUnit* a = Army(fran, 101);
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  king->Start();
  king->AddPool(0, 50.0f);
  // The ids are taken now, because both agents are gone after the Drain. Until then the cancelled
  // King can still be asked.
  const CObjectId plain = king->GetPlainAgent()->GetId();
  const CObjectId id = king->GetId();
  king->Cancel();

  EXPECT_FALSE(king->IsStarted());
  EXPECT_EQ(a->GetAgent(), nullptr);
  EXPECT_TRUE(king->GetCommandedUnits()->IsEmpty());
  EXPECT_EQ(king->GetPool(0), 0.0f);
  EXPECT_EQ(king->GetPlainAgent(), nullptr);
  // The node stays in the listener list with a null element, so whoever walks these lists has to
  // expect null.
  for (int32_t list : {15, 16, 18, 19}) EXPECT_EQ(AIAgentList(list).GetTailNode()->element, nullptr) << list;
  EXPECT_FALSE(king->AssignUnit(a));
  EXPECT_EQ(a->GetAgent(), nullptr);
  GetScheduler().Drain();
  EXPECT_FALSE(Alive(plain));
  EXPECT_FALSE(Alive(id));
}

// Here the King is deleted outright, without a Cancel first. Its think tick is still in the
// scheduler, and 21 days go past the longest wait of 20, so the tick falls due after its target
// has gone.
TEST_F(AIKingTest, ADeletedKingLeavesNoProvinceOrArmyPointingAtItAndTakesItsAgents) {
  CUnit* a = Army(fran, 101);
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  king->Start();
  const CObjectId plain = king->GetPlainAgent()->GetId();
  ASSERT_EQ(GetProvince(101)->GetAIAgent(), king);
  const int32_t live = CAIAgent::GetLiveCount();

  delete king;
  // The two are the King and its plain agent, which goes with it.
  EXPECT_EQ(CAIAgent::GetLiveCount(), live - 2);
  EXPECT_FALSE(Alive(plain));
  EXPECT_EQ(a->GetAgent(), nullptr);
  int32_t held = 0;
  for (int32_t id = 0; id <= MaxProvinceId; ++id)
    if (CProvince* p = GetProvince(id); p && p->GetAIAgent()) ++held;
  EXPECT_EQ(held, 0);
  EXPECT_EQ(calls.back(), "free");
  // Its tick, still waiting, finds nobody.
  Days(21);
}

}  // namespace

}  // namespace ai_king_test
}  // namespace
