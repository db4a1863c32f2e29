// The units of a province on the map: soldiers, flags on their poles and strength bars, stacked by
// display state.

#include "country/country.h"
#include "gfx/country_palettes.h"
#include "gfx/palette.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "military/unit_hooks.h"
#include "military/unit_list.h"

namespace {

constexpr const char* kPolePalette = "flagpole_palette.bmp";
constexpr const char* kRetreatPalette = "flag palette.bmp";
constexpr int32_t kBrightShade = 2;
constexpr int32_t kHighlightLeft = 15;
constexpr int32_t kHighlightUp = 25;
constexpr int32_t kMostFlags = 9;

// Visits only the units whose display state matches at the moment they are reached, in list order.
template <typename Fn>
void WalkState(const CUnitList& list, uint32_t state, Fn fn) {
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    if (unit->GetDisplayState() == state) fn(unit);
  }
}

// The i-th flag counted down from the stack's size: odd ones to the left, even ones to the right.
int32_t FlagOffset(int32_t i) { return i % 2 ? 6 - 6 * (i / 2) : 6 * (i / 2 + 1); }

}  // namespace

// Only ever sets stackSelected; DrawStack clears it beforehand.
void CUnitList::DrawFlags(uint32_t state, int32_t layer, bool highlight, bool small) {
  int32_t remaining = 0;
  // The stack is counted first because each flag's place depends on how many units are still to
  // come.
  WalkState(*this, state, [&](CUnit*) { ++remaining; });
  // The zoom halves the height per step: a normal highlighted flag stands 58 + 25 = 83 pixels up
  // at zoom 0 and 41 at zoom 1. The sideways offsets are not scaled.
  const int32_t height = ((small ? 52 : 58) + (highlight ? kHighlightUp : 0)) >> CMapCamera::GetMapZoom();
  const int32_t left = highlight ? kHighlightLeft : 0;
  bool retreatShown = false;
  WalkState(*this, state, [&](CUnit* unit) {
    const int32_t i = remaining--;
    // Noted before the tests that skip a flag, so a unit whose flag is not drawn can still mark
    // the stack selected.
    if (unit->IsPathShown()) stackSelected = 1;
    // The countdown drops the earliest units: of twelve, those numbered 12, 11 and 10 get no flag
    // and the last nine do.
    if (i > kMostFlags) return;
    if (unit->IsRetreating()) {
      // A skipped retreat flag has already used up its number, so its place in the fan stays open.
      if (retreatShown) return;
      retreatShown = true;
    }
    const CPoint at = unit->GetSprite().GetScreenPosition();
    // Three units get i = 3, 2, 1 and so offsets 0, 12 and 6; nine flags span from -18 to 30.
    const int32_t x = at.x + FlagOffset(i) - left;
    CSprite& flag = unit->GetFlag();
    CSprite& pole = unit->GetFlagPole();
    // The pole follows the flag's frame so that both move together; a frame the pole lacks leaves
    // it on its present one.
    if (flag.GetFrame() < pole.GetFrameCount()) pole.SetFrame(flag.GetFrame());
    // The cache keeps its palettes for the whole run, so each is looked up once, when first needed.
    static CPalette* const polePalette = GetPalette(kPolePalette);
    pole.SetPalette(polePalette);
    pole.SetPosition(x + 4, at.y - height + 20);
    pole.Draw(layer);
    // The retreat flag keeps its own colours; the others fly the owner's.
    if (unit->IsRetreating()) {
      static CPalette* const retreatPalette = GetPalette(kRetreatPalette);
      flag.SetPalette(retreatPalette);
    } else if (unit->GetDivisionCount() > 0 && unit->GetOwner()) {
      // When no palette is found, the flag keeps the one it already has.
      if (CPalette* colours = PaletteOfFlagTables(unit->GetOwner()->flagPalette)) flag.SetPalette(colours);
    }
    flag.SetPosition(x, at.y - height);
    flag.Draw(layer);
  });
}

