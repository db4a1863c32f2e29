#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/title.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/registry.h"

namespace {

// Counties "C%03d", the others "T%d".
std::string Tag(int id) {
  char tag[8];
  std::snprintf(tag, sizeof tag, id < 1000 ? "C%03d" : "T%d", id);
  return tag;
}

std::string Date(int year, int month, int day) {
  static const char* const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
  return "{ year = " + std::to_string(year) + " month = " + months[month % 12] + " day = " + std::to_string(day % 30) +
         " }";
}

constexpr int Characters = 500;

// Titles 1..1422 as a saved game writes them, each with a holder and a claim.
std::string MakeTitles() {
  std::string text;
  for (int id = 1; id < int(TitleIds::Count); ++id) {
    const char* tier = id < 1000 ? "county" : id < 1263 ? "duchy" : "kingdom";
    const int liege = id < 1000 ? 1000 + id % 263 : id < 1263 ? 1263 + id % 160 : 0;
    text += "title = {\r\n    tag = " + Tag(id) + "\r\n    tier = " + tier +
            "\r\n    liege = " + (liege ? Tag(liege) : std::string("----")) +
            "\r\n    holder = { character = { type = 10 id = " + std::to_string(1 + id % Characters) +
            " } startdate = " + Date(1050, id, id) +
            " }\r\n    claim = { id = { type = 4712 id = " + std::to_string(id) +
            " } character = { type = 10 id = " + std::to_string(1 + (id * 7) % Characters) +
            " } date = " + Date(1060, id, id) + " }\r\n}\r\n";
  }
  return text;
}

// The title statements of a saved game read into a fresh title table, the holders and claimants being
// registered characters.
void BM_ReadTitleBlocks(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  SetTagToIdHook([](const char* tag) -> uint32_t { return uint32_t(std::atoi(tag + 1)); });
  FillTitleSlots();
  ResetIdRegistries(NullObjectId, 0);
  std::vector<std::unique_ptr<CCharacter>> people;
  for (int id = 1; id <= Characters; ++id) {
    people.push_back(std::make_unique<CCharacter>());
    people.back()->Register(CObjectId(ObjectKind::Character, id));
  }
  const auto folder = std::filesystem::temp_directory_path() / "vordane-bench-titles";
  std::filesystem::create_directories(folder);
  const std::string text = MakeTitles();
  std::ofstream(folder / "titles.txt", std::ios::binary) << text;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  for (auto _ : state) {
    state.PauseTiming();
    CreateTitleTable();
    state.ResumeTiming();
    CParser parser("titles.txt", "r");
    benchmark::DoNotOptimize(ReadScenario(parser));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));

  FreeTitleTable();
  people.clear();
  DestroyIdRegistries();
  GameHooks() = CGameHooks();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  SetTagToIdHook(nullptr);
}
BENCHMARK(BM_ReadTitleBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
