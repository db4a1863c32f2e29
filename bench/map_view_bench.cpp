#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "gfx/display_manager.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/minimap.h"
#include "map/terrain.h"
#include "platform/window.h"
#include "screen_game.h"
#include "world_tables.h"

// Every allocation of the program is counted: scrolling must make none.
static std::atomic<uint64_t> g_allocations{0};

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC pairs the replaced operator new with free() once both are inlined and warns; the pair is ours and matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The sample world's map on a 1024 x 768 null display, with the map view over the whole screen.
class MapScreen {
public:
  explicit MapScreen(bool minimap = false) {
    TextDatabase().Load(0);
    LoadTerrainTable();
    LoadCountryTags();
    manager_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    FillMapSlots();
    if (minimap) {
      FillMinimapSlots();
      std::filesystem::create_directories("gfx/interface");
      std::filesystem::copy_file(std::filesystem::path(VORDANE_SAMPLE_WORLD) / "gfx" / "interface" / "minimap.bmp",
                                 "gfx/interface/minimap.bmp");
    }
    CreateMapView();
    CMapCamera::ResizeMapView(nullptr, nullptr);
    LoadMapTables();
  }
  ~MapScreen() {
    DeleteMapView();
    FreeMapTables();
    // The next screen makes its own choice.
    MapHooks().createMinimap = MapHooks().deleteMinimap = nullptr;
    MapHooks().drawMinimap = nullptr;
  }

  static void Frame() {
    CMapView* view = GetMapView();
    view->Draw(0);
    view->Draw(2);
    view->Draw(3);
  }

private:
  WorldTablesFolder folder_;
  NullWindow window_;
  std::unique_ptr<CDisplayManager> manager_;
};

}  // namespace

// A whole frame with the map dirty (pass 0 renders every tile, pass 2 copies it out); goal: under 4 ms
// at each zoom, in mode 1 and in mode 0 (with the texture when the world has one). With the minimap (pass
// 3 draws it and its frame) the frame stays within 2 % of the frame without.
static void BM_WholeMapFrame(benchmark::State& state) {
  MapScreen screen(state.range(2) != 0);
  CMapCamera::SetMapZoom(int32_t(state.range(0)));
  SetMapMode(0, int32_t(state.range(1)));
  SetMapOption(4, state.range(1) == 0 ? 1 : 0);
  CMapCamera::SetMapScroll(4700, 2700);
  for (auto _ : state) {
    CMapCamera::InvalidateMap();
    MapScreen::Frame();
  }
}
BENCHMARK(BM_WholeMapFrame)
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {0, 1}})
    ->ArgNames({"zoom", "mode", "minimap"})
    ->Unit(benchmark::kMillisecond);

// A frame after a one-tile scroll: one column of tiles rendered; goal: under 1 ms and no allocation.
static void BM_OneTileScrollFrame(benchmark::State& state) {
  MapScreen screen;
  const int32_t zoom = int32_t(state.range(0));
  CMapCamera::SetMapZoom(zoom);
  CMapCamera::SetMapScroll(4700, 2700);
  MapScreen::Frame();
  int32_t step = 32 << zoom;
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    CMapCamera::ScrollMapBy(step, 0);
    step = -step;
    MapScreen::Frame();
  }
  if (g_allocations.load() != before) state.SkipWithError("the scroll frames allocated");
}
BENCHMARK(BM_OneTileScrollFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("zoom")->Unit(benchmark::kMicrosecond);

// The minimap's picture and the frame of the view, as the map view's third pass draws them; goal: under
// 20 us.
static void BM_MinimapDrawAndFrame(benchmark::State& state) {
  MapScreen screen(true);
  CMinimap* minimap = GetMinimap();
  if (!minimap || !minimap->IsVisible()) return state.SkipWithError("no minimap picture");
  const CRect view = CMapCamera::GetViewRect();
  int32_t x = 0;
  for (auto _ : state) {
    minimap->Draw(0);
    minimap->DrawViewFrame(x, 3008, 1, view);
    x = (x + 97) % 9472;
  }
}
BENCHMARK(BM_MinimapDrawAndFrame)->Unit(benchmark::kMicrosecond);

// A 1024 x 768 frame of the 1066 game played as FRAN, everything in sight: the map at zoom 0 round
// Paris with its castles, harbours, arms and markers, and the armies with their flags; the whole draw
// pass with the map dirty. Goal: under 5 ms.
static void BM_SampleGameFrame(benchmark::State& state) {
  NullWindow window;
  auto display = std::make_unique<CDisplayManager>(true, &window);
  CDisplayManager::SetMode(1024, 768, 16, true);
  {
    ScreenGame game(1278);
    CMapCamera::SetMapZoom(0);
    const CPoint paris = CMapCamera::GetProvinceCentre(101);
    CMapCamera::SetMapScroll(paris.x, paris.y);
    for (auto _ : state) {
      CMapCamera::InvalidateMap();
      g_handlerChain->DrawAll();
    }
  }
}
BENCHMARK(BM_SampleGameFrame)->Unit(benchmark::kMillisecond);
