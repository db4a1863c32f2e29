// The Generals' candidate plans and the invasion plans they start: which provinces are worth an
// invasion, how many divisions it wants, where its armies gather and when they attack.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_front.h"
#include "ai/ai_general.h"
#include "ai/ai_invasion.h"
#include "ai/ai_king.h"
#include "ai/ai_preferences.h"
#include "ai/ai_request.h"
#include "ai/ai_walks.h"
#include "ai_world.h"
#include "country/country.h"
#include "map/territory_block.h"

namespace {
namespace ai_invasion_test {

namespace {

// A province plan whose worth for each province comes from a table (-1.0 for the others); it takes
// every army offered.
class TablePlan : public CAIProvincePlan {
public:
  // The plan keeps a pointer to the caller's table, not a copy. A test may therefore refill the
  // table after the prototype exists, and the next Init reads the new worths; the table has to
  // outlive the plan.
  TablePlan(CAIAgent* king, int32_t type, const std::map<int32_t, float>* worth)
      : CAIProvincePlan(king), type_(type), worth_(worth) {}
  ~TablePlan() override { units.RemoveAll(); }
  int32_t GetPlanType() const override { return type_; }
  CAIProvincePlan* CreateFor(CAIAgent* king) override { return new TablePlan(king, type_, worth_); }
  // The base Init runs first and the table's worth is written last, so whatever priority the base
  // works out is overwritten.
  void Init(CProvince* province, int32_t unused) override {
    CAIProvincePlan::Init(province, unused);
    const auto it = worth_->find(int32_t(province->GetId()));
    priority_ = it == worth_->end() ? -1.0f : it->second;
  }
  CUnitList* GetCommandedUnits() override { return &units; }
  bool AssignUnit(CUnit* unit) override { return TakeUnit(unit); }
  void ReleaseUnit(CUnit* unit) override { units.Remove(unit); }
  // Sets the province without going through Init, so a priority given by hand stays as it is.
  void Aim(CProvince* province) { province_ = province; }
  CUnitList units;

private:
  int32_t type_;
  const std::map<int32_t, float>* worth_;
};

// An invasion plan whose target and state a test sets.
class OpenInvasion : public CAIInvasionPlan {
public:
  using CAIInvasionPlan::CAIInvasionPlan;
  void Aim(CProvince* province) { province_ = province; }
  // Writes the four values that UpdateState weighs straight into the plan, so a test can stand
  // exactly on a threshold without building armies of the right size.
  void Set(int32_t state, float current, float wanted, CProvince* gathering) {
    state_ = state;
    currentPower_ = current;
    wantedPower_ = wanted;
    gathering_ = gathering;
  }
};

// FRAN (capital Angers, 111) at war with FLAN, one block from Paris to Tours; its King and General
// started.
class Invasions : public AIWorld {
protected:
  // The capital and the blocks have to be in place before the King starts, because the General is
  // taken from the list that Start fills. The scheduler is cleared afterwards, so that tests
  // counting waiting events see just those they cause themselves. With the random weight at zero
  // and the target table empty, an invasion's worth can be worked out by hand.
  Invasions() {
    FillPoolSlots();
    FillKingSlots();
    fran->capital = 111;
    BuildTerritoryBlocks();
    king = Agent<CAIKing>(nullptr, fran);
    king->Start();
    general = dynamic_cast<CAIGeneral*>(king->GetGenerals().Begin().GetElement());
    GetScheduler().Clear();
    CAIInvasionPrefs& prefs = fran->GetAiPreferences().invasion;
    prefs.random = 0.0f;
    prefs.target.RemoveAll();
  }
  ~Invasions() override {
    // Cancelled plans are deleted by their KILL.
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) event->Process();
    // Restored newest first, so a province saved several times ends with its first block. Three
    // BlockOfSize calls for 121 save the original, then the first made block, then the second;
    // going backwards sets the second, the first and finally the original. This happens before
    // madeBlocks frees its blocks.
    for (auto it = savedBlocks.rbegin(); it != savedBlocks.rend(); ++it) GetProvince(it->first)->SetTerritoryBlock(it->second);
    king->GetFronts().RemoveAll();
  }

