#pragma once

#include <cstdint>

#include "ai/ai_agent.h"
#include "military/unit_list.h"

class CAIProvincePlan;
class CTerritoryBlock;

// The base of the agents that look after one territory block and start plans for its provinces: the
// block, its base province, the number of plans it keeps, and the candidate plans it weighs. A blank
// plan per mode (the prototype) evaluates a province; one worth keeping becomes a candidate, and the
// decision tick the next day starts the best candidates within the plan limit.
class CAICommander : public CAIAgentWithKing {
public:
  explicit CAICommander(CAIAgent* king) : CAIAgentWithKing(king) {}
  // The prototypes and the candidates go with it.
  ~CAICommander() override;

  // The periodic tick (param 1) lets go of the armies it turned down and sleeps 12 to 27 days; the
  // decision tick (param 0) decides on the candidates.
  void Think(uint32_t param) override;
  void CancelForCountries(CCountry* a, CCountry* b) override;
  void ChildFinished(CAIAgent* child) override;
  void ChildCanceled(CAIAgent* child) override;
  const char* GetName() const override { return "Agent"; }

  // A decision tick (param 0) is scheduled once until it ran; a periodic one always.
  void ScheduleThink(int32_t delay, uint32_t param);
  // The prototype of the mode weighs the province; a plan worth keeping becomes a candidate and a fresh
  // prototype takes its place. False for a province already planned for.
  bool ConsiderPlanFor(int32_t mode, CProvince* province);
  // A running plan (not a defence) or a candidate for the province, or null.
  CAIProvincePlan* FindPlanFor(CProvince* province);
  // Kept in descending priority after equal ones; false when worth less than both candidates (it then
  // stays with the caller). The one pushed out is deleted.
  bool AddCandidate(CAIProvincePlan* plan);
  // Starts candidates while there is room (invasions only while fewer than four run), or the first one
  // stronger than the weakest running plan, which is then cancelled; the rest are deleted.
  void Decide();
  // To the plans, nearest target first; whether one took it.
  bool OfferUnitToPlans(CUnit* unit);

  virtual float ProvinceValue(CProvince* province) = 0;
  // The plans reviewed after a change of relations; whether anything changed.
  virtual bool ReviewPlans() = 0;
  // A defence of the province; whether one was made.
  virtual bool DefendProvince(CProvince* province) = 0;
  virtual void ChooseBaseProvince() = 0;
  virtual void AfterChildFinished(int32_t type, CProvince* target) = 0;
  virtual void AfterChildCanceled(int32_t type, CProvince* target) = 0;
  // A hostile army moved into a valuable province of the block: it is defended.
  virtual void OnUnitMovedInBlock(CUnit* unit);

  CTerritoryBlock* GetBlock() const { return block_; }
  CProvince* GetBaseProvince() const { return baseProvince_; }
  int32_t GetPlanLimit() const { return planLimit_; }
  // Takes over the plan as the prototype of mode 0 or 1; the one before is deleted.
  void UsePrototype(int32_t mode, CAIProvincePlan* plan);
  CAIProvincePlan* GetPrototype(int32_t mode) const { return mode == 0 || mode == 1 ? prototypes_[mode] : nullptr; }
  CAIProvincePlan* GetCandidate(int32_t i) const { return i >= 0 && i < 2 ? candidates_[i] : nullptr; }
  int32_t GetCandidateCount() const { return candidateCount_; }

protected:
  // The child's type and target are remembered, it leaves (killed), and a started commander hears of it.
  void ChildEnded(CAIAgent* child, bool finished);
  void DeletePrototypes();
  bool InBlock(const CProvince* province) const;

  int32_t planLimit_ = 0;
  CProvince* baseProvince_ = nullptr;
  CTerritoryBlock* block_ = nullptr;
  CAIProvincePlan* prototypes_[2] = {};
  CAIProvincePlan* candidates_[3] = {};
  int32_t candidateCount_ = 0;
  uint8_t decisionPending_ = 0;
};

// The General of one territory block of a computer-played country. It weighs invasion plans against
// the block's provinces that change hands or see a rebel army, hands the armies the King gives it to
// its plans, nearest target first, and keeps the block's strongest own province as its base.
class CAIGeneral : public CAICommander {
public:
  explicit CAIGeneral(CAIAgent* king) : CAICommander(king) {}
  ~CAIGeneral() override;

  // Makes the invasion prototype, records the block, chooses the base province, starts, registers for
  // the news of lists 15, 16, 19, 0, 18 and 20, and schedules its first periodic tick.
  virtual void SetBlock(CTerritoryBlock* block);
  void OnUnitMoved(CUnit* unit) override { OnUnitMovedInBlock(unit); }
  // A province of the block changed hands (or one we lost next to the block): an invasion is weighed.
  void OnProvinceControlChanged(CCountry* formerController, CProvince* province) override;
  // A province of the block taken (or its base province lost): the base province is chosen anew.
  void OnProvinceTaken(CCountry* owner, CProvince* province) override;
  void OnRebelArmyCreated(CProvince* province) override;
  // Out of its lists, the prototypes deleted, then the agent's own.
  void Deactivate() override;
  const char* GetName() const override { return "General"; }
  CAIAgentWithKing* AsGeneral() override { return this; }
  bool IsGeneral() const override { return true; }
  CUnitList* GetCommandedUnits() override { return &units_; }
  // To its plans; an army none takes is attached and answered false.
  bool AssignUnit(CUnit* unit) override;
  void ReleaseUnit(CUnit* unit) override { units_.Remove(unit); }
  // Among the block's provinces the country controls: 2 x fort strength, -4 across a river, -10 on a
  // border; the highest (the first on ties), or none.
  void ChooseBaseProvince() override;
  // 0.6 x the foreign divisions in it (held to 1.0 after their weights) + 0.4 x Proximity.
  float ProvinceValue(CProvince* province) override;
  bool ReviewPlans() override { return false; }
  bool DefendProvince(CProvince*) override { return false; }
  void AfterChildFinished(int32_t type, CProvince* target) override;
  void AfterChildCanceled(int32_t type, CProvince* target) override { AfterChildFinished(type, target); }
  // 1.0 for our own, 0.9 within our reach, else falling with the distance from the block to 0 at 400.
  float Proximity(CProvince* province);
  // 0 not ours, 2 on a coast or a border, 3 inland.
  int32_t ClassifyProvince(CProvince* province);

private:
  CUnitList units_;
};
