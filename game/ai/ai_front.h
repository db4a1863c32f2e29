#pragma once

#include <cstdint>
#include <string>

#include "ai/ai_plan.h"
#include "core/list.h"
#include "military/unit_list.h"

class CProvince;
class CTerritoryBlock;
class CUnit;

// One front province or one target province of a front.
struct CAIFrontProvince {
  int32_t province = 0;
  float strength = 0.0f;  // own power (front province) or hostile power (target)
  int32_t score = 0;      // rank of a target
  float adjacentHostileStrength = 0.0f;
  CUnitList units;  // own stationary armies there, or hostile armies there or coming
  CList<CAIFrontProvince*> neighbours;  // adjacent front provinces of the same realm (not owned)
  CUnitList engaged;  // attackers there, or own armies sent or fighting there
  bool satisfied = false;
  float battleRatio = 0.0f;
  int32_t travelDays = 0;

  // Empties the three lists and zeroes every counter, ratio and flag.
  void Reset();
  // Power of the non-retreating armies of units.
  float GetUnitStrength() const;
  // Power of engaged, an army attacking across a river counting 0.6 of it.
  float GetEngagedStrength() const;
  // Where reinforcements are best placed: the same everywhere, so the first front province wins.
  int32_t GetPriorityValue() const { return 35; }
};

// The computer player's army group for one stretch of hostile frontier: the front provinces, the
// armies posted in them and the hostile provinces next to them. The King forms, joins and dissolves
// fronts; each front assesses the threat, merges and splits its armies, asks for more, and deploys.
class CAIFront : public CList<CAIFrontProvince*>, public CAIPlan {
public:
  static constexpr int32_t PlanType = 12;

  explicit CAIFront(CAIAgent* king);
  // Records and targets are deleted; a province still naming this front forgets it.
  ~CAIFront() override;

  void Think(uint32_t param) override;
  void OnUnitArrived(CUnit* unit) override;
  void Deactivate() override;
  void Start() override;
  bool IsFront() const override { return true; }
  CUnitList* GetCommandedUnits() override { return &armies; }
  // What TakeUnit answers.
  bool AssignUnit(CUnit* unit) override { return TakeUnit(unit); }
  void ReleaseUnit(CUnit* unit) override;
  int32_t GetPlanType() const override { return PlanType; }
  bool IsProvincePlan() const override { return true; }

  CAIFrontProvince* FindRecord(int32_t provinceId) const;
  // A new record for the province, appended, with the province's front pointer set.
  CAIFrontProvince* AddProvince(CProvince* province);
  void OnProvinceLost(int32_t provinceId);
  void AssessThreat();
  // Answers whether it ran.
  bool MergeArmies(CAIFrontProvince& record);
  CUnit* PickSpareUnit();
  void AbsorbFront(CAIFront* other);
  // The front provinces' names joined with ", ".
  std::string GetNameText() const;
  CTerritoryBlock* GetBlock() const;

  // --- Deployment and the review of battles (ai_front_deploy.cpp) ---
  // 0 deploys against every target, a province id against that one. Days to the next think: 2 after
  // an order, else 1; 6 without front provinces.
  int32_t Deploy(int32_t provinceId);
  void ReviewBattles();
  static float StrengthRatio(float attack, float defence, const CProvince* province);
  CUnit* PickArmy(CAIFrontProvince& source, CAIFrontProvince& target, const CUnitList& ordered);

  // Whether the owner counts as at war with the front's country (or is the rebels).
  bool AtWarWithUs(const CCountry* owner) const;
  bool HostileToUs(const CCountry* country) const;

  bool busy = false;
  CUnitList armies;
  int32_t idleCount = 0;
  int32_t panicCount = 0;
  int32_t hostileDivisions = 0;
  float ownStrength = 0.0f;
  float hostileStrength = 0.0f;
  CList<CAIFrontProvince*> targets;
  bool holdDeployment = true;
  CTerritoryBlock* territoryBlock = nullptr;
  bool facesHumanEnemy = true;
  bool assessed = false;
  int32_t thinkCount = 0;

private:
  void ClearTargets();
  void ClearRecords();
  // Splits the army's first divisions into a new army in its province while keep(new) holds.
  CUnit* SplitOff(CUnit* army, int32_t divisions);
  bool InRealm(const CCountry* country) const;
  bool IsFrontProvince(int32_t provinceId) const { return FindRecord(provinceId) != nullptr; }
};
