// The plan base: names, the shared unit holder, priorities, cancelling up the tree, and the King
// forgetting a killed plan.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_king.h"
#include "ai/ai_plan.h"
#include "ai_world.h"

namespace {
namespace ai_plan_test {

namespace {

// A plan of the type the test gives it.
class TypedPlan : public CAIProvincePlan {
public:
  TypedPlan(CAIAgent* king, int32_t type) : CAIProvincePlan(king), type_(type) {}
  int32_t GetPlanType() const override { return type_; }

private:
  int32_t type_;
};

class AIPlanTest : public AIWorld {
protected:
  AIPlanTest() {
    king = Agent<RecordingKing>(nullptr, fran);
    king->Start();
    AIKingHooks().forgetPlan = [this](CAIAgent& k, CAIPlan& plan) {
      EXPECT_EQ(&k, king);
      forgotten.push_back(plan.GetName());
    };
  }
  TypedPlan* Plan(CAIAgent* parent, int32_t type = 16) {
    auto* plan = Agent<TypedPlan>(parent, king, type);
    if (parent) parent->AddChild(plan);
    return plan;
  }

  RecordingKing* king = nullptr;
  std::vector<std::string> forgotten;
};

TEST_F(AIPlanTest, NamesComeFromTheTableAndOutsideItThePlanIsUndefined) {
  const struct {
    int32_t type;
    const char* name;
  } cases[] = {{-1, "_CAI_PLAN_UNDEFINED_"}, {0, "_CAI_PLAN_GATHERARMIES_"}, {12, "_CAI_PLAN_DEFEND_"},
               {16, "_CAI_PLAN_INVASION_"},  {68, "_CAI_PLAN_WARNING_"},      {69, "_CAI_PLAN_UNDEFINED_"}};
  for (const auto& c : cases) EXPECT_STREQ(Plan(nullptr, c.type)->GetName(), c.name) << c.type;
}

TEST_F(AIPlanTest, APlanUnderAPlanSharesItsHolderAndAPlanUnderAnAgentHoldsItsOwn) {
  auto* agent = Agent<CommandingAgent>(nullptr, king);
  TypedPlan* outer = Plan(agent);
  TypedPlan* inner = Plan(outer);
  TypedPlan* innermost = Plan(inner);
  EXPECT_EQ(outer->GetUnitHolder(), outer);
  EXPECT_EQ(innermost->GetUnitHolder(), outer);

  CUnit* a = Army(fran, 101);
  CUnit* b = Army(fran, 102);
  innermost->AttachUnit(a);
  inner->AttachUnit(b);
  EXPECT_EQ(outer->GetAttachedUnits().Count(), 2u);
  EXPECT_TRUE(inner->HasAttachedUnit(a));
  EXPECT_TRUE(innermost->GetAttachedUnits().IsEmpty());  // its own list stays unused
  innermost->DetachAllUnits();
  EXPECT_TRUE(outer->GetAttachedUnits().IsEmpty());

  // One holder: neither ranks above the other. Different holders compare their priorities.
  outer->SetPriority(5.0f);
  EXPECT_EQ(inner->ComparePriority(*innermost), 0.0f);
  TypedPlan* other = Plan(agent);
  other->SetPriority(4.0f);
  EXPECT_EQ(innermost->ComparePriority(*other), 1.0f);
  EXPECT_EQ(other->ComparePriority(*innermost), 0.0f);
}

TEST_F(AIPlanTest, ACanceledChildCancelsAStartedPlanAndAKilledPlanIsForgottenByItsKing) {
  auto* agent = Agent<CommandingAgent>(nullptr, king);
  agent->Start();
  TypedPlan* outer = Plan(agent, 12);
  TypedPlan* inner = Plan(outer, 16);
  today = CDate(4, 2, 1066);
  outer->Start();
  inner->Start();
  EXPECT_EQ(outer->GetStartDate(), today);
  inner->Cancel();
  EXPECT_TRUE(outer->IsCanceled());
  EXPECT_FALSE(agent->IsCanceled());  // not a plan: it only drops the child
  EXPECT_EQ(forgotten, (std::vector<std::string>{"_CAI_PLAN_INVASION_", "_CAI_PLAN_DEFEND_"}));

  // A plan that was not started only drops the canceled child.
  TypedPlan* idle = Plan(agent);
  TypedPlan* child = Plan(idle);
  child->Start();
  child->Cancel();
  EXPECT_FALSE(idle->IsCanceled());
}

TEST_F(AIPlanTest, AProvincePlanWithoutItsOwnConstructorMakesNoneAndInitSetsItsProvince) {
  TypedPlan* plan = Plan(nullptr);
  EXPECT_EQ(plan->CreateFor(king), nullptr);
  plan->Init(GetProvince(103), 7);
  EXPECT_EQ(plan->GetProvinceId(), 103);
  EXPECT_EQ(plan->GetPriority(), 1.0f);
}

}  // namespace

}  // namespace ai_plan_test
}  // namespace
