// The actions window of the played country: rebuilding it for a realm (rows, portrait, information text)
// on the sample world and on the full-size world, the main interface's frame with the declare-war and the
// excommunication views, and the claim and usurp tooltips on the full-size world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "country/country.h"
#include "country/crusade.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "full_size_world.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "map/province.h"
#include "platform/window.h"
#include "screen_game.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/excommunication_actions.h"
#include "ui/main_interface.h"
#include "ui/revoke_usurp_actions.h"
#include "ui/title_actions.h"

namespace {

constexpr uint32_t FRAN = 1278;
constexpr uint32_t FLAN = 1080;

// A game played through the main interface on a 1024 x 768 null display, panel 15 shown on a realm.
class ActionsBench {
public:
  ActionsBench(uint32_t played, const std::filesystem::path& world, const char* scenario)
      : screen_(played, world, scenario) {}

  // Null when the played country has no main interface.
  CActionsWindow* Show(CCountry* viewed) {
    CMainInterface* face = screen_.Face();
    if (!face) return nullptr;
    face->SetViewedCountry(viewed);
    face->ShowPanel(CPanelOwner::ActionsPanel, 1);
    return CActionsWindow::Find();
  }
  CMainInterface* Face() const { return screen_.Face(); }
  // Panel 15 on the sample world's realm for FRAN; null, and the benchmark skipped, without it.
  CActionsWindow* ShowOrSkip(CCountry* viewed, benchmark::State& state) {
    CActionsWindow* window = Show(viewed);
    if (!window) state.SkipWithError("FRAN is not played through the main interface");
    return window;
  }
  // The action's row selected after the first frame's tick; false, and the benchmark skipped, when the
  // realm does not list it.
  static bool SelectOrSkip(CActionsWindow& window, ActionKind kind, benchmark::State& state) {
    CInputEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
    window.HandleEvent(tick);
    CActionList& list = window.GetActionList();
    CCharacterAction& action = window.GetAction(kind);
    for (auto* node = list.GetHeadNode(); node; node = node->next)
      if (std::string(node->element->GetName()) == action.GetName()) list.SetSelected(node->element);
    if (window.GetSelectedAction() == &action) return true;
    state.SkipWithError("the action cannot be selected on this realm");
    return false;
  }
  // The main interface's five layers into the frame.
  void DrawFrame() {
    for (int32_t layer : {3, 0, 2, 4, 5}) screen_.Face()->Draw(layer);
  }

private:
  PlayedScreen screen_;
};

}  // namespace

// Panel 15 rebuilt on FLAN for FRAN: nine rows, the nineteen actions' OnSelect, the duke's portrait and
// the information text. Goal: under 0.5 ms.
static void BM_ActionsRefreshOnFlanders(benchmark::State& state) {
  ActionsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CActionsWindow* window = bench.ShowOrSkip(Countries[FLAN], state);
  if (!window) return;
  for (auto _ : state) window->Refresh();
  state.counters["rows"] = double(window->GetActionList().Count());
}
BENCHMARK(BM_ActionsRefreshOnFlanders)->Unit(benchmark::kMicrosecond);

// The main interface's five layers into the 1024 x 768 frame with panel 15 on FLAN and Declare war
// selected: the plate, the strengths, both claim boxes and the truce's price. Goal: under 2 ms.
static void BM_ActionsDeclareWarFrame1024(benchmark::State& state) {
  ActionsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CActionsWindow* window = bench.ShowOrSkip(Countries[FLAN], state);
  if (!window || !ActionsBench::SelectOrSkip(*window, ActionKind::DeclareWar, state)) return;
  for (auto _ : state) bench.DrawFrame();
}
BENCHMARK(BM_ActionsDeclareWarFrame1024)->Unit(benchmark::kMicrosecond);

// Panel 15 rebuilt on the full-size world's largest realm for its own player: its rows, and the text with
// its vassals and the claims of its ruler. Goal: under 2 ms.
static void BM_ActionsRefreshFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const uint32_t played = FindLargestRealm();
  ActionsBench bench(played, FullSizeWorld(), "scenarios\\bench_world.qzg");
  CActionsWindow* window = bench.Show(bench.Face());
  if (!window) {
    state.SkipWithError("the full-size world made no main interface");
    return;
  }
  for (auto _ : state) window->Refresh();
  state.counters["country"] = double(played);
  state.counters["lines"] = double(window->GetInformationList().Count());
}
BENCHMARK(BM_ActionsRefreshFullSizeWorld)->Unit(benchmark::kMicrosecond);

namespace {

// The full-size world's largest realm played, and the kingdom or duchy of its ruler with the most de jure
// provinces: the longest tooltip the claim and usurp views can show. Null title when it has none.
struct LargestTitle {
  std::unique_ptr<ActionsBench> bench;
  CCharacter* ruler = nullptr;
  CTitle* title = nullptr;
};

LargestTitle FindLargestTitle() {
  LargestTitle found;
  found.bench = std::make_unique<ActionsBench>(FindLargestRealm(), FullSizeWorld(), "scenarios\\bench_world.qzg");
  CMainInterface* face = found.bench->Face();
  found.ruler = face ? face->GetRuler() : nullptr;
  if (!found.ruler) return found;
  size_t most = 0;
  for (auto it = found.ruler->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) {
    size_t lands = 0;
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (const CProvince* p = GetProvince(id);
          p && (p->GetHomeTag(0) == it.GetElement()->GetId() || p->GetHomeTag(1) == it.GetElement()->GetId()))
        ++lands;
    if (lands > most) {
      most = lands;
      found.title = it.GetElement();
    }
  }
  return found;
}

constexpr uint32_t GERM = 1280;

// The window's availability pass: every one of the nineteen actions asked IsAvailable, as at each event.
size_t AvailablePass(CActionsWindow& window) {
  size_t available = 0;
  for (int32_t kind = 0; kind < CActionsWindow::ActionCount; ++kind)
    available += window.GetAction(ActionKind(kind)).IsAvailable();
  return available;
}

// The realm with the most courtiers other than the played one.
CCountry* LargestCourtBesides(const CCountry* played) {
  CCountry* largest = nullptr;
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]; country && country != played && country->GetRuler() &&
                                            (!largest || country->GetCourt().Count() > largest->GetCourt().Count()))
      largest = country;
  return largest;
}

}  // namespace

