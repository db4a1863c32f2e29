/*
 * Drives the event manager from script text to queued orders: files are read into its four lists,
 * a day event samples living characters and controlled provinces, and what fires is queued as a
 * trigger. The scheduler then carries the trigger to a choice, and the choice to the execution of
 * an action. Manager, scheduler, hooks, switches and game generator are shared by the whole
 * program, so the fixture sets up a known state for each test. Where chance plays a part, a second
 * generator with the same seed repeats the draws in the same order.
 */
#include "scriptevents/event_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "character/trait_ids.h"
#include "core/logs.h"
#include "core/switches.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "platform/message_box.h"
#include "scriptevents/condition.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/probe.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"
#include "support/damage.h"

namespace {
namespace event_manager_test {

namespace {

class CChoosingCountry : public CCountry {
public:
  bool IsComputerPlayed() const override { return true; }
};

// Province pairs the trigger of a pair event was asked about, as (first, second).
std::vector<std::pair<int32_t, int32_t>>& PairsAsked() {
  static std::vector<std::pair<int32_t, int32_t>> asked;
  return asked;
}

// Records the pair and holds when its value is non-zero.
class CPairProbe : public CIntCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    const CProvince* a = context.GetProvince();
    const CProvince* b = context.GetSecondProvince();
    // A missing province is noted as -1, so a badly built context shows up in the compare instead
    // of crashing the probe.
    PairsAsked().push_back({a ? a->GetId() : -1, b ? b->GetId() : -1});
    return value_ != 0;
  }
};
std::unique_ptr<CCondition> MakePairProbe(uint32_t) { return std::make_unique<CPairProbe>(); }

// What a fired event carried: its id and the context's first subject and seed.
struct Fired {
  uint32_t eventId;
  CObjectId subject;
  CObjectId second;
  uint32_t seed;
  friend bool operator==(const Fired&, const Fired&) = default;
};

// Holds a fresh manager for each test, with the pair probe registered in place of the former
// maker, which the destructor puts back. The destructor also turns off the switches that a test
// may have left on.
class EventManagerTest : public ProbeWorld {
protected:
  EventManagerTest() {
    GetScheduler().Clear();
    FillEventManagerSlots();
    CreateEventManager();
    previousPair_ = RegisterConditionMaker(SCOPE_PROVINCE_PAIR, Probe, MakePairProbe);
    PairsAsked().clear();
    // The lambda reads the list through this, so what Live() adds or a test changes counts from
    // the next pass on.
    EventHooks().livingCharacters = [this]() -> const std::vector<CCharacter*>& { return living; };
  }
  ~EventManagerTest() override {
    RegisterConditionMaker(SCOPE_PROVINCE_PAIR, Probe, previousPair_);
    SetEventPolling(false);
    SetDebugSwitch(false);
    GetScheduler().Clear();
    DestroyEventManager();
    CharacterHooks() = CCharacterHooks();
  }

  CEventManager& Manager() { return *GetEventManager(); }
  // A further call adds to the lists already read; a test that wants only the new events makes a
  // new manager first.
  void ReadEvents(const std::string& text) {
    dir.Write("events.txt", text);
    Manager().ReadEventFile("events.txt");
  }
  static std::vector<uint32_t> Ids(const CEventManager::EventList& list) {
    std::vector<uint32_t> ids;
    for (const auto& event : list) ids.push_back(event->GetEventId());
    return ids;
  }
  // The queued triggers, taken off the queue.
  static std::vector<Fired> TakeFired() {
    std::vector<Fired> fired;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      if (event->GetType() != CTriggerEvent::Type) continue;
      // The payload holds the context as its byte record, so it is rebuilt from there, seed
      // included, which lets the tests compare draws.
      const CEvaluationContext context(event->GetPayload() + offsetof(CTriggerEventPayload, context));
      fired.push_back({event->GetHeader().target.id, context.GetFirstId(), context.GetSecondId(), context.GetSeed()});
    }
    return fired;
  }
  void Day() {
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    EXPECT_EQ(Manager().HandleEvent(day), 0) << "the day goes on to the next receivers";
  }
  // The generator as the day's pass reseeds it.
  CRandom DayRandom(uint32_t state) const {
    CRandom random;
    // The day number is mixed in, so one state gives different draws on different days, and today
    // must already be the day under test. The product wraps at 32 bits.
    random.Seed(state ^ (uint32_t(today.ToDayNumber()) * 2654435761u));
    return random;
  }
  void Live(uint32_t count) {
    // Ids start at 1000 on each call, so call this once in a test. A character's place in the
    // list, not its id, decides whether it is sampled.
    for (uint32_t i = 0; i < count; ++i) living.push_back(Person(1000 + i, 6));
  }

