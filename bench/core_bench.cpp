#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/date.h"
#include "platform/paths.h"

// The day step and every dated comparison run through day numbers.
static void BM_DateAddDays(benchmark::State& state) {
  CDate d(0, 0, 1066);
  for (auto _ : state) {
    d.AddDays(1);
    if (d.year > 1453) d = CDate(0, 0, 1066);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DateAddDays);

// Every file the game opens goes through the path mapping; the case-folded lookup reads the folder.
static void BM_MapGamePathFolded(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "vordane-bench-paths";
  std::filesystem::create_directories(root / "db");
  for (int i = 0; i < state.range(0); ++i) std::ofstream(root / "db" / ("table" + std::to_string(i) + ".csv"));
  std::ofstream(root / "db" / "Province.csv");
  const std::string wanted = (root / "DB" / "province.CSV").string();
  for (auto _ : state) benchmark::DoNotOptimize(MapGamePath(wanted));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MapGamePathFolded)->Arg(10)->Arg(200);
