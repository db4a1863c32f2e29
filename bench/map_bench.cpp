#include <benchmark/benchmark.h>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "map/province_table.h"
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