  std::vector<CCharacter*> living;
  ConditionMaker previousPair_ = nullptr;
};

TEST_F(EventManagerTest, AFileFillsTheFourListsInOrderUpToAStrayBrace) {
  ReadEvents(EventFixture("manager.txt"));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1) << "the unknown keyword, once";
  EXPECT_EQ(Ids(Manager().GetList(CEventManager::CharacterEvents)), (std::vector<uint32_t>{9101, 9102}));
  EXPECT_EQ(Ids(Manager().GetList(CEventManager::ProvinceEvents)), (std::vector<uint32_t>{9201, 9202}));
  EXPECT_EQ(Ids(Manager().GetList(CEventManager::ProvincePairEvents)), (std::vector<uint32_t>{9301}));
  EXPECT_EQ(Ids(Manager().GetList(CEventManager::CharacterPairEvents)), (std::vector<uint32_t>{9401}));
  EXPECT_EQ(Manager().GetList(CEventManager::ProvincePairEvents)[0]->GetScope(), SCOPE_PROVINCE_PAIR);
  EXPECT_EQ(Manager().GetList(CEventManager::CharacterPairEvents)[0]->GetScope(), SCOPE_CHARACTER_PAIR);
  EXPECT_EQ(Manager().FindEvent(9103), nullptr) << "after the brace";
  EXPECT_EQ(Manager().FindEvent(9999), nullptr) << "inside the unknown block";
  EXPECT_EQ(Manager().FindEvent(12345), nullptr);
  EXPECT_EQ(Manager().FindEvent(9401), Manager().GetList(CEventManager::CharacterPairEvents)[0].get());

  // A second file appends; a repeated id keeps both, the later found; a missing file adds nothing.
  NullPlatformMessageBox().ResetRecord();
  ReadEvents("province_event = { id = 9101 }\n");
  EXPECT_EQ(Ids(Manager().GetList(CEventManager::ProvinceEvents)), (std::vector<uint32_t>{9201, 9202, 9101}));
  // 9101 is already a character event, so the lookup runs across the lists and the event read last
  // wins.
  EXPECT_EQ(Manager().FindEvent(9101), Manager().GetList(CEventManager::ProvinceEvents)[2].get());
  EXPECT_GE(NullPlatformMessageBox().ShownCount(), 1) << "the registry reports the clash";
  Manager().ReadEventFile("nowhere.txt");
  EXPECT_EQ(Manager().GetList(CEventManager::ProvinceEvents).size(), 3u);
}

TEST_F(EventManagerTest, TheGameSetUpReachesTheManagerThroughItsSlots) {
  DestroyEventManager();
  GameHooks().createEventManager();
  ASSERT_NE(GetEventManager(), nullptr);
  dir.Write("events.txt", "character_event = { id = 9101 }\n");
  GameHooks().eventFile("events.txt");
  EXPECT_NE(Manager().FindEvent(9101), nullptr);
  GameHooks().freeEventManager();
  EXPECT_EQ(GetEventManager(), nullptr);
  EXPECT_EQ(ResolveObjectId(CObjectId(CScriptedEvent::Kind, 9101)), nullptr) << "the events went with it";
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  EXPECT_EQ(EventHooks().eventManager(day), 0) << "no manager, nothing to do";
}

