/*
 * Leaves a fading picture where a unit was removed. The country's hook copies the unit's sprite
 * key and position into a new marker and inserts it into the handler chain, whose animation ticks
 * then age and fade it. A registry of living markers, kept by constructor and destructor, lets
 * shut-down delete the rest.
 */
#include "military/unit_removal_marker.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "app/shell_hooks.h"
#include "core/named_object.h"
#include "country/country_hooks.h"
#include "events/animation_tick_event.h"
#include "gfx/handler_chain.h"
#include "map/map_modes.h"
#include "map/province.h"
#include "military/unit.h"

namespace {

constexpr int32_t MarkerPriority = 401;

std::vector<CUnitRemovalMarker*>& LiveMarkers() {
  static std::vector<CUnitRemovalMarker*> live;
  return live;
}

}  // namespace

// The faded part is cut to a whole number: 45 of 180 units gives 32 - 8 = 24, while 5 of 180 still
// gives 32. The clamp holds the result at 0 once elapsed passes the duration.
int32_t RemovalMarkerOpacity(int32_t elapsed, int32_t duration) {
  if (duration <= 0) return 0;
  const double level = 32.0 - double(int64_t(double(elapsed) * 32.0 / double(duration)));
  return int32_t(std::clamp(level, 0.0, 32.0));
}

CUnitRemovalMarker::CUnitRemovalMarker(int32_t province) : province_(province) { LiveMarkers().push_back(this); }

CUnitRemovalMarker::~CUnitRemovalMarker() { std::erase(LiveMarkers(), this); }

int32_t CUnitRemovalMarker::LiveCount() { return int32_t(LiveMarkers().size()); }

int CUnitRemovalMarker::HandleEvent(CQZEvent& event) {
  if (const auto* tick = dynamic_cast<const CAnimationTickEvent*>(&event)) {
    // Saturates: the amount comes from the clock and may be large after a pause.
    elapsed_ = int32_t(std::min<int64_t>(int64_t(elapsed_) + tick->GetData().elapsedTicks, INT32_MAX));
    GetSprite().opacity = RemovalMarkerOpacity(elapsed_, duration_);
    if (elapsed_ >= duration_) return HandlerAnswer::Done;
  }
  // No marker outlives the game.
  if (IsFrontEndShown()) return HandlerAnswer::Done;
  return CSpriteInstance::HandleEvent(event);
}

int32_t CUnitRemovalMarker::Draw(int32_t layer) {
  // The leading colons are needed because the member GetProvince hides the global lookup.
  const CProvince* province = ::GetProvince(province_);
  if (!province || !province->IsVisible()) return 0;
  GetSprite().shade = 0;
  if (!province->HasDetails() || !MapDisplayOptions()[1]) return 0;
  return CSpriteInstance::Draw(layer);
}

void FillRemovalMarkerSlots() {
  CountryHooks().showRemovalMarker = [](CDynamicObject* object) {
    const CUnit* unit = dynamic_cast<CUnit*>(object);
    // Headless, with no chain, nothing would ever draw or delete it.
    if (!unit || !g_handlerChain) return;
    const CSpriteInstance& picture = unit->GetSprite();
    const CSpriteTableKey& key = picture.GetKey();
    // The marker keeps the province id and no pointer to the unit, so it can outlast the unit.
    auto* marker = new CUnitRemovalMarker(int32_t(unit->GetLocationId()));
    marker->SetKey(key.culture, key.type, key.action, key.direction, key.variant);
    const CPoint at = picture.GetScreenPosition();
    marker->SetPosition(at.x, at.y);
    g_handlerChain->Insert(marker, MarkerPriority, 0);
  };
  ShellHooks().deleteRemovalMarkers = [] {
    // The loop ends only because each destructor takes its marker off the list. A marker the chain
    // does not remove is deleted directly.
    while (!LiveMarkers().empty()) {
      CUnitRemovalMarker* marker = LiveMarkers().back();
      if (!g_handlerChain || !g_handlerChain->RemoveAndDelete(marker, 0)) delete marker;
    }
  };
}