  // A table plan registered for the General and made its invasion prototype.
  void TablePrototype() {
    // Slot 1 is the one the tests pass to ConsiderPlanFor, so candidates weighed there get their
    // priority from the fixture's table.
    auto* plan = new TablePlan(king, 16, &worth);
    plan->Create(general);
    general->UsePrototype(1, plan);
  }

  // Makes a started child of the General with a priority set by hand. Init is not called, so the
  // plan has no province from here; a test that depends on distance has to call Aim.
  TablePlan* Running(float priority, int32_t type = 16) {
    auto* plan = new TablePlan(king, type, &worth);
    plan->Create(general);
    plan->SetPriority(priority);
    general->AddChild(plan);
    plan->Start();
    return plan;
  }
  // The priorities come in child order and are compared as a list, so a test checks which plans
  // remain and also that a new one is added behind the old ones.
  std::vector<float> ChildPriorities() {
    std::vector<float> found;
    for (auto it = general->GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
      if (CAIAgent* child = it.GetElement(); child && child->IsPlan()) found.push_back(child->AsPlan()->GetPriority());
    return found;
  }
  // The plan belongs to the General but is neither its child nor started. The caller either
  // deletes it or adds it to the General and starts it, after which it is cancelled instead.
  OpenInvasion* Invasion(uint32_t target) {
    auto* plan = new OpenInvasion(king);
    plan->Create(general);
    plan->Aim(GetProvince(int32_t(target)));
    return plan;
  }
  // The province's block becomes one of the size made for it (the province and others), until the end.
  void BlockOfSize(int32_t province, size_t size) {
    // The named province goes in first and the fillers follow until the size is reached: size 5
    // gives 121 and 601 to 604, size 1 gives 121 alone. Just the named province is pointed at the
    // new block here.
    auto block = std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land);
    block->AddProvince(GetProvince(province));
    for (int32_t id : {601, 602, 603, 604, 605, 606})
      if (block->GetMembers().size() < size) block->AddProvince(GetProvince(id));
    savedBlocks.push_back({province, GetProvince(province)->GetTerritoryBlock()});
    GetProvince(province)->SetTerritoryBlock(block.get());
    madeBlocks.push_back(std::move(block));
  }
  // FLAN takes Paris, with every bookkeeping of control.
  void FlandersTakesParis() { GetProvince(101)->SetController(flan); }

