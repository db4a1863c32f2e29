/*
 * Sums up, queries and orders about a group of units by walking their list in order. Totals visit
 * each unit, while the yes-or-no queries stop at the first unit that settles the answer. The
 * selection calls change the list and the units' shown paths together, and march orders go out as
 * one event per unit, not as direct changes. FillUnitListSlots then gives the map and country
 * hooks functions that lead back to these units and lists.
 */
#include "military/unit_list.h"

#include <memory>
#include <vector>

#include "character/character.h"
#include "core/date.h"
#include "core/logs.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "events/posting.h"
#include "events/unit_move_add_dest_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"

namespace {

// The list's units in order; every query below walks it so.
template <typename T, typename Fn>
void Walk(const CList<T>& list, Fn fn) {
  // The iterator steps on only after fn returns, so fn must not take the element out of the list
  // being walked; callers that empty the list do so after the walk.
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) fn(it.GetElement());
}

template <typename Pred>
bool Any(const CList<CUnit*>& list, Pred pred) {
  // An empty list gives false. The "All" queries are written as "no unit fails", so they come out
  // true for an empty list unless they test IsEmpty themselves.
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (pred(it.GetElement())) return true;
  return false;
}

// Either side missing counts as no hostility.
bool HostileUnits(const CCountry* of, const CCountry* to) { return of && to && of->IsHostileTo(to->GetCountryId()); }

}  // namespace

CMilitaryComposition CUnitList::GetStrength() const {
  CMilitaryComposition total;
  Walk(*this, [&](CUnit* u) { total += u->GetStrength(); });
  return total;
}

float CUnitList::GetTotalMen() const {
  float total = 0;
  Walk(*this, [&](CUnit* u) { total += u->GetTotalMen(); });
  return total;
}

float CUnitList::GetTotalUpkeep() const {
  float total = 0;
  Walk(*this, [&](CUnit* u) { total += u->GetUpkeep(); });
  return total;
}

int32_t CUnitList::CountDivisions() const {
  int32_t n = 0;
  Walk(*this, [&](CUnit* u) { n += u->GetDivisionCount(); });
  return n;
}

// A null country matches the units that have no owner.
int32_t CUnitList::CountDivisionsOf(const CCountry* country) const {
  int32_t n = 0;
  Walk(*this, [&](CUnit* u) {
    if (u->GetOwner() == country) n += u->GetDivisionCount();
  });
  return n;
}

// Here the given country is asked whether it is hostile to the owner; CountDivisionsHostileTo asks
// the owner about the country. The two totals agree only where hostility is mutual, so they are
// not interchangeable.
int32_t CUnitList::CountHostileDivisions(const CCountry* country) const {
  int32_t n = 0;
  Walk(*this, [&](CUnit* u) {
    if (HostileUnits(country, u->GetOwner())) n += u->GetDivisionCount();
  });
  return n;
}

int32_t CUnitList::CountDivisionsHostileTo(const CCountry* country) const {
  int32_t n = 0;
  Walk(*this, [&](CUnit* u) {
    if (HostileUnits(u->GetOwner(), country)) n += u->GetDivisionCount();
  });
  return n;
}

int32_t CUnitList::CountDivisionsInState(uint32_t displayState) const {
  int32_t n = 0;
  Walk(*this, [&](CUnit* u) {
    if (u->GetDisplayState() == displayState) n += u->GetDivisionCount();
  });
  return n;
}

float CUnitList::CountUnits() const {
  float n = 0;
  Walk(*this, [&](CUnit*) { n += 1.0f; });
  return n;
}

// If no unit has a division the result is null even for a list with units, since a count of 0
// never beats the starting 0. Units without owner are counted together under null.
CCountry* CUnitList::GetLargestOwner() const {
  std::vector<std::pair<CCountry*, int32_t>> counts;
  CCountry* best = nullptr;
  int32_t bestCount = 0;
  Walk(*this, [&](CUnit* u) {
    CCountry* owner = u->GetOwner();
    // The pointer into the vector is used only within this visit, because a later emplace_back may
    // move the entries.
    int32_t* count = nullptr;
    for (auto& entry : counts)
      if (entry.first == owner) count = &entry.second;
    if (!count) {
      counts.emplace_back(owner, 0);
      count = &counts.back().second;
    }
    *count += u->GetDivisionCount();
    // With A 3, B 3, A stays in front; a further B unit of 1 makes B 4 and puts it in the lead. On
    // equal totals the owner that reached the total first wins.
    if (*count > bestCount) {
      best = owner;
      bestCount = *count;
    }
  });
  return best;
}

