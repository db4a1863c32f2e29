/*
 * Times ReadScenario on a large saved game that is composed in memory and written to a temporary
 * folder. MakeSavedGame builds the text from repeated blocks, with Tag and Date turning running
 * numbers into country tags and dates, so each run reads the same bytes. The benchmark needs the
 * keyword dictionary, the tag hook, the include files and the working directory in place before
 * the first parser is opened. Afterwards it puts the directory back, deletes the folder and clears
 * the hook.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenario_reader.h"
#include "core/keyword_table.h"
#include "core/parser.h"

namespace {

// The tag of a country id: "C%03d" for the one-county countries, "T%03d" past them.
std::string Tag(int id) {
  char tag[8];
  // The remainder keeps the number to three digits: 17 becomes C017 and 1077 becomes T077. The
  // hook in the benchmark reverses this, so change the two together.
  std::snprintf(tag, sizeof tag, id < 1000 ? "C%03d" : "T%03d", id % 1000);
  return tag;
}

// Month and day wrap, so callers can pass a plain running id. Month 0 is january and days run from
// 0 to 29: Date(1050, 31, 31) is day 1 of august.
std::string Date(int year, int month, int day) {
  static const char* const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
  return "{ year = " + std::to_string(year) + " month = " + months[month % 12] + " day = " + std::to_string(day % 30) +
         " }";
}

// A saved game of the full world: every province slot, every country and 5,000 characters, with blocks
// shaped as the game writes them.
std::string MakeSavedGame() {
  std::string text;
  // Reserves 6 MiB up front to spare repeated regrowth while the text is appended.
  text.reserve(6 << 20);
  text +=
      "name = \"Benchmark\"\r\nheader = {\r\n    name = \"Benchmark\" tutorial = no startyear = 1066 endyear = "
      "1453\r\n";
  text += "    capital = { ";
  for (int i = 0; i < 1423; ++i) text += std::to_string(i % 1004) + " ";
  text += "}\r\n    province = { ";
  for (int i = 0; i < 1004; ++i) text += std::to_string(i + 1000) + " ";
  text += "}\r\n}\r\n\r\nglobaldata = {\r\n    startdate = " + Date(1066, 0, 0) +
          "\r\n    enddate = " + Date(1453, 0, 0) + "\r\n}\r\n";
  for (int id = 0; id < 1004; ++id) {
    const std::string n = std::to_string(id);
    text += "\r\n\r\nprovince = {\r\n    id = " + n + "\r\n    culture = frankish\r\n    religion = catholic\r\n";
    text += "    loyalty = { peasants = 0.500 burghers = 0.600 clergy = 0.700 nobles = 0.800 }\r\n";
    text += "    privileges = { peasants = 0.100 burghers = 0.200 clergy = 0.300 nobles = 0.400 }\r\n";
    text += "    improvements = { 1 4 7 12 } effects = { 2 } advances = { 3 9 27 81 }\r\n";
    // Control is spread over ids 1000 to 1422, so province 500 goes to 1000 + 77, written T077.
    text += "    control = " + Tag(1000 + id % 423) + "\r\n";
    text += "    construction = { type = 12 start_construction_date = " + Date(1065, id, id) +
            " completion_date = " + Date(1067, id, id) + " }\r\n    garrison = { heavy_cav = 10 light_cav = 20 " +
            "archer_cav = 0 pikemen = 40 heavy_inf = 50 archers = 60 militia = 70 }\r\n    history = { " +
            Date(1040, id, id) + " " + Date(1050, id, id) + " " + Date(1060, id, id) + " }\r\n}";
  }
  text += "\r\n\r\nrelations = { }";
  for (int id = 0; id < 5000; ++id) {
    const std::string n = std::to_string(id + 1);
    // Parents take halved and thirded loop numbers, so they point to earlier characters: character
    // 10, made at id 9, has father 4 and mother 3. The first few get parent 0, which no character
    // block defines.
    text += "\r\n\r\ncharacter = {\r\n    id = { type = 6 id = " + n + " }\r\n    name = \"Charles " + n +
            "\"\r\n    birth_date = " + Date(1020 + id % 40, id, id) +
            "\r\n    father = { type = 6 id = " + std::to_string(id / 2) +
            " } mother = { type = 6 id = " + std::to_string(id / 3) +
            " }\r\n    dynasty = { type = 10 id = " + std::to_string(id % 25) +
            " } religion = catholic culture = frankish\r\n    attributes = { martial = 5 diplomacy = 6 intrigue = 7 "
            "stewardship = 8 }\r\n    traits = { 3 14 27 } loyalty = 0.750 prestige = 12.500 piety = 3.000 gold = "
            "40.000\r\n    country = " +
            Tag(1 + id % 1421) + " court_position = 1\r\n    history = { " + Date(1060, id, id) + " " +
            Date(1062, id, id + 1) + " " + Date(1064, id, id + 2) + " }\r\n}";
  }
  text += "\r\n\r\n\r\ninclude = \"db\\dynasties.txt\"\r\n\r\n";
  // Ids start at 1 and double as the ruler's number, which lies within the 5,000 characters
  // written above.
  for (int id = 1; id <= 1422; ++id) {
    text += "\r\n\r\ncountry = {\r\n    tag = " + Tag(id) + "\r\n    ruler = { type = 6 id = " + std::to_string(id) +
            " }\r\n";
    text += "    treasury = { gold = 120.000 prestige = 40.000 piety = 10.000 }\r\n";
    text += "    laws = { 0 5 9 } vassals = { " + std::to_string(id % 50) + " " + std::to_string(id % 70) + " }\r\n";
    text += "    claims = { " + Date(1050, id, id) + " 17 " + Date(1060, id, id) + " 33 }\r\n";
    text += "    ai = { aggressiveness = 0.400 expansion = 0.300 friends = { FRAN GERM SWED } }\r\n";
    text += "    victory_points = { total = 0.000 } combatlosses = { heavy_cav = 0 militia = 12 }\r\n";
    text += "    income_tax_peasants = { gold = 1.000 } income_tax_burgers = { gold = 2.000 }\r\n";
    text += "    army = { id = { type = 4712 id = " + std::to_string(id) +
            " } location = " + std::to_string(id % 1004) +
            " division = { heavy_cav = 100 pikemen = 300 archers = 200 } }\r\n}";
  }
  text += "\r\n\r\ninclude = \"db\\events.txt\"\r\n\r\n\r\n";
  return text;
}

void EnsureKeywords() {
  // The static makes the build happen once per process, although the library may call the
  // benchmark function several times while it settles the iteration count.
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
}

// The game's file read at the top level, every block passed over by its braces, as happens while the
// owners' readers are not there.
void BM_ReadScenarioTopLevel(benchmark::State& state) {
  EnsureKeywords();
  // Turns T077 back into 1077 and C017 into 17. A tag without digits after its first letter, such
  // as FRAN, gives 0.
  SetTagToIdHook([](const char* tag) -> uint32_t {
    const uint32_t number = uint32_t(std::atoi(tag + 1));
    return tag[0] == 'T' ? 1000 + number : number;
  });
  const auto folder = std::filesystem::temp_directory_path() / "vordane-bench-scenario";
  std::filesystem::create_directories(folder / "db");
  // The saved game names these two files in its include lines; a single comment line in each keeps
  // their share of the reading negligible.
  std::ofstream(folder / "db" / "dynasties.txt", std::ios::binary) << "# dynasties\r\n";
  std::ofstream(folder / "db" / "events.txt", std::ios::binary) << "# events\r\n";
  const std::string text = MakeSavedGame();
  std::ofstream(folder / "game.qzg", std::ios::binary) << text;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  for (auto _ : state) {
    // A new parser for each iteration starts again at the top of the file, so opening it is part
    // of the measured time.
    CParser parser("game.qzg", "r");
    benchmark::DoNotOptimize(ReadScenario(parser));
  }
  // Counts the main file only, not the two small includes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["file_MB"] = double(text.size()) / 1e6;
  // The process steps out of the folder before it is removed.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  SetTagToIdHook(nullptr);
}
BENCHMARK(BM_ReadScenarioTopLevel)->Unit(benchmark::kMillisecond);

}  // namespace