TEST_F(EventManagerTest, AClientSamplesNothingAndSwallowsChoices) {
  ReadEvents("character_event = { id = 9101 mean_time_to_happen = { } action_a = { } }\n");
  Live(10);
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  GameRandom().Seed(77);
  Day();
  EXPECT_EQ(GameRandom().State(), 77u) << "no draw";
  const CScriptedEvent& event = *Manager().FindEvent(9101);
  const CEvaluationContext context(living[0]);
  // The firing is noted and the choice matches it, so the empty queue shows that a client drops
  // even a choice that would be in order.
  Manager().NoteFired(event, context, 6);
  CSelectEffectEvent choice(event.GetId(), 0, context);
  EXPECT_EQ(Manager().HandleEvent(choice), 3);
  EXPECT_TRUE(GetScheduler().IsIdle());
}

TEST_F(EventManagerTest, EachSampledCharacterDrawsItsSeedThenItsChance) {
  // Mean 0 days: the floor of 1440 gives a step of 360; every living one sampled fires.
  ReadEvents("character_event = { id = 9101 mean_time_to_happen = { } }\n");
  Live(1000);
  const uint32_t state = 4242;
  CRandom replay = DayRandom(state);
  // The start lies below 2 x 360, and from there every 360th character is sampled: a start of 100
  // gives 100, 460 and 820, a start of 500 gives 500 and 860.
  const int32_t start = replay.Next() % 720;
  ASSERT_LT(start, 720);
  living[size_t(start)]->deathDate = today;
  std::vector<Fired> expected;
  for (int32_t i = start; i < 1000; i += 360) {
    const uint32_t seed = uint32_t(replay.Next());
    // The seed is drawn before the character is found to be dead, and only the living cost a
    // second draw. With a start of 100 that makes 1 + 1 + 2 + 2 = 6 draws; one more or fewer would
    // shift the seeds that follow.
    if (i == start) continue;  // dead: the seed only
    replay.Next();
    expected.push_back({9101, living[size_t(i)]->GetId(), NullObjectId, seed});
  }
  GameRandom().Seed(state);
  Day();
  EXPECT_EQ(TakeFired(), expected);
  EXPECT_EQ(GameRandom().State(), replay.State()) << "nothing else drawn";
}

TEST_F(EventManagerTest, AStartPastTheLivingSamplesNobody) {
  ReadEvents("character_event = { id = 9101 mean_time_to_happen = { } }\n");
  Live(300);
  // The first day whose start lies at 300 or beyond, and the first before it.
  int late = -1, early = -1;
  // With 300 living, 420 of the 720 possible starts lie past the end, so 60 days are ample to meet
  // both kinds. The start is foretold without running the pass, and the date moves on with the
  // loop.
  for (int day = 0; day < 60 && (late < 0 || early < 0); ++day, today.AddDays(1)) {
    CRandom replay = DayRandom(9);
    (replay.Next() % 720 >= 300 ? late : early) = today.ToDayNumber();
  }
  ASSERT_GE(late, 0);
  ASSERT_GE(early, 0);
  today.SetFromDayNumber(late);
  GameRandom().Seed(9);
  Day();
  EXPECT_TRUE(TakeFired().empty());
  today.SetFromDayNumber(early);
  GameRandom().Seed(9);
  Day();
  // A start below 300 plus the step of 360 is already past the last index, 299, so exactly one is
  // sampled.
  EXPECT_EQ(TakeFired().size(), 1u);
}