CCharacter* CUnitList::GetBestCommander() const {
  CCharacter* best = nullptr;
  // Starts below zero so that a commander of title weight 0 can still be chosen.
  int32_t bestWeight = -1;
  Walk(*this, [&](CUnit* u) {
    CCharacter* commander = u->GetCommander();
    if (!commander) return;
    const int32_t weight = commander->GetTitleWeight();
    if (weight > bestWeight) {
      best = commander;
      bestWeight = weight;
    }
  });
  return best;
}

CCharacter* CUnitList::GetFirstCommander() const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* commander = it.GetElement()->GetCommander()) return commander;
  return nullptr;
}

CUnit* CUnitList::FindUnitCommandedBy(uint32_t characterId) const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCharacter* commander = it.GetElement()->GetCommander();
    // A unit without commander is passed over, and only the id part of the commander's identifier
    // is compared.
    if (commander && commander->GetId().id == characterId) return it.GetElement();
  }
  return nullptr;
}

CCharacter* CUnitList::GetFirstCommanderHostileTo(const CCountry* country) const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* commander = it.GetElement()->GetCommander();
    // The commander's own country is tested here, not the owner of the unit.
    if (commander && HostileUnits(country, commander->GetCountry())) return commander;
  }
  return nullptr;
}

CProvince* CUnitList::CommonLocation() const {
  if (IsEmpty()) return nullptr;
  const uint32_t first = Begin().GetElement()->GetLocationId();
  // Province ids are compared with the first unit's, and the province is looked up only once all
  // agree.
  if (Any(*this, [&](CUnit* u) { return u->GetLocationId() != first; })) return nullptr;
  return GetProvince(int32_t(first));
}

// Null also results when no unit is in a battle, so it does not by itself tell of a mixed list.
CCombat* CUnitList::CommonCombat() const {
  if (IsEmpty()) return nullptr;
  CCombat* first = Begin().GetElement()->GetCombat();
  if (Any(*this, [&](CUnit* u) { return u->GetCombat() != first; })) return nullptr;
  return first;
}

// Works on ids alone, so units that all have location id 0 count as being together, whereas
// CommonLocation depends on the province lookup.
bool CUnitList::AllInOneProvince() const {
  if (IsEmpty()) return false;
  const uint32_t first = Begin().GetElement()->GetLocationId();
  return !Any(*this, [&](CUnit* u) { return u->GetLocationId() != first; });
}

bool CUnitList::AnyMoving() const {
  return Any(*this, [](CUnit* u) { return u->IsMoving(); });
}

bool CUnitList::AnyPathShown() const {
  return Any(*this, [](CUnit* u) { return u->IsPathShown(); });
}

bool CUnitList::AnyInCombat() const {
  return Any(*this, [](CUnit* u) { return u->IsInCombat(); });
}

bool CUnitList::AnyRetreating() const {
  return Any(*this, [](CUnit* u) { return u->IsRetreating(); });
}

bool CUnitList::HasUnitOf(const CCountry* country) const {
  return Any(*this, [&](CUnit* u) { return u->GetOwner() == country; });
}

bool CUnitList::AllMayEnter(CProvince* province) const {
  return !Any(*this, [&](CUnit* u) { return !u->MayEnter(province); });
}

bool CUnitList::AllHostileTo(const CCountry* country) const {
  return !IsEmpty() && !Any(*this, [&](CUnit* u) { return !HostileUnits(u->GetOwner(), country); });
}

bool CUnitList::AllCanFight(const CUnit* unit, CCombat* combat) const {
  // A missing unit or an empty list gives false, and CanFight is then not asked at all.
  return unit && !IsEmpty() && !Any(*this, [&](CUnit* u) { return !u->CanFight(unit, combat); });
}

bool CUnitList::AnyHostileTo(const CUnit* unit) const {
  return unit && Any(*this, [&](CUnit* u) { return u->IsHostileTo(unit); });
}

void CUnitList::UpdateFlags() {
  Walk(*this, [](CUnit* u) {
    CProvince* location = u->GetLocation();
    // A unit without a place keeps the exile mark and flag it had.
    if (!location || u->GetLocationId() == 0) return;
    const CCountry* owner = u->GetOwner();
    // A unit without owner has nobody to permit its stay, so it is marked exiled.
    u->SetExiled(!(owner && owner->AllowsUnitsIn(location)));
    // Must follow SetExiled, since the flag is chosen by the new mark. A retreating unit is left
    // out so that its retreat flag is not replaced.
    if (!u->IsRetreating()) u->ResetFlag();
  });
}

