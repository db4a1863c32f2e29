// Where a unit may go: entry into provinces, hostility between units and the choice of a retreat.
#include <iterator>

#include "character/character.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

// The strait that only the master of the city beside it opens, and that city.
constexpr uint32_t Bosporus = 947;
// Its controller decides who passes the strait; its owner is not consulted.
constexpr uint32_t Constantinople = 496;

// Tests one direction only, and a missing country is hostile to nobody. Callers that need either
// side's hostility ask twice.
bool Hostile(const CCountry* of, const CCountry* to) { return of && to && of->IsHostileTo(to->GetCountryId()); }

bool IsWater(const CProvince& province) { return IsWaterTerrain(province.GetTerrain()); }

bool IsRebel(const CCountry* country) { return country && country->GetCountryId() == RebelCountryId; }

// The strait closes to enemies of the city's master and to those his faith is barred to. A city
// without a controller, or a controller without a ruler, closes nothing.
bool StraitClosedTo(const CCountry* owner) {
  const CProvince* city = GetProvince(int32_t(Constantinople));
  const CCountry* master = city ? city->GetController() : nullptr;
  if (!master || !master->GetRuler() || !owner) return false;
  if (Hostile(owner, master)) return true;
  const uint32_t religion = master->GetRuler()->GetReligion();
  // The religion is used as an index, so it is checked against the array's size first; a value
  // beyond it bars nobody.
  return religion < std::size(owner->atWarWithReligion) && owner->atWarWithReligion[religion] != 0;
}

}  // namespace

bool CUnit::IsHostileTo(const CUnit* other) const {
  return other && (Hostile(owner_, other->owner_) || Hostile(other->owner_, owner_));
}

// Exiled, deleted, empty and retreating units are out on either side, and two units of one owner
// never fight. The combat argument plays no part.
bool CUnit::CanFight(const CUnit* other, CCombat*) const {
  if (!other || IsExiled() || other->IsExiled() || other == this || owner_ == other->owner_) return false;
  if (IsDeleted() || other->IsDeleted()) return false;
  if (GetDivisionCount() == 0 || other->GetDivisionCount() == 0) return false;
  if (IsRetreating() || other->IsRetreating()) return false;
  return IsHostileTo(other);
}

// Any unit hostile in either direction blocks the province, even one the owner controls. Otherwise
// own control or a province without an owner is free, and so is land held by a hostile controller.
// Land of a neutral controller is not.
bool CUnit::IsFreeToEnter(CProvince* province) {
  if (!province || IsWater(*province)) return false;
  const CUnitList& units = province->GetUnits();
  for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CCountry* theirs = it.GetElement()->GetOwner();
    if (Hostile(theirs, owner_) || Hostile(owner_, theirs)) return false;
  }
  CCountry* controller = province->GetController();
  if ((controller && controller == owner_) || !province->GetOwner()) return true;
  if (!controller) return false;
  return Hostile(controller, owner_);
}

// The strait is tested first, so it overrides every permission below. Water without an owner
// passes here, so callers that must stay on land test the terrain themselves.
bool CUnit::MayEnter(CProvince* province) {
  if (!province) return false;
  if (province->GetId() == Bosporus && StraitClosedTo(owner_)) return false;
  CCountry* provinceOwner = province->GetOwner();
  if (IsFreeToEnter(province) || !provinceOwner) return true;
  if (Hostile(owner_, provinceOwner)) return true;
  CCountry* controller = province->GetController();
  if (!controller) return true;
  if (owner_) {
    const uint32_t id = controller->GetCountryId();
    if (Hostile(owner_, controller) || owner_->HasAccessTo(id) || owner_->HasExtraAccess(id)) return true;
  }
  const CProvince* here = GetLocation();
  // An army already inside a country may go on through that country's other provinces without
  // access. provinceOwner is not null at this point, so two ownerless provinces cannot match.
  return here && provinceOwner == here->GetOwner();
}

bool CUnit::MayEnterId(uint32_t province) { return MayEnter(GetProvince(int32_t(province))); }

