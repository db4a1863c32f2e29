#include <benchmark/benchmark.h>

#include "events/realm_receiver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/ai_choice_hooks.h"
#include "ai/ai_country.h"
#include "ai/ai_object.h"
#include "ai/ai_walks.h"
#include "ai/rebel_country.h"
#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "app/scenario_reader.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/coat_of_arms.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/keyword_table.h"
#include "core/owning_list.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "country/crusade.h"
#include "country/day_hooks.h"
#include "country/globals.h"
#include "country/relation_drift.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/execute_event_event.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "events/value_event.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "military/character_requests.h"
#include "military/combat_receiver.h"
#include "military/movement_receiver.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"
#include "military/unit_request_receiver.h"
#include "platform/timer.h"
#include "program_slots.h"
#include "report/scenario_export.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/keyword/event_command.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/scripted_event.h"
#include "ui/alerts.h"
#include "ui/console.h"
#include "ui/console/console_game_commands.h"
#include "ui/console/goto_box.h"
#include "world_tables.h"

namespace {

// What the game loads once at start-up, before any scenario: the sample world's scenarios folder, the
// keywords, the texts, the tag table, the map's tables with the province rows, and the traits.
// With the program's pictures, the coats of arms are loaded too, as the program's start-up loads them:
// the countries made in play draw their counters from them.
class StartUpTables {
public:
  explicit StartUpTables(const std::filesystem::path& source = VORDANE_SAMPLE_WORLD, bool programPictures = false)
      : programPictures_(programPictures) {
    std::filesystem::copy(source / "scenarios", "scenarios", std::filesystem::copy_options::recursive);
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
    if (programPictures) LoadCoatOfArmsPictures();
  }
  ~StartUpTables() {
    if (programPictures_) FreeCoatOfArmsPictures();
    FreeTraits();
    FreeMapTables();
  }
  StartUpTables(const StartUpTables&) = delete;
  StartUpTables& operator=(const StartUpTables&) = delete;

private:
  bool programPictures_;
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
    FreeTables();
  }
  SampleGame(const SampleGame&) = delete;
  SampleGame& operator=(const SampleGame&) = delete;

  // What the end of a game frees once no event is queued: relations, titles, people, the wars and the
  // living-characters tables, the countries, the handles and the provinces' state.
  static void FreeTables() {
    GameHooks().freeRelationList();
    FreeTitleTable();
    DeleteCharacterList();
    GameHooks().emptyGlobalLists();
    for (uint32_t id = 0; id < CountryTagCount; ++id) delete Countries[id];
    ClearCountryArray();
    DestroyIdRegistries();
    GameHooks().resetProvinces();
  }

