#pragma once

#include <cstdint>
#include <vector>

#include "core/list.h"
#include "military/division.h"
#include "military/military_composition.h"

class CCharacter;
class CCombat;
class CUnit;
class CUnitList;

// One side of a battle: its units (kept by the land side), the countries they belong to, its leading
// commander, the troop blocks its divisions are cut into for firing, and whether it retreats or has
// left the field. The fire step, the end of a battle day and the retreat run on the deciding machine;
// joining, leaving and the start of a retreat run everywhere, from events.
class CCombatSide {
public:
  explicit CCombatSide(bool attacker) : attacker_(attacker ? 1 : 0) {}
  virtual ~CCombatSide();
  CCombatSide(const CCombatSide&) = delete;
  CCombatSide& operator=(const CCombatSide&) = delete;

  // Called for each unit by RefreshUnits.
  virtual void OnUnit(CUnit* unit, CCombatSide* other) = 0;
  virtual void RefreshUnits(CCombatSide* other);
  // The side's units; none in the base class.
  virtual CUnitList* GetUnits() { return nullptr; }
  const CUnitList* GetUnits() const { return const_cast<CCombatSide*>(this)->GetUnits(); }
  // Every block of the troop type whose division is in action fires at a random block of the target.
  virtual void FireStep(CCombatSide& target, int32_t type, float factor);
  // Answers whether the side held the unit; the side gives up when its last unit leaves.
  virtual bool RemoveUnit(CUnit* unit);
  // The owner deletes the unit. Answers true.
  virtual bool DeleteUnit(CUnit* unit);
  // On the deciding machine: the first unit removed and deleted until none is left, or until the first
  // one does not leave.
  virtual void RemoveAllUnits();
  // The battle is over: every unit leaves; a winner's unit marches on where the battle stopped it.
  virtual void ReleaseUnits();
  virtual void OnVictory(CCombatSide* beaten);
  // On the deciding machine: COMBAT_RETREAT for the unit, or for the whole side with no unit.
  virtual void RequestRetreat(CUnit* unit, uint32_t province);
  virtual void StartRetreat(CUnit* unit, uint32_t province);
  virtual void BeginPursuit();
  // On the deciding machine: the unit, or every unit, leaves for the retreat province, its own choice,
  // or dies.
  virtual void RetreatNow(CUnit* unit);

  // The unit joins when the flag is this side's; the commander is refreshed either way.
  void Join(CUnit* unit, bool attacker, CCombatSide* other);
  void RemoveAndDeleteUnit(CUnit* unit);
  // The best commander of the units; while the side has none, the one a rule last found (a unit joining,
  // a battle day, a shot); null until the first unit. Asking keeps nothing.
  CCharacter* GetLeadingCommander() const;
  // Where a rule reads the commander: the best one is kept for when the side has no unit.
  CCharacter* RefreshLeadingCommander();
  CCharacter* GetStoredCommander() const { return leadingCommander_; }
  // The blocks rebuilt from the divisions in action.
  CTroopBlockList& PrepareTroopBlocks();
  const CTroopBlockList& GetTroopBlocks() const { return troopBlocks_; }
  // Rebuilt on each call.
  const std::vector<CDivision*>& GetAllDivisions();
  const std::vector<CDivision*>& GetActiveDivisions();

  // The end of a battle day, on the deciding machine: routed divisions, then the day's losses.
  void UpdateDivisions();
  void SettleDay();

  // For the battle panel.
  CMilitaryComposition GetTotalComposition() const;
  float GetAverageMorale();
  float GetActiveMen();

  bool IsAttacker() const { return attacker_ != 0; }
  bool IsRetreating() const { return retreating_ != 0; }
  bool HasGivenUp() const { return givenUp_ != 0; }
  uint32_t GetRetreatProvince() const { return retreatProvince_; }
  int32_t GetDivisionsJoined() const { return divisionsJoined_; }
  CList<uint32_t>& GetCountries() { return countries_; }
  const CList<uint32_t>& GetCountries() const { return countries_; }
  // Every owner of a unit, each once, in unit order.
  void RebuildCountries();
  CCombat* GetCombat() const { return combat_; }
  void SetCombat(CCombat* combat) { combat_ = combat; }
  int32_t CountUnits() const;
  bool HasUnit(const CUnit* unit) const;

protected:
  // The name of the combat for the trace lines.
  const char* CombatName() const;
  CCombatSide* OtherSide() const;

  CCharacter* leadingCommander_ = nullptr;
  std::vector<CDivision*> allDivisions_;
  std::vector<CDivision*> activeDivisions_;
  CTroopBlockList troopBlocks_;
  int32_t divisionsJoined_ = 0;
  CList<uint32_t> countries_;
  uint32_t retreatProvince_ = 0;
  uint8_t retreating_ = 0;
  uint8_t givenUp_ = 0;
  CCombat* combat_ = nullptr;
  uint8_t attacker_ = 0;
};

// Sends COMBAT_REMOVE_UNIT for the unit to every combat of the combat's province, each run at once on
// every machine.
void RemoveUnitFromCombat(CCombat* combat, CUnit* unit, bool attacker);
