// The map input of the played country on the full-size world: the fog of war and a clock tick's tooltip
// and hover.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/registry.h"
#include "country/country.h"
#include "country/globals.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "platform/window.h"
#include "full_size_world.h"
#include "screen_game.h"
#include "ui/main_interface.h"

namespace {

// One army of 500 militia for every country in its capital, or its first controlled province.
int32_t ArmEveryCountry() {
  int32_t armies = 0;
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* country = Countries[id];
    if (!country) continue;
    uint32_t seat = country->capital;
    if (!seat && !country->controlledProvinces.IsEmpty()) seat = country->controlledProvinces.GetHeadNode()->element;
    if (seat == 0 || seat > uint32_t(MaxProvinceId)) continue;
    CObjectId handle;
    NewDynamicId(handle);
    CUnit* army = country->CreateUnit(seat, handle, NullObjectId);
    auto division = std::make_unique<CDivision>();
    division->RegisterNew();
    CMilitaryComposition strength;
    strength.AddToType(TroopMilitia, 500);
    division->SetStrength(strength);
    division->owner = country;
    army->AddDivision(std::move(division));
    ++armies;
  }
  return armies;
}

// The full-size world's game on a 1024 x 768 null display, played here through the main interface by the
// head of the largest realm, with one army in every country and the alliances in force; the map at zoom 0
// on the played country's capital with the pointer on its town.
class MapInputBench {
public:
  MapInputBench() {
    played_ = FindLargestRealm();
    display_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    game_ = std::make_unique<ScreenGame>(played_, true, FullSizeWorld(), "scenarios\\bench_world.qzg");
    // The alliance flags as the game's start builds them.
    Globals().RebuildRelationFlags();
    armies_ = ArmEveryCountry();
    interface_ = GetMainInterface();
    if (!interface_) return;
    SetMapOption(1, 1);
    CMapCamera::SetMapZoom(0);
    const CProvince* seat = GetProvince(int32_t(interface_->capital));
    const CPoint town = seat ? seat->GetTownPosition() : CMapCamera::GetProvinceCentre(1);
    CMapCamera::SetMapScroll(town.x, town.y);
    const CPoint pointer = CMapCamera::MapToScreen(town.x, town.y);
    InputState() = CInputState{};
    InputState().currentPosition = {pointer.x, pointer.y};
    InputState().lastPosition = {pointer.x, pointer.y};
  }
  ~MapInputBench() {
    InputState() = CInputState{};
    game_.reset();
    display_.reset();
  }

  // Null, the benchmark marked skipped, when the full-size world made no main interface.
  CMainInterface* Interface(benchmark::State& state) const {
    if (!interface_) state.SkipWithError("the full-size world made no main interface");
    return interface_;
  }
  uint32_t Played() const { return played_; }
  int32_t Armies() const { return armies_; }

private:
  NullWindow window_;
  std::unique_ptr<CDisplayManager> display_;
  std::unique_ptr<ScreenGame> game_;
  CMainInterface* interface_ = nullptr;
  uint32_t played_ = 0;
  int32_t armies_ = 0;
};

int32_t VisibleProvinces() {
  int32_t count = 0;
  for (int32_t id = 0; id < ProvinceRowCount; ++id)
    if (const CProvince* province = GetProvince(id)) count += province->IsVisible();
  return count;
}

}  // namespace

// The fog of war of the largest realm worked out from scratch, with one army per country. Goal: under
// 0.5 ms.
static void BM_FogOfWar(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  MapInputBench bench;
  CMainInterface* self = bench.Interface(state);
  if (!self) return;
  for (auto _ : state) self->UpdateFogOfWar();
  state.counters["country"] = double(bench.Played());
  state.counters["armies"] = double(bench.Armies());
  state.counters["visible"] = double(VisibleProvinces());
}
BENCHMARK(BM_FogOfWar)->Unit(benchmark::kMicrosecond);

// What a clock tick asks of the map input with the pointer resting on the capital's town: the tooltip's
// texts, then the hovered objects. Goal: the two together under 0.2 ms.
template <void (CMainInterface::*Step)()>
static void TickStep(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  MapInputBench bench;
  CMainInterface* self = bench.Interface(state);
  if (!self) return;
  self->UpdateFogOfWar();
  self->UpdateHover();
  for (auto _ : state) (self->*Step)();
  state.counters["province"] = double(self->hoveredProvince);
}
static void BM_TooltipTick(benchmark::State& state) { TickStep<&CMainInterface::UpdateTooltip>(state); }
static void BM_HoverTick(benchmark::State& state) { TickStep<&CMainInterface::UpdateHover>(state); }
BENCHMARK(BM_TooltipTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTick)->Unit(benchmark::kMicrosecond);