TEST_F(EventManagerTest, PairsAreTriedInOrderAndOneFiresADay) {
  // With polling the step is 1, so every controlled province is sampled.
  SetEventPolling(true);
  for (int32_t id : {1, 2, 3, 4}) GetProvince(id)->SetControllerRecord(Country(6));
  CProvince* p = GetProvince(3);
  // Neighbours 5 (not controlled), 2 and 4, then 1 across a river; spread neighbour 6.
  p->SetNeighbourCount(4, 3);
  const int32_t neighbours[] = {5, 2, 4, 1};
  for (int32_t k = 0; k < 4; ++k) p->SetAdjacency(k, CAdjacency{uint32_t(neighbours[k]), k == 3 ? 1u : 0u, 0});
  p->ClearSpreadNeighbours();
  p->AddSpreadNeighbour(6);
  // The division raised in 3 stands with its army in 1.
  CUnit army(Country(6));
  army.SetLocation(1);
  CDivision division;
  division.RegisterNew();
  division.unit = &army;
  p->SetDivisionId(division.GetId());

  // The value 0 makes the probe refuse each pair, so no firing cuts the list of tried pairs short.
  ReadEvents(
      "province_x_province_event = { id = 9301 trigger = { condition = { type = no_effect value = 0 } }"
      " mean_time_to_happen = { } }\n");
  Day();
  // The neighbour comes first in a pair and the sampled province second. 5 is left out as not
  // controlled, and 1 comes last because it is reached through the division's army and not as a
  // neighbour across the river.
  EXPECT_EQ(PairsAsked(), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {4, 3}, {6, 3}, {1, 3}}));
  EXPECT_TRUE(TakeFired().empty());

  DestroyEventManager();
  CreateEventManager();
  ReadEvents("province_x_province_event = { id = 9302 mean_time_to_happen = { } }\n");
  for (int day = 0; day < 3; ++day) {
    Day();
    const std::vector<Fired> fired = TakeFired();
    ASSERT_EQ(fired.size(), 1u) << day;
    // Without a trigger the first pair tried, (2, 3), fires each day, and the day's later pairs
    // add nothing.
    EXPECT_EQ(fired[0].subject, CObjectId(ObjectKind::Province, 2));
    EXPECT_EQ(fired[0].second, CObjectId(ObjectKind::Province, 3));
    today.AddDays(1);
  }
}

TEST_F(EventManagerTest, ControlledProvincesAreSampledAndTheDebugLogTellsThePass) {
  SetEventPolling(true);
  GetProvince(2)->SetControllerRecord(Country(6));
  GetProvince(4)->SetControllerRecord(Country(6));
  ReadEvents(
      "character_event = { id = 9101 mean_time_to_happen = { } }\n"
      "province_event = { id = 9201 mean_time_to_happen = { } }\n");
  Live(2);
  GameRandom().Seed(3);
  CRandom replay = DayRandom(3);
  // With a step of 1 the start is 0 or 1, so one or both of the two living fire, and the expected
  // log gets one line for each.
  const int32_t start = replay.Next() % 2;
  SetDebugSwitch(true);
  Day();
  SetDebugSwitch(false);
  // The log is closed before it is read back, or its last lines could still be in a buffer.
  CloseLogs();
  std::vector<uint32_t> provinces;
  for (const Fired& fired : TakeFired())
    if (fired.eventId == 9201) provinces.push_back(fired.subject.id);
  EXPECT_EQ(provinces, (std::vector<uint32_t>{2, 4}));
  std::string expected = " - event server start\n";
  for (int32_t i = start; i < 2; ++i) expected += " - event server: triggered event 9101\n";
  expected += " - event server: after char events \n";
  expected += " - event server: triggered event 9201\n - event server: triggered event 9201\n";
  expected += " - event server: after province events \n - event server: at end \n";
  std::string log = dir.Read("savedebug.txt");
  std::erase(log, '\r');
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

// Adds a computer-played country 7, its character 70 and event 1001, whose weights of 0 and 100
// make action_b the sure choice with no person to wait for.
class EventRoadTest : public EventManagerTest {
protected:
  EventRoadTest() {
    FillScriptedEventSlots();
    auto* country = new CChoosingCountry;
    country->SetId(CObjectId(ObjectKind::Country, 7));
    Countries.Set(7, country);
    countries.push_back(country);
    subject = Person(70, 7);
    ReadEvents(
        "character_event = { id = 1001 action_a = { ai_chance = 0 effect = { type = prestige value = 5 } }"
        " action_b = { ai_chance = 100 effect = { type = gold value = last_month } } }\n");
  }

  // Runs the next event and answers the one queued after it.
  static CQZEvent* RunThenPeek() {
    EXPECT_TRUE(GetScheduler().RunNext());
    return GetScheduler().PeekNext();
  }

  CCharacter* subject = nullptr;
};

// Follows one firing through the queue: the trigger leaves a note and posts a choice to the
// manager, the choice uses up the note and posts the execution to the event, and the execution
// posts the gold order of action_b. Each RunThenPeek takes one step and shows what it queued.
TEST_F(EventRoadTest, AFiredEventComesBackAsTheChosenOrder) {
  const CEvaluationContext context(subject);
  Manager().TriggerEvent(*Manager().FindEvent(1001), context);
  const CQZEvent* select = RunThenPeek();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->GetType(), CSelectEffectEvent::Type);
  EXPECT_EQ(select->GetSize(), 68);
  EXPECT_EQ(select->GetHeader().target, EventManagerId);
  EXPECT_EQ(Manager().GetNoteCount(), 1u);
  const CQZEvent* execute = RunThenPeek();
  ASSERT_NE(execute, nullptr);
  EXPECT_EQ(execute->GetType(), CExecuteEffectEvent::Type);
  EXPECT_EQ(execute->GetSize(), 60);
  EXPECT_EQ(execute->GetHeader().target, CObjectId(CScriptedEvent::Kind, 1001));
  EXPECT_EQ(Manager().GetNoteCount(), 0u);
  const CQZEvent* gold = RunThenPeek();
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->GetType(), uint32_t(_CQZEVT_GOLD_)) << "action B";
  EXPECT_EQ(gold->GetSize(), 32);
  EXPECT_EQ(gold->GetHeader().target, CharacterReceiverId);
  GetScheduler().Clear();

  // Without a country the trigger goes no further.
  CCharacter* stateless = Person(71);
  Manager().TriggerEvent(*Manager().FindEvent(1001), CEvaluationContext(stateless));
  EXPECT_EQ(RunThenPeek(), nullptr);
  EXPECT_EQ(Manager().GetNoteCount(), 0u);
}

