#pragma once

#include <cstdint>

#include "ai/ai_plan.h"
#include "core/list.h"
#include "core/object_id.h"
#include "military/unit_list.h"

// The armies of a computer-played country that stand at no front: the King hands them over, lends them
// to fronts and takes them back. At war it runs expeditions: a strike force of idle armies gathers in a
// province of the realm near a target (an enemy province, or one of the realm that needs relief) and
// then marches on it.
class CAIGarrison : public CAIPlan {
public:
  static constexpr int32_t PlanType = 12;  // _CAI_PLAN_DEFEND_
  static constexpr uint32_t Hospitallers = 1349, Templars = 1400;
  static constexpr uint32_t RescueProvince = 774;

  explicit CAIGarrison(CAIAgent* king) : CAIPlan(king) {}
  // Lets go of its armies (never deletes them).
  ~CAIGarrison() override;

  // Priority 100; the first tick in 1 to 3 days.
  void Start() override;
  // The expedition step while started; the next tick in 4 to 6 days.
  void Think(uint32_t param) override;
  bool IsGarrison() const override { return true; }
  void ChildFinished(CAIAgent*) override {}
  void ChildCanceled(CAIAgent*) override {}
  CUnitList* GetCommandedUnits() override { return &units_; }
  // Takes the unit unless it commands it already; answers whether it commands it afterwards.
  bool AssignUnit(CUnit* unit) override;
  // Out of the commanded armies and of the strike force.
  void ReleaseUnit(CUnit* unit) override;
  int32_t GetPlanType() const override { return PlanType; }
  bool IsProvincePlan() const override { return true; }

  // Ends the expedition. Without keepCapitalGuard every army is offered back to the King (up to the first
  // refusal); with it the armies outside the capital go back to the King.
  void ReturnUnits(bool keepCapitalGuard);
  // The nearest idle army for the province: the last army in the capital stays, the capital's others
  // count 10 farther and another country's 20; null when none qualifies.
  CUnit* FindUnitFor(int32_t provinceId);

  const CList<CObjectId>& GetStrikeForce() const { return strikeForce_; }
  int32_t GetGatherProvince() const { return gatherProvince_; }
  int32_t GetTargetProvince() const { return targetProvince_; }

private:
  void Expedition();
  void Plan();
  void EndExpedition();
  bool HostileToUs(const CCountry* country) const;

  CUnitList units_;
  CList<CObjectId> strikeForce_;
  int32_t gatherProvince_ = 0;
  int32_t targetProvince_ = 0;
};

// AIKingHooks().startGarrison: the started King makes and starts its garrison, and at peace offers it
// its armies.
void FillGarrisonSlots();
