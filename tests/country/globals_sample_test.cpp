// The global state over the 1066 scenario: its block read by the game's reader, the game's start, a
// season of days and months with every realm, and the block written, read and written again unchanged.

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/sample_people_world.h"
#include "character/title.h"
#include "character/trait.h"
#include "core/named_value_dictionary.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "country/relation_drift.h"
#include "events/event_catalogue.h"
#include "events/simple_event.h"
#include "map/province.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/script_files.h"

namespace {
namespace globals_sample_test {

namespace {

class SampleGlobals : public SamplePeopleWorld {
protected:
  SampleGlobals() {
    FillGlobalSlots();
    GameHooks().country = nullptr;
    today = CDate(0, 0, 1066);
    Globals().Flags().RemoveAll();
  }
  ~SampleGlobals() override {
    GetWarList().DestroyAll();
    Globals().EndOfGameCleanup();
    FreeSampleTables();
  }

  void ReadSample() {
    {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      ReadScenario(parser);
    }
    for (uint32_t id : SampleRealms) Country(id)->SetRulerRecord(CTitle::Get(id)->GetCurrentHolder());
    Country(NoneCountryId);
  }

  std::string GlobalBlock() {
    CSaveNode* node = Globals().Write();
    const std::string text = PrintNode(dir, *node);
    delete node;
    return text;
  }

  // The global state first, then, for days and months, every country in id order.
  void Broadcast(uint32_t type, bool countries = false) {
    CSimpleEvent event(type, BroadcastObjectId);
    Globals().HandleEvent(event);
    if (!countries) return;
    for (uint32_t id = 0; id < CGlobals::CountryCount; ++id)
      if (CCountry* country = Countries[id]) country->HandleEvent(event);
  }
};

TEST_F(SampleGlobals, TheScenariosBlockStartsTheGame) {
  ReadSample();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_EQ(Globals().GetStartDate(), CDate(0, 0, 1066));
  EXPECT_EQ(Globals().GetEndDate(), CDate(0, 0, 1453));
  EXPECT_TRUE(Globals().Flags().AtLeast("flanders_claim_pressed", 1));
  ASSERT_EQ(GetWarList().Count(), 2u);

  // The reader rebuilt the table of the living: everyone alive in the list, no one else.
  uint32_t alive = 0, women = 0;
  for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    if (c->IsAlive() && !c->IsPlaceholder()) {
      ++alive;
      if (c->IsFemale()) ++women;
    }
  }
  EXPECT_EQ(Globals().GetLivingCount(), alive);
  EXPECT_EQ(Globals().GetLivingWomenCount(), women);
  EXPECT_GT(alive, 20u);