TEST_F(EventRoadTest, OnlyAChoiceForAFiredEventBySomeoneWhoMayMakeItRuns) {
  // Player 2 plays country 7, the subject's realm; any other number plays 8.
  EventHooks().playerCountry = [](uint32_t player) { return player == 2 ? 7 : 8; };
  const CScriptedEvent& event = *Manager().FindEvent(1001);
  const CEvaluationContext context(subject);
  // Same subject, but a seed of its own, so it does not match the note made for the first context.
  const CEvaluationContext other(subject);
  struct Case {
    const char* what;
    uint32_t sender;
    const CEvaluationContext* context;
    uint32_t action;
    bool runs;
  } cases[] = {
      {"from the peer playing the realm", 2, &context, 1, true},
      {"from this machine", CQZEvent::NoSender, &context, 0, true},
      {"from a peer playing another realm", 3, &context, 0, false},
      {"for a firing that never was", 2, &other, 0, false},
      {"an action out of range", 2, &context, 2, false},
  };
  for (const Case& c : cases) {
    // Each case starts with a note of its own. The cases that run come first, as a note left by a
    // refused choice would upset the count of 0 below.
    Manager().NoteFired(event, context, 7);
    CSelectEffectEvent choice(event.GetId(), c.action, *c.context);
    choice.senderPlayer = c.sender;
    // A refused choice is swallowed with 3 just like a good one, so only the queue tells them
    // apart.
    EXPECT_EQ(Manager().HandleEvent(choice), 3) << c.what;
    std::unique_ptr<CQZEvent> posted = GetScheduler().PopDue();
    EXPECT_EQ(posted != nullptr, c.runs) << c.what;
    if (posted) {
      EXPECT_EQ(posted->GetType(), CExecuteEffectEvent::Type) << c.what;
      EXPECT_EQ(Manager().GetNoteCount(), 0u) << "the note goes";
      // The same choice again finds no note.
      CSelectEffectEvent again(event.GetId(), c.action, *c.context);
      again.senderPlayer = c.sender;
      Manager().HandleEvent(again);
      EXPECT_EQ(GetScheduler().PopDue(), nullptr) << c.what;
    }
    GetScheduler().Clear();
  }
}

TEST_F(EventRoadTest, GameLogicFiresAnEventByIdForACharacter) {
  // The call makes an empty parent context, which draws one seed, and the event's context takes
  // that seed over, so the replay from 31 needs a single draw.
  GameRandom().Seed(31);
  CharacterHooks().triggerCharacterEvent(1001, *subject);
  CharacterHooks().triggerCharacterEvent(4242, *subject);
  const std::vector<Fired> fired = TakeFired();
  ASSERT_EQ(fired.size(), 1u) << "nothing for an unknown id";
  EXPECT_EQ(fired[0].eventId, 1001u);
  EXPECT_EQ(fired[0].subject, subject->GetId());
  EXPECT_EQ(fired[0].second, NullObjectId) << "the empty parent is no character";
  CRandom replay;
  replay.Seed(31);
  EXPECT_EQ(fired[0].seed, uint32_t(replay.Next())) << "the parent's seed";
}

