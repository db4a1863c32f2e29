/*
 * Times three basic steps: adding a day to a date, finding a file whose name differs in case, and
 * reading fields from a semicolon-separated table. They share nothing; the two that need files
 * make them in a folder of their own under the temp directory and delete it after the loop.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/date.h"
#include "core/table_reader.h"
#include "platform/paths.h"

// The day step and every dated comparison run through day numbers.
static void BM_DateAddDays(benchmark::State& state) {
  CDate d(0, 0, 1066);
  for (auto _ : state) {
    d.AddDays(1);
    // Keeps the dates within 1066 to 1453; the test is timed with the step.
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
  // Differs in case from db/Province.csv in both folder and file, so an exact match fails where
  // names are case-sensitive.
  const std::string wanted = (root / "DB" / "province.CSV").string();
  for (auto _ : state) benchmark::DoNotOptimize(MapGamePath(wanted));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MapGamePathFolded)->Arg(10)->Arg(200);

// The databases are read through the table reader at start-up and on every load of a game.
static void BM_TableReaderFields(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "vordane-bench-table";
  std::filesystem::create_directories(root);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root);
  int64_t bytes = 0;
  {
    // Binary, so that the line ends stay as written and bytes is the file's size.
    std::ofstream out("table.csv", std::ios::binary);
    for (int row = 0; row < 60000; ++row) {
      const std::string line = std::to_string(row) + ";province_" + std::to_string(row) + ";" +
                               std::to_string(row % 1000) + ".25;plains;1066;0;x\r\n";
      out << line;
      bytes += int64_t(line.size());
    }
  }
  for (auto _ : state) {
    CTableReader reader("table.csv");
    const uint32_t lines = reader.CountLines();
    int32_t id = 0;
    float value = 0;
    char text[64];
    for (uint32_t i = 0; i < lines; ++i) {
      reader.ReadInt(id);
      reader.ReadString(text);
      reader.ReadFloat(value);
      // Passes the four fields not read, plains to x, and goes on to the next row.
      reader.SkipLines(1);
    }
    benchmark::DoNotOptimize(id);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_TableReaderFields)->Unit(benchmark::kMillisecond);