// The claim tooltip over the largest realm's biggest title: the de jure walk over every province, the
// threshold line, the names and the gain. Goal: under 0.2 ms.
static void BM_ClaimRolloverFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const LargestTitle found = FindLargestTitle();
  if (!found.title) {
    state.SkipWithError("the largest realm's ruler holds no title with lands");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CClaimTitleAction::ClaimText(*found.title, *found.ruler));
  state.counters["chars"] = double(CClaimTitleAction::ClaimText(*found.title, *found.ruler).size());
}
BENCHMARK(BM_ClaimRolloverFullSizeWorld)->Unit(benchmark::kMicrosecond);

// The usurp tooltip over the same title: the same walk, and the cost against the ruler's prestige. Goal:
// under 0.2 ms.
static void BM_UsurpRolloverFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const LargestTitle found = FindLargestTitle();
  if (!found.title) {
    state.SkipWithError("the largest realm's ruler holds no title with lands");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(CUsurpTitleAction::UsurpText(*found.title, *found.ruler));
}
BENCHMARK(BM_UsurpRolloverFullSizeWorld)->Unit(benchmark::kMicrosecond);

// The main interface's five layers into the 1024 x 768 frame with panel 15 on FLAN and Excommunicate
// selected, FRAN's king holding the papacy: the pope's portrait, name and score, and the list. Goal:
// under 2 ms.
static void BM_ActionsExcommunicationFrame1024(benchmark::State& state) {
  FillCrusadeSlots();  // the papacy, as the program makes it with the game
  ActionsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CMainInterface* face = bench.Face();
  if (!face || !GetPapacy()) {
    state.SkipWithError(face ? "the game made no papacy" : "FRAN is not played through the main interface");
    return;
  }
  GetPapacy()->SetControllerId(face->GetRuler()->GetId());
  CActionsWindow* window = bench.Show(Countries[FLAN]);
  CInputEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  window->HandleEvent(tick);
  CActionList& list = window->GetActionList();
  for (auto* node = list.GetHeadNode(); node; node = node->next)
    if (&static_cast<CActionRow*>(node->element)->GetAction() == &window->GetAction(ActionKind::Excommunicate))
      list.SetSelected(node->element);
  if (window->GetSelectedAction() != &window->GetAction(ActionKind::Excommunicate)) {
    state.SkipWithError("excommunicate cannot be selected on FLAN");
    return;
  }
  for (auto _ : state)
    for (int32_t layer : {3, 0, 2, 4, 5}) face->Draw(layer);
}
BENCHMARK(BM_ActionsExcommunicationFrame1024)->Unit(benchmark::kMicrosecond);

// IsAvailable of the nineteen actions for FRAN viewing GERM: the marriage search over both families, the
// alliance, pledge and offers' tests. Goal: under 0.05 ms.
static void BM_ActionsAvailabilityOnGermany(benchmark::State& state) {
  ActionsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CActionsWindow* window = bench.ShowOrSkip(Countries[GERM], state);
  if (!window) return;
  size_t available = 0;
  for (auto _ : state) benchmark::DoNotOptimize(available = AvailablePass(*window));
  state.counters["available"] = double(available);
}
BENCHMARK(BM_ActionsAvailabilityOnGermany)->Unit(benchmark::kMicrosecond);

// The same pass on the full-size world: its largest realm viewing the realm with the largest court.
// Goal: under 0.5 ms.
static void BM_ActionsAvailabilityFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  const uint32_t played = FindLargestRealm();
  ActionsBench bench(played, FullSizeWorld(), "scenarios\\bench_world.qzg");
  CCountry* viewed = LargestCourtBesides(bench.Face());
  CActionsWindow* window = viewed ? bench.Show(viewed) : nullptr;
  if (!window) {
    state.SkipWithError("the full-size world made no main interface");
    return;
  }
  size_t available = 0;
  for (auto _ : state) benchmark::DoNotOptimize(available = AvailablePass(*window));
  state.counters["court"] = double(viewed->GetCourt().Count() + bench.Face()->GetCourt().Count());
  state.counters["available"] = double(available);
}
BENCHMARK(BM_ActionsAvailabilityFullSizeWorld)->Unit(benchmark::kMicrosecond);

// The main interface's five layers into the 1024 x 768 frame with panel 15 on GERM and the marriage view
// open on its first stage. Goal: under 2 ms.
static void BM_ActionsMarriageFrame1024(benchmark::State& state) {
  ActionsBench bench(FRAN, VORDANE_SAMPLE_WORLD, "scenarios\\sample_1066.qzg");
  CActionsWindow* window = bench.ShowOrSkip(Countries[GERM], state);
  if (!window || !ActionsBench::SelectOrSkip(*window, ActionKind::OfferMarriage, state)) return;
  for (auto _ : state) bench.DrawFrame();
}
BENCHMARK(BM_ActionsMarriageFrame1024)->Unit(benchmark::kMicrosecond);
