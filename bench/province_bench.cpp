#include <benchmark/benchmark.h>

#include "core/keyword_table.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "events/value_event.h"
#include "gfx/display_manager.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/terrain.h"
#include "military/province_siege.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world_tables.h"

namespace {

// The sample world's map, its effects and advances, as start-up loads them.
class SampleProvinces {
public:
  SampleProvinces() {
    TextDatabase().Load(0);
    BuildKeywordDictionary();
    LoadTerrainTable();
    LoadCountryTags();
    LoadMapTables();
    LoadProvinceEffects();
    LoadAdvances();
    LoadProvinceImprovements();
    FillModifierSlots();
    FillImprovementSlots();
    FillSiegeSlots();
    GameRandom().Seed(1066);
  }
  ~SampleProvinces() {
    UnloadProvinceImprovements();
    FreeAdvanceGroups();
    UnloadProvinceEffects();
    FreeMapTables();
  }

private:
  WorldTablesFolder folder_;
};

// What the map view hands every province: ids 0 to 1003 in order.
void OfferToEveryProvince(CQZEvent& event) {
  for (int32_t id = 0; id < ProvinceRowCount; ++id) GetProvince(id)->HandleEvent(event);
}

}  // namespace

// A day and then a month's turn of every province of the sample world; goal: under 1 ms.
static void BM_ProvinceDayAndMonth(benchmark::State& state) {
  SampleProvinces world;
  CValueEvent day(_CQZEVT_TIMER_DAY_, NullObjectId);
  CValueEvent month(_CQZEVT_TIMER_MONTH_, NullObjectId);
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    GetProvince(id)->GetEffectSet().Add(id % EffectTypeCount);
    GetProvince(id)->GetImprovementSet().Add(id % ImprovementTypeCount);
    GetProvince(id)->GetImprovementSet().Add(39 + id % 5);
    for (int32_t a = 0; a < 40; ++a) GetProvince(id)->GetAdvances().Add((id + a * 3) % AdvanceCount);
  }
  for (auto _ : state) {
    OfferToEveryProvince(day);
    OfferToEveryProvince(month);
    benchmark::DoNotOptimize(GetProvince(103)->GetModifier().supportable);
  }
}
BENCHMARK(BM_ProvinceDayAndMonth)->Unit(benchmark::kMicrosecond);

// The combined modifier of 1,003 provinces knowing 40 advances each, rebuilt; goal: under 2 ms.
static void BM_ModifierRebuild(benchmark::State& state) {
  SampleProvinces world;
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    GetProvince(id)->GetEffectSet().Add(id % EffectTypeCount);
    for (int32_t a = 0; a < 40; ++a) GetProvince(id)->GetAdvances().Add((id + a * 3) % AdvanceCount);
  }
  for (auto _ : state) {
    for (int32_t id = 1; id <= MaxProvinceId; ++id) GetProvince(id)->RebuildModifier();
    benchmark::DoNotOptimize(GetProvince(103)->GetModifier().supportable);
  }
}
BENCHMARK(BM_ModifierRebuild)->Unit(benchmark::kMicrosecond);

// Both improvement files of the sample world read, the pictures loaded onto a display; goal: under 5 ms.
static void BM_ProvinceImprovementsLoad(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  BuildKeywordDictionary();
  NullWindow window;
  auto manager = std::make_unique<CDisplayManager>(true, &window);
  CDisplayManager::SetMode(1024, 768, 16, true);
  for (auto _ : state) {
    LoadProvinceImprovements();
    benchmark::DoNotOptimize(GetImprovement(43)->cost.GetGold());
  }
  UnloadProvinceImprovements();
}
BENCHMARK(BM_ProvinceImprovementsLoad)->Unit(benchmark::kMillisecond);
