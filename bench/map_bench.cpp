#include <benchmark/benchmark.h>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "world_tables.h"

// Every new game reads the 1,004 rows of db\province.csv again; goal: under 10 ms.
static void BM_ProvinceTablePass(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadCountryTags();
  CreateProvinceArray();
  OpenProvinceTable();
  for (auto _ : state) {
    LoadProvinces();
    benchmark::DoNotOptimize(GetProvince(MaxProvinceId)->GetId());
  }
  CloseProvinceTable();
  FreeProvinceArray();
}
BENCHMARK(BM_ProvinceTablePass)->Unit(benchmark::kMillisecond);

// Start-up's load of the sample world's map: boxes, neighbours, id grid, the three light-map levels,
// colour scales and the province rows; goal: under 20 ms.
static void BM_SampleMapLoad(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadTerrainTable();
  LoadCountryTags();
  for (auto _ : state) {
    LoadMapTables();
    benchmark::DoNotOptimize(GetProvince(103)->GetNeighbourCount());
    FreeMapTables();
  }
}
BENCHMARK(BM_SampleMapLoad)->Unit(benchmark::kMillisecond);
