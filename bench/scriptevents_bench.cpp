/*
 * Times the script events at four points: asking one event for its chance, evaluating a trigger
 * that walks the rulers, reading a file of events, and offering a day to an empty database. The
 * first three write their script into a temporary folder and make it the current directory,
 * because the files are opened by bare name. The benches steer the game through global hooks,
 * registries and the database, so each sets what it needs before the timed loop and puts back what
 * it changed afterwards. Checks for the expected outcome keep a broken fixture from passing as a
 * fast result.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "character/character.h"
#include "core/culture.h"
#include "core/date.h"
#include "core/keyword_table.h"
#include "core/parser.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "events/event_catalogue.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "scriptevents/condition.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword_conditions.h"
#include "scriptevents/scripted_event.h"

namespace {

// An event whose trigger holds after three conditions, with three modifiers that hold, as the event
// server asks for it every sampled subject.
constexpr const char* EventText =
    "province_event = {\n"
    "  id = 900\n"
    "  trigger = {\n"
    "    condition = { type = year value = 1000 }\n"
    "    condition = { type = crusade }\n"
    "    condition = { type = target value = 17 }\n"
    "  }\n"
    "  mean_time_to_happen = {\n"
    "    months = 120\n"
    "    modifier = { factor = 0.5 condition = { type = year value = 1050 } }\n"
    "    modifier = { factor = 2 condition = { type = crusade } }\n"
    "    modifier = { factor = 0.8 condition = { type = target value = 17 } }\n"
    "  }\n"
    "  action_a = { ai_chance = 10 }\n"
    "}\n";

}  // namespace

// GetChance of that event (goal: under 300 ns a call).
static void BM_ScriptedEventChance(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  const auto folder = std::filesystem::temp_directory_path() / "vordane-bench-scriptevents";
  std::filesystem::create_directories(folder);
  // Kept so that the teardown can return to it; the current directory is shared by the whole
  // process.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ofstream("events.txt", std::ios::binary) << EventText;
  // The three answers make every condition of EventText hold: the year 1100 is past both 1000 and
  // 1050, a crusade is on, and its target is the 17 that the script names.
  EventHooks().today = [] { return CDate(0, 0, 1100); };
  CountryHooks().crusadeActive = [] { return true; };
  CountryHooks().crusadeTarget = [] { return 17; };
  CScriptedEvent event(1);
  {
    CParser parser("events.txt", "r");
    // ReadStatement takes the head, province_event and its opening brace; ReadBlock then reads the
    // contents from there.
    parser.ReadStatement();
    event.ReadBlock(parser);
  }
  const CEvaluationContext context;
  // A chance of zero would mean that the trigger failed and the modifiers were perhaps never
  // reached. Written as a negated comparison, the test also catches a NaN.
  if (!(event.GetChance(context, 360) > 0.0)) state.SkipWithError("the event does not hold");
  for (auto _ : state) benchmark::DoNotOptimize(event.GetChance(context, 360));
  // Assigning fresh hooks drops the lambdas, so a later bench does not inherit this date or
  // crusade.
  EventHooks() = CEventHooks();
  CountryHooks() = CCountryHooks();
  // Leaves the folder before it is removed, as it is still the current directory.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScriptedEventChance);

// A trigger any_ruler over every one of the 1,423 country slots, each a real country with a ruler, whose
// inner test holds for none: the whole walk, as for a character event asked of a ruler (goal: under
// 50 us an evaluation).
static void BM_AnyRulerTrigger(benchmark::State& state) {
  // Needs the keyword conditions registered as well as the dictionary, both once per process.
  static const bool built = (BuildKeywordDictionary(), RegisterKeywordConditions(), true);
  benchmark::DoNotOptimize(built);
  const auto folder = std::filesystem::temp_directory_path() / "vordane-bench-any-ruler";
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ofstream("trigger.txt", std::ios::binary)
      << "condition = { type = any_ruler condition = { type = religion value = jewish } }\n";
  ResetIdRegistries(NullObjectId, 0);
  std::vector<CCountry*> countries;
  std::vector<CCharacter*> rulers;
  // Slot 0 is left out, and ids that are no real country are skipped.
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    if (!IsRealCountry(id)) continue;
    auto* ruler = new CCharacter;
    // Ruler and country share the same number; the object kind keeps their ids apart.
    ruler->Register(CObjectId(ObjectKind::Character, int32_t(id)));
    // Every ruler is catholic while the trigger asks for jewish, so no match can end the walk
    // early.
    ruler->religion = RELIGION_CATHOLIC;
    auto* country = new CCountry;
    country->SetId(CObjectId(ObjectKind::Country, int32_t(id)));
    Countries.Set(id, country);
    country->SetRulerRecord(ruler);
    countries.push_back(country);
    rulers.push_back(ruler);
  }
  std::unique_ptr<CCondition> trigger;
  {
    CParser parser("trigger.txt", "r");
    parser.ReadStatement();
    // Read in character scope, to match the context below, which is built from a character. The
    // trigger is declared outside the block and so outlives its parser.
    trigger = ReadConditionBlock(parser, SCOPE_CHARACTER);
  }
  // Any ruler serves as the subject, but there must be one: front() needs a list that is not
  // empty.
  const CEvaluationContext context(rulers.front());
  // Covers both a trigger that could not be read and one that holds; the latter could stop at the
  // first match and time only part of the walk.
  if (!trigger || trigger->Evaluate(context)) state.SkipWithError("the trigger does not walk every ruler");
  for (auto _ : state) benchmark::DoNotOptimize(trigger->Evaluate(context));
  // Countries go before the rulers they point to, and the registries go after both.
  for (CCountry* country : countries) delete country;
  for (CCharacter* ruler : rulers) delete ruler;
  DestroyIdRegistries();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
// The goal of 50 us over 1,423 slots leaves about 35 ns for each.
BENCHMARK(BM_AnyRulerTrigger)->Unit(benchmark::kMicrosecond);

// 1,000 events of the event-keyword engine read from one file: the fixture's event with every trigger
// keyword, each under its own id, into a fresh database (goal: under 20 ms a file).
static void BM_KeywordEventsRead(benchmark::State& state) {
  static const bool built = (BuildKeywordDictionary(), true);
  benchmark::DoNotOptimize(built);
  const auto folder = std::filesystem::temp_directory_path() / "vordane-bench-keyword-events";
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    // The scope closes the stream, so the file is complete before the first ReadFile.
    std::ofstream out("keyword.txt", std::ios::binary);
    // Distinct ids from 1 to 1000 are what lets the check below expect exactly 1000 events.
    for (int id = 1; id <= 1000; ++id)
      out << "event = {\r\n\tid = " << id
          << "\r\n\tname = \"The Fair\"\r\n\tdesc = \"Merchants crowd the fields.\"\r\n\tcountry = FRAN\r\n"
             "\tdate = { year = 1066 month = march day = 0 }\r\n\toffset = 30\r\n"
             "\ttrigger = {\r\n\t\tand = { exists = FRAN year = 1066 }\r\n\t\tor = { atwar = no atwar = yes }\r\n"
             "\t\tnot = { major = yes ai = yes }\r\n\t\tevent = 5001\r\n\t\trandom = 100\r\n"
             "\t\tflag = { name = \"fair\" value = 0 }\r\n\t\tgarrison = { country = NONE province = 101 size = 0 }\r\n"
             "\t\towned = { province = 101 data = FRAN }\r\n\t\twar = { country = FRAN country = NORM }\r\n\t}\r\n"
             "\taction_a = { ai_chance = 50 name = \"Tax the stalls\" command = { which = FRAN value = 1 } }\r\n"
             "\taction_b = { command = { which = -2 value = 1 } }\r\n}\r\n";
  }
  ResetIdRegistries(NullObjectId, 0);
  EventHooks().today = [] { return CDate(0, 0, 1066); };
  for (auto _ : state) {
    // Creating the database is timed with the read; each round starts from an empty one, so no id
    // has been seen before.
    CreateEventDatabase();
    GetEventDatabase()->ReadFile("keyword.txt");
    // The check and the clearing up stay out of the measure. The scheduler is emptied along with
    // the database, so nothing left in it is carried into the next round.
    state.PauseTiming();
    if (GetEventDatabase()->GetEvents().size() != 1000) state.SkipWithError("not every event was read");
    DeleteEventDatabase();
    GetScheduler().Clear();
    state.ResumeTiming();
  }
  EventHooks() = CEventHooks();
  DestroyIdRegistries();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
// One iteration is one file, so 20 ms for 1,000 events means 20 us an event.
BENCHMARK(BM_KeywordEventsRead)->Unit(benchmark::kMillisecond);

// What the day adds with the empty database wired: the day's broadcast offered to it through its slot
// (goal, with BM_FullSizeWorldKeywordDatabaseDay: within 0.05 ms of the day before).
static void BM_EmptyKeywordDatabaseOfferedADay(benchmark::State& state) {
  // Filled before the loop, because the timed call goes through the eventDatabase slot of the
  // hooks and not to the database directly.
  FillKeywordEngineSlots();
  CreateEventDatabase();
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  for (auto _ : state) benchmark::DoNotOptimize(OfferEvent(EventHooks().eventDatabase, day));
  DeleteEventDatabase();
  // The hooks are reset once the database is gone, so the slot does not stay filled for later
  // benches.
  EventHooks() = CEventHooks();
}
BENCHMARK(BM_EmptyKeywordDatabaseOfferedADay);
