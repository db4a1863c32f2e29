#pragma once

#include <cstdint>

#include "ai/ai_plan.h"
#include "military/unit_list.h"

class CAIKing;
class CCountry;
class CProvince;
class CUnit;

// A plan that gathers armies near its target province, asks its King for the divisions it lacks and
// attacks once enough strength stands ready. The invasion plan is the only kind in the game.
class CAIMilitaryPlan : public CAIProvincePlan {
public:
  using CAIProvincePlan::CAIProvincePlan;

  void OnCombatResult(CUnit*, CCombat*, int32_t) override {}
  // One of the countries is ours and the target is taken: done.
  void ReplanForCountries(CCountry* a, CCountry* b) override;
  // A battle goes on over the target: our armies fight somewhere and enemies fight in it, next to
  // land we control or may cross.
  bool IsTargetContested() const override;

  // Hostile divisions in the target + 1.
  int32_t GetHostileNeed() const;
  // The divisions of the plan's armies and of its children's.
  void UpdateCurrentPower();
  int32_t GetOwnDivisions();
  virtual void UpdateWantedPower() { wantedPower_ = float(GetHostileNeed()); }
  // Where the armies gather: the own province with the lowest sum of distances from the anchor (the
  // given army, else the nearest of the plan's armies, else the capital) and from the target, next to
  // the target best, then in its block, then in a neighbouring block; the target itself when we have
  // no province.
  CProvince* ChooseGathering(CUnit* army);
  // Gathering to attacking above 0.75 of the wanted power with the armies at hand, and back below 0.25.
  void UpdateState();
  // The armies march on the destination (the gathering province while gathering); one that cannot
  // get there goes back to the King.
  void EngageInBattle();
  // The King is asked for the missing divisions, or the open request adjusted or cleared.
  void RequestPower();
  virtual bool IsTargetTaken() const = 0;
  virtual bool AcceptNextTarget(CProvince*) { return false; }
  virtual CUnitList& GetArmies() = 0;

  bool IsInBattle() const { return inBattle_; }
  float GetWantedPower() const { return wantedPower_; }
  float GetCurrentPower() const { return currentPower_; }
  CProvince* GetGathering() const { return gathering_; }
  int32_t GetState() const { return state_; }
  void SetState(int32_t state) { state_ = state; }

protected:
  CAIKing* King() const;

  bool inBattle_ = false;
  float wantedPower_ = 0.0f;
  float currentPower_ = 0.0f;
  CProvince* gathering_ = nullptr;
  int32_t state_ = 0;  // 0 gathering, 1 attacking
};

class CAIInvasionPlan : public CAIMilitaryPlan {
public:
  using CAIMilitaryPlan::CAIMilitaryPlan;
  ~CAIInvasionPlan() override;

  static constexpr int32_t PlanType = 16;

  int32_t GetPlanType() const override { return PlanType; }
  CAIProvincePlan* CreateFor(CAIAgent* king) override;
  // The priority of invading the province: -1.0 for a province that is not a hostile coast.
  void Init(CProvince* province, int32_t unused) override;
  void Think(uint32_t param) override;
  // An army leaving the fallen target: on to a next target, or done.
  void OnUnitMoved(CUnit* unit) override;
  void OnUnitCombatStarted(CUnit* unit) override;
  void OnUnitCombatEnded(CUnit*) override {}
  // Listed for news, the powers weighed, the King asked, a gathering province chosen, counted at the King.
  void Start() override;
  void Deactivate() override;
  void Finish() override;
  void Cancel() override;
  void ChildCanceled(CAIAgent* child) override;
  CUnitList* GetCommandedUnits() override { return &armies_; }
  // Taken and sent to the gathering province (or the target); answers whether it was taken.
  bool AssignUnit(CUnit* unit) override;
  void ReleaseUnit(CUnit* unit) override;
  void UpdateWantedPower() override;
  bool IsTargetTaken() const override;
  // Land, and 40 in 100.
  bool AcceptNextTarget(CProvince* province) override;
  CUnitList& GetArmies() override { return armies_; }

private:
  CUnitList armies_;
  bool canceledChild_ = false;
  bool counted_ = false;  // Start counted it among the King's running invasions
};
