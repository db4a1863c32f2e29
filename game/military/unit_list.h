#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/list.h"
#include "military/military_composition.h"

class CCharacter;
class CCombat;
class CCountry;
class CDate;
class CProvince;
class CUnit;
class CUnitStrengthBar;

// The units gathered somewhere: a country's, those standing in a province, the selection of the main
// interface, an agent's or a combat side's. The list never owns its units (a country's list is the one
// exception: its country deletes them). The queries walk the list in order.
class CUnitList : public CList<CUnit*> {
public:
  // --- Totals ---
  CMilitaryComposition GetStrength() const;
  float GetTotalMen() const;
  float GetTotalUpkeep() const;
  int32_t CountDivisions() const;
  int32_t CountDivisionsOf(const CCountry* country) const;
  // Divisions of the units whose owner the country counts as hostile.
  int32_t CountHostileDivisions(const CCountry* country) const;
  // Divisions of the units whose owner counts the country as hostile.
  int32_t CountDivisionsHostileTo(const CCountry* country) const;
  int32_t CountDivisionsInState(uint32_t displayState) const;
  // One per unit, as a float.
  float CountUnits() const;

  // --- Queries ---
  // The owner with the most divisions, counted as the list is walked: an owner takes the lead only
  // with a strictly greater running count. Null for an empty list.
  CCountry* GetLargestOwner() const;
  // The unit commander of the greatest title weight, the first on ties.
  CCharacter* GetBestCommander() const;
  CCharacter* GetFirstCommander() const;
  CUnit* FindUnitCommandedBy(uint32_t characterId) const;
  // The first unit commander whose country the given country counts as hostile.
  CCharacter* GetFirstCommanderHostileTo(const CCountry* country) const;
  // The province every unit stands in; null when they differ or the list is empty.
  CProvince* CommonLocation() const;
  // The battle every unit is in; null when they differ or the list is empty.
  CCombat* CommonCombat() const;
  bool AllInOneProvince() const;
  bool AnyMoving() const;
  bool AnyPathShown() const;
  bool AnyInCombat() const;
  bool AnyRetreating() const;
  bool HasUnitOf(const CCountry* country) const;
  // True for an empty list.
  bool AllMayEnter(CProvince* province) const;
  // False for an empty list.
  bool AllHostileTo(const CCountry* country) const;
  bool AllCanFight(const CUnit* unit, CCombat* combat) const;
  bool AnyHostileTo(const CUnit* unit) const;
  // The exile mark of every placed unit from its owner's permission to stand there; a unit that is
  // not retreating then gets its plain or exiled flag.
  void UpdateFlags();

  // --- The selection ---
  // The unit belongs to the country played on this machine.
  static bool MaySelect(const CUnit* unit);
  void Select(CUnit* unit);
  void Deselect(CUnit* unit);
  void ClearSelection();
  // Appends every unit to the other list, then empties this one.
  void MoveAllTo(CUnitList& other);
  // Removes the unit from the list and deletes it.
  void RemoveAndDelete(CUnit* unit);
  // Every unit that is not retreating is ordered to march on to the province (UNITMOVE_ADD_DEST).
  void AddDestination(uint32_t province, const CDate& notBefore, uint8_t replace);

  // The units by owner: an owner line for each (none when the viewer owns them all), a line per
  // unit with its men and one per division. Empty for an empty list.
  std::string Describe(const CCountry* viewer) const;

  // --- Drawing on the map (unit_list_draw.cpp) ---
  // The units of one display state are drawn as a stack at their soldiers' map points. The highlighted
  // form is larger: the soldier drawn bright 15 pixels left and 25 up, the flags 25 higher.
  using BarRenderer = std::function<void(CUnit&, CUnitStrengthBar&)>;
  using UnitFilter = std::function<bool(const CUnit&)>;
  // Up to nine flags of the state's units on their poles, fanned out right and left of the soldier, at
  // most one of them a retreat flag. Any unit of the state that shows its path marks the stack selected.
  virtual void DrawFlags(uint32_t state, int32_t layer, bool highlight, bool small);
  // The flags, then one soldier for the stack (the first unit's, or the first that shows its path), then
  // every unit's strength bar placed under it, one pixel lower each; the bars are drawn only for a
  // selected stack, with the main interface's marker at each unit that shows its path.
  virtual void DrawStack(uint32_t state, int32_t layer, bool highlight);
  // The stacks of idle, moving, defending and attacking units, in this order.
  virtual void DrawAll(int32_t layer, bool highlight);
  // The flags and soldiers move on by that many animation ticks.
  virtual void TickAnimations(int32_t ticks);
  // The renderer is handed the bar of every unit the filter takes (an empty filter takes all) that
  // stands in a visible province whose details are drawn.
  virtual void DrawBars(const BarRenderer& renderer, const UnitFilter& filter);
  // The first unit whose bar holds the screen point, else null.
  virtual CUnit* HitTestBars(int32_t x, int32_t y);
  // For each unit, the bars of the list that shows it: its province's when the province drew its units
  // as a stack, else this list's.
  void DrawAllProvinces(const BarRenderer& renderer, const UnitFilter& filter);
  // For each unit, its province's bars; the first hit.
  CUnit* HitTestProvinces(int32_t x, int32_t y);

  // Set while drawing when a unit of the drawn stack shows its path.
  uint8_t stackSelected = 0;
};

// The map's unit slots (owner, marks, strength, divisions, entry, the exile flags after an occupation)
// and the realm's flag refresh, answered by the units and their lists.
void FillUnitListSlots();
