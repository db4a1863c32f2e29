// The King's resource pools: requests served in priority order from the King's stock and from plans of
// clearly lower priority, the armies a plan asks for, and the provinces near a target.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_general.h"
#include "ai/ai_king.h"
#include "ai/ai_plan.h"
#include "ai/ai_request.h"
#include "ai_world.h"
#include "map/territory_block.h"

namespace {
namespace ai_pools_test {

namespace {

// A province plan of a chosen type and priority that holds money, armies and provinces of its own and
// takes every army offered.
class PoolPlan : public CAIProvincePlan {
public:
  // Sets the priority directly, so the plan already ranks where the test wants it before Start and
  // before it enters a list of the King.
  PoolPlan(CAIAgent* king, int32_t type, float priority) : CAIProvincePlan(king), type_(type) {
    priority_ = priority;
  }
  ~PoolPlan() override { units.RemoveAll(); }
  int32_t GetPlanType() const override { return type_; }
  // The pool number is used as an index without a check, so only 0 to 4 may be passed. Armies are
  // kept in units and provinces in their own list.
  float GetPool(int32_t pool) const override { return pools[pool]; }
  void AddPool(int32_t pool, float amount) override { pools[pool] += amount; }
  // The callback runs after the amount has gone down and while the King is still serving a
  // request. That lets a test change the King's lists in the middle of a tick.
  void TakePool(int32_t pool, float amount) override {
    pools[pool] -= amount;
    if (onTake) onTake();
  }
  CUnitList* GetCommandedUnits() override { return &units; }
  bool AssignUnit(CUnit* unit) override { return TakeUnit(unit); }
  void ReleaseUnit(CUnit* unit) override { units.Remove(unit); }
  CList<CProvince*>* GetProvinces5() override { return &provinces; }
  void AddProvince5(CProvince* p) override { provinces.AddTail(p); }
  bool RemoveProvince5(CProvince* p) override { return provinces.Remove(p); }

  float pools[5] = {};
  CUnitList units;
  CList<CProvince*> provinces;
  std::function<void()> onTake;

private:
  int32_t type_;
};

// A plan that is no province plan.
class PlainPlan : public CAIPlan {
public:
  // Derives from CAIPlan directly and not from CAIProvincePlan, which is the one thing that sets
  // it apart as a holder of armies.
  PlainPlan(CAIAgent* king, float priority) : CAIPlan(king) { priority_ = priority; }
  int32_t GetPlanType() const override { return 27; }
  CUnitList* GetCommandedUnits() override { return &units; }
  bool AssignUnit(CUnit* unit) override { return TakeUnit(unit); }
  void ReleaseUnit(CUnit* unit) override { units.Remove(unit); }
  ~PlainPlan() override { units.RemoveAll(); }
  CUnitList units;
};

// Runs the tests against a real, started King with the pool slots filled. Tests call TickResource
// themselves, so they decide when requests of a kind are served.
class Pools : public AIWorld {
protected:
  Pools() {
    FillPoolSlots();
    king = Agent<CAIKing>(nullptr, fran);
    king->Start();
    // Drops whatever starting the King has queued, so that Ticks counts from zero.
    GetScheduler().Clear();
  }
  // This body runs before the member blocks is destroyed, so the provinces lose their block
  // pointers while the blocks still exist. Otherwise they would be left pointing at freed blocks.
  ~Pools() override {
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* p = GetProvince(id)) p->SetTerritoryBlock(nullptr);
  }