  // The global state, then every country in id order: the realms' part of the game's broadcast alone.
  // The provinces, the characters, the crusade and the papacy are not handed the day here, so no levy is
  // ever raised (the full-size world's days hand on the whole chain).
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

// The computer players' slots as the program fills them.
void FillComputerPlayerSlots() {
  FillAIObjectSlots();
  FillComputerCountrySlots();
}

// The full-size world (999 counties, each its own country under 263 dukes under 138 kings, about
// 10,000 characters) read as the game reads a scenario: the countries made by their blocks through the
// country factory, then the fixed countries, the provinces' holders and the territory blocks, and the
// game started. Its days are handed on as the game hands them on (see Broadcast), without the frames'
// tick loop, where a realm left without land ends: bench_headless's BM_FullSizeWorldHeadlessDay times the
// real program's days, those ends among them.
class FullSizeGame {
public:
  // With computer players every country is computer-played, as countries without a player are: the
  // factory makes them through the computer players' slot. Without, that slot is left empty and the
  // factory makes plain countries.
  // With events the scenario's event files are read and the event server runs each day.
  // With the keyword database the event-keyword engine's empty database is wired as the game wires it.
  // With rebels REBE is the rebel country, as the game makes it.
  // As played, the game world is run as the program runs a game: every slot filled by the program's own
  // filling, every country computer-played, the scenario's events read, the countries in the program's
  // receiver list, and each day asked of the session receiver, whose clock sends the month's turn, the
  // year's and the day through the program's whole broadcast chain.
  explicit FullSizeGame(bool computerPlayers = false, bool events = false, bool keywordDatabase = false,
                        bool rebels = false, bool asPlayed = false)
      : events_(events || asPlayed), keywordDatabase_(keywordDatabase || asPlayed), asPlayed_(asPlayed) {
    if (asPlayed) {
      FillProgramSlots();
      // No screen here: the interface's part of the chain is left out.
      EventHooks().screenRoot = nullptr;
      computerPlayers = rebels = events = keywordDatabase = true;
      CreateGameClock(15, std::make_unique<NullTimer>());
      GetGameClock()->SetDate(today);
      MakeSessionReceiver();
      countryReceivers_ = std::make_unique<COwningList>();
      EventHooks().countries = countryReceivers_.get();
      // What the game object and the front end answer once the game runs.
      EventHooks().isGameRunning = [] { return true; };
      EventHooks().gameStarted = [] { return true; };
      // The map view hands every broadcast to the provinces; its recolouring at the month's turn is drawing.
      EventHooks().mapView = [](CQZEvent& event) {
        for (int32_t id = 0; id < ProvinceRowCount; ++id)
          if (CProvince* province = GetProvince(id); province && province->HandleEvent(event) == 3) return 3;
        return 0;
      };
    }
    CountryHooks().makeComputerCountry = nullptr;
    if (keywordDatabase) {
      FillKeywordEngineSlots();
      CreateEventDatabase();
    }
    if (computerPlayers) FillComputerPlayerSlots();
    if (events) {
      FillScriptedEventSlots();
      CreateEventManager();
    }
    std::fill(std::begin(PlayerType), std::end(PlayerType), Player::Computer);
    CountryHooks().makeRebelCountry = nullptr;
    if (rebels) {
      FillRebelCountrySlot();
      PlayerType[1422] = Player::Rebels;  // REBE
    }
    // The receivers, as the game makes them: the router hands the fixed receivers their requests and
    // the day; the realm receiver passes the levies called at war, the constructions and the revolts on.
    FillUnitRequestSlots();
    FillMovementReceiverSlots();
    FillCombatReceiverSlots();
    FillRealmReceiverSlots();
    FillTitleReceiverSlots();
    router_ = std::make_unique<CEventRouter>();
    GameHooks().createUnitRequestReceiver();
    GameHooks().createMovementReceiver();
    GameHooks().createCombatReceiver();
    GameHooks().createRealmReceiver();
    GameHooks().createTitleReceiver();
    GameHooks().loadProvinces();
    SetCountyCultures();
    ResetIdRegistries(NullObjectId, 0);
    if (!asPlayed) EventHooks().today = [this] { return today; };
    GameHooks().country = nullptr;
    FillCountrySlots();
    // The crusade (under way: the world has no block of its own) and the papacy, as the game makes them.
    FillCrusadeSlots();
    CreatePapacyAndCrusade();
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
    {
      CParser parser("scenarios\\bench_world.qzg", "r");
      ReadScenario(parser);
    }
    const CGameHooks& hooks = GameHooks();
    hooks.createFixedCountries();
    hooks.settleProvinces();
    hooks.buildTerritoryBlocks();
    hooks.choosePope();
    // The courtiers' appointments and the births reach the characters, as in the game.
    FillCharacterReceiverSlots();
    if (asPlayed) {
      RunEvent(std::make_unique<CSimpleEvent>(_CQZEVT_GAME_STARTED_, BroadcastObjectId));
      GetScheduler().Drain();
    } else {
      Broadcast(_CQZEVT_GAME_STARTED_);
    }
  }
  ~FullSizeGame() {
    // The computer players end with the game, as at its end.
    if (const auto& release = GameHooks().releaseComputerPlayers) release();
    GetScheduler().Clear();
    if (asPlayed_) {
      // The countries go with the tables below, not with the list.
      countryReceivers_->RemoveAll();
      EventHooks().countries = nullptr;
      countryReceivers_.reset();
      FreeSessionReceiver();
      DestroyGameClock();
      EventHooks().isGameRunning = nullptr;
      EventHooks().gameStarted = nullptr;
      EventHooks().mapView = nullptr;
    }
    EventHooks().characterReceiver = nullptr;
    EventHooks().characters = nullptr;
    GameHooks().deleteTitleReceiver();
    GameHooks().deleteRealmReceiver();
    GameHooks().deleteCombatReceiver();
    GameHooks().deleteMovementReceiver();
    GameHooks().deleteUnitRequestReceiver();
    router_.reset();
    DestroyEventManager();
    if (keywordDatabase_) {
      DeleteEventDatabase();
      EventHooks().eventDatabase = nullptr;
      EventHooks().databaseEvent = nullptr;
      DayHooks().pickFirstRandomEvent = nullptr;
    }
    GameHooks().destroyTerritoryBlocks();
    DeletePapacyAndCrusade();
    SampleGame::FreeTables();
  }
  FullSizeGame(const FullSizeGame&) = delete;
  FullSizeGame& operator=(const FullSizeGame&) = delete;

