/*
 * Sends timer and game-start events to countries of a small world and checks what their handlers
 * change: badboy, relations, capitals, courts, debts, laws, tags and the realm's own survival.
 * Most tests use Run, which gives one event straight to HandleEvent, so just that country's
 * handler is entered. The last test sends a day through StampAndProcessEvent instead, to see the
 * order of the phases. The handlers depend on shared state such as PlayerType, the settings and
 * the scenario info, so a test sets what it needs before the event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario_info.h"
#include "app/shell_slots.h"
#include "core/logs.h"
#include "core/owning_list.h"
#include "core/settings.h"
#include "core/switches.h"
#include "country/country_days.h"
#include "country/day_hooks.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "platform/random.h"
#include "realm_world.h"

namespace {
namespace country_days_test {

namespace {

class CountryDays : public RealmWorld {
protected:
  CountryDays() { SettingsSlot() = std::make_unique<CSettings>(); }
  ~CountryDays() override {
    // The day hooks capture locals of a test by reference, so they are cleared before another test
    // can call them.
    DayHooks() = CDayHooks();
    SetScenarioInfo(nullptr);
    SettingsSlot().reset();
    SetDebugSwitch(false);
    CloseLogs();
    Globals().EndOfGameCleanup();
  }

  static int Run(CCountry& country, uint32_t type) {
    CSimpleEvent event(type, country.GetId());
    return country.HandleEvent(event);
  }

  // The CHARACTER_CREATION events waiting in the scheduler, as (female, profile, country id).
  struct Ordered {
    uint32_t female, profile, country;
  };
  static std::vector<Ordered> OrderedCourtiers() {
    std::vector<Ordered> found;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != _CQZEVT_CHARACTER_CREATION_) return;
      Ordered o{};
      // The fields are read by byte offset and not in payload order: country at 24, female at 36,
      // profile at 40.
      const uint8_t* p = event.GetPayload();
      std::memcpy(&o.female, p + 36, 4);
      std::memcpy(&o.profile, p + 40, 4);
      std::memcpy(&o.country, p + 24, 4);
      found.push_back(o);
    });
    return found;
  }
};

TEST_F(CountryDays, BadboyDecaysWithPietyAndDifficulty) {
  Populate();
  struct Case {
    float piety;
    uint32_t difficulty;
    float badboy;
  };
  // The factor is a twelfth, so piety 10000 at difficulty 0 takes 5/12 from 6 and leaves about
  // 5.583, while piety 0 or below takes nothing.
  const Case cases[] = {
      {100.0f, 1, 1.0f - 0.5f * 0.083333336f},  // about 0.958
      {10000.0f, 0, 6.0f - 5.0f * 0.083333336f},
      {-50.0f, 0, 6.0f},
      {0.0f, 2, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piety);
    SettingsSlot()->record.difficulty = c.difficulty;
    king->score = CScoreTriple(100.0f, 0.0f, c.piety);
    fran->badboy = c.piety == 100.0f ? 1.0f : 6.0f;
    Run(*fran, _CQZEVT_TIMER_MONTH_);
    EXPECT_FLOAT_EQ(fran->badboy, c.badboy);
  }
  EXPECT_NEAR(1.0f - 0.5f * 0.083333336f, 0.958f, 0.001f);
  // Without a ruler nothing decays.
  flan->SetRulerRecord(nullptr);
  flan->badboy = 3.0f;
  Run(*flan, _CQZEVT_TIMER_MONTH_);
  EXPECT_FLOAT_EQ(flan->badboy, 3.0f);
}

TEST_F(CountryDays, RelationsDriftNoFurtherThan100) {
  Populate();
  struct Case {
    float relation;
    bool sameFaith;  // positive drift when the rulers share religion and culture
    float after;
  };
  // Same faith and culture: (0 + 1.0) x 0.5; other faith, same culture: (0 - 0.5) x 0.5.
  const Case cases[] = {
      {150.0f, true, 150.0f},   {150.0f, false, 149.75f}, {-150.0f, false, -150.0f},
      {-150.0f, true, -149.5f}, {100.0f, true, 100.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation << " " << c.sameFaith);
    flanders->religion = c.sameFaith ? king->religion : king->religion + 1;
    fran->SetRelation(realm::FLAN, c.relation);
    Run(*fran, _CQZEVT_TIMER_MONTH_);
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), c.after);
    EXPECT_FLOAT_EQ(flan->GetRelation(realm::FRAN), c.after);
  }
}

TEST_F(CountryDays, AKingdomLosesACapitalOfAnotherRealmAtTheMonthsTurn) {
  Populate();
  struct Case {
    const CTitleTier* tier;
    bool kept;
  };
  // 106's first home tag is NORM, its second FRAN.
  for (const Case& c : {Case{GetKingdomTier(), false}, Case{GetDuchyTier(), true}}) {
    norm->SetTier(c.tier);
    norm->capital = 106;
    // Both capitals are set again on each pass, because the kingdom's pass has moved the capital
    // to 105.
    norm->actingCapital = 106;
    Run(*norm, _CQZEVT_TIMER_MONTH_);
    EXPECT_NE(norm->capital, 0u);  // chosen again at once
    if (c.kept) {
      EXPECT_EQ(norm->capital, 106u);
    } else {
      EXPECT_EQ(norm->capital, 105u);
    }
  }
}

TEST_F(CountryDays, CourtierProfilesFollowTheDraw) {
  using namespace CourtierProfile;
  struct Case {
    bool female;
    int32_t draw;
    uint32_t profile;
  };
  // The rows sit at the edges of the bands. For men 19 is still Marshal and 20 already Spymaster,
  // 79 Chaplain and 80 Steward. For women 24 is Chaplain and 25 Spymaster, 74 still Chancellor and
  // 75 Steward.
  const Case cases[] = {
      {false, 0, Marshal},   {false, 19, Marshal},   {false, 20, Spymaster}, {false, 59, Chancellor},
      {false, 79, Chaplain}, {false, 80, Steward},   {false, 99, Steward},   {true, 24, Chaplain},
      {true, 25, Spymaster}, {true, 55, Chancellor}, {true, 74, Chancellor}, {true, 75, Steward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.female << " " << c.draw);
    EXPECT_EQ(ChooseCourtierProfile(c.female, c.draw), c.profile);
  }
}

TEST_F(CountryDays, NewCourtiersAreWomenWhileWomenAreFewerThanHalf) {
  fran = Realm(realm::FRAN, GetKingdomTier(), {101, 102});
  none = Make(realm::NONE);
  // 300 living, 100 of them women, FRAN's king among the men.
  for (int i = 0; i < 299; ++i) Character(0)->female = i < 100 ? 1 : 0;
  // The counts come from this table, so it is rebuilt after the women are marked; 299 new
  // characters and the king make 300.
  Globals().RebuildCharacterTable();
  ASSERT_EQ(Globals().GetLivingCount(), 300u);
  ASSERT_EQ(Globals().GetLivingWomenCount(), 100u);
  const int32_t places = fran->GetCourtVacancies();
  ASSERT_GT(places, 0);
  GameRandom().Seed(1066);
  // The day goes to NONE, yet the courtiers are ordered for FRAN: this country's day fills
  // another's court.
  Run(*none, _CQZEVT_TIMER_DAY_);
  const std::vector<Ordered> ordered = OrderedCourtiers();
  ASSERT_EQ(ordered.size(), size_t(places));
  for (const Ordered& o : ordered) {
    EXPECT_EQ(o.female, 1u);
    EXPECT_EQ(o.country, realm::FRAN);
  }
  // The count rises as soon as a woman is ordered, while her creation event still waits in the
  // scheduler.
  EXPECT_EQ(Globals().GetLivingWomenCount(), 100u + uint32_t(places));
}

TEST_F(CountryDays, TheCourtTakesTheLastMatchingCharacterOfThePoolFirst) {
  fran = Realm(realm::FRAN, GetKingdomTier(), {101, 102});
  none = Make(realm::NONE);
  king = fran->GetRuler();
  std::vector<CCharacter*> pool;
  for (uint32_t culture : {1u, 7u, 1u, 1u}) {
    CCharacter* c = Character(realm::NONE, 0, culture);
    none->AddCharacter(c);
    pool.push_back(c);
  }
  // Room for two of the three that share the king's culture.
  for (int i = 0, extra = fran->GetCourtVacancies() - 2; i < extra; ++i) {
    // Each adult takes up one place, so vacancies minus 2 of them leave room for two.
    CCharacter* adult = Character(realm::FRAN);
    fran->AddCharacter(adult);
  }
  ASSERT_EQ(fran->GetCourtVacancies(), 2);
  // Forgets moves recorded during the set-up, so that only the day's own are counted.
  world->moves.clear();
  Run(*none, _CQZEVT_TIMER_DAY_);
  ASSERT_EQ(world->moves.size(), 2u);
  // The cultures are 1, 7, 1, 1, searched from the end: index 3 goes first, then 2. Index 0 would
  // match but finds no place left, and 1 has another culture.
  EXPECT_EQ(world->moves[0].first, pool[3]);
  EXPECT_EQ(world->moves[1].first, pool[2]);
  EXPECT_EQ(world->moves[0].second, realm::FRAN);
  EXPECT_TRUE(none->GetCharacters().Contains(pool[0]));
  EXPECT_TRUE(none->GetCharacters().Contains(pool[1]));
  EXPECT_FALSE(none->GetCharacters().Contains(pool[3]));
  EXPECT_TRUE(OrderedCourtiers().empty());
}

TEST_F(CountryDays, AComputerRulersDebtIsPaidOffEachDay) {
  Populate();
  struct Case {
    uint32_t player;
    float gold;
  };
  for (const Case& c : {Case{Player::Computer, 0.0f}, Case{Player::LocalHuman, -50.0f}}) {
    SCOPED_TRACE(c.player);
    PlayerType[realm::FLAN] = c.player;
    // Prestige gets a value too, to show that clearing the debt leaves it alone.
    flanders->score = CScoreTriple(-50.0f, 3.0f, 4.0f);
    Run(*flan, _CQZEVT_TIMER_DAY_);
    EXPECT_FLOAT_EQ(flanders->GetScore().GetGold(), c.gold);
    EXPECT_FLOAT_EQ(flanders->GetScore().GetPrestige(), 3.0f);
  }
}

TEST_F(CountryDays, RepublicsAndChurchRealmsKeepTheElectiveLaw) {
  Populate();
  struct Case {
    uint32_t government;
    bool elective;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.government);
    flan->government = c.government;
    // Enacted anew on each pass, so the tick has to replace this law and can't pass on the
    // Elective law of the pass before.
    flan->EnactLaw(Law::SalicPrimogeniture);
    Run(*flan, _CQZEVT_TIMER_TICK_LOOP_);
    EXPECT_EQ(flan->HasLaw(Law::Elective), c.elective);
    EXPECT_EQ(flan->HasLaw(Law::SalicPrimogeniture), !c.elective);
  }
}

TEST_F(CountryDays, TheActingCapitalStandsInWhileTheCapitalIsHeldByAnother) {
  Populate();
  fran->capital = 101;
  fran->actingCapital = 101;
  // Takes 101 out of FRAN's controlled provinces but leaves FRAN its owner.
  GetProvince(101)->LinkController(flan);
  ASSERT_FALSE(fran->controlledProvinces.Contains(101));
  Run(*fran, _CQZEVT_TIMER_TICK_LOOP_);
  // Held provinces stand in; the capital itself is kept while FRAN owns it.
  EXPECT_EQ(fran->capital, 101u);
  EXPECT_NE(fran->actingCapital, 101u);
  EXPECT_TRUE(fran->controlledProvinces.Contains(fran->actingCapital));
}

TEST_F(CountryDays, ARealmWithoutLandEndsUnlessVassalsHoldItUp) {
  struct Case {
    const char* name;
    bool vassal;
    uint32_t player;
    int32_t deadDays;  // 0: alive
    bool dissolved;
  };
  // A vassal holds up a computer's realm while the ruler lives or on the day he dies. It doesn't
  // help a human's realm, nor one whose ruler died a day earlier.
  const Case cases[] = {
      {"alone", false, Player::Computer, 0, true},
      {"with a vassal", true, Player::Computer, 0, false},
      {"human with a vassal", true, Player::RemoteHuman, 0, true},
      {"died yesterday", true, Player::Computer, 1, true},
      {"died today", true, Player::Computer, -0x7FFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Populate();
    for (uint32_t county : {105u, 106u}) world->SetHolder(*world->GetTitle(county), nullptr);
    world->RebuildCountyList(*duke);
    if (!c.vassal) count->SetLiege(nullptr);
    norm->RebuildVassals();
    PlayerType[realm::NORM] = c.player;
    if (c.deadDays != 0) {
      Facts(duke).alive = false;
      // The -0x7FFF row is dead too, as it isn't 0, but it isn't above 0 either, so its death date
      // stays today.
      duke->deathDate = today;
      if (c.deadDays > 0) duke->deathDate.AddDays(-c.deadDays);
    }
    CCountry* subject = norm;
    Run(*subject, _CQZEVT_TIMER_TICK_LOOP_);
    EXPECT_EQ(Countries[realm::NORM] == nullptr, c.dissolved);
    // A dissolved country is gone already; if it stayed in made it would be cleaned up a second
    // time. The saved pointer is only compared here, not followed.
    if (c.dissolved) made.erase(std::remove(made.begin(), made.end(), subject), made.end());
    Depopulate();
    ClearCountryArray();
  }
}

// Records tag changes instead of carrying them out, so the country remains 1150 and each later
// tick starts from the same tag. The new id is read at offset 20 and the flag at 24.
struct TagRecorder : CCountry {
  int OnChangeTag(CQZEvent& event) override {
    uint32_t id = 0, flag = 0;
    std::memcpy(&id, event.GetPayload() + 20, 4);
    std::memcpy(&flag, event.GetPayload() + 24, 4);
    changes.push_back({id, flag});
    return 3;
  }
  std::vector<std::pair<uint32_t, uint32_t>> changes;
};

TEST_F(CountryDays, TheRulersFirstTitleDecidesTheTag) {
  // A duke of 1150 with a county.
  auto* realm = Make<TagRecorder>(1150);
  realm->SetTier(GetDuchyTier());
  CCharacter* ruler = Character(1150, 0, 1, realm);
  world->SetHolder(*world->GetTitle(1150), ruler);
  world->SetHolder(*world->GetTitle(108), ruler);
  auto first = [&] { return world->GetTitleId(*world->GetTitleList(*ruler).front()); };

  // Another duchy ahead of his own: his own comes first again, the country keeps its tag.
  world->SetHolder(*world->GetTitle(1151), ruler);
  ruler->RemoveTitle(CTitle::Get(1150));
  ruler->AddTitle(CTitle::Get(1150));
  ASSERT_EQ(first(), 1151u);
  Run(*realm, _CQZEVT_TIMER_TICK_LOOP_);
  EXPECT_EQ(first(), 1150u);
  EXPECT_TRUE(realm->changes.empty());

  // A kingdom no country uses: the country takes its tag.
  world->SetHolder(*world->GetTitle(1300), ruler);
  ASSERT_EQ(first(), 1300u);
  Run(*realm, _CQZEVT_TIMER_TICK_LOOP_);
  EXPECT_EQ(realm->changes, (std::vector<std::pair<uint32_t, uint32_t>>{{1300, 1}}));
  // Not while a country has that id.
  Make(1300);
  Run(*realm, _CQZEVT_TIMER_TICK_LOOP_);
  EXPECT_EQ(realm->changes.size(), 1u);
}

TEST_F(CountryDays, TheGameStartSetsRelationsOnlyInANewGame) {
  Populate();
  std::vector<std::string> calls;
  CDayHooks& hooks = DayHooks();
  hooks.clearFogSwitch = [&] { calls.push_back("fog"); };
  hooks.refreshView = [&](CCountry& c) { calls.push_back("view " + std::to_string(c.GetCountryId())); };
  hooks.pickFirstRandomEvent = [&](CCountry& c) { calls.push_back("event " + std::to_string(c.GetCountryId())); };
  PlayerType[realm::FRAN] = Player::LocalHuman;
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved);
    calls.clear();
    auto info = std::make_unique<ScenarioInfo>();
    info->savedGame = saved ? 1 : 0;
    SetScenarioInfo(std::move(info));
    fran->SetRelation(realm::FLAN, 10.0f);
    // An empty date on each pass, so that today's can only come from the handler.
    fran->lastPeace = CDate();
    Run(*fran, _CQZEVT_GAME_STARTED_);
    // A month's drift of 0.5, thirty times.
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), saved ? 10.0f : 25.0f);
    EXPECT_EQ(fran->lastPeace, saved ? CDate() : today);
    EXPECT_EQ(calls, (std::vector<std::string>{"fog", "view 1278", "event 1278"}));
    EXPECT_NE(fran->capital, 0u);
  }
  calls.clear();
  Run(*flan, _CQZEVT_GAME_STARTED_);
  // FLAN isn't the local human, so only the choice of its first event is left.
  EXPECT_EQ(calls, (std::vector<std::string>{"event 1080"}));
}

TEST_F(CountryDays, ADayRunsTheGlobalPhasesThenEachCountryInFull) {
  Populate();
  SetDebugSwitch(true);
  COwningList receivers;
  receivers.AddTail(flan);
  receivers.AddTail(fran);
  CEventHooks& hooks = EventHooks();
  hooks.isGameRunning = [] { return true; };
  hooks.gameStarted = [] { return true; };
  hooks.globalState = [](CQZEvent& event) { return Globals().HandleEvent(event); };
  hooks.countries = &receivers;
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  StampAndProcessEvent(day);
  // Countries must leave the list before it goes out of scope, since the fixture cleans them up.
  receivers.Remove(flan);
  receivers.Remove(fran);
  hooks.countries = nullptr;
  CloseLogs();

  std::string trace;
  std::string log = dir.Read("savedebug.txt");
  for (size_t at = 0; at < log.size();) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    // The mark is the last character but one of a line: a digit for a global phase, a letter for a
    // country's. FRAN's phase a adds Ka, FLAN's adds Fa.
    if (line.find("GLOBAL-Phase") != std::string::npos) trace += line.substr(line.size() - 2, 1);
    if (line.find(" - phase ") != std::string::npos) {
      trace += line.find(flan->GetName()) != std::string::npos ? 'F' : 'K';
      trace += line[line.size() - 2];
    }
    // A last line without a newline ends the loop; npos + 1 would wrap to 0 and start over.
    at = end == std::string::npos ? log.size() : end + 1;
  }
  // The list is offered from its tail: the kingdom first.
  EXPECT_EQ(trace, "123456KaKbKcKdKeFaFbFcFdFe");
}

}  // namespace

}  // namespace country_days_test
}  // namespace
