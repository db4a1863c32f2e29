#pragma once

#include <cstdint>

#include "ai/ai_agent.h"
#include "core/date.h"

class CAIProvincePlan;
class CProvince;
class CAIRequest;

// An agent with one job (defending a region, invading a province): a type from the table of plan names,
// a priority, a start date, the King it works for, and a unit holder through which a tree of plans under
// one top plan keeps its attached units in the top plan's list. The garrison and the front agents are
// plans too.
class CAIPlan : public CAIAgent {
public:
  static constexpr int32_t PlanTypeCount = 69;
  static constexpr int32_t ResourceKinds = 7;

  explicit CAIPlan(CAIAgent* king);

  void Think(uint32_t) override {}
  // The unit holder is the parent's when the parent is a plan, else this plan.
  void Create(CAIAgent* parent) override;
  // The King forgets the plan (holder lists and requests), then the agent's own Kill.
  void Kill() override;
  // Stamps the start date.
  void Start() override;
  CUnit* MapUnit(CUnit* unit) override { return unit; }
  CUnit* SelectUnit(CUnit* unit) override { return MapUnit(unit); }
  CAIAgent* GetKing() override { return king_; }
  bool IsPlan() const override { return true; }
  CAIPlan* AsPlan() override { return this; }
  // The name of the plan's type; "_CAI_PLAN_UNDEFINED_" outside the table.
  const char* GetName() const override { return PlanTypeName(GetPlanType()); }
  // A started plan whose child was canceled cancels itself too.
  void ChildCanceled(CAIAgent* child) override;

  // The attached units are the unit holder's.
  void AttachUnit(CUnit* unit) override;
  void DetachAllUnits() override;
  bool HasAttachedUnit(CUnit* unit) const override;
  void RemoveAttachedUnit(CUnit* unit) override;
  void AddAttachedUnit(CUnit* unit) override;

  virtual int32_t GetPlanType() const = 0;
  virtual bool IsProvincePlan() const { return false; }
  virtual CAIProvincePlan* AsProvincePlan() { return nullptr; }
  virtual void ResetPriority() { priority_ = 1.0f; }
  // 1.0 when the other plan's holder has the lower priority, else 0.0.
  virtual float ComparePriority(const CAIPlan& other) const;

  static const char* PlanTypeName(int32_t type);

  float GetPriority() const { return priority_; }
  void SetPriority(float priority) { priority_ = priority; }
  CAIPlan* GetUnitHolder() const { return unitHolder_; }
  const CDate& GetStartDate() const { return startDate_; }
  // The King's request record for the resource kind 0..6, or null; the King sets and clears them.
  CAIRequest* GetPendingRequest(int32_t kind) const;
  void SetPendingRequest(int32_t kind, CAIRequest* request);

protected:
  CAIAgent* king_ = nullptr;
  CAIPlan* unitHolder_ = this;
  float priority_ = 0.0f;
  CDate startDate_;  // zero until started
  CAIRequest* pendingRequests_[ResourceKinds] = {};
};

// A plan about one province (the military and invasion plans build on it).
class CAIProvincePlan : public CAIPlan {
public:
  explicit CAIProvincePlan(CAIAgent* king) : CAIPlan(king) {}

  void Kill() override;
  void Start() override;
  void Finish() override;
  void Cancel() override;
  bool IsProvincePlan() const override { return true; }
  CAIProvincePlan* AsProvincePlan() override { return this; }
  // A new plan of the same class for the King; a class without one answers null.
  virtual CAIProvincePlan* CreateFor(CAIAgent* king);
  // The priority reset, then the province.
  virtual void Init(CProvince* province, int32_t unused);

  CProvince* GetProvince() const { return province_; }
  int32_t GetProvinceId() const;

protected:
  CProvince* province_ = nullptr;
};