void CUnitList::DrawStack(uint32_t state, int32_t layer, bool highlight) {
  stackSelected = 0;
  // Must run before the bars below, as it finds out whether the stack is selected.
  DrawFlags(state, layer, highlight, false);
  CUnit* shown = nullptr;
  // The first unit stands in until one with a shown path is met; that one is then kept against all
  // later units.
  WalkState(*this, state, [&](CUnit* unit) {
    if (!shown || (!shown->IsPathShown() && unit->IsPathShown())) shown = unit;
  });
  if (!shown) return;
  CSpriteInstance& soldier = shown->GetSprite();
  if (highlight) {
    CSprite& sprite = soldier.GetSprite();
    // The unit's own sprite is borrowed for the highlight, so its shade and position are put back
    // after drawing. Otherwise each highlighted frame would shift it further.
    const int32_t shade = sprite.shade;
    sprite.Move(-kHighlightLeft, -kHighlightUp);
    sprite.shade = kBrightShade;
    soldier.Draw(layer);
    sprite.Move(kHighlightLeft, kHighlightUp);
    sprite.shade = shade;
  } else {
    soldier.Draw(layer);
  }
  int32_t below = 8;
  WalkState(*this, state, [&](CUnit* unit) {
    const CPoint at = unit->GetSprite().GetScreenPosition();
    CUnitStrengthBar& bar = unit->GetStrengthBar();
    // Bars are placed even for an unselected stack, since DrawBars and HitTestBars use the same
    // bar objects. The first bar sits 8 pixels below the unit's position, the second 9, the third
    // 10.
    bar.SetPosition(at.x, at.y + below++);
    if (!stackSelected) return;
    bar.Draw(layer);
    if (unit->IsPathShown() && UnitHooks().drawSelectionMarker)
      UnitHooks().drawSelectionMarker(unit, bar.mapX, bar.mapY, layer);
  });
}

// Each DrawStack call clears stackSelected, so afterwards it tells only of the attacking stack,
// the last one drawn.
void CUnitList::DrawAll(int32_t layer, bool highlight) {
  for (uint32_t state : {CUnit::Idle, CUnit::Moving, CUnit::DefenderInBattle, CUnit::AttackerInBattle})
    DrawStack(state, layer, highlight);
}

// Ticks units of every display state. The pole has no tick of its own, as DrawFlags sets its frame
// from the flag.
void CUnitList::TickAnimations(int32_t ticks) {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    unit->GetFlag().AdvanceAnimation(ticks);
    unit->GetSprite().AdvanceAnimation(ticks);
  }
}

void CUnitList::DrawBars(const BarRenderer& renderer, const UnitFilter& filter) {
  // Calling an empty std::function would throw; an empty filter is tested for the same reason.
  if (!renderer) return;
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    if (filter && !filter(*unit)) continue;
    const CProvince* here = unit->GetLocation();
    if (here && here->IsVisible() && here->HasDetails()) renderer(*unit, unit->GetStrengthBar());
  }
}

CUnit* CUnitList::HitTestBars(int32_t x, int32_t y) {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->GetStrengthBar().MapHitTest(x, y, false)) return it.GetElement();
  return nullptr;
}

void CUnitList::DrawAllProvinces(const BarRenderer& renderer, const UnitFilter& filter) {
  const auto& drawnAsStack = UnitHooks().drawnAsStack;
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    CProvince* here = it.GetElement()->GetLocation();
    // A unit without location, or an empty slot, falls back to this list's own bars.
    if (here && drawnAsStack && drawnAsStack(here))
      here->GetUnits().DrawBars(renderer, filter);
    else
      DrawBars(renderer, filter);
  }
}

// The search runs over everything in the unit's province, so the unit returned need not be in this
// list. Units without location are passed over.
CUnit* CUnitList::HitTestProvinces(int32_t x, int32_t y) {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement())
    if (CProvince* here = it.GetElement()->GetLocation())
      if (CUnit* hit = here->GetUnits().HitTestBars(x, y)) return hit;
  return nullptr;
}
