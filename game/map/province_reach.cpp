// How far a country's provinces reach through passable land, and how exposed a province lies.
#include "map/map_hooks.h"
#include "map/province.h"

namespace {

// Both must match, so an occupied province counts neither for its owner nor for the occupier.
bool IsOwnHeld(const CProvince* p, CCountry* country) {
  return p->GetController() == country && HookProvinceOwner(p) == country;
}

// Ids without a record are skipped, so fn is not given null. A return inside fn ends that one call
// and not the walk, which is why the callers gather their answer in a variable outside.
template <typename Fn>
void ForEachMovementNeighbour(const CProvince* p, Fn fn) {
  for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i) {
    if (CProvince* n = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour))) fn(n);
  }
}

}  // namespace

bool CProvince::IsBorderProvince() const {
  CCountry* own = HookProvinceOwner(this);
  bool border = false;
  ForEachMovementNeighbour(this, [&](CProvince* n) {
    // Land without an owner differs from an owned province too, so a province next to unclaimed
    // land is a border province.
    if (!IsWaterTerrain(n->GetTerrain()) && HookProvinceOwner(n) != own) border = true;
  });
  return border;
}

void CProvince::UpdateExposure() {
  exposure_ = 0;
  if (IsWaterTerrain(terrain_) || !HookProvinceOwner(this)) return;
  exposure_ += movementNeighbourCount_ / 2;
  if (territoryBlock_) {
    const int size = MapHooks().territoryBlockSize ? MapHooks().territoryBlockSize(territoryBlock_) : 0;
    // An unfilled slot leaves the size at 0, which counts as a block standing alone.
    if (size < 2) exposure_ += movementNeighbourCount_ > 0 ? 2 : 1;
  }
  ForEachMovementNeighbour(this, [&](CProvince* n) {
    // The sum is cut to a whole number after each neighbour, so fractions do not add up: two
    // neighbours of fort strength 25 are worth 1.5 each but add 1 + 1 = 2.
    if (n->GetController() && n->GetController() != controller_)
      exposure_ = int32_t(float(exposure_) + 1.0f + 0.02f * float(n->GetFortStrength()));
  });
}

bool CProvince::IsPassableFor(CCountry* country) const {
  if (!controller_) return false;
  CCountry* owner = HookProvinceOwner(this);
  return !owner || owner == country || HookIsHostile(owner, country);
}

// Recounts the held provinces in the regions touching this one. Passable neighbours are set to -1,
// each one still at -1 starts a fill that counts its region, and spread then writes the result
// over that region. If this province is held and one region with three held provinces lies beside
// it, fill answers 3 and both the region and this province end at 4.
void CProvince::UpdateConnectedCounts(CCountry* country) {
  if (!country || !controller_) return;
  ForEachMovementNeighbour(this, [&](CProvince* n) {
    if (n->IsPassableFor(country)) n->connectedCount_ = -1;
  });
  const int32_t base = IsOwnHeld(this, country) ? 1 : 0;
  int32_t total = base;
  // Marks every unmarked passable province reachable from p and counts the country's own among them.
  auto fill = [country](auto& self, CProvince* p) -> int32_t {
    // Marked before going on to the neighbours; otherwise two adjacent provinces would call each
    // other without end.
    p->fillMark_ = 1;
    int32_t m = IsOwnHeld(p, country) ? 1 : 0;
    ForEachMovementNeighbour(p, [&](CProvince* q) {
      if (!q->fillMark_ && q->IsPassableFor(country)) m += self(self, q);
    });
    return m;
  };
  auto spread = [](auto& self, CProvince* p, int32_t value) -> void {
    ForEachMovementNeighbour(p, [&](CProvince* q) {
      if (!q->fillMark_) return;
      // Cleared before going deeper, so each province is written once and no marks are left for
      // the next fill.
      q->fillMark_ = 0;
      q->connectedCount_ = value;
      self(self, q, value);
    });
  };
  for (int32_t i = 0; i < movementNeighbourCount_; ++i) {
    CProvince* n = GetProvince(int32_t(neighbours_[i].neighbour));
    // A neighbour already reached by an earlier fill no longer holds -1, so a region touching this
    // province in several places is counted once.
    if (!n || n->connectedCount_ != -1) continue;
    // The mark keeps the fill from coming back through this province, which base already counts.
    // It is taken off before spread, which would otherwise write the region's value here as well.
    fillMark_ = 1;
    const int32_t count = fill(fill, n);
    total += count;
    fillMark_ = 0;
    spread(spread, this, count + base);
  }
  connectedCount_ = IsPassableFor(country) ? total : 0;
}

void CProvince::ClearConnectedCounts(CCountry* country) {
  if (MapHooks().forEachControlledProvince)
    MapHooks().forEachControlledProvince(country, [](CProvince* p) { p->connectedCount_ = 0; });
}

// The counts do not say whose they are, so UpdateConnectedCounts must have run for this same
// country. A province with no count of its own is still in reach beside a connected one.
bool CProvince::IsInReachOf(CCountry* country) const {
  if (provinceId_ == 0) return false;
  if (terrain_ == TERRAIN_OCEAN || terrain_ == TERRAIN_SEA) return true;
  if (connectedCount_ >= 1 && IsPassableFor(country)) return true;
  bool reach = false;
  ForEachMovementNeighbour(this, [&](CProvince* n) {
    if (n->connectedCount_ > 0 && n->IsPassableFor(country)) reach = true;
  });
  return reach;
}

bool CProvince::HasNeighbourHeldBy(CCountry* country) const {
  bool held = false;
  ForEachMovementNeighbour(this, [&](CProvince* n) {
    if (!IsWaterTerrain(n->GetTerrain()) && IsOwnHeld(n, country)) held = true;
  });
  return held;
}