  uint32_t CountryCount() const {
    uint32_t count = 0;
    for (uint32_t id = 0; id < CountryTagCount; ++id) count += Countries[id] != nullptr;
    return count;
  }

  void Day() {
    if (asPlayed_) {
      auto date = std::make_unique<CValueEvent>(_CQZEVT_TIMER_DATE_, SessionReceiverId);
      date->GetData().value = 1;
      RunEvent(std::move(date));
      today = *GetGameClock()->GetDate();
    } else {
      today.AddDays(1);
      Broadcast(_CQZEVT_TIMER_DAY_);
      if (today.day == 0) Broadcast(_CQZEVT_TIMER_MONTH_);
    }
    // What the day posted runs, the computer players' thinking and the fired events among it; the
    // frame's end then lets the network copies go.
    GetScheduler().Drain();
    GetScheduler().FlushNetworkOut();
  }

  CDate today{0, 0, 1066};

private:
  // Handed on as the game's broadcast chain hands it: the router (to the fixed receivers), every
  // province, the global state, every country, the living characters (the day alone), the event-keyword
  // database and the event manager when made, the crusade and the papacy. The map's recolouring at the
  // month's turn is drawing and is left out.
  void Broadcast(uint32_t type) {
    CSimpleEvent event(type, BroadcastObjectId);
    router_->HandleEvent(event);
    for (int32_t id = 0; id < ProvinceRowCount; ++id)
      if (CProvince* province = GetProvince(id)) province->HandleEvent(event);
    Globals().HandleEvent(event);
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) country->HandleEvent(event);
    if (type == _CQZEVT_TIMER_DAY_) DeliverDayToCharacters(event);
    if (keywordDatabase_) OfferEvent(EventHooks().eventDatabase, event);
    if (events_) GetEventManager()->HandleEvent(event);
    if (CCrusade* crusade = GetCrusade()) crusade->HandleEvent(event);
    if (CPapacy* papacy = GetPapacy()) papacy->HandleEvent(event);
  }