bool CUnitList::MaySelect(const CUnit* unit) { return unit && unit->GetOwner() && unit->GetOwner()->IsHuman(); }

// The unit must not be null. MaySelect is not asked here.
void CUnitList::Select(CUnit* unit) {
  AddTail(unit);
  unit->ShowPath();
}

void CUnitList::Deselect(CUnit* unit) {
  Remove(unit);
  unit->HidePath();
}

void CUnitList::ClearSelection() {
  // The paths are hidden first, because once the list is emptied the units can no longer be
  // reached through it.
  Walk(*this, [](CUnit* u) { u->HidePath(); });
  RemoveAll();
}

void CUnitList::MoveAllTo(CUnitList& other) {
  // Moving a list onto itself would append to the list being walked and then empty it, losing
  // every unit.
  if (&other == this) return;
  Walk(*this, [&](CUnit* u) { other.AddTail(u); });
  RemoveAll();
}

void CUnitList::RemoveAndDelete(CUnit* unit) {
  // Taken out before deletion, so this list never holds a pointer to a destroyed unit. Other lists
  // holding the unit are not touched here.
  Remove(unit);
  delete unit;
}

void CUnitList::AddDestination(uint32_t province, const CDate& notBefore, uint8_t replace) {
  Walk(*this, [&](CUnit* u) {
    if (u->IsRetreating()) return;
    DebugTrace("moveadddest in unitq for uid %d %d to target %d\n", int(u->GetId().kind), int(u->GetId().id),
               int(province));
    // The event names the unit by its id, not by pointer, and carries the province as 16 bits, so
    // the province id must not exceed 65535.
    SubmitEventNow(std::make_unique<CUnitMoveAddDestEvent>(u->GetId(), uint16_t(province), replace, notBefore));
  });
}

std::string CUnitList::Describe(const CCountry* viewer) const {
  std::string out;
  std::vector<CCountry*> owners;
  // Collects the distinct owners in order of first appearance, which becomes the order of the
  // groups in the text. The return leaves only this unit's visit.
  Walk(*this, [&](CUnit* u) {
    for (CCountry* known : owners)
      if (known == u->GetOwner()) return;
    owners.push_back(u->GetOwner());
  });
  // One owner who is not the viewer still gets a header line; a group without owner gets a line
  // with just a colon.
  const bool headers = !(owners.size() == 1 && owners.front() == viewer);
  for (size_t i = 0; i < owners.size(); ++i) {
    CCountry* owner = owners[i];
    if (i > 0) out += '\n';
    if (headers) AppendFormatted(out, "%s:\n", owner ? owner->GetName() : "");
    // Restarts for each owner: line breaks go between the units of a group, while the break
    // between groups is added above. Nothing ends with a line break.
    bool first = true;
    Walk(*this, [&](CUnit* u) {
      if (u->GetOwner() != owner) return;
      if (!first) out += '\n';
      first = false;
      AppendFormatted(out, "%s        (%.f)", u->GetName(), double(u->GetTotalMen()));
      Walk(u->GetDivisions(),
           [&](CDivision* d) { AppendFormatted(out, "\n- %s (%d)", d->GetName(), d->GetTotalMen()); });
    });
  }
  return out;
}

void FillUnitListSlots() {
  CMapHooks& map = MapHooks();
  map.unitOwner = [](CUnit* u) { return u->GetOwner(); };
  map.isRetreating = [](CUnit* u) { return u->IsRetreating(); };
  map.isBeingDeleted = [](CUnit* u) { return u->IsDeleted(); };
  // A unit's strength on the scales of a province is its men.
  map.unitStrength = [](CUnit* u) { return u->GetTotalMen(); };
  map.unitDivisions = [](CUnit* u) { return int(u->GetDivisionCount()); };
  map.isLocalPlayersUnit = [](CUnit* u) { return CUnitList::MaySelect(u); };
  // MayEnter takes a non-const province while the slot offers a const one, hence the cast.
  map.mayEnter = [](CUnit* u, const CProvince* p) { return u->MayEnter(const_cast<CProvince*>(p)); };
  // An exiled army may walk where hostile armies stand.
  map.walksIntoEnemies = [](CUnit* u) { return u->IsExiled(); };
  // Goes through every country tag and skips those without a country, refreshing units by their
  // owner's list and not by province.
  map.refreshUnitFlags = [] {
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->GetUnits().UpdateFlags();
  };
  CountryHooks().updateUnitFlags = [](CCountry& country) { country.GetUnits().UpdateFlags(); };
}
