// The unit panels in the running game's 1024 x 768 frame: the reorganisation panel over 30 armies and the
// battle panel over 40 regiments a side beside the plain panel, and a regiment transfer click that refills
// two lists of 20 regiments.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/registry.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "military/combat.h"
#include "military/land_combat.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/window.h"
#include "screen_game.h"
#include "support/militia.h"
#include "ui/main_interface.h"
#include "ui/regiment_transfer_panel.h"

namespace {

constexpr uint32_t FRAN = 1278;
constexpr uint32_t GERM = 1280;

class PanelsBench {
public:
  PanelsBench() {
    display_ = std::make_unique<CDisplayManager>(true, &window_);
    CDisplayManager::SetMode(1024, 768, 16, true);
    FillCombatSlots();
    game_ = std::make_unique<ScreenGame>(FRAN, true);
    face_ = GetMainInterface();
    InputState() = CInputState{};
  }
  ~PanelsBench() {
    InputState() = CInputState{};
    game_.reset();
    display_.reset();
  }

  // A new army of the country in Paris with that many regiments of 100 militia.
  static CUnit* Army(uint32_t country, int32_t regiments) {
    CObjectId id;
    NewDynamicId(id);
    Countries[country]->IssueCreateArmy(101, id);
    auto* army = dynamic_cast<CUnit*>(FindDynamicObject(id));
    for (int32_t i = 0; army && i < regiments; ++i) army->AddDivision(MilitiaDivision(Countries[country], 100));
    return army;
  }
  void Select(const std::vector<CUnit*>& armies) {
    face_->selection->ClearSelection();
    for (CUnit* army : armies) face_->SelectUnit(army);
  }
  void Frame() {
    for (int32_t layer : {3, 0, 2, 4, 5}) face_->Draw(layer);
  }
  CMainInterface* Face() const { return face_; }

private:
  NullWindow window_;
  std::unique_ptr<CDisplayManager> display_;
  std::unique_ptr<ScreenGame> game_;
  CMainInterface* face_ = nullptr;
};

}  // namespace

// The frame with the plain panel: the measure the others are compared with.
static void BM_PanelsPlainFrame1024(benchmark::State& state) {
  PanelsBench bench;
  if (!bench.Face()) return state.SkipWithError("FRAN is not played through the main interface");
  bench.Face()->ShowPanel(CPanelOwner::PlainPanel, 1);
  for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_PanelsPlainFrame1024)->Unit(benchmark::kMicrosecond);

// Panel 7 over 30 selected armies. Goal: within 0.5 ms of the plain frame.
static void BM_PanelsReorganisationFrame30Armies(benchmark::State& state) {
  PanelsBench bench;
  if (!bench.Face()) return state.SkipWithError("FRAN is not played through the main interface");
  std::vector<CUnit*> armies;
  for (int i = 0; i < 30; ++i) armies.push_back(PanelsBench::Army(FRAN, 2));
  bench.Select(armies);
  bench.Face()->ShowUnitPanel(1);
  if (bench.Face()->currentPanel != CPanelOwner::ReorganisationPanel) return state.SkipWithError("no panel 7");
  for (auto _ : state) bench.Frame();
}
BENCHMARK(BM_PanelsReorganisationFrame30Armies)->Unit(benchmark::kMicrosecond);

// Panel 4 over a battle of 40 regiments a side. Goal: within 0.5 ms of the plain frame.
static void BM_PanelsBattleFrame40Regiments(benchmark::State& state) {
  PanelsBench bench;
  if (!bench.Face()) return state.SkipWithError("FRAN is not played through the main interface");
  CUnit* defenders = PanelsBench::Army(FRAN, 40);
  CUnit* attackers = PanelsBench::Army(GERM, 40);
  CLandCombat battle(GetProvince(101), CObjectId(ObjectKind::RunTimeBase, 990301));
  battle.AddUnit(attackers, true);
  battle.AddUnit(defenders, false);
  bench.Select({defenders});
  bench.Face()->ShowUnitPanel(1);
  if (bench.Face()->currentPanel != CPanelOwner::BattlePanel) return state.SkipWithError("no panel 4");
  for (auto _ : state) bench.Frame();
  battle.End();
}
BENCHMARK(BM_PanelsBattleFrame40Regiments)->Unit(benchmark::kMicrosecond);

// A click on a regiment of the transfer panel: the move and both lists of 20 regiments refilled. Each
// click sends the first regiment of the fuller army across. Goal: under 0.1 ms.
static void BM_PanelsTransferClick20Regiments(benchmark::State& state) {
  PanelsBench bench;
  if (!bench.Face()) return state.SkipWithError("FRAN is not played through the main interface");
  CUnit* first = PanelsBench::Army(FRAN, 20);
  CUnit* second = PanelsBench::Army(FRAN, 20);
  bench.Select({first, second});
  bench.Face()->ShowPanel(CPanelOwner::RegimentTransferPanel, 1);
  auto* panel = dynamic_cast<CRegimentTransferPanel*>(bench.Face()->GetCurrentPanel());
  if (!panel) return state.SkipWithError("no panel 8");
  panel->Draw(0);
  for (auto _ : state) {
    CArmyRegimentList& from = first->GetDivisionCount() >= second->GetDivisionCount() ? panel->GetUpperList()
                                                                                       : panel->GetLowerList();
    auto* row = dynamic_cast<CTransferRow*>(from.GetHeadNode()->element);
    row->SetPosition(from.x, from.y);
    CControl& background = row->GetBackground();
    const int32_t x = from.x + 20 + background.GetWidth() / 2, y = from.y + background.GetHeight() / 2;
    InputState().currentPosition = {x, y};
    CInputEvent press(_CQZEVT_MOUSELBDOWN_, BroadcastObjectId), release(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
    press.GetData().x = release.GetData().x = x;
    press.GetData().y = release.GetData().y = y;
    panel->HandleEvent(press);
    benchmark::DoNotOptimize(panel->HandleEvent(release));
  }
  state.counters["regiments"] = double(first->GetDivisionCount() + second->GetDivisionCount());
}
BENCHMARK(BM_PanelsTransferClick20Regiments)->Unit(benchmark::kMicrosecond);