  PoolPlan* Plan(float priority, int32_t type = 16) {
    PoolPlan* plan = Agent<PoolPlan>(king, king, type, priority);
    plan->Start();
    return plan;
  }
  // Counts waiting resource ticks of all kinds together. IsTickPending is the call that tells one
  // kind from another.
  static size_t Ticks() { return Waiting(_CQZEVT_TICK_RESOURCE_).size(); }
  // Answers -1 when the plan has no open request. A real amount cannot be mistaken for it, because
  // SetAmount stops at zero.
  float Amount(int32_t kind, CAIPlan* plan) {
    const CAIRequest* request = plan->GetPendingRequest(kind);
    return request ? request->GetAmount() : -1.0f;
  }
  // Copies the King's list in its order. During a tick the copy may contain null, for a plan that
  // was forgotten while the list was being walked.
  std::vector<CAIPlan*> Holders(int32_t kind) {
    std::vector<CAIPlan*> found;
    for (auto it = king->GetHolders(kind).Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(it.GetElement());
    return found;
  }
  // A block of the provinces, listed in blocks.
  CTerritoryBlock* Block(std::vector<int32_t> members) {
    // Links both ways: the block lists its provinces and each province points back at the block.
    // Holding blocks by unique_ptr keeps their addresses fixed when the vector grows.
    auto block = std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land);
    for (int32_t id : members) {
      block->AddProvince(GetProvince(id));
      GetProvince(id)->SetTerritoryBlock(block.get());
    }
    blocks.push_back(std::move(block));
    return blocks.back().get();
  }