// In battle the stricter retreat rules apply, including adjacency, which is not checked for a
// normal march.
bool CUnit::MayMoveTo(uint32_t provinceId) {
  if (IsInCombat()) return CanRetreatTo(provinceId);
  CProvince* province = GetProvince(int32_t(provinceId));
  if (!province || IsWater(*province)) return false;
  if (IsFreeToEnter(province)) return true;
  CCountry* controller = province->GetController();
  // Reached when hostile units stand in the province: land under a hostile controller can still be
  // marched on.
  return controller && Hostile(controller, owner_);
}

bool CUnit::CanRetreatTo(uint32_t provinceId) {
  if (provinceId == 0 || IsRebel(owner_)) return false;
  const CProvince* here = GetLocation();
  if (!here || !here->IsAdjacent(int32_t(provinceId))) return false;
  CProvince* province = GetProvince(int32_t(provinceId));
  if (!province) return false;
  // A river may take a beaten army; the open sea may not.
  if (province->GetTerrain() == TERRAIN_OCEAN || province->GetTerrain() == TERRAIN_SEA) return false;
  if (!MayEnter(province)) return false;
  if (owner_ && owner_->AllowsUnitsIn(province)) return true;
  CCountry* provinceOwner = province->GetOwner();
  CCountry* controller = province->GetController();
  if (!provinceOwner || !controller) return true;
  // Passing MayEnter is not enough here: land of a third country that is not hostile is refused,
  // even with access, unless AllowsUnitsIn let it through above.
  if (provinceOwner != owner_ && !Hostile(provinceOwner, owner_)) return false;
  if (controller == owner_ || Hostile(provinceOwner, owner_)) return true;
  return provinceOwner == owner_;
}

// Scores each neighbour and returns the best id, or 0 when none qualifies. Clients also get 0, as
// the choice is made on the host.
uint32_t CUnit::ChooseRetreatProvince() {
  if (!EventHooks().IsHostOrSinglePlayer() || IsRebel(owner_)) return 0;
  const CProvince* here = GetLocation();
  if (!here) return 0;
  const CProvince* previous = previousProvince_ ? GetProvince(int32_t(previousProvince_)) : nullptr;
  const CTerritoryBlock* capitalBlock = owner_ ? owner_->GetCapitalTerritory() : nullptr;
  uint32_t best = 0;
  float bestScore = 0.0f;
  for (int32_t i = 0; i < here->GetMovementNeighbourCount(); ++i) {
    const uint32_t id = here->GetNeighbourRecord(i).neighbour;
    CProvince* neighbour = GetProvince(int32_t(id));
    if (!neighbour || IsWater(*neighbour) || !MayEnter(neighbour)) continue;
    // With a known previous province the army falls back the way it came: to that province or to
    // one bordering it. Without one, every neighbour stays in the running.
    if (previous && id != previousProvince_ && !previous->IsAdjacent(int32_t(id))) continue;
    const CCountry* controller = neighbour->GetController();
    if (!controller || Hostile(controller, owner_)) continue;

    const CTerritoryBlock* block = neighbour->GetTerritoryBlock();
    // A block of 12 members gives 211; own land makes it 221, and the previous province 291. A
    // weight factor of 0.5 then halves that to 145.5.
    float score = float((block ? block->GetMemberCount() : 0) + 199);
    if (owner_ && neighbour->GetOwner() == owner_) score += 10.0f;
    if (previous && id == previousProvince_) score += 70.0f;
    const float f = neighbour->GetWeightFactor();
    score *= f;
    // Outside the capital's block a low factor discards the whole sum: at 0.3 the score is just
    // 0.3, so such land wins only when little else is open.
    if (block != capitalBlock && f < 0.33f) score = f;
    // The strict comparison keeps the first of equal neighbours, and a score of 0.1 or less is
    // never chosen.
    if (score > 0.1f && score > bestScore) {
      best = id;
      bestScore = score;
    }
  }
  return best;
}