  Broadcast(_CQZEVT_GAME_STARTED_);
  // Both wars are between rulers of two realms: each party counts one war.
  uint32_t warCounts = 0;
  for (uint32_t id = 0; id < CGlobals::CountryCount; ++id) warCounts += Globals().GetWarCount(id);
  EXPECT_EQ(GetWarList().Count(), 2u);
  EXPECT_EQ(warCounts, 4u);
  for (CWar* war : GetWarList().Wars()) {
    CCountry* a = war->GetAttacker()->GetCountry();
    CCountry* d = war->GetDefender()->GetCountry();
    ASSERT_TRUE(a && d);
    EXPECT_TRUE(a->atWar && d->atWar && a->atWarWith[d->GetCountryId()] && d->atWarWith[a->GetCountryId()]);
  }
  const CRankingEntry* ranking = Globals().GetRanking();
  for (uint32_t i = 1; i < CGlobals::CountryCount; ++i) {
    EXPECT_GE(ranking[i - 1].score, ranking[i].score);
    if (ranking[i - 1].score == ranking[i].score) {
      EXPECT_LT(ranking[i - 1].countryId, ranking[i].countryId);
    }
  }
  EXPECT_GT(ranking[0].score, -1.0f);
  // FRAN's duke of Normandy and the count under him send their levies up to the king's realm.
  EXPECT_FLOAT_EQ(Countries[1149]->topRealmLevies, Countries[1278]->realmLevies);
}

TEST_F(SampleGlobals, TheBlockIsWrittenReadAndWrittenAgainUnchanged) {
  ReadSample();
  today = CDate(12, 3, 1067);  // no clock: the start date is written
  const std::string first = GlobalBlock();
  EXPECT_NE(first.find("flanders_claim_pressed"), std::string::npos) << first;
  EXPECT_NE(first.find("battle_result"), std::string::npos) << first;

  GetWarList().DestroyAll();
  Globals().Flags().RemoveAll();
  dir.Write("again.txt", "globaldata = " + first);
  CParser parser("again.txt", "r");
  ASSERT_EQ(parser.ReadStatement(), STATEMENT_READ);
  EXPECT_EQ(Globals().Read(parser), 0);
  EXPECT_EQ(GlobalBlock(), first);
}

TEST_F(SampleGlobals, ASeasonOfDaysKeepsTheTablesWhole) {
  ReadSample();
  Broadcast(_CQZEVT_GAME_STARTED_);
  for (int day = 0; day < 60; ++day) {
    today.AddDays(1);
    Broadcast(_CQZEVT_TIMER_DAY_, true);
    if (today.day == 0) Broadcast(_CQZEVT_TIMER_MONTH_, true);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  for (CCharacter* c : Globals().GetLivingCharacters()) EXPECT_TRUE(AllCharacters()->characters.Contains(c));
  for (CCharacter* c : Globals().GetMarriageableWomen()) {
    EXPECT_TRUE(c->IsFemale());
    EXPECT_TRUE(IsRealCountry(c->GetCountryIndex()));
  }
  EXPECT_EQ(GetWarList().Count(), 2u);
  // After a day every realm's capital is one of its ruler's counties, and no computer ruler is in debt.
  today.AddDays(1);
  Broadcast(_CQZEVT_TIMER_DAY_, true);
  for (uint32_t id : SampleRealms) {
    SCOPED_TRACE(id);
    const CCountry* country = Countries[id];
    ASSERT_NE(country, nullptr);
    const std::vector<uint32_t> demesne = country->GetRulerDemesne();
    if (country->capital) {
      EXPECT_NE(std::find(demesne.begin(), demesne.end(), country->capital), demesne.end());
    }
    if (country->GetRuler()) {
      EXPECT_GE(country->GetRuler()->GetScore().GetGold(), 0.0f);
    }
  }
}

// The month's turn and the game start read every ruler once, gathered by the global state for the
// countries' part of the turn: each country's drifts come out bit for bit as GetRelationDrift reads them
// pair by pair (rivalries, a friendship, an ended rivalry and a war among them), the ranks as counted
// country by country (ties and a NaN score), and a whole month's relations as without the gathering.
TEST_F(SampleGlobals, GatheredRulersDriftAsReadPairByPair) {
  ReadSample();
  Broadcast(_CQZEVT_GAME_STARTED_);
  CCharacter* a = Countries[SampleRealms[0]]->GetRuler();
  CCharacter* b = Countries[SampleRealms[1]]->GetRuler();
  CCharacter* c = Countries[SampleRealms[2]]->GetRuler();
  ASSERT_TRUE(a && b && c);
  // A ruler who thinks ill of a trait the others have, so that the opinion sums count.
  uint32_t x = TraitCount, y = TraitCount;
  for (uint32_t i = 0; i < TraitCount && x == TraitCount; ++i)
    for (uint32_t j = TraitCount; j-- > 0;)
      if (GetTrait(i)->opinion[j] != 0.0f) {
        x = i;
        y = j;
        break;
      }
  ASSERT_LT(x, TraitCount);
  a->traits.Add(x);
  b->traits.Add(y);
  c->traits.Add(y);
  a->MakeRival(*b);
  b->MakeFriend(*c);
  c->MakeRival(*a);
  c->EndRivalry(*a);
  Countries[SampleRealms[0]]->atWarWith[SampleRealms[3]] = 1;
  const float scores[] = {3.0f, 7.0f, 3.0f, -1.0f, NAN, 7.0f};
  std::vector<CCountry*> present;
  for (uint32_t slot = 0; slot < CountryTagCount; ++slot)
    if (CCountry* country = Countries[slot]) present.push_back(country);
  for (size_t i = 0; i < present.size(); ++i) present[i]->score = scores[i % std::size(scores)];

  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  auto expectDriftsAndRanksAlike = [&] {
    Broadcast(_CQZEVT_TIMER_MONTH_);
    ASSERT_TRUE(RulerDriftTable().Serves(today.ToDayNumber()));
    for (CCountry* ours : present) {
      SCOPED_TRACE(ours->GetCountryId());
      float drifts[CountryTagCount];
      ours->GetRelationDrifts(drifts);
      for (uint32_t slot = 0; slot < CountryTagCount; ++slot) {
        if (const CCountry* other = Countries[slot]) {
          EXPECT_EQ(bits(drifts[slot]), bits(ours->GetRelationDrift(*other)));
        }
      }
      uint32_t higher = 0;
      for (const CCountry* other : present) higher += other->score > ours->score;
      EXPECT_EQ(RulerDriftTable().RankOf(ours->score), 1 + higher);
    }
  };
  ASSERT_TRUE(CTraitSet::OpinionSumsAreWhole());
  expectDriftsAndRanksAlike();

  // The whole turn, gathered and not, from the same relations: among them relations beyond +-100 on
  // both sides, where a month's drift further out is held.
  for (size_t i = 0; i < present.size(); ++i)
    for (size_t j = 0; j < present.size(); ++j)
      if (i != j) present[i]->SetRelation(present[j]->GetCountryId(), (i + j) % 2 ? 150.0f : -150.0f);
  std::vector<float> before;
  for (CCountry* ours : present)
    for (CCountry* other : present) before.push_back(ours->GetRelation(other->GetCountryId()));
  auto relations = [&] {
    std::vector<float> now;
    for (CCountry* ours : present)
      for (CCountry* other : present) now.push_back(ours->GetRelation(other->GetCountryId()));
    return now;
  };
  auto restore = [&] {
    size_t i = 0;
    for (CCountry* ours : present)
      for (CCountry* other : present) ours->SetRelation(other->GetCountryId(), before[i++]);
  };
  Broadcast(_CQZEVT_TIMER_MONTH_, true);
  const std::vector<float> gathered = relations();
  EXPECT_GT(std::count(gathered.begin(), gathered.end(), 150.0f), 0) << "held at 150";
  EXPECT_GT(std::count(gathered.begin(), gathered.end(), -150.0f), 0) << "held at -150";
  restore();
  RulerDriftTable().Clear();
  for (CCountry* country : present) {
    CSimpleEvent event(_CQZEVT_TIMER_MONTH_, BroadcastObjectId);
    country->HandleEvent(event);
  }
  const std::vector<float> pairByPair = relations();
  ASSERT_EQ(gathered.size(), pairByPair.size());
  for (size_t i = 0; i < gathered.size(); ++i) EXPECT_EQ(bits(gathered[i]), bits(pairByPair[i])) << i;
  EXPECT_NE(gathered, before);

  // The kept turns come out the same whatever the order the countries take them in (the game's
  // receivers go from the last country made), on helper threads or not, when a relation is read
  // halfway through the turn, and when the global state's next event ends the gathering or a live
  // country is set anew while the helpers may still be adding them.
  enum class After { Nothing, Retire, SetCountry };
  auto monthTurn = [&](const std::vector<CCountry*>& order, bool gather, bool readHalfway, After after) {
    restore();
    Broadcast(_CQZEVT_TIMER_MONTH_);
    if (!gather) RulerDriftTable().Clear();
    size_t kept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      CSimpleEvent event(_CQZEVT_TIMER_MONTH_, BroadcastObjectId);
      order[i]->HandleEvent(event);
      if (gather && i + 1 < order.size()) {
        EXPECT_EQ(RulerDriftTable().KeptTurns(), ++kept);
      }
      if (readHalfway && i == order.size() / 2) {
        order[i]->GetRelation(order[0]->GetCountryId());
        EXPECT_EQ(RulerDriftTable().KeptTurns(), 0u);
        kept = 0;
      }
    }
    EXPECT_EQ(RulerDriftTable().KeptTurns(), 0u);
    if (after == After::Retire) RulerDriftTable().Retire();
    if (after == After::SetCountry) Countries.Set(order[0]->GetCountryId(), order[0]);
    if (after != After::Nothing) {
      EXPECT_FALSE(RulerDriftTable().Serves(today.ToDayNumber()));
    }
    return relations();
  };
  std::vector<CCountry*> reversed(present.rbegin(), present.rend());
  std::vector<CCountry*> shuffled = present;
  std::rotate(shuffled.begin(), shuffled.begin() + shuffled.size() / 3, shuffled.end());
  auto expectKeptTurnsAlike = [&] {
    for (const auto* order : {&present, &reversed, &shuffled}) {
      const std::vector<float> expected = monthTurn(*order, false, false, After::Nothing);
      const struct {
        uint32_t threadsFrom;
        bool readHalfway;
        After after;
      } cases[] = {{1u << 30, false, After::Nothing}, {0u, false, After::Nothing},      {0u, true, After::Nothing},
                   {0u, false, After::Retire},        {1u << 30, false, After::Retire}, {0u, false, After::SetCountry}};
      for (const auto& [threadsFrom, readHalfway, after] : cases) {
        SCOPED_TRACE(testing::Message() << "threads from " << threadsFrom << (readHalfway ? ", read halfway" : "")
                                        << ", then " << int(after));
        SetRelationDriftThreadsFrom(threadsFrom);
        const std::vector<float> kept = monthTurn(*order, true, readHalfway, after);
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(bits(kept[i]), bits(expected[i])) << i;
      }
    }
    SetRelationDriftThreadsFrom(1u << 18);
    restore();
  };
  expectKeptTurnsAlike();

  // With a fraction among the opinions the sums keep their order, and the kept turns read each turn's
  // drifts a whole row at a time.
  std::string traits = dir.Read("db/traits.txt");
  const size_t at = traits.find("= -10");
  ASSERT_NE(at, std::string::npos);
  traits.replace(at, 5, "= -10.3");
  dir.Write("db/traits.txt", traits);
  FreeTraits();
  LoadTraits();
  ASSERT_FALSE(CTraitSet::OpinionSumsAreWhole());
  expectDriftsAndRanksAlike();
  expectKeptTurnsAlike();

  // Any other event ends the gathering, and so does any change of the live countries.
  Broadcast(_CQZEVT_TIMER_DAY_);
  EXPECT_FALSE(RulerDriftTable().Serves(today.ToDayNumber()));
  Broadcast(_CQZEVT_TIMER_MONTH_);
  ASSERT_TRUE(RulerDriftTable().Serves(today.ToDayNumber()));
  const uint32_t last = present.back()->GetCountryId();
  Countries.Set(last, Countries[last]);
  EXPECT_FALSE(RulerDriftTable().Serves(today.ToDayNumber()));
}

// The leak checker's end-of-process check, run now (once only) where the build has it.
void LeakCheckNow() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

// Held by an object of static duration, as a program may hold one: deleted as the program exits, after
// every function static made while it ran.
std::unique_ptr<CCountry> g_deletedAtExit;

// A country deleted as the program exits, while another's turn of the month waits in the drift's table,
// still finds the table and adds the turn before it goes, as it would on any day.
TEST_F(SampleGlobals, ACountryDeletedAsTheProgramExitsStillFindsTheDriftTable) {
  ReadSample();
  Broadcast(_CQZEVT_TIMER_MONTH_);
  ASSERT_TRUE(RulerDriftTable().Serves(today.ToDayNumber()));
  CSimpleEvent month(_CQZEVT_TIMER_MONTH_, BroadcastObjectId);
  Countries[SampleRealms[0]]->HandleEvent(month);
  ASSERT_EQ(RulerDriftTable().KeptTurns(), 1u);
  EXPECT_EXIT(
      {
        g_deletedAtExit = std::make_unique<CCountry>();
        // The world stands to the end here: its leak check runs while all of it is reachable, and the exit
        // checks what the statics' destruction touches.
        LeakCheckNow();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace globals_sample_test
}  // namespace