  CAIKing* king = nullptr;
  std::vector<std::unique_ptr<CTerritoryBlock>> blocks;
};

// Two requests of 100 become one of 200 and share a single tick.
TEST_F(Pools, RequestsOfOneKindAddUpAndATickWaitsForStockOrHolders) {
  PoolPlan* plan = Plan(5.0f);
  king->AddPool(0, 500.0f);
  king->RequestPool0(plan, 100.0f);
  king->RequestPool0(plan, 100.0f);
  EXPECT_EQ(king->GetRequests(0).Count(), 1u);
  EXPECT_FLOAT_EQ(Amount(0, plan), 200.0f);
  EXPECT_EQ(Ticks(), 1u);

  // Short of stock and no holder: nothing posted until the King's next think.
  PoolPlan* other = Plan(5.0f);
  king->RequestPool1(other, 10.0f);
  EXPECT_EQ(Ticks(), 1u);
  king->Think(0);
  EXPECT_TRUE(king->IsTickPending(1));

  // The tick event reaches the King and serves the money request from its stock.
  GetScheduler().Clear();
  // The stock of 500 covers the 200 and keeps 300. The request is gone afterwards, and the plan
  // now counts as a holder of what it received.
  king->TickResource(0);
  EXPECT_FLOAT_EQ(plan->pools[0], 200.0f);
  EXPECT_FLOAT_EQ(king->GetPool(0), 300.0f);
  EXPECT_EQ(plan->GetPendingRequest(0), nullptr);
  EXPECT_TRUE(king->GetRequests(0).IsEmpty());
  EXPECT_EQ(Holders(0), std::vector<CAIPlan*>{plan});
}

// A gap of 0.15 to the requester's 5.0 is enough to take from a holder, one of 0.05 is not. In the
// first case 30 and 50 are given and 20 stays open. In the second the walk ends at the first
// holder, so the 50 behind it stay where they are although their plan has priority 1.
TEST_F(Pools, MoneyComesFromHoldersClearlyBelowTheRequesterAndTheyAskAgain) {
  // Behind the first holder stands one whose priority fell after it was listed: only a walk that goes
  // on past the first holder reaches it.
  const struct {
    float holder;
    float given;
    float laterKeeps;
  } cases[] = {{4.85f, 80.0f, 0.0f}, {4.95f, 0.0f, 50.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    PoolPlan* holder = Plan(c.holder);
    holder->pools[0] = 30.0f;
    king->AddHolder(0, holder);
    PoolPlan* later = Plan(9.0f);
    later->pools[0] = 50.0f;
    king->AddHolder(0, later);
    // The list is sorted only when a holder is added. Lowering the priority now leaves this plan
    // behind the other one, which is the order the test needs.
    later->SetPriority(1.0f);
    PoolPlan* requester = Plan(5.0f);
    king->RequestPool0(requester, 100.0f);
    king->TickResource(0);
    EXPECT_FLOAT_EQ(requester->pools[0], c.given);
    EXPECT_FLOAT_EQ(later->pools[0], c.laterKeeps);
    EXPECT_FLOAT_EQ(Amount(0, requester), 100.0f - c.given);
    if (c.given > 0.0f) {
      // The holder that gave up 30 asks for 30 at once, at its own priority.
      EXPECT_FLOAT_EQ(Amount(0, holder), 30.0f);
      EXPECT_FLOAT_EQ(holder->GetPendingRequest(0)->GetPriority(), c.holder);
    } else {
      EXPECT_EQ(holder->GetPendingRequest(0), nullptr);
    }
    // ForgetPlan can leave a request in the list with a null owner. The extra tick clears such
    // leftovers, so the next case starts without requests or holders from this one.
    for (CAIPlan* plan : std::vector<CAIPlan*>{holder, later, requester}) king->ForgetPlan(plan);
    king->TickResource(0);
  }
}

// Adding a second time neither doubles its entry nor moves it: it stays ahead of c, which has the
// same priority but came later.
TEST_F(Pools, HoldersStandInAscendingPriorityAfterEqualOnes) {
  PoolPlan* a = Plan(3.0f);
  PoolPlan* b = Plan(1.0f);
  PoolPlan* c = Plan(3.0f);
  for (CAIPlan* plan : std::vector<CAIPlan*>{a, b, c, a}) king->AddHolder(5, plan);
  EXPECT_EQ(Holders(5), (std::vector<CAIPlan*>{b, a, c}));
}

// Requests run from high priority to low, the reverse of the holders. The orphaned one was last at
// 0.5 and keeps that place without an owner while the two later requests are sorted in ahead of
// it.
TEST_F(Pools, RequestsStandByPriorityArrivalOrderOnTiesOrphansPassedOver) {
  PoolPlan* low = Plan(1.0f);
  PoolPlan* orphaned = Plan(0.5f);
  PoolPlan* first = Plan(4.0f);
  PoolPlan* second = Plan(4.0f);
  king->RequestPool2(low, 1.0f);
  king->RequestPool2(orphaned, 1.0f);
  king->ForgetPlan(orphaned);
  king->RequestPool2(first, 1.0f);
  king->RequestPool2(second, 1.0f);
  std::vector<CAIPlan*> owners;
  for (auto it = king->GetRequests(2).Begin(); !it.IsEnd(); it.PostIncrement()) owners.push_back(it.GetElement()->GetOwner());
  EXPECT_EQ(owners, (std::vector<CAIPlan*>{first, second, low, nullptr}));
}

// The King may not unlink an entry while he walks the list, so a killed plan is blanked first and
// its entries go by the end of the tick. The doomed plan is both holder and requester, which
// covers both lists.
TEST_F(Pools, APlanKilledDuringATickLeavesNoEntryBehind) {
  PoolPlan* doomed = Plan(1.0f);
  doomed->pools[0] = 10.0f;
  king->AddHolder(0, doomed);
  king->RequestPool0(doomed, 5.0f);
  PoolPlan* giver = Plan(1.5f);
  giver->pools[0] = 10.0f;
  king->AddHolder(0, giver);
  bool blankDuringTick = false;
  // Runs when the giver loses its 10, after the doomed plan has given its own 10. The killed plan
  // may still be read below, because Kill only queues its deletion.
  giver->onTake = [&] {
    doomed->Kill();
    for (CAIPlan* plan : Holders(0)) blankDuringTick |= plan == nullptr;
  };
  PoolPlan* requester = Plan(5.0f);
  king->RequestPool0(requester, 100.0f);
  // The doomed plan gives first (lowest priority), then the giver, whose loss kills it.
  king->TickResource(0);
  EXPECT_TRUE(blankDuringTick);
  for (CAIPlan* plan : Holders(0)) EXPECT_NE(plan, doomed);
  for (auto it = king->GetRequests(0).Begin(); !it.IsEnd(); it.PostIncrement())
    EXPECT_NE(it.GetElement()->GetOwner(), nullptr);
  EXPECT_EQ(doomed->GetPendingRequest(0), nullptr);
  // The 10 taken from the doomed plan before its death still count, and the giver adds the other
  // 10.
  EXPECT_FLOAT_EQ(requester->pools[0], 20.0f);
}

// Armies need a wider gap than money: half a point below the requester is too little, one point is
// enough, and this holds at 50, 100 and 1000 alike. Transport plans and plans that are no province
// plans keep their armies even at a gap of 49.
TEST_F(Pools, ArmiesComeOnlyFromAgentsWellBelowTheRequester) {
  const struct {
    const char* what;
    int32_t type;
    bool provincePlan;
    float holder;
    float requester;
    bool taken;
  } cases[] = {
      {"transport plan", 6, true, 1.0f, 50.0f, false},     {"no province plan", 16, false, 1.0f, 50.0f, false},
      {"half below", 16, true, 49.5f, 50.0f, false},       {"one below", 16, true, 49.0f, 50.0f, true},
      {"garrison, 100.5", 12, true, 100.0f, 100.5f, false}, {"garrison, 101", 12, true, 100.0f, 101.0f, true},
      {"front, 1000.5", 12, true, 1000.0f, 1000.5f, false}, {"front, 1001", 12, true, 1000.0f, 1001.0f, true},
  };
  // Each case's army ends with a transport plan, which no request takes from.
  PoolPlan* sink = Plan(0.0f, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each entry of 100 counts as one, so this army meets the request for 2 exactly and the
    // request disappears when it is taken.
    CUnit* army = Army(fran, 104, {100, 100});
    CAIAgent* holder = c.provincePlan ? static_cast<CAIAgent*>(Plan(c.holder, c.type)) : Agent<PlainPlan>(king, king, c.holder);
    holder->TakeUnit(army);
    PoolPlan* requester = Plan(c.requester);
    king->RequestUnits(requester, 2.0f, GetProvince(101));
    king->TickResource(4);
    EXPECT_EQ(army->GetAgent() == requester, c.taken);
    EXPECT_EQ(requester->GetPendingRequest(4) == nullptr, c.taken);
    // A request that was refused would still be open in the next case and could take that case's
    // army, so it is forgotten and cleared by a tick.
    king->ForgetPlan(requester);
    king->TickResource(4);
    // Left with its holder, an army that was not taken could serve a later requester of higher
    // priority and spoil that case.
    sink->TakeUnit(army);
  }
}

// Armies change hands whole, so the requester ends up with 4 for the 3 it asked for. They were
// given to the King farthest first, so his list order alone would give the wrong answer.
TEST_F(Pools, ArmiesOfTheKingGoNearestFirstUntilTheAmountIsMet) {
  CUnit* far = Army(fran, 112, {100, 100});
  CUnit* loose = Army(fran, 111, {100});
  loose->SetAgent(nullptr);
  CUnit* near = Army(fran, 104, {100, 100});
  CUnit* nearer = Army(fran, 101, {100, 100});
  for (CUnit* unit : {far, near, nearer}) king->TakeUnit(unit);
  PoolPlan* requester = Plan(5.0f);
  king->RequestUnits(requester, 3.0f, GetProvince(101));
  king->TickResource(4);
  // 3 - 2 leaves 1, 1 - 2 clears it; the far army stays.
  EXPECT_EQ(nearer->GetAgent(), requester);
  EXPECT_EQ(near->GetAgent(), requester);
  EXPECT_EQ(far->GetAgent(), king);
  EXPECT_EQ(loose->GetAgent(), king) << "an army without agent goes to the King";
  EXPECT_EQ(requester->GetPendingRequest(4), nullptr);
  EXPECT_TRUE(king->GetRequests(4).IsEmpty());
}

// The ten transport armies do not use up the limit of 100. The others stand in the same province,
// so distance decides nothing and they go in list order: index 99 is the last one taken. The
// remaining 50 stay requested.
TEST_F(Pools, OnlyTheFirstHundredQualifyingArmiesCountInOneTick) {
  PoolPlan* transport = Plan(1.0f, 6);
  for (int i = 0; i < 10; ++i) transport->TakeUnit(Army(fran, 104, {100}));
  std::vector<CUnit*> armies;
  for (int i = 0; i < 150; ++i) {
    armies.push_back(Army(fran, 104, {100}));
    king->TakeUnit(armies.back());
  }
  PoolPlan* requester = Plan(5.0f);
  king->RequestUnits(requester, 150.0f, GetProvince(101));
  king->TickResource(4);
  EXPECT_EQ(requester->units.Count(), 100u);
  EXPECT_EQ(armies[99]->GetAgent(), requester);
  EXPECT_EQ(armies[100]->GetAgent(), king);
  EXPECT_FLOAT_EQ(Amount(4, requester), 50.0f);
}

// The target 111 lies in the first block. While only the block of 101 borders it, 101 is chosen
// although 104 is nearer. Once both blocks are neighbours, distance decides and 104 wins. The
// cases must run in this order, because the added neighbour is not removed again.
TEST_F(Pools, AProvinceComesFromANeighbouringBlockBeforeANearerUnconnectedOne) {
  CTerritoryBlock* own = Block({111, 112});
  CTerritoryBlock* nearBlock = Block({103, 104});
  CTerritoryBlock* farBlock = Block({101, 102});
  own->AdjustNeighbour(farBlock, 1);
  const struct {
    bool nearIsNeighbour;
    int32_t expected;
  } cases[] = {{false, 101}, {true, 104}};
  for (const auto& c : cases) {
    if (c.nearIsNeighbour) own->AdjustNeighbour(nearBlock, 1);
    PoolPlan* source = Plan(1.0f);
    for (int32_t id : {104, 101}) source->AddProvince5(GetProvince(id));
    PoolPlan* requester = Plan(5.0f);
    // Built and fulfilled by hand, so the outcome depends on this one source and not on the King's
    // walk over his holders.
    std::unique_ptr<CAIRequest> request(CreateRequest(requester, 5));
    request->SetTarget(GetProvince(111));
    request->Fulfil(source);
    EXPECT_EQ(GetProvince(c.expected)->GetAIAgent(), requester);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(Holders(5).back(), requester);
    // The source asks for a province again.
    EXPECT_NE(source->GetPendingRequest(5), nullptr);
    king->ForgetPlan(source);
    king->ForgetPlan(requester);
  }
}

// Kinds outside 0 to 6 give no request. Kinds 5 and 6 start out wanting one, the other kinds
// listed start at zero, and of those listed only kind 4 serves itself. An amount set to -3 becomes
// zero, which counts as done.
TEST_F(Pools, RequestsStartAsTheirKindSaysAndNeverGoBelowZero) {
  const struct {
    int32_t kind;
    bool made;
    float amount;
    bool servesItself;
  } cases[] = {{-1, false, 0, false}, {0, true, 0, false}, {3, true, 0, false}, {4, true, 0, true},
               {5, true, 1, false},   {6, true, 1, false}, {7, false, 0, false}};
  for (const auto& c : cases) {
    std::unique_ptr<CAIRequest> request(CreateRequest(nullptr, c.kind));
    ASSERT_EQ(request != nullptr, c.made) << c.kind;
    if (!request) continue;
    EXPECT_FLOAT_EQ(request->GetAmount(), c.amount);
    EXPECT_EQ(request->ServesItself(), c.servesItself);
    request->SetAmount(-3.0f);
    EXPECT_FLOAT_EQ(request->GetAmount(), 0.0f);
    EXPECT_TRUE(request->IsDone());
  }
}

}  // namespace

}  // namespace ai_pools_test
}  // namespace
