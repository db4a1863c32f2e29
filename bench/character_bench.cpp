/*
 * Times reading and writing the title and character blocks of a saved game, and working out one
 * character's opinion of another. The first three benchmarks generate their text and put it in a
 * folder of their own, which becomes the current directory because the parser is given bare file
 * names. They work on process-wide hooks, id registries and lists: the registries are reset before
 * any character is registered, and hooks and registries are put back at the end.
 */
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
#include "character/trait.h"
#include "core/keyword_ids.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "core/script_writer.h"
#include "events/event_hooks.h"

namespace {

// Counties "C%03d", the others "T%d".
std::string Tag(int id) {
  // The longest tag, T1422, takes six bytes with its end. Both forms put one letter before the
  // number, so the hook in BM_ReadTitleBlocks gets the id back by skipping it: C007 gives 7.
  char tag[8];
  std::snprintf(tag, sizeof tag, id < 1000 ? "C%03d" : "T%d", id);
  return tag;
}

// Wraps the month over the twelve names, january being 0, and the day over 0 to 29, so that
// callers can pass a title id for both: id 13 gives february, day 13.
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
    // Points each county at a duchy (1000 to 1262) and each duchy at a kingdom (1263 to 1422); a
    // kingdom has 0, written as ----. County 300 gets 1000 + 37 = 1037, and duchy 1037 gets 1263 +
    // 77 = 1340.
    const int liege = id < 1000 ? 1000 + id % 263 : id < 1263 ? 1263 + id % 160 : 0;
    // Holder and claimant ids stay within 1 to 500, the characters the benchmark registers: title
    // 300 is held by 301 and claimed by 1 + 2100 % 500 = 101.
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
  // The library may call this function several times while it settles the number of iterations;
  // the static builds the dictionary on the first call only.
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  // Turns T1005 into 1005; ---- has no digits and would give 0.
  SetTagToIdHook([](const char* tag) -> uint32_t { return uint32_t(std::atoi(tag + 1)); });
  FillTitleSlots();
  ResetIdRegistries(NullObjectId, 0);
  std::vector<std::unique_ptr<CCharacter>> people;
  // Registered before the reading, so that the ids 1 to 500 in the text name live characters; the
  // vector owns them.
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
    // Every pass gets a fresh table, made outside the timing; opening the file is timed with the
    // reading.
    state.PauseTiming();
    CreateTitleTable();
    state.ResumeTiming();
    CParser parser("titles.txt", "r");
    benchmark::DoNotOptimize(ReadScenario(parser));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));

  // Titles go before the characters they name, and the characters before the registries they are
  // registered in.
  FreeTitleTable();
  people.clear();
  DestroyIdRegistries();
  GameHooks() = CGameHooks();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  SetTagToIdHook(nullptr);
}
BENCHMARK(BM_ReadTitleBlocks)->Unit(benchmark::kMillisecond);

// --- Character blocks and opinions ---

constexpr int CharacterBlocks = 5000;

// Character blocks as a saved game writes them: parents, score, traits, loyalty and a position.
std::string MakeCharacters() {
  std::string text;
  for (int id = 1; id <= CharacterBlocks; ++id) {
    const std::string n = std::to_string(id);
    // The month is id % 12 padded to two digits, 00 to 11, so that the date keeps its eight
    // digits: id 27 gives 10400303.
    text += "character = {\r\n    id = { type = 10 id = " + n + " }\r\n    dyn = " + std::to_string(1 + id % 40) +
            "\r\n    tag = FRAN\r\n    name = \"Aubert\"\r\n    home = 101\r\n    date = \"1040" +
            (id % 12 < 10 ? "0" : "") + std::to_string(id % 12) +
            "03\"\r\n    gender = " + (id % 2 ? "male" : "female") +
            "\r\n    religion = catholic\r\n    culture = \"frankish\"\r\n    score = { gold = 10.000 prestige = " + n +
            ".000 }\r\n    attributes = \"5.6.4.7.5.6\"\r\n    traits = { energetic = yes just = yes tough_soldier = "
            "yes }" +
            "\r\n    father = { type = 10 id = " + std::to_string(id / 2 + 1) +
            " }\r\n    loyalty = 0.750\r\n    court = " + std::to_string(id % 7) +
            "\r\n    dna = \"01234567890123\"\r\n}\r\n";
  }
  return text;
}

