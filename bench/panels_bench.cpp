// The realm panels of the played country: the country panel's draw on the full-size world's largest
// realm, the frame with the budget, realm, technology or land province panel against the frame with the
// plain panel, the land province panel's income tooltip, and the map recoloured for a new advance group.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "character/law.h"
#include "country/country.h"
#include "country/globals.h"
#include "full_size_world.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/map_modes.h"
#include "platform/window.h"
#include "screen_game.h"
#include "ui/info_panel.h"
#include "ui/land_province_panel.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"

namespace {

constexpr uint32_t FRAN = 1278;

// A game played through the main interface on a 1024 x 768 null display, with the laws and advance groups
// start-up reads.
class PanelsBench {
public:
  PanelsBench(uint32_t played, const std::filesystem::path& world, const char* scenario)
      : screen_(played, world, scenario) {
    LoadLaws();
    LoadAdvances();
    LoadProvinceImprovements();
    LoadProvinceEffects();
  }
  ~PanelsBench() {
    UnloadProvinceEffects();
    UnloadProvinceImprovements();
    FreeAdvanceGroups();
    FreeLaws();
  }

  // Null when the played country has no main interface.
  CInfoPanel* Show(int32_t panel) {
    CMainInterface* face = screen_.Face();
    if (!face) return nullptr;
    face->SetViewedCountry(face);
    face->ShowPanel(panel, 1);
    return face->GetCurrentPanel();
  }
  void Frame() {
    for (int32_t layer : {3, 0, 2, 4, 5}) screen_.Face()->Draw(layer);
  }
  CMainInterface* Face() const { return screen_.Face(); }

private:
  PlayedScreen screen_;
};

// Panel 5 on Paris (province 101); null, and the benchmark skipped, when there is none.
CLandProvincePanel* ShowParis(PanelsBench& bench, benchmark::State& state) {
  CMapCamera::SelectProvince(101);
  auto* panel = dynamic_cast<CLandProvincePanel*>(bench.Show(CPanelOwner::LandProvincePanel));
  if (!panel) state.SkipWithError("FRAN has no land province panel on Paris");
  return panel;
}

}  // namespace

// Panel 10 drawn for the full-size world's largest realm: its vassals' arms, the balance and the men
// counted over every province. Goal: under 1 ms.
static void BM_CountryPanelDrawFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const uint32_t played = FindLargestRealm();
  PanelsBench bench(played, FullSizeWorld(), "scenarios\\bench_world.qzg");
  CInfoPanel* panel = bench.Show(CPanelOwner::CountryPanel);
  if (!panel) {
    state.SkipWithError("the full-size world made no main interface");
    return;
  }
  for (auto _ : state) panel->Draw(0);
  state.counters["country"] = double(played);
}
BENCHMARK(BM_CountryPanelDrawFullSizeWorld)->Unit(benchmark::kMicrosecond);

// The 1024 x 768 frame of FRAN's game with one panel open: 0 (plain) is the base the goal compares with;
// the budget (11), realm (14) and technology (16) panels each within 0.5 ms of it.
static void BM_FrameWithPanel(benchmark::State& state) {
  PanelsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  if (!bench.Show(int32_t(state.range(0)))) {
    state.SkipWithError("FRAN is not played through the main interface");
    return;
  }
  for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_FrameWithPanel)->Arg(0)->Arg(11)->Arg(14)->Arg(16)->Unit(benchmark::kMicrosecond);

// The same frame with panel 5 on Paris and its build menu open. Goal: within 0.5 ms of the
// frame with panel 0.
static void BM_FrameWithLandProvincePanel(benchmark::State& state) {
  PanelsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CLandProvincePanel* panel = ShowParis(bench, state);
  if (!panel) return;
  panel->SetBuildMenuOpen(true);
  for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_FrameWithLandProvincePanel)->Unit(benchmark::kMicrosecond);

// The land province panel's tooltip over Paris's income: the breakdown into its factors. Goal: under 50
// microseconds on one core.
static void BM_IncomeBreakdownTooltip(benchmark::State& state) {
  PanelsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CLandProvincePanel* panel = ShowParis(bench, state);
  if (!panel) return;
  panel->Draw(0);
  const int32_t y = panel->GetY() + CLandProvincePanel::FactsTop + 3;
  for (auto _ : state) benchmark::DoNotOptimize(panel->RolloverText(5, y));
}
BENCHMARK(BM_IncomeBreakdownTooltip)->Unit(benchmark::kMicrosecond);

// The full-size map recoloured for the advance map mode, as a newly selected advance group does it, the
// group changing each time. Goal: under 1 ms on one core.
static void BM_AdvanceGroupRecolourFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const uint32_t played = FindLargestRealm();
  PanelsBench bench(played, FullSizeWorld(), "scenarios\\bench_world.qzg");
  CMainInterface* face = bench.Face();
  if (!face || GetAdvanceGroups().size() < 2) {
    state.SkipWithError("no main interface or advance groups on the full-size world");
    return;
  }
  size_t next = 0;
  for (auto _ : state) {
    face->advanceMap = GetAdvanceGroups()[next]->GetId();
    next = (next + 1) % GetAdvanceGroups().size();
    SetMapMode(face->GetCountryId(), 4);
  }
}
BENCHMARK(BM_AdvanceGroupRecolourFullSizeWorld)->Unit(benchmark::kMicrosecond);
