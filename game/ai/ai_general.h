#pragma once

#include <cstdint>

#include "ai/ai_agent.h"
#include "military/unit_list.h"

class CTerritoryBlock;

// The base of the agents that look after one territory block and start plans for its provinces: the
// block, its base province and the number of plans it keeps.
class CAICommander : public CAIAgentWithKing {
public:
  explicit CAICommander(CAIAgent* king) : CAIAgentWithKing(king) {}

  CTerritoryBlock* GetBlock() const { return block_; }
  CProvince* GetBaseProvince() const { return baseProvince_; }
  int32_t GetPlanLimit() const { return planLimit_; }

protected:
  int32_t planLimit_ = 0;
  CProvince* baseProvince_ = nullptr;
  CTerritoryBlock* block_ = nullptr;
};

// The General of one territory block of a computer-played country. It holds the armies the King hands
// it until its plans can use them, and keeps the block's strongest own province as its base.
class CAIGeneral : public CAICommander {
public:
  explicit CAIGeneral(CAIAgent* king) : CAICommander(king) {}
  ~CAIGeneral() override;

  // Records the block, chooses the base province, starts, registers for the news of lists 15, 16, 19, 0,
  // 18 and 20, and schedules its first periodic tick.
  virtual void SetBlock(CTerritoryBlock* block);
  // The periodic tick (param 1) lets go of the armies it turned down and sleeps 12 to 27 days.
  void Think(uint32_t param) override;
  // A province of the block taken (or its base province lost): the base province is chosen anew.
  void OnProvinceTaken(CCountry* owner, CProvince* province) override;
  // Out of its lists, then the agent's own.
  void Deactivate() override;
  const char* GetName() const override { return "General"; }
  CAIAgentWithKing* AsGeneral() override { return this; }
  bool IsGeneral() const override { return true; }
  CUnitList* GetCommandedUnits() override { return &units_; }
  // No plan takes the army yet: it is attached and answered false.
  bool AssignUnit(CUnit* unit) override;
  void ReleaseUnit(CUnit* unit) override { units_.Remove(unit); }
  // Among the block's provinces the country controls: 2 x fort strength, -4 across a river, -10 on a
  // border; the highest (the first on ties), or none.
  void ChooseBaseProvince();

private:
  CUnitList units_;
};