  CAIKing* king = nullptr;
  CAIGeneral* general = nullptr;
  // Shared by the table plans of a test through a pointer, so changing it changes what the
  // existing prototype answers.
  std::map<int32_t, float> worth;
  std::vector<std::pair<int32_t, CTerritoryBlock*>> savedBlocks;
  std::vector<std::unique_ptr<CTerritoryBlock>> madeBlocks;
};

TEST_F(Invasions, TheGeneralKeepsTheTwoBestCandidatesOncePerProvince) {
  TablePrototype();
  worth = {{101, 5.0f}, {102, 3.0f}, {103, 4.0f}, {104, 4.0f}};
  EXPECT_TRUE(general->ConsiderPlanFor(1, GetProvince(101)));
  EXPECT_FALSE(general->ConsiderPlanFor(1, GetProvince(101))) << "the same province twice";
  EXPECT_TRUE(general->ConsiderPlanFor(1, GetProvince(102)));
  // The id is kept instead of the pointer, because this candidate is about to be displaced and
  // deleted.
  const CObjectId weakest = general->GetCandidate(1)->GetId();
  // The two places hold 5 and 3. A worth of 4 beats the 3 and takes its place, and the displaced
  // plan is gone at once, without waiting for an event.
  EXPECT_TRUE(general->ConsiderPlanFor(1, GetProvince(103)));
  EXPECT_EQ(general->GetCandidateCount(), 2);
  EXPECT_FLOAT_EQ(general->GetCandidate(0)->GetPriority(), 5.0f);
  EXPECT_FLOAT_EQ(general->GetCandidate(1)->GetPriority(), 4.0f);
  EXPECT_FALSE(Alive(weakest));
  // Worth no more than the second: refused, and the same prototype weighs the next province.
  CAIProvincePlan* prototype = general->GetPrototype(1);
  EXPECT_FALSE(general->ConsiderPlanFor(1, GetProvince(104)));
  EXPECT_EQ(general->GetPrototype(1), prototype);
  EXPECT_EQ(general->GetCandidateCount(), 2);
  // Unworthy provinces make no candidate; one decision tick is on its way.
  EXPECT_FALSE(general->ConsiderPlanFor(1, GetProvince(111)));
  // Three candidates have been accepted by now, yet a single tick waits: a further candidate does
  // not ask for a second one.
  EXPECT_EQ(Waiting(_CQZEVT_AI_TICK_).size(), 1u);
}

// The General runs two plans at most. In the third case 5 beats the weakest, 3, which leaves 6 and
// 5; the 4 is then weaker than the 5 and is dropped. In the fourth case 2 does not beat 3, so
// nothing changes.
TEST_F(Invasions, TheDecisionStartsCandidatesWithinTheLimitAndTheInvasionCap) {
  const struct {
    const char* what;
    std::vector<float> running;
    std::vector<float> candidates;
    // Written straight into the King's counter. No invasion plan has to exist for the cap to hold:
    // with a count of four, both candidates are refused though the General has no plan running.
    int32_t invasions;
    std::vector<float> after;
    std::vector<bool> started;
  } cases[] = {
      {"room for both", {}, {5, 4}, 0, {5, 4}, {true, true}},
      {"four invasions run", {}, {5, 4}, 4, {}, {false, false}},
      {"stronger than the weakest", {3, 6}, {5, 4}, 0, {6, 5}, {true, false}},
      {"weaker than the weakest", {3, 6}, {2, 1}, 0, {3, 6}, {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TablePrototype();
    king->runningInvasions = c.invasions;
    for (float priority : c.running) Running(priority);
    worth.clear();
    std::vector<CObjectId> candidates;
    int32_t province = 101;
    for (float priority : c.candidates) {
      worth[province] = priority;
      ASSERT_TRUE(general->ConsiderPlanFor(1, GetProvince(province++)));
    }
    // The ids are read in the General's own order, best first. The candidates of a case are
    // therefore listed in falling order, so that index i means the same plan here and in started.
    for (int i = 0; i < general->GetCandidateCount(); ++i) candidates.push_back(general->GetCandidate(i)->GetId());
    general->Think(0);
    EXPECT_EQ(ChildPriorities(), c.after);
    // The decision uses up the candidates: each one is either started or deleted, and none is kept
    // for a later tick.
    EXPECT_EQ(general->GetCandidateCount(), 0);
    for (size_t i = 0; i < candidates.size(); ++i) EXPECT_EQ(Alive(candidates[i]), c.started[i]) << i;
    while (!general->GetChildren().IsEmpty()) general->GetChildren().Begin().GetElement()->Cancel();
  }
}

TEST_F(Invasions, AnArmyGoesToTheNearestPlanElseWaitsForTheNextPeriodicTick) {
  CUnit* army = Army(fran, 112);
  king->TakeUnit(army);
  // The resource tick of armies hands the King's idle army to the General, which has no plan for it.
  king->TickResource(4);
  EXPECT_TRUE(general->HasAttachedUnit(army));
  EXPECT_EQ(army->GetAgent(), king);
  TablePlan* far = Running(5.0f);
  far->Aim(GetProvince(101));
  // Both plans have priority 5, so distance alone decides. The army stands in 112, and 111 is
  // nearer than 101 although the plan for 101 was added first.
  TablePlan* near = Running(5.0f);
  near->Aim(GetProvince(111));
  EXPECT_FALSE(king->AssignUnitToGeneral(army)) << "passed over until its next periodic tick";
  EXPECT_EQ(army->GetAgent(), king);
  // Think(1) is the periodic tick that makes the army eligible again. Think(0), used in other
  // tests here, is the decision that starts candidates.
  general->Think(1);
  EXPECT_TRUE(king->AssignUnitToGeneral(army));
  EXPECT_EQ(army->GetAgent(), near);
}

TEST_F(Invasions, ABlockWithoutAProvinceOfOursHasNoBaseProvince) {
  EXPECT_NE(general->GetBaseProvince(), nullptr);
  // A second General, made by hand for the block of 121, where FRAN holds nothing. It still has
  // its invasion prototype: a missing base province gives null and does not stop the General from
  // being set up.
  CAIGeneral* other = Agent<CAIGeneral>(king, king);
  other->SetBlock(GetProvince(121)->GetTerritoryBlock());
  EXPECT_EQ(other->GetBaseProvince(), nullptr);
  EXPECT_NE(other->GetPrototype(1), nullptr);
  other->Cancel();
}

TEST_F(Invasions, APlanWantsTheHostileDivisionsAndMoreForLargerBlocks) {
  Army(flan, 121, {100, 100, 100});
  Army(flan, 122, std::vector<float>(9, 100.0f));
  // Three hostile divisions stand in the target, and the plan wants 5, 3 or 1 more than that for
  // blocks of 5, 2 or 1 provinces. The nine divisions in 122, which is in none of the made blocks,
  // are not added, since no result even reaches nine.
  const struct {
    size_t blockSize;
    float wanted;
  } cases[] = {{5, 8}, {2, 6}, {1, 4}};
  for (const auto& c : cases) {
    BlockOfSize(121, c.blockSize);
    OpenInvasion* plan = Invasion(121);
    plan->UpdateWantedPower();
    EXPECT_FLOAT_EQ(plan->GetWantedPower(), c.wanted) << c.blockSize;
    delete plan;
  }
}

TEST_F(Invasions, OnlyAHostileCoastIsWorthAnInvasion) {
  CAIInvasionPrefs& prefs = fran->GetAiPreferences().invasion;
  const float distance = CCountry::ProvinceDistance(101, 111);
  // The expected worth is 638 less twice the distance between the target and the capital, and 100
  // more when there are no fronts than when there are three. This local hides the fixture's table
  // of the same name, which this test does not use.
  const float worth = 1.0f * 500.0f + 3.0f - 2.0f * distance + 135.0f;
  const struct {
    const char* what;
    uint32_t province;
    bool flanders;  // FLAN holds Paris
    int32_t fronts;
    float random;
    // A priority of -1 marks a refused province, and the plan then keeps no province either. The
    // random weight of -3 gives the same worth as 0, so a negative weight counts as nothing
    // instead of lowering the result.
    float priority;
  } cases[] = {
      {"inland", 121, true, 0, 0.0f, -1.0f},
      {"our own coast", 101, false, 0, 0.0f, -1.0f},
      {"a hostile coast", 101, true, 0, 0.0f, worth + 100.0f},
      {"under three fronts", 101, true, 3, 0.0f, worth},
      {"a random weight below nothing", 101, true, 0, -3.0f, worth + 100.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GetProvince(101)->SetControllerRecord(c.flanders ? flan : fran);
    // The King itself fills the list, because just the number of fronts matters here. The list is
    // emptied after each case, so that the entries do not add up.
    for (int32_t i = 0; i < c.fronts; ++i) king->GetFronts().AddTail(king);
    prefs.random = c.random;
    auto plan = std::make_unique<CAIInvasionPlan>(king);
    plan->Init(GetProvince(int32_t(c.province)), 0);
    EXPECT_FLOAT_EQ(plan->GetPriority(), c.priority);
    EXPECT_EQ(plan->GetProvince() != nullptr, c.priority >= 0.0f);
    king->GetFronts().RemoveAll();
  }
  GetProvince(101)->SetControllerRecord(fran);
}

TEST_F(Invasions, ArmiesGatherNextToTheTargetElseInItsBlock) {
  FlandersTakesParis();
  // Champagne joins the target's block for the test.
  madeBlocks.push_back(std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land));
  for (int32_t id : {101, 102}) {
    madeBlocks.back()->AddProvince(GetProvince(id));
    savedBlocks.push_back({id, GetProvince(id)->GetTerritoryBlock()});
    GetProvince(id)->SetTerritoryBlock(madeBlocks.back().get());
  }
  // The choice falls back in three steps. Orleans, 104, borders the target and is taken first;
  // once it is lost, 102 serves because it shares the target's block; with none of these provinces
  // ours, the target itself is the answer, not null.
  const struct {
    const char* what;
    std::vector<uint32_t> lost;
    uint32_t gathering;
  } cases[] = {
      {"next to it", {}, 104},
      {"in its block", {104}, 102},
      {"no province of ours", {102, 103, 104, 111, 112}, 101},
  };
  for (const auto& c : cases) {
    for (uint32_t id : c.lost) GetProvince(int32_t(id))->SetControllerRecord(norm);
    OpenInvasion* plan = Invasion(101);
    EXPECT_EQ(plan->ChooseGathering(nullptr), GetProvince(int32_t(c.gathering))) << c.what;
    delete plan;
    for (uint32_t id : c.lost) GetProvince(int32_t(id))->SetControllerRecord(fran);
  }
}

TEST_F(Invasions, ThePlanAttacksWithEnoughAtHandAndGathersAgainWhenWeak) {
  // State 0 gathers and state 1 attacks. Against a wanted power of 8 the limits are 6 and 2:
  // attacking needs more than 6, so exactly 6 keeps gathering, and an attack is given up below 2,
  // so exactly 2 goes on. An army in the gathering province or in the target is at hand; one in
  // 112 holds the attack back. Without a gathering province the plan attacks even with no power.
  const struct {
    const char* what;
    int32_t state;
    float current;
    std::vector<uint32_t> armies;
    bool gathering;
    int32_t after;
  } cases[] = {
      {"not above three quarters", 0, 6.0f, {104}, true, 0},
      {"above, at hand", 0, 7.0f, {104, 101}, true, 1},
      {"above, one away", 0, 7.0f, {104, 112}, true, 0},
      {"attacking, below a quarter", 1, 1.9f, {104}, true, 0},
      {"attacking, a quarter", 1, 2.0f, {104}, true, 1},
      {"no gathering province", 0, 0.0f, {}, false, 1},
  };
  for (const auto& c : cases) {
    OpenInvasion* plan = Invasion(101);
    for (uint32_t at : c.armies) plan->TakeUnit(Army(fran, at));
    plan->Set(c.state, c.current, 8.0f, c.gathering ? GetProvince(104) : nullptr);
    plan->UpdateState();
    EXPECT_EQ(plan->GetState(), c.after) << c.what;
    delete plan;
  }
}

TEST_F(Invasions, AFifthInvasionOrTwoFrontsOnTheCapitalsBlockCancelAtTheThink) {
  FlandersTakesParis();
  // Start counts the plan before its first Think, so the plan sees itself in the total: 3 running
  // become 4 and it stays, 4 become 5 and it cancels. Two fronts that hold the capital's province
  // also cancel it, while one does not.
  const struct {
    const char* what;
    int32_t running;
    int32_t fronts;
    bool canceled;
  } cases[] = {{"fourth", 3, 0, false}, {"fifth", 4, 0, true}, {"one front", 0, 1, false}, {"two fronts", 0, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    king->runningInvasions = c.running;
    for (int32_t i = 0; i < c.fronts; ++i) {
      CAIFront* front = Agent<CAIFront>(king, king);
      front->AddProvince(GetProvince(111));
      king->GetFronts().AddTail(front);
    }
    OpenInvasion* plan = Invasion(101);
    general->AddChild(plan);
    plan->Start();
    EXPECT_EQ(king->runningInvasions, c.running + 1);
    plan->Think(0);
    EXPECT_EQ(plan->IsCanceled(), c.canceled);
    // Cancelling lowers the count at once, without waiting for the plan to be deleted.
    EXPECT_EQ(king->runningInvasions, c.running + (c.canceled ? 0 : 1));
    // A plan that survived its Think is cancelled by hand, so the count is back where the case
    // began.
    if (!c.canceled) plan->Cancel();
    EXPECT_EQ(king->runningInvasions, c.running);
    for (CAIAgent* front : LiveItems(king->GetFronts())) delete front;
    king->GetFronts().RemoveAll();
  }
}

TEST_F(Invasions, APlanNeverStartedIsNeverCountedAndTakesNoArmyOnceCanceled) {
  OpenInvasion* plan = Invasion(101);
  plan->Cancel();
  // Only Start raises the count, so cancelling an unstarted plan has to leave it at 0 and not take
  // it to -1.
  EXPECT_EQ(king->runningInvasions, 0);
  EXPECT_FALSE(plan->AssignUnit(Army(fran, 104)));
}

TEST_F(Invasions, AnArmyThatCannotGetThereGoesBackToTheKing) {
  FlandersTakesParis();
  OpenInvasion* plan = Invasion(101);
  general->AddChild(plan);
  plan->Start();
  // An army without divisions is the one that cannot make the journey.
  CUnit* empty = Army(fran, 112, {});
  plan->TakeUnit(empty);
  plan->EngageInBattle();
  EXPECT_EQ(empty->GetAgent(), king);
  EXPECT_TRUE(plan->IsInBattle());
  plan->Cancel();
}

TEST_F(Invasions, ALostCoastGetsAnInvasionThatTheKingsArmiesJoin) {
  CUnit* garrisoned = Army(fran, 112, {100, 100});
  CUnit* kings = Army(fran, 111, {100, 100});
  king->TakeUnit(kings);
  // Stands for a plan of the King that already holds an army. Its priority of 100 is below the
  // invasion's, so the invasion may take the army from it.
  auto* holder = new TablePlan(king, 12, &worth);
  holder->Create(king);
  holder->SetPriority(100.0f);
  king->AddChild(holder);
  holder->Start();
  holder->TakeUnit(garrisoned);
  Army(flan, 101, {100, 100});
  FlandersTakesParis();
  general->OnProvinceControlChanged(fran, GetProvince(101));
  ASSERT_EQ(general->GetCandidateCount(), 1);
  general->Think(0);
  ASSERT_EQ(general->GetChildren().Count(), 1u);
  auto* plan = dynamic_cast<CAIInvasionPlan*>(general->GetChildren().Begin().GetElement());
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(king->runningInvasions, 1);
  EXPECT_EQ(plan->GetGathering(), GetProvince(104));
  // Two hostile divisions in Paris and one more make 3. One army of two divisions falls short of
  // that, so both armies are needed, and with four divisions the request is settled.
  EXPECT_FLOAT_EQ(plan->GetWantedPower(), 3.0f);
  ASSERT_NE(plan->GetPendingRequest(4), nullptr);
  EXPECT_EQ(Waiting(_CQZEVT_TICK_RESOURCE_).size(), 1u);
  // Called directly instead of delivering the waiting tick. Until this point the plan has just
  // asked for armies; here the King answers request 4 and hands them over.
  king->TickResource(4);
  // The King's army and the garrison's (100 is well below the plan) march to Orleans.
  EXPECT_EQ(kings->GetAgent(), plan);
  EXPECT_EQ(garrisoned->GetAgent(), plan);
  EXPECT_EQ(kings->GetDestination(), 104u);
  EXPECT_EQ(plan->GetPendingRequest(4), nullptr);
  plan->Cancel();
  EXPECT_EQ(king->runningInvasions, 0);
}

}  // namespace

}  // namespace ai_invasion_test
}  // namespace