  std::unique_ptr<CEventRouter> router_;
  std::unique_ptr<COwningList> countryReceivers_;
  bool events_;
  bool keywordDatabase_;
  bool asPlayed_;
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

// The game in play written as a saved game, to the file and closed, once an iteration; bytes is its size.
void SaveRepeatedly(benchmark::State& state) {
  const char* name = "scenarios\\save games\\bench.qzg";
  for (auto _ : state) {
    CParser parser(name, "w");
    if (WriteSavedGame(parser) != 0 || !parser.Lexer().Close()) state.SkipWithError("the saved game was not written");
  }
  state.counters["bytes"] = double(std::filesystem::file_size("scenarios/save games/bench.qzg"));
}

// The started game written as a saved game.
void BM_SampleWorldSave(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  SampleGame game;
  SaveRepeatedly(state);
}
BENCHMARK(BM_SampleWorldSave)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The full-size world is laid out by optimised bench builds only.
bool FullSizeWorldMissing(benchmark::State& state) {
  if (std::filesystem::exists(std::filesystem::path(VORDANE_BENCH_WORLD) / "scenarios" / "bench_world.qzg"))
    return false;
  state.SkipWithError("no full-size world: build the target bench_world_files in a Release bench build");
  return true;
}

bool FullSizeGameMissing(benchmark::State& state) {
  if (std::filesystem::exists(std::filesystem::path(VORDANE_BENCH_GAME) / "scenarios" / "bench_world.qzg"))
    return false;
  state.SkipWithError("no full-size game world: build the target bench_game_files in a Release bench build");
  return true;
}

// The resident set of the process now, in megabytes.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Up to n wars, each between two independent realms whose provinces touch by land, declared both ways
// before the first day; answers how many were set up.
int32_t SetUpBorderWars(int32_t n) {
  int32_t made = 0;
  for (int32_t id = 1; id <= MaxProvinceId && made < n; ++id) {
    CProvince* p = GetProvince(id);
    CCountry* a = p && IsLandProvince(*p) && p->GetController() ? p->GetController()->GetTopLiege() : nullptr;
    if (!a || !IsRealCountry(a->GetCountryId())) continue;
    for (CProvince* q : MovementNeighbours(*p)) {
      CCountry* b = IsLandProvince(*q) && q->GetController() ? q->GetController()->GetTopLiege() : nullptr;
      if (!b || b == a || !IsRealCountry(b->GetCountryId()) || a->atWarWith[b->GetCountryId()]) continue;
      a->atWarWith[b->GetCountryId()] = b->atWarWith[a->GetCountryId()] = 1;
      a->atWar = b->atWar = 1;
      ++made;
      break;
    }
  }
  return made;
}

// One day of the full-size world, as the mean of 40 days from the start (a month's turn among them).
// With wars, that many wars between neighbouring realms are set up before the first day. Without choices
// the computer players' realm choices (marriages, alliances, titles, budget, armies...) are left unmade.
// As played, the game world is played as the program plays it (see FullSizeGame).
void FullSizeWorldDays(benchmark::State& state, bool computerPlayers, bool events = false, bool keywordDatabase = false,
                       int32_t wars = 0, bool rebels = false, bool withoutChoices = false, bool asPlayed = false) {
  if (asPlayed ? FullSizeGameMissing(state) : FullSizeWorldMissing(state)) return;
  const std::filesystem::path world = asPlayed ? VORDANE_BENCH_GAME : VORDANE_BENCH_WORLD;
  WorldTablesFolder folder(world);
  StartUpTables tables(world, asPlayed);
  double monthTurns = 0, otherDays = 0, slowestMonthTurn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<FullSizeGame>(computerPlayers, events, keywordDatabase, rebels, asPlayed);
    if (wars > 0) state.counters["wars"] = double(SetUpBorderWars(wars));
    if (withoutChoices) {
      const auto addEffect = AIChoiceHooks().issueAddProvinceEffect;
      AIChoiceHooks() = CAIChoiceHooks();
      AIChoiceHooks().issueAddProvinceEffect = addEffect;
    }
    state.ResumeTiming();
    for (int day = 0; day < 40; ++day) {
      const auto start = std::chrono::steady_clock::now();
      game->Day();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      (game->today.day == 0 ? monthTurns : otherDays) += took.count();
      if (game->today.day == 0) slowestMonthTurn = std::max(slowestMonthTurn, took.count());
    }
    state.PauseTiming();
    state.counters["countries"] = double(game->CountryCount());
    // What shows whether the world plays like a game: the realms' levies, the realms at war, the
    // coastal provinces and the living characters after the days.
    double levies = 0, atWar = 0, coastal = 0;
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]; country && IsRealCountry(id)) {
        levies += country->realmLevies;
        atWar += country->atWar != 0;
      }
    for (int32_t id = 1; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) coastal += province->IsCoastal();
    state.counters["levies"] = levies;
    state.counters["at_war"] = atWar;
    state.counters["coastal"] = coastal;
    state.counters["characters"] = double(Globals().GetLivingCharacters().size());
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 40);
  // The month's turn (one of the 40 days) apart from the other days' mean, and the slowest month's turn.
  state.counters["month_turn_ms"] = monthTurns / double(state.iterations());
  state.counters["month_turn_max_ms"] = slowestMonthTurn;
  state.counters["other_day_ms"] = otherDays / double(state.iterations()) / 39;
  state.counters["ms_per_day"] = (monthTurns + otherDays) / double(state.iterations()) / 40;
}
void BM_FullSizeWorldDay(benchmark::State& state) { FullSizeWorldDays(state, false); }
BENCHMARK(BM_FullSizeWorldDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same day with the event-keyword engine's database made and offered every broadcast, as the game
// wires it while no event file is read into it (goal: within 0.05 ms of BM_FullSizeWorldDay).
void BM_FullSizeWorldKeywordDatabaseDay(benchmark::State& state) { FullSizeWorldDays(state, false, false, true); }
BENCHMARK(BM_FullSizeWorldKeywordDatabaseDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 messages 149 due today, one per event of the event-keyword engine and spread over the live
// countries, each testing a five-member trigger whose last member fails (goal: under 2 ms for all).
void BM_FullSizeWorldKeywordTests(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game(false, false, true);
  {
    std::ofstream out("keyword_bench.txt", std::ios::binary);
    for (int id = 1; id <= 1000; ++id)
      out << "event = { id = " << id << " date = { year = 1000 month = january day = 0 } "
          << "trigger = { year = 1000 atwar = no ai = yes not = { major = yes } year = 3000 } "
          << "action_a = { command = { which = -2 value = 1 } } }\n";
  }
  GetEventDatabase()->ReadFile("keyword_bench.txt");
  std::filesystem::remove("keyword_bench.txt");
  std::vector<uint32_t> live;
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (Countries[id]) live.push_back(id);
  for (auto _ : state) {
    state.PauseTiming();
    GetScheduler().Clear();
    for (uint32_t id = 1; id <= 1000; ++id)
      ScheduleLocalEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId, id,
                                                              live[id % live.size()], id),
                         game.today);
    state.ResumeTiming();
    // What the session receiver does with each: the database tests it.
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) OfferEvent(EventHooks().eventDatabase, *event);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FullSizeWorldKeywordTests)->Unit(benchmark::kMicrosecond);

