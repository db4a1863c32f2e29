// A province's neighbours, extra links and spread neighbours, and the units standing in it.
#include <memory>

#include "core/table_reader.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "military/unit_list.h"

namespace {

// An unfilled slot counts as no. Calling an empty std::function would throw.
bool Asks(const std::function<bool(CUnit*)>& slot, CUnit* unit) { return slot && slot(unit); }

}  // namespace

// Movement neighbours fill the front of the array and the other neighbours follow, so the new
// record goes in where the front part ends. With 3 movement neighbours out of 5, it lands at index
// 3 and the old records 3 and 4 move to 4 and 5. Nothing checks whether the neighbour is there
// already.
void CProvince::AddMovementNeighbour(const CAdjacency& record) {
  auto grown = std::make_unique<CAdjacency[]>(size_t(neighbourCount_) + 1);
  for (int32_t i = 0, j = 0; i <= neighbourCount_; ++i) {
    grown[i] = i == movementNeighbourCount_ ? record : neighbours_[j++];
  }
  // The old array is freed here, so no reference to a neighbour record may be held across this
  // call.
  neighbours_ = std::move(grown);
  ++neighbourCount_;
  ++movementNeighbourCount_;
  ++extraLinkCount_;
  ++g_adjacencyEpoch;
}

// Searches the front part only: a neighbour that cannot be moved to answers false.
bool CProvince::IsAdjacent(int32_t id) const {
  for (int32_t i = 0; i < movementNeighbourCount_; ++i)
    if (neighbours_[i].neighbour == uint32_t(id)) return true;
  return false;
}

bool CProvince::IsRiverNeighbour(int32_t id) const {
  for (int32_t i = 0; i < movementNeighbourCount_; ++i)
    if (neighbours_[i].neighbour == uint32_t(id) && neighbours_[i].acrossRiver == 1) return true;
  return false;
}

void AddExtraLinks() {
  static constexpr int32_t kLinks[][2] = {{741, 496}, {742, 496}, {744, 495}};
  for (const auto& link : kLinks) {
    CProvince* a = GetProvince(link[0]);
    CProvince* b = GetProvince(link[1]);
    // A link with one end missing is dropped whole, so no link is added in one direction only.
    if (!a || !b) continue;
    a->AddMovementNeighbour({uint32_t(link[1]), 0, 0});
    b->AddMovementNeighbour({uint32_t(link[0]), 0, 0});
  }
}

void LoadSpreadNeighbours() {
  // Province 0 stands for the whole table: once it is found, the records below are used without a
  // null check.
  if (!GetProvince(0)) return;
  // Emptied first: every new game loads the provinces again.
  for (int32_t id = 0; id < ProvinceRowCount; ++id) GetProvince(id)->ClearSpreadNeighbours();
  CTableReader reader("db\\spreadneighbours.csv");
  const uint32_t lines = reader.CountLines();
  for (uint32_t line = 0; line < lines; ++line) {
    int32_t a = 0;
    int32_t b = 0;
    reader.ReadInt(a);
    if (reader.EndedAtLineEnd()) continue;  // one field only: the line is spent
    reader.ReadInt(b);
    // Further fields are dropped with the rest of their line. Skipping when the line has already
    // ended would lose the next one.
    if (!reader.EndedAtLineEnd()) reader.SkipLines(1);
    // Refuses ids outside the table before they are used to look up a record, and also a field
    // that left its number at 0.
    if (a <= 0 || b <= 0 || a > MaxProvinceId || b > MaxProvinceId) continue;
    GetProvince(a)->AddSpreadNeighbour(b);
    GetProvince(b)->AddSpreadNeighbour(a);
  }
}

// Units of human players and of the local player go to the head of the list, the rest to the tail.
// A unit already in the list keeps its place, and province 0 takes no units.
void CProvince::AddUnit(CUnit* unit) {
  if (provinceId_ == 0 || !unit || Asks(MapHooks().isBeingDeleted, unit) || units_->Contains(unit)) return;
  CCountry* owner = HookUnitOwner(unit);
  const bool human = owner && MapHooks().isHumanPlayed && MapHooks().isHumanPlayed(owner);
  if (human || Asks(MapHooks().isLocalPlayersUnit, unit)) {
    units_->AddHead(unit);
  } else {
    units_->AddTail(unit);
  }
}

void CProvince::RemoveUnit(CUnit* unit) {
  if (provinceId_ != 0) units_->Remove(unit);
}

// Retreating units do not count here, though SumUnitStrength and CountHostileDivisionsAround still
// include them.
bool CProvince::HasHostileUnits(CCountry* country) const {
  for (auto it = units_->Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    if (!Asks(MapHooks().isRetreating, unit) && HookIsHostile(HookUnitOwner(unit), country)) return true;
  }
  return false;
}

void CProvince::SumUnitStrength(CCountry* country, float& hostile, float& neutral, float& own) const {
  hostile = neutral = own = 0;
  for (auto it = units_->Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    const float strength = MapHooks().unitStrength ? MapHooks().unitStrength(unit) : 0.0f;
    CCountry* owner = HookUnitOwner(unit);
    // Hostility is tested before ownership and the rest is neutral, so each unit goes into exactly
    // one of the three sums.
    if (HookIsHostile(owner, country)) {
      hostile += strength;
    } else if (owner == country) {
      own += strength;
    } else {
      neutral += strength;
    }
  }
}

// Counts in the land provinces around this one; units standing in the province itself are left
// out.
int32_t CProvince::CountHostileDivisionsAround(CCountry* country) const {
  int32_t total = 0;
  for (int32_t i = 0; i < movementNeighbourCount_; ++i) {
    const CProvince* neighbour = GetProvince(int32_t(neighbours_[i].neighbour));
    if (!neighbour || IsWaterTerrain(neighbour->terrain_)) continue;
    for (auto it = neighbour->units_->Begin(); !it.IsEnd(); it.PostIncrement()) {
      CUnit* unit = it.GetElement();
      if (HookIsHostile(HookUnitOwner(unit), country) && MapHooks().unitDivisions)
        total += MapHooks().unitDivisions(unit);
    }
  }
  return total;
}

bool CProvince::IsHostileFortress(CCountry* country) const {
  return controller_ && fortification_ >= 1 && HookIsHostile(controller_, country);
}

CCombat* CProvince::StartCombat(const CDate& date, const CObjectId& handle) {
  CCombat* combat = MapHooks().createLandCombat ? MapHooks().createLandCombat(this, date, handle) : nullptr;
  if (!combat) return nullptr;
  // The list is made for the first combat and dropped again by EndCombat with the last one, so
  // combats_ can be null and has to be tested before use.
  if (!combats_) combats_ = std::make_unique<CList<CCombat*>>();
  combats_->AddTail(combat);
  return combat;
}

void CProvince::EndCombat(const CObjectId& handle) {
  CCombat* combat = MapHooks().findCombat ? MapHooks().findCombat(handle) : nullptr;
  if (!combat || !combats_) return;
  // Taken out of the list before it is deleted, so the list is not left with a pointer to a dead
  // combat.
  combats_->Remove(combat);
  if (MapHooks().deleteCombat) MapHooks().deleteCombat(combat);
  if (combats_->IsEmpty()) combats_.reset();
}