// The sample world's death event sampled as the daily pass samples it: a character below the step's index
// is drawn one day in 2 x step and then dies with the event's chance over the step. Over a year that
// gives the death rates of a medieval court, rising steeply after fifty, higher for the sick.
TEST_F(EventManagerTest, TheSampleDeathEventGivesACourtsYearlyDeathChances) {
  FillScriptedEventSlots();
  std::ifstream in(std::string(VORDANE_SAMPLE_WORLD) + "/db/events/mortality.txt", std::ios::binary);
  ReadEvents(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  const CScriptedEvent* death = Manager().FindEvent(6001);
  ASSERT_NE(death, nullptr);
  const int32_t span = int32_t(death->GetMeanDays() * 0.25);
  ASSERT_EQ(span, 360);

  const struct {
    int32_t age;
    int32_t health;
    uint32_t trait;    // TraitCount: none
    double low, high;  // yearly, in percent
  } cases[] = {
      {2, 6, TraitCount, 2.0, 3.5},         {10, 6, TraitCount, 0.5, 1.5},
      {30, 6, TraitCount, 1.0, 2.0},        {45, 6, TraitCount, 2.0, 4.0},
      {55, 6, TraitCount, 4.0, 6.0},        {65, 6, TraitCount, 10.0, 15.0},
      {75, 6, TraitCount, 25.0, 40.0},      {30, 3, TraitCount, 2.0, 3.5},
      {55, 3, TRAIT_PNEUMONIA, 12.0, 25.0}, {30, 6, TRAIT_PLAGUE_INFESTED, 5.0, 10.0},
  };
  uint32_t id = 2000;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age << ", health " << c.health << ", trait " << c.trait);
    CCharacter* person = Person(id++, 6);
    person->birthDate = CDate(0, 0, int32_t(today.year) - c.age);
    CAttributes attributes;
    attributes.Set(CAttributes::Health, c.health);
    person->SetBaseAttributes(attributes);
    if (c.trait != TraitCount) person->traits.Add(c.trait);
    // Has to follow the base values and the trait, or the event would judge the person without
    // them.
    person->RecomputeAttributes();
    const double p = death->GetChance(CEvaluationContext(person), span);
    // The chance for one day is p / 720, compounded over 360 days. A p of 0.04 gives about 2
    // percent a year, and even a p of 1 gives only about 39.4.
    const double yearly = 100.0 * (1.0 - std::pow(1.0 - p / (2.0 * span), 360.0));
    EXPECT_GE(yearly, c.low);
    EXPECT_LE(yearly, c.high);
  }
}

TEST_F(EventManagerTest, DamagedCopiesOfTheSampleEventFilesReadSafely) {
  FillScriptedEventSlots();
  Live(20);
  CRandom random;
  // A fixed seed damages the files the same way on each run, so a failure can be repeated. The
  // events read are not checked: the test is passed by coming through.
  random.Seed(55);
  for (const char* name : {"db/events/realm_events.txt", "db/events/fixed_events.txt",
                           "db/events/court_and_land_events.txt", "db/events/mortality.txt"}) {
    std::ifstream in(std::string(VORDANE_SAMPLE_WORLD) + "/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file would give nothing to damage and let the test pass without having tried
    // anything.
    ASSERT_FALSE(text.empty()) << name;
    for (int n = 0; n < 30; ++n) {
      SCOPED_TRACE(n);
      DestroyEventManager();
      CreateEventManager();
      ReadEvents(Damaged(text, n, random));
      // Even rounds poll, which lowers the step to 1 and so samples at least 19 of the 20 living;
      // odd rounds keep the ordinary steps.
      SetEventPolling(n % 2 == 0);
      Day();
      GetScheduler().Drain();
    }
  }
}

}  // namespace

}  // namespace event_manager_test
}  // namespace