// The same days with REBE a rebel country, whose month's turn merges its armies standing together: its
// month_turn_ms against BM_FullSizeWorldDay's (goal: within 0.1 ms).
void BM_FullSizeWorldRebelsDay(benchmark::State& state) { FullSizeWorldDays(state, false, false, false, 0, true); }
BENCHMARK(BM_FullSizeWorldRebelsDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// What REBE's month's turn adds on its own: MergeArmies over the full-size world's provinces after 40
// days, when the month's turns between the two benchmarks above differ by less than their noise.
void BM_FullSizeWorldRebelsMergeArmies(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  {
    FullSizeGame game(false, false, false, true);
    for (int day = 0; day < 40; ++day) game.Day();
    CRebelCountry* rebels = nullptr;
    for (uint32_t id = 0; id < CountryTagCount && !rebels; ++id) rebels = dynamic_cast<CRebelCountry*>(Countries[id]);
    if (!rebels) {
      state.SkipWithError("no rebel country in the full-size world");
    } else {
      for (auto _ : state) {
        rebels->MergeArmies();
        state.PauseTiming();
        GetScheduler().Clear();
        state.ResumeTiming();
      }
      state.counters["armies"] = double(rebels->GetUnits().Count());
    }
  }
}
BENCHMARK(BM_FullSizeWorldRebelsMergeArmies)->Unit(benchmark::kMicrosecond);

// The same day as BM_FullSizeWorldDay with every country computer-played.
void BM_FullSizeWorldComputerPlayersDay(benchmark::State& state) { FullSizeWorldDays(state, true); }
BENCHMARK(BM_FullSizeWorldComputerPlayersDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// The relation drift of the full-size world's month's turn alone: the rulers gathered, then every
// country's turn kept and added, the last country made first as the game's receivers take them.
void BM_FullSizeWorldRelationDrift(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  auto game = std::make_unique<FullSizeGame>(false, false, false, false);
  const int32_t today = EventHooks().Today().ToDayNumber();
  for (auto _ : state) {
    RulerDriftTable().Build(today);
    for (uint32_t slot = CountryTagCount; slot-- > 0;)
      if (CCountry* country = Countries[slot]) country->DriftRelations(true);
    RulerDriftTable().Clear();
  }
}
BENCHMARK(BM_FullSizeWorldRelationDrift)->Unit(benchmark::kMillisecond);

// The same with the realm choices' slots empty: what the computer players cost beside their choices.
void BM_FullSizeWorldComputerPlayersDayWithoutChoices(benchmark::State& state) {
  FullSizeWorldDays(state, true, false, false, 0, false, true);
  FillRealmChoiceSlots();
}
BENCHMARK(BM_FullSizeWorldComputerPlayersDayWithoutChoices)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same after 100 wars between neighbouring independent realms: their Kings' fronts form along the
// borders and think on their own spread days. Goal: the other days under 3 ms, the month's turn at
// most 2 ms above the day without wars.
void BM_FullSizeWorldComputerPlayersAtWar(benchmark::State& state) { FullSizeWorldDays(state, true, false, false, 100); }
BENCHMARK(BM_FullSizeWorldComputerPlayersAtWar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The full-size day with the sample's scripted events: the event server's pass and what fires.
// Goal: within 0.3 ms of the day without.
void BM_FullSizeWorldEventsDay(benchmark::State& state) { FullSizeWorldDays(state, false, true); }
BENCHMARK(BM_FullSizeWorldEventsDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with every country computer-played, so that fired events come back as chosen orders.
void BM_FullSizeWorldComputerPlayersEventsDay(benchmark::State& state) { FullSizeWorldDays(state, true, true); }
BENCHMARK(BM_FullSizeWorldComputerPlayersEventsDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ending every computer player of the full-size world after 40 computer-played days, as the game's end
// does. Goal: under 10 ms.
void BM_FullSizeWorldEndComputerPlayers(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<FullSizeGame>(true);
    for (int day = 0; day < 40; ++day) game->Day();
    state.ResumeTiming();
    if (const auto& release = GameHooks().releaseComputerPlayers) release();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullSizeWorldEndComputerPlayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game in play exported as a qz2 scenario, conversion tables included; bytes is the file's size.
void ExportRepeatedly(benchmark::State& state) {
  for (auto _ : state)
    if (!ExportScenario("scenarios\\qz2\\bench.qzg")) state.SkipWithError("the scenario was not exported");
  state.counters["bytes"] = double(std::filesystem::file_size("scenarios/qz2/bench.qzg"));
}

void BM_SampleWorldExport(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  SampleGame game;
  ExportRepeatedly(state);
}
BENCHMARK(BM_SampleWorldExport)->Unit(benchmark::kMillisecond);

void BM_FullSizeWorldExport(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  ExportRepeatedly(state);
}
BENCHMARK(BM_FullSizeWorldExport)->Unit(benchmark::kMillisecond);

void BM_FullSizeWorldLoad(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  for (auto _ : state) {
    auto game = std::make_unique<FullSizeGame>();
    state.PauseTiming();
    state.counters["countries"] = double(game->CountryCount());
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullSizeWorldLoad)->Unit(benchmark::kMillisecond);

void BM_FullSizeWorldSave(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  SaveRepeatedly(state);
}
BENCHMARK(BM_FullSizeWorldSave)->Unit(benchmark::kMillisecond);

// The host's daily review of 1,400 pending requests of every kind between the countries of the
// full-size world, each still standing (a suit's sender at war with its recipient, a marriage of two
// who may marry, a demanded title still held) and every answer date still to come, so that each stays
// pending. A kind that cannot stand between a pair (an alliance past its maximum) gives way to a pledge.
// Goal: under 0.8 ms.
void BM_PendingRequestsReview(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  FillDiplomaticRequestSlots();
  std::vector<CCountry*> countries;
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]; country && IsRealCountry(id) && country->GetRuler())
      countries.push_back(country);
  // Couples who may marry, each used once: a man and a woman who are no rulers.
  std::vector<CCharacter*> men, women;
  for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    if (c->IsAlive() && !c->IsRuler() && c->GetCountry() && c->GetAge() >= 16 && c->GetSpouseId().IsNull())
      (c->IsFemale() ? women : men).push_back(c);
  }
  size_t couple = 0;
  CTitleReceiver receiver;
  for (size_t n = 0; n < 1400 && countries.size() > 1; ++n) {
    CCountry* sender = countries[n % countries.size()];
    CCountry* recipient = countries[(n + 1 + n / countries.size()) % countries.size()];
    if (sender == recipient) continue;
    const uint32_t s = sender->GetCountryId(), r = recipient->GetCountryId();
    std::unique_ptr<CDiplomaticRequest> request;
    switch (n % 8) {
      case 0:
        sender->atWarWith[r] = 1;
        request = std::make_unique<CSueForPeaceRequest>(s, r, CPeaceTerms(nullptr, sender->GetRuler(), recipient->GetRuler()));
        break;
      case 1: request = std::make_unique<CMobilizeHostRequest>(s, r); break;
      case 2: request = std::make_unique<COfferVassalizationRequest>(s, r); break;
      case 3: request = std::make_unique<COfferAllianceRequest>(s, r); break;
      case 4:
        for (; couple < std::min(men.size(), women.size()) && !request; ++couple)
          if (men[couple]->CanMarry(*women[couple]))
            request = std::make_unique<COfferMarriageRequest>(s, women[couple]->GetCountryIndex(), men[couple]->GetId(),
                                                              women[couple]->GetId());
        break;
      case 5: request = std::make_unique<CSendFosterlingRequest>(s, r, recipient->GetRuler()->GetId()); break;
      case 6:
        if (!recipient->GetRuler()->GetTitles().IsEmpty())
          request = std::make_unique<CRevokeTitleRequest>(
              s, r, CObjectId(ObjectKind::Title, int64_t(recipient->GetRuler()->GetTitles().Begin().GetElement()->GetId())));
        break;
      default: break;
    }
    if (!request || !request->IsStillValid()) request = std::make_unique<CPledgeAllegianceRequest>(s, r);
    request->Send();
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      if (event->GetHeader().target == TitleReceiverId) receiver.HandleEvent(*event);
  }
  GetScheduler().Clear();
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  for (auto _ : state) receiver.HandleEvent(day);
  if (GetScheduler().PopDue()) state.SkipWithError("a pending request was answered");
  state.counters["pending"] = double(receiver.Count());
  GetScheduler().Clear();
  CountryHooks().createDiplomaticRequest = nullptr;
}
BENCHMARK(BM_PendingRequestsReview)->Unit(benchmark::kMicrosecond);

// The eight alert tests of the top bar for the realm of the full-size world that holds the most
// provinces (counted to the top liege of each province's owner). Goal: under 0.2 ms.
void BM_Alerts(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  std::vector<uint32_t> provinces(CountryTagCount);
  for (int32_t id = 1; id <= MaxProvinceId; ++id)
    if (CProvince* province = GetProvince(id); province && province->GetOwner())
      if (CCountry* top = province->GetOwner()->GetTopLiege()) ++provinces[top->GetCountryId() % CountryTagCount];
  const auto largest = uint32_t(std::max_element(provinces.begin(), provinces.end()) - provinces.begin());
  CCountry* realm = Countries[largest];
  if (!realm || !realm->GetRuler()) {
    state.SkipWithError("no realm with a ruler");
    return;
  }
  int32_t active = 0;
  for (auto _ : state) {
    active = 0;
    for (int32_t alert = 0; alert < 8; ++alert) active += IsRealmAlertActive(*realm, alert);
    benchmark::DoNotOptimize(active);
  }
  state.counters["country"] = double(largest);
  state.counters["provinces"] = double(provinces[largest]);
  state.counters["active"] = double(active);
}
BENCHMARK(BM_Alerts)->Unit(benchmark::kMicrosecond);

}  // namespace

// An action of 200 commands of the event-keyword engine converted for FRAN of the 1066 sample, ten each
// of twenty types spread over the tables, what they post thrown away between rounds. Goal: under 0.2 ms.
static void BM_KeywordCommandsExecute200(benchmark::State& state) {
  WorldTablesFolder folder;
  StartUpTables tables;
  SampleGame game;
  CCountry* fran = Countries[1278];
  if (!fran) {
    state.SkipWithError("no FRAN in the sample");
    return;
  }
  constexpr int32_t Types[] = {1, 7, 16, 18, 20, 22, 37, 41, 42, 43, 47, 52, 60, 67, 72, 94, 102, 114, 154, 204};
  CCommandList list;
  for (int round = 0; round < 10; ++round)
    for (const int32_t type : Types) {
      auto command = std::make_unique<CEventCommand>();
      command->type = type;
      command->which = 101 + round;
      command->value = 2.5f;
      list.Commands().push_back(std::move(command));
    }
  for (auto _ : state) {
    list.Execute(fran, fran);
    state.PauseTiming();
    GetScheduler().Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(list.Count()));
}
BENCHMARK(BM_KeywordCommandsExecute200)->Unit(benchmark::kMicrosecond);

// The console's "state" over the full-size world: every area's provinces written to states.txt. Goal:
// under 5 ms.
static void BM_ConsoleStateFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  FillConsoleSlots();
  GameHooks().createConsole();
  FillConsoleGameCommands();
  CConsole& console = *GetConsole();
  for (auto _ : state) {
    console.SetInputLine("state");
    console.Execute();
  }
  state.counters["bytes"] = double(std::filesystem::file_size("states.txt"));
  ClearConsoleCommands();
  ShellHooks().deleteConsole();
}
BENCHMARK(BM_ConsoleStateFullSizeWorld)->Unit(benchmark::kMillisecond);

// The goto box's search for the name of the full-size world's last realm: every province's name, then
// every realm's before it. Goal: under 50 us.
static void BM_GotoSearchByRealmNameFullSizeWorld(benchmark::State& state) {
  if (FullSizeWorldMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_WORLD);
  StartUpTables tables(VORDANE_BENCH_WORLD);
  FullSizeGame game;
  std::string name;
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (Countries[id] && Countries[id]->GetCapitalProvince()) name = GetCountryName(id);
  for (auto _ : state) benchmark::DoNotOptimize(CGotoBox::FindTarget(name.c_str()));
  state.counters["found"] = CGotoBox::FindTarget(name.c_str()).has_value() ? 1.0 : 0.0;
}
BENCHMARK(BM_GotoSearchByRealmNameFullSizeWorld)->Unit(benchmark::kMicrosecond);

// Last: the program's own slot filling leaves the game world's slots filled for the benchmarks after it.
namespace {

// The days of the full-size game world as the program plays them: the kings' own wars, alliances and
// truces, coasts, courtiers of every age, the events and the whole broadcast chain (see FullSizeGame).
// Goals: the month's turn under 8 ms, the other days under 1.8 ms.
void BM_FullSizeGameDay(benchmark::State& state) {
  FullSizeWorldDays(state, true, false, false, 0, false, false, true);
}
BENCHMARK(BM_FullSizeGameDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same after 100 more wars between neighbouring independent realms. Goal: the other days under 2.5 ms.
void BM_FullSizeGameAtWar(benchmark::State& state) {
  FullSizeWorldDays(state, true, false, false, 100, false, false, true);
}
BENCHMARK(BM_FullSizeGameAtWar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game world made as played (goal: under 100 ms) and written as a saved game (goal: under 100 ms).
void BM_FullSizeGameLoad(benchmark::State& state) {
  if (FullSizeGameMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_GAME);
  StartUpTables tables(VORDANE_BENCH_GAME, true);
  for (auto _ : state) {
    auto game = std::make_unique<FullSizeGame>(true, false, false, false, true);
    state.PauseTiming();
    state.counters["countries"] = double(game->CountryCount());
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullSizeGameLoad)->Unit(benchmark::kMillisecond);

void BM_FullSizeGameSave(benchmark::State& state) {
  if (FullSizeGameMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_GAME);
  StartUpTables tables(VORDANE_BENCH_GAME, true);
  FullSizeGame game(true, false, false, false, true);
  SaveRepeatedly(state);
}
BENCHMARK(BM_FullSizeGameSave)->Unit(benchmark::kMillisecond);

// The process's resident set after 100 days of the game world as played (goal: under 64 MB); the time is
// the hundred days'.
void BM_FullSizeGameResident(benchmark::State& state) {
  if (FullSizeGameMissing(state)) return;
  WorldTablesFolder folder(VORDANE_BENCH_GAME);
  StartUpTables tables(VORDANE_BENCH_GAME, true);
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<FullSizeGame>(true, false, false, false, true);
    state.ResumeTiming();
    for (int day = 0; day < 100; ++day) game->Day();
    state.PauseTiming();
    state.counters["resident_mb"] = ResidentMegabytes();
    state.counters["characters"] = double(Globals().GetLivingCharacters().size());
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullSizeGameResident)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
