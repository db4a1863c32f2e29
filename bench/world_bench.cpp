#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "world_tables.h"

namespace {

// What the game loads once at start-up, before any scenario: the sample world's scenarios folder, the
// keywords, the texts, the tag table, the map's tables with the province rows, and the traits.
class StartUpTables {
public:
  StartUpTables() {
    std::filesystem::copy(std::filesystem::path(VORDANE_SAMPLE_WORLD) / "scenarios", "scenarios",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories("scenarios/save games");
    static const bool keywords = (BuildKeywordDictionary(), true);
    static_cast<void>(keywords);
    TextDatabase().Load(0);
    LoadCountryTags();
    LoadMapTables();
    LoadTraits();
    FillMapSlots();
    FillCountrySlots();
    FillCharacterSlots();
    FillGlobalSlots();
  }
  ~StartUpTables() {
    FreeTraits();
    FreeMapTables();
  }
  StartUpTables(const StartUpTables&) = delete;
  StartUpTables& operator=(const StartUpTables&) = delete;
};

// The 1066 scenario read as the game reads it, every realm seated with the holder of its title, and the
// game started: what the days of the sample world run on (the map view and the units stay out).
class SampleGame {
public:
  SampleGame() {
    // The province rows again, as each new game reads them (the map's own slot).
    GameHooks().loadProvinces();
    SetCountyCultures();
    ResetIdRegistries(NullObjectId, 0);
    EventHooks().today = [this] { return today; };
    GameHooks().country = nullptr;
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
    {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      ReadScenario(parser);
    }
    for (uint32_t id = 1; id < CountryTagCount; ++id) {
      CTitle* title = CTitle::Get(id);
      CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
      if (!holder || holder->GetCountryIndex() != id) continue;
      auto* country = new CCountry;
      country->SetId(CObjectId(ObjectKind::Country, id));
      country->SetTier(title->GetTier());
      Countries.Set(id, country);
      country->SetRulerRecord(holder);
    }
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->RebuildCharacterList();
    Broadcast(_CQZEVT_GAME_STARTED_);
  }
  ~SampleGame() {
    GetScheduler().Clear();
    GameHooks().freeRelationList();
    FreeTitleTable();
    DeleteCharacterList();
    // The wars and the living-characters tables go with the game, as at its end.
    GameHooks().emptyGlobalLists();
    for (uint32_t id = 0; id < CountryTagCount; ++id) delete Countries[id];
    ClearCountryArray();
    DestroyIdRegistries();
    GameHooks().resetProvinces();
  }
  SampleGame(const SampleGame&) = delete;
  SampleGame& operator=(const SampleGame&) = delete;

  // The global state, then every country in id order.
  static void Broadcast(uint32_t type) {
    CSimpleEvent event(type, BroadcastObjectId);
    Globals().HandleEvent(event);
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->HandleEvent(event);
  }

  void Day() {
    today.AddDays(1);
    Broadcast(_CQZEVT_TIMER_DAY_);
    if (today.day == 0) Broadcast(_CQZEVT_TIMER_MONTH_);
    // The courtiers ordered for empty places would wait here for the character receiver.
    GetScheduler().Clear();
  }

  CDate today{0, 0, 1066};
};

// The global phases and every country's day of the sample world, with a month's turn every 30 days.
// items_per_second is the days a second.
void BM_SampleWorldDay(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  SampleGame game;
  for (auto _ : state) game.Day();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SampleWorldDay)->Unit(benchmark::kMicrosecond);

// A fresh game made from the scenario as above; the end of each game is not counted.
void BM_SampleWorldLoad(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  for (auto _ : state) {
    auto game = std::make_unique<SampleGame>();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SampleWorldLoad)->Unit(benchmark::kMillisecond);

// The started game written as a saved game, to the file and closed.
void BM_SampleWorldSave(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  SampleGame game;
  const char* name = "scenarios\\save games\\bench.qzg";
  for (auto _ : state) {
    CParser parser(name, "w");
    if (WriteSavedGame(parser) != 0 || !parser.Lexer().Close()) state.SkipWithError("the saved game was not written");
  }
  state.counters["bytes"] = double(std::filesystem::file_size("scenarios/save games/bench.qzg"));
}
BENCHMARK(BM_SampleWorldSave)->Unit(benchmark::kMillisecond);

}  // namespace
