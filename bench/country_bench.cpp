#include <benchmark/benchmark.h>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "world_tables.h"

// Start-up builds the tag table and reads db\country.csv once; goal: under 5 ms.
static void BM_LoadCountryTags(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  for (auto _ : state) {
    LoadCountryTags();
    benchmark::DoNotOptimize(GetCountryTag(1278)->colour);
  }
}
BENCHMARK(BM_LoadCountryTags)->Unit(benchmark::kMillisecond);

// The same with every flag composed from palettes at hand, as once the display provides them.
static void BM_LoadCountryTagsWithFlags(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  static uint32_t table[CFlagPalette::Size] = {};
  CountryHooks().findPalette = [](const char*, bool, CPaletteTables& out) {
    out = {table, table, table, table};
    return true;
  };
  for (auto _ : state) {
    LoadCountryTags();
    benchmark::DoNotOptimize(GetCountryTag(1278)->flag.exact[200]);
  }
  CountryHooks() = {};
}
BENCHMARK(BM_LoadCountryTagsWithFlags)->Unit(benchmark::kMillisecond);