// A folder of its own as the current directory while the bench runs.
class BenchFolder {
public:
  explicit BenchFolder(const char* name) : folder_(std::filesystem::temp_directory_path() / name) {
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  ~BenchFolder() {
    // Leaves the folder before deleting it: Windows refuses to remove a process's current
    // directory.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

// 5,000 character blocks read into new characters of the list of all characters (goal: under 40 ms).
void BM_ReadCharacterBlocks(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  SetTagToIdHook([](const char*) -> uint32_t { return 1278; });
  BenchFolder folder("vordane-bench-characters");
  const std::string text = MakeCharacters();
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // parser opens it.
  std::ofstream("characters.txt", std::ios::binary) << text;
  GameHooks().character = ReadCharacterBlock;
  EventHooks().today = [] { return CDate(0, 0, 1066); };
  for (auto _ : state) {
    state.PauseTiming();
    // The same ids 1 to 5000 are registered in every pass, so registries and list start anew each
    // time, untimed.
    ResetIdRegistries(NullObjectId, 0);
    CreateCharacterList();
    state.ResumeTiming();
    CParser parser("characters.txt", "r");
    benchmark::DoNotOptimize(ReadScenario(parser));
    state.PauseTiming();
    DeleteCharacterList();
    DestroyIdRegistries();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * CharacterBlocks);
  GameHooks() = CGameHooks();
  EventHooks() = CEventHooks();
  SetTagToIdHook(nullptr);
}
BENCHMARK(BM_ReadCharacterBlocks)->Unit(benchmark::kMillisecond);

// The same 5,000 characters written as the saved-game writer writes them (goal: under 40 ms); with the
// argument 0 the blocks are built but not printed.
void BM_WriteCharacterBlocks(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  SetTagToIdHook([](const char*) -> uint32_t { return 1278; });
  BenchFolder folder("vordane-bench-character-writing");
  std::ofstream("characters.txt", std::ios::binary) << MakeCharacters();
  GameHooks().character = ReadCharacterBlock;
  EventHooks().today = [] { return CDate(0, 0, 1066); };
  ResetIdRegistries(NullObjectId, 0);
  CreateCharacterList();
  {
    CParser parser("characters.txt", "r");
    ReadScenario(parser);
  }
  // After an error the loop below makes no pass, but the clean-up still runs as there is no
  // return.
  if (AllCharacters()->characters.Count() != uint32_t(CharacterBlocks)) state.SkipWithError("characters missing");
  for (auto _ : state) {
    CParser parser("written.txt", "w");
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CSavePairNode pair(KW_CHARACTER, it.GetElement()->Write());
      // The difference between the arguments 1 and 0 is the cost of printing; the file is opened
      // and each block built in both.
      if (state.range(0)) WriteNode(parser, pair);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * CharacterBlocks);
  DeleteCharacterList();
  DestroyIdRegistries();
  GameHooks() = CGameHooks();
  EventHooks() = CEventHooks();
  SetTagToIdHook(nullptr);
}
BENCHMARK(BM_WriteCharacterBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The opinion of one character of another, six traits each (goal: under 200 ns).
void BM_OpinionOfSixTraits(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  BenchFolder folder("vordane-bench-opinion");
  std::filesystem::create_directories("db");
  // The current directory is already the bench folder, so the sample world's path has to be
  // absolute. The copy is made before LoadTraits, which takes no path.
  std::ifstream sample(std::string(VORDANE_SAMPLE_WORLD) + "/db/traits.txt", std::ios::binary);
  std::ofstream("db/traits.txt", std::ios::binary) << sample.rdbuf();
  LoadTraits();
  CCharacter a, b;
  for (uint32_t trait : {0u, 2u, 6u, 10u, 16u, 58u}) a.GainTrait(trait);
  for (uint32_t trait : {1u, 3u, 7u, 11u, 17u, 62u}) b.GainTrait(trait);
  const CCharacter& viewer = a;
  for (auto _ : state) benchmark::DoNotOptimize(viewer.GetOpinionOf(b));
  FreeTraits();
}
BENCHMARK(BM_OpinionOfSixTraits);

}  // namespace
