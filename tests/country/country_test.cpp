/*
 * Checks what a country does while the game runs: relations and their drift, lieges and vassals,
 * character lists and court, units, player types and issued events. Most tests make countries and
 * characters through the shared world fixture, tie them together with rulers and lieges, change
 * something and ask again. Much of it guards answers that are kept between calls, by comparing
 * them with a plain walk over the records or with a full rebuild. Tests that fill global hooks or
 * settings put them back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/shell_slots.h"
#include "core/date.h"
#include "core/settings.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/top_liege_memo.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "map/map_hooks.h"
#include "military/unit.h"
#include "support/country_world.h"
#include "support/temp_dir.h"

namespace {
namespace country_test {

namespace {

using Country = CountryWorld;

TEST_F(Country, RelationsAreClampedAndAddedBothWays) {
  CCountry* fran = Make(1278);
  CCountry* germ = Make(1280);
  fran->SetRelation(1280, 50);
  // Adds to both sides and clamps each on its own: here 50 + 300 stops at 200, and the other side
  // goes from 0 to 200 as well.
  fran->AddRelation(1280, 300);
  EXPECT_EQ(fran->GetRelation(1280), 200);
  EXPECT_EQ(germ->GetRelation(1278), 200);

  fran->SetRelation(1280, -250);
  EXPECT_EQ(fran->GetRelation(1280), -200);
  EXPECT_EQ(germ->GetRelation(1278), 200) << "set works one way only";

  // Towards an id without a live country only this side changes.
  fran->AddRelation(1300, -30);
  EXPECT_EQ(fran->GetRelation(1300), -30);

  // Ids outside the table are ignored.
  for (uint32_t id : {1423u, 5000u, 0xFFFFFFFFu}) {
    // The first of these is one past the last country id, 1422. Writing must leave no trace, and
    // reading such an id gives 0.
    fran->SetRelation(id, 10);
    fran->AddRelation(id, 10);
    EXPECT_EQ(fran->GetRelation(id), 0);
  }
}

TEST_F(Country, RelationDriftWeighsFaithCultureWarAndFeelings) {
  struct Case {
    const char* name;
    uint32_t religion;  // of the other ruler; ours is 0
    uint32_t culture;   // of the other ruler; ours is 1
    bool atWar, rival, friendly;
    float drift;
  };
  // Each row changes one thing against the first, with the opinion fixed at 0.4. Another faith or
  // a rivalry costs 0.75, another culture 0.25 and a war 1.0, while friendship adds 0.5: 0.7 - 1.0
  // gives the -0.3 of kin at war.
  const Case cases[] = {
      {"kin at peace", 0, 1, false, false, false, 0.7f},  {"kin at war", 0, 1, true, false, false, -0.3f},
      {"other faith", 2, 1, false, false, false, -0.05f}, {"other culture", 0, 5, false, false, false, 0.45f},
      {"rival", 0, 1, false, true, false, -0.05f},        {"friend", 0, 1, false, false, true, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCountry* fran = Make(1278);
    CCountry* germ = Make(1280);
    CCharacter* ours = Character(1278, 0, 1, fran);
    CCharacter* theirs = Character(1280, c.religion, c.culture, germ);
    // The opinion runs from our ruler to the other, while rivalry and friendship are entered from
    // the other ruler towards ours.
    world->opinions.push_back({{ours, theirs}, 0.4f});
    if (c.rival) world->rivals.insert({theirs, ours});
    if (c.friendly) world->friends.insert({theirs, ours});
    fran->atWarWith[1280] = c.atWar;
    EXPECT_NEAR(fran->GetRelationDrift(*germ), c.drift, 1e-6);
    // The next row makes the same two ids again, so the countries go now, and the war flag with
    // them. Clearing the list keeps the fixture from deleting them a second time.
    for (CCountry* country : made) delete country;
    made.clear();
  }
}

TEST_F(Country, RelationDriftNeedsBothRulers) {
  CCountry* fran = Make(1278);
  CCountry* germ = Make(1280);
  Character(1278, 0, 1, fran);
  // One missing ruler is enough for 0, whichever of the two countries is asked.
  EXPECT_EQ(fran->GetRelationDrift(*germ), 0.0f);
  EXPECT_EQ(germ->GetRelationDrift(*fran), 0.0f);
  Character(1280, 0, 1, germ);
  // Without a character world the rulers can no longer be found, although both countries still
  // stand.
  InstallCharacterWorld(nullptr);
  EXPECT_EQ(fran->GetRelationDrift(*germ), 0.0f) << "no characters, no rulers";
}

TEST_F(Country, TopLiegeFollowsTheRulersLieges) {
  CCountry* fran = Make(1278);
  CCountry* norm = Make(1149);
  CCountry* c107 = Make(107);
  CCharacter* king = Character(1278, 0, 1, fran);
  CCharacter* duke = Character(1149, 0, 1, norm);
  CCharacter* count = Character(107, 0, 1, c107);
  // The count answers to the duke and the duke to the king, so the walk from 107 goes through 1149
  // and ends at 1278.
  SetLiege(count, duke);
  SetLiege(duke, king);
  EXPECT_EQ(c107->GetTopLiege(), fran);
  EXPECT_EQ(fran->GetTopLiege(), fran);
  EXPECT_FALSE(c107->IsIndependent());
  EXPECT_TRUE(fran->IsIndependent());

  // Independence is kept while the realm stands and follows a change of liege.
  SetLiege(count, nullptr);
  EXPECT_TRUE(c107->IsIndependent());
  SetLiege(count, duke);
  EXPECT_FALSE(c107->IsIndependent());

  // A liege at court in his lord's country: the walk stops there.
  CCharacter* courtier = Character(107);
  SetLiege(count, courtier);
  EXPECT_EQ(c107->GetTopLiege(), c107);
  EXPECT_FALSE(c107->IsIndependent());

  // No ruler, no independence; a ruler's liege without a country ends the walk too.
  CCountry* empty = Make(1300);
  EXPECT_EQ(empty->GetTopLiege(), empty);
  EXPECT_FALSE(empty->IsIndependent());
  // A character of country 0 has no country to go on to, as slot 0 stays empty.
  SetLiege(count, Character(0));
  EXPECT_EQ(c107->GetTopLiege(), c107);
}

TEST_F(Country, TheMapAsksTheTopLiegeThroughItsSlot) {
  // Fills slots in both the map hooks and the game hooks, which is why both are put back to their
  // defaults at the end.
  FillCountrySlots();
  CCountry* fran = Make(1278);
  CCountry* c107 = Make(107);
  Character(1278, 0, 1, fran);
  SetLiege(Character(107, 0, 1, c107), fran->GetRuler());
  EXPECT_EQ(MapHooks().topLiege(c107), fran);
  EXPECT_EQ(MapHooks().topLiege(fran), fran);
  EXPECT_EQ(MapHooks().topLiege(nullptr), nullptr);
  MapHooks() = CMapHooks();
  GameHooks() = CGameHooks();
}

TEST_F(Country, TopLiegeStopsAtASelfLiegeAndEndsACycle) {
  CCountry* fran = Make(1278);
  CCharacter* king = Character(1278, 0, 1, fran);
  EnsureTitle(king);
  CTitle::Get(1278)->SetLiegeTitle(CTitle::Get(1278));  // as a damaged file may give it
  EXPECT_EQ(fran->GetTopLiege(), fran);
  EXPECT_EQ(king->GetLiege(), nullptr) << "the record never names him his own liege";
  EXPECT_EQ(world->cleared, 0) << "so there is nothing to clear";

  CCountry* germ = Make(1280);
  CCountry* saxo = Make(1182);
  CCharacter* emperor = Character(1280, 0, 1, germ);
  CCharacter* duke = Character(1182, 0, 1, saxo);
  SetLiege(emperor, duke);
  SetLiege(duke, emperor);
  ASSERT_EQ(emperor->GetLiege(), duke);
  ASSERT_EQ(duke->GetLiege(), emperor);
  CCountry* top = germ->GetTopLiege();
  // Either country will do as the end of the cycle; what counts is that the walk stops. The loop
  // below then holds each answer to its first value.
  EXPECT_TRUE(top == germ || top == saxo);
  EXPECT_EQ(world->cleared, 0) << "a cycle of two is no self-liege";
  // Every walk starts afresh: the same answers however often they are asked, in any order.
  CCountry* fromSaxony = saxo->GetTopLiege();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(germ->GetTopLiege(), top);
    EXPECT_EQ(saxo->GetTopLiege(), fromSaxony);
    EXPECT_EQ(fran->GetTopLiege(), fran);
  }
}

// A flag row forgets every flag at Clear, whichever way it was written.
TEST_F(Country, FlagRowsClearEveryFlagSet) {
  auto row = std::make_unique<CCountryFlagRow>();
  CCountryFlagRow& r = *row;
  auto other = std::make_unique<CCountryFlagRow>();
  r[1] = 1;
  r[1422] = 2;
  r[7] = (*other)[8] = 1;  // chained, as the war code writes both sides
  r[9] = 1;
  r[9] = 0;
  r[9] = 1;  // set, cleared and set again
  r.Put(300, 1);
  r[300] = 0;  // set and cleared before the row's Clear
  // Reading through a const reference picks the reading operator, so the checks do not go through
  // the one used for writing.
  const CCountryFlagRow& read = r;
  EXPECT_EQ(read[1], 1);
  EXPECT_EQ(read[1422], 2);
  EXPECT_EQ(read[7], 1);
  EXPECT_EQ((*other)[8], 1);
  EXPECT_EQ(read[9], 1);
  EXPECT_EQ(read[300], 0);
  r.Clear();
  // Looks at every id and not just those written, so a flag that Clear missed cannot hide,
  // including one set, cleared and set again.
  for (uint32_t id = 0; id < CountryTagCount; ++id) ASSERT_EQ(read[id], 0) << id;
  EXPECT_EQ((*other)[8], 1) << "another row keeps its flags";
  r[5] = 1;
  EXPECT_EQ(read[5], 1) << "a cleared row takes flags again";
}

// The top lieges and rulers' lieges are kept between calls: each change to the records a walk reads is
// seen at once, by the top lieges and by the vassal lists rebuilt after it.
TEST_F(Country, TopLiegesFollowEveryChangeOfTheRecords) {
  CCountry* fran = Make(1278);
  CCountry* germ = Make(1280);
  CCountry* norm = Make(1100);
  CCountry* c107 = Make(107);
  CCharacter* king = Character(1278, 0, 1, fran);
  CCharacter* emperor = Character(1280, 0, 1, germ);
  CCharacter* duke = Character(1100, 0, 1, norm);
  CCharacter* count = Character(107, 0, 1, c107);
  SetLiege(duke, king);
  SetLiege(count, duke);
  // Gives the emperor a title, which the duke needs for his new liege and which a later change
  // hands to the heir.
  EnsureTitle(emperor);
  const std::vector<CCountry*> all{fran, germ, norm, c107};
  // The walk written out: liege, his country's slot, until there is none.
  auto walked = [](CCountry* country) {
    for (int step = 0; step < 10; ++step) {
      CCharacter* ruler = country->GetRuler();
      CCharacter* liege = ruler ? ruler->GetLiege() : nullptr;
      CCountry* next = liege ? Countries[liege->GetCountryIndex()] : nullptr;
      if (!next || next == country) break;
      country = next;
    }
    return country;
  };
  auto answers = [&](bool asked) {
    std::vector<CCountry*> tops;
    for (CCountry* country : all) tops.push_back(asked ? country->GetTopLiege() : walked(country));
    return tops;
  };
  // Each country's vassals as rebuilt, and as found by asking every ruler for his liege.
  auto vassals = [&](bool rebuilt) {
    std::vector<std::vector<uint32_t>> lists;
    for (CCountry* country : all) {
      std::vector<uint32_t>& ids = lists.emplace_back();
      if (rebuilt) {
        country->RebuildVassals();
        for (auto it = country->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
        continue;
      }
      // Goes through the slots in rising order, the order the rebuilt lists must have, so the two
      // can be compared as they are. Slot 0 holds no country and is skipped.
      for (uint32_t id = 1; id < CountryTagCount; ++id)
        if (const CCountry* other = Countries[id]; other && country->GetRuler() && other->GetRuler() &&
                                                   other->GetRuler()->GetLiege() == country->GetRuler())
          ids.push_back(id);
    }
    return lists;
  };
  ASSERT_EQ(answers(true), (std::vector<CCountry*>{fran, germ, fran, fran}));

  CCharacter* heir = Character(1278);
  // The changes add up: each starts from the realm the one before it left. First the duke's move
  // takes 1100 and 107 from the king to the emperor; later, emptying slot 1280 ends their walks at
  // 1100, and filling it again restores them.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a liege title", [&] { duke->SetLiege(emperor); }},
      {"a title's holder", [&] { CTitle::Get(1280)->SetHolder(heir); }},
      {"a character's country", [&] { heir->SetCountryIndex(1280); }},
      {"a country out of its slot", [&] { Countries.Set(1280, nullptr); }},
      {"a country back in its slot", [&] { Countries.Set(1280, germ); }},
      {"a country's ruler", [&] { norm->SetRulerRecord(count); }},
      {"a title taken", [&] { count->RemoveTitle(CTitle::Get(107)); }},
      {"a title given", [&] { count->AddTitle(CTitle::Get(107)); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const std::vector<CCountry*> before = answers(true);
    // Asked before the change, together with the top lieges above, so that there are kept answers
    // which the change must make stale. Without this a missed change could go unnoticed.
    vassals(true);
    change();
    const std::vector<CCountry*> after = answers(false);
    // Guards the test itself: a change that moved nobody would let an outdated answer pass.
    EXPECT_NE(after, before) << "the change moves a realm";
    EXPECT_EQ(answers(true), after);
    EXPECT_EQ(vassals(true), vassals(false));
  }
}

// Countries rebuilt one after another share one look at the lieges: each gets its own vassals, in
// slot order, whichever is rebuilt first, and a change of liege between two rebuilds is seen.
TEST_F(Country, VassalsComeInSlotOrderWhicheverRealmIsRebuiltFirst) {
  CCountry* fran = Make(1278);
  CCountry* germ = Make(1280);
  CCharacter* king = Character(1278, 0, 1, fran);
  CCharacter* emperor = Character(1280, 0, 1, germ);
  const uint32_t slots[] = {900, 50, 1100, 107, 300};
  std::vector<CCharacter*> rulers;
  for (uint32_t slot : slots) rulers.push_back(Character(slot, 0, 1, Make(slot)));
  // Takes turns: slots 900, 1100 and 300 go to the king, 50 and 107 to the emperor. The slots are
  // listed out of order so that the sorted result cannot come from the order of making.
  for (size_t i = 0; i < rulers.size(); ++i) SetLiege(rulers[i], i % 2 ? emperor : king);
  // Country 107 is a vassal of the emperor but has none of its own, so its list must stay empty.
  CCountry* lonely = Countries[107];
  auto ids = [](CCountry* country) {
    std::vector<uint32_t> found;
    for (auto it = country->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(it.GetElement());
    return found;
  };
  const std::pair<const char*, std::vector<CCountry*>> orders[] = {
      {"the king first", {fran, germ, lonely}},
      {"the emperor first", {germ, fran, lonely}},
      {"a realm without vassals first", {lonely, germ, fran}},
  };
  // Rounds of rebuilds within one epoch: the first looks walk, the later ones share one sorting.
  auto rebuildRounds = [&](const std::vector<CCountry*>& order, const std::vector<uint32_t>& franVassals,
                           const std::vector<uint32_t>& germVassals) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(round);
      for (CCountry* country : order) country->RebuildVassals();
      EXPECT_EQ(ids(fran), franVassals);
      EXPECT_EQ(ids(germ), germVassals);
      EXPECT_TRUE(ids(lonely).empty());
    }
  };
  for (const auto& [name, order] : orders) {
    SCOPED_TRACE(name);
    // Starts a new epoch, so each order begins without anything kept from the order before it.
    RealmChanged();
    rebuildRounds(order, {300, 900, 1100}, {50, 107});
  }
  // A vassal changes sides after many looks of an epoch.
  SetLiege(rulers[2], emperor);
  rebuildRounds({lonely, fran, germ}, {300, 900}, {50, 107, 1100});
}

// Lieges given by hand, a character his own liege among them, as no record allows.
class LiegeTableWorld : public CCharacterRecordWorld {
public:
  // A character who is not in the table has no liege. One may be entered as his own, which the
  // title records refuse to answer, so the clearing of self-lieges can be tried out.
  CCharacter* GetLiege(const CCharacter& c) const override {
    const auto at = lieges.find(&c);
    return at == lieges.end() ? nullptr : at->second;
  }
  void ClearLiege(CCharacter& c) override {
    lieges.erase(&c);
    ++cleared;
  }
  // The table is edited directly, without touching a character or a title, so the records cannot
  // tell anyone that a liege has changed.
  bool LiegesAreRecords() const override { return false; }
  std::map<const CCharacter*, CCharacter*> lieges;
  int cleared = 0;
};

TEST_F(Country, TopLiegeMemoAnswersAsTheWalkInAnyOrder) {
  auto owned = std::make_unique<LiegeTableWorld>();
  LiegeTableWorld* table = owned.get();
  InstallCharacterWorld(std::move(owned));
  // Countries 1 to 8 with their rulers; a country of id 2 kept in slot 9; two courtiers, one of country
  // 1 and one of no country.
  std::vector<CCountry*> countries{nullptr};
  std::vector<CCharacter*> rulers{nullptr};
  for (uint32_t id = 1; id <= 8; ++id) {
    countries.push_back(Make(id));
    rulers.push_back(Character(id, 0, 1, countries[id]));
  }
  // Made by hand because its id and its slot must differ: the walk goes by the liege's slot, 9,
  // while the country calls itself 2. Adding it to the made countries hands it to the fixture for
  // deletion.
  auto* misplaced = new CCountry;
  misplaced->SetId(CObjectId(ObjectKind::Country, 2));
  Countries.Set(9, misplaced);
  made.push_back(misplaced);
  countries.push_back(misplaced);
  rulers.push_back(Character(9, 0, 1, misplaced));
  CCharacter* courtier = Character(1);
  CCharacter* stateless = Character(0);

  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lieges;  // vassal's country, liege's country (-1 courtier, -2 stateless)
  };
  // The pairs read vassal first. In the long chain every country ends at 8, while the cycles and
  // self-lieges have no natural end, and there the memo has to stop where the walk does.
  const Case cases[] = {
      {"a realm of three tiers and a lone country", {{3, 2}, {2, 1}, {4, 2}, {6, 5}, {7, 6}}},
      {"a long chain", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
      {"a cycle with walks leading into it", {{1, 2}, {2, 1}, {3, 1}, {4, 3}, {5, 4}, {6, 6}}},
      {"a cycle of three", {{1, 2}, {2, 3}, {3, 1}, {4, 2}, {8, 4}}},
      {"a self-liege under a realm", {{2, 2}, {1, 2}, {3, 1}, {4, 3}, {5, 4}}},
      {"lieges at court or without a country", {{2, -1}, {3, 2}, {1, -2}, {4, 1}, {5, 3}}},
      {"a country outside its slot", {{1, 9}, {9, 3}, {3, 2}, {4, 1}, {5, 9}, {2, 6}}},
  };
  const std::vector<std::vector<uint32_t>> orders{
      {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {5, 3, 1, 4, 2, 9, 1, 3, 5, 7, 8, 6}};
  for (const Case& c : cases) {
    // Puts the lieges of the case back and sets the count to 0. Needed before both halves, because
    // a walk that meets a self-liege clears it and would leave the memo with an easier table.
    auto lay = [&] {
      table->lieges.clear();
      table->cleared = 0;
      for (const auto& [vassal, liege] : c.lieges)
        table->lieges[rulers[vassal]] = liege == -1 ? courtier : liege == -2 ? stateless : rulers[liege];
    };
    for (const std::vector<uint32_t>& order : orders) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << order.size() << " asked from " << order.front());
      lay();
      std::vector<CCountry*> walked;
      for (uint32_t slot : order) walked.push_back(countries[slot]->GetTopLiege());
      const int clearedByWalks = table->cleared;
      lay();
      // A fresh memo for each order, as the table was laid out again just before and answers kept
      // from an earlier layout would not hold.
      CTopLiegeMemo memo;
      std::vector<CCountry*> remembered;
      for (uint32_t slot : order) remembered.push_back(memo.Of(*countries[slot]));
      EXPECT_EQ(remembered, walked);
      // The memo must also have the same side effect: as many self-lieges cleared as by the
      // separate walks, neither skipped nor counted twice.
      EXPECT_EQ(table->cleared, clearedByWalks);
    }
  }
  // The answers themselves for a realm of three tiers.
  table->lieges = {{rulers[3], rulers[2]}, {rulers[2], rulers[1]}};
  CTopLiegeMemo memo;
  EXPECT_EQ(memo.Of(*countries[3]), countries[1]);
  EXPECT_EQ(memo.Of(*countries[2]), countries[1]);
  EXPECT_EQ(memo.Of(*countries[4]), countries[4]);
  InstallCharacterWorld(nullptr);
}

TEST_F(Country, ANewCountryStartsAsACounty) {
  std::vector<std::string> palettes;
  // Captures a local list by reference, so the hook is taken out right after the country is made.
  CountryHooks().findPalette = [&](const char* name, bool, CPaletteTables&) {
    palettes.push_back(name);
    return true;
  };
  CCountry* country = Make(1278);
  CountryHooks() = CCountryHooks();
  EXPECT_EQ(palettes, std::vector<std::string>{"counter.bmp"}) << "the flag until a tag is set";
  EXPECT_EQ(country->GetTier(), GetCountyTier());
  std::vector<uint32_t> laws;
  for (uint32_t law = 0; law < 15; ++law)
    if (country->HasLaw(law)) laws.push_back(law);
  // Laws 1, 9 and 13 are set out of the 15 asked for. Law 15 lies just outside that range and
  // answers false.
  EXPECT_EQ(laws, (std::vector<uint32_t>{1, 9, 13}));
  EXPECT_FALSE(country->HasLaw(15));
  CLawSet copy = country->GetLaws();
  copy.SetLaw(2);
  EXPECT_FALSE(country->HasLaw(2)) << "GetLaws answers a copy";
  // The order is that of the saved keys, so the single 1.0 in the fifth place is the upkeep.
  EXPECT_EQ(std::vector<float>(std::begin(country->budget), std::end(country->budget)),
            (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f}));
  EXPECT_EQ(country->warfareFocus, 0u);
  EXPECT_EQ(country->productionFocus, 12u);
  EXPECT_EQ(country->cultureFocus, 22u);
  EXPECT_STREQ(country->GetAiFileName(), "minor_default.ai");
  EXPECT_EQ(country->score, 0.0f);
  EXPECT_EQ(country->willInherit, 0);
  EXPECT_EQ(country->GetRuler(), nullptr);
  EXPECT_STREQ(country->GetName(), "d");

  // These addresses point at no real block, so tracking has to keep and compare the pointers
  // without reading through them.
  CTerritoryBlock* blocks[2] = {reinterpret_cast<CTerritoryBlock*>(&palettes),
                                reinterpret_cast<CTerritoryBlock*>(&made)};
  country->TrackObject(blocks[0]);
  country->TrackObject(blocks[1]);
  country->UntrackObject(blocks[0]);
  EXPECT_EQ(country->trackedObjects.Count(), 1u);
  EXPECT_TRUE(country->trackedObjects.Contains(blocks[1]));
}

TEST_F(Country, DestructionEmptiesItsEntryAndDeletesItsUnits) {
  struct Unit : CUnit {
    // Counts its own destruction in the test's variable, which is declared before the country and
    // so is still there when the units go.
    explicit Unit(int* deleted) : CUnit(nullptr), deleted(deleted) {}
    ~Unit() override { ++*deleted; }
    int* deleted;
  };
  int deleted = 0;
  // Made without the fixture's helper, because the test deletes it itself and it must not be
  // deleted a second time afterwards.
  CCountry* country = new CCountry;
  country->SetId(CObjectId(ObjectKind::Country, 1280));
  Countries.Set(1280, country);
  // Hands the unit over, so from here on the country owns it and must delete it.
  country->AddUnit(std::make_unique<Unit>(&deleted));
  country->AddUnit(std::make_unique<Unit>(&deleted));
  EXPECT_EQ(country->GetUnitCount(), 2u);
  EXPECT_EQ(ResolveIdHolder(CObjectId(ObjectKind::Country, 1280)), country);
  delete country;
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(Countries[1280], nullptr);

  // An entry that already holds another country is left alone.
  CCountry* moved = Make(1281);
  // Has the id of a country that already holds the slot and is never put there itself. Its
  // destructor must therefore check that the slot holds this very object before emptying it.
  CCountry* stale = new CCountry;
  stale->SetId(CObjectId(ObjectKind::Country, 1281));
  delete stale;
  EXPECT_EQ(Countries[1281], moved);
  EXPECT_EQ(Countries[0], nullptr);
  // One past the last id: asking the array beyond its range gives null.
  EXPECT_EQ(Countries[1423], nullptr);
}

// The monthly court rebuild skips a court already in step; every change of the characters or the ruler
// shows in the next one.
TEST_F(Country, TheCourtFollowsEveryChangeOfItsCharactersAndRuler) {
  CCountry* fran = Make(1278);
  CCharacter* king = Character(1278, 0, 1, fran);
  CCharacter* queen = Character(1278);
  CCharacter* heir = Character(1278);
  CCharacter* guest = Character(1280);
  fran->RebuildCharacterList();
  auto items = [](const CList<CCharacter*>& list) {
    std::vector<CCharacter*> out;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  };
  // The steps run in order on one country. The court is the character list without the ruler, in
  // list order: when the heir takes over, the old king appears in it and the heir drops out.
  // Reading the list again from the world brings the queen back and loses the guest, who belongs
  // to 1280.
  const struct {
    const char* name;
    std::function<void()> change;
    std::vector<CCharacter*> court;
  } steps[] = {
      {"as read", [] {}, {queen, heir}},
      {"the same again", [] {}, {queen, heir}},
      {"one arrives", [&] { fran->AddCharacter(guest); }, {queen, heir, guest}},
      {"one leaves", [&] { fran->RemoveCharacter(queen); }, {heir, guest}},
      {"a new ruler", [&] { fran->SetRulerRecord(heir); }, {king, guest}},
      {"the list read again", [&] { fran->RebuildCharacterList(); }, {king, queen}},
      {"no ruler", [&] { fran->SetRulerRecord(nullptr); }, {king, queen, heir}},
      {"every list in one pass",
       [&] {
         fran->SetRulerRecord(king);
         CCountry::RebuildAllCharacterLists();
       },
       {queen, heir}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Called after each step, including the one that changes nothing, where skipping the work must
    // still leave the right court.
    fran->RebuildCourt();
    EXPECT_EQ(items(fran->GetCourt()), step.court);
  }
}

TEST_F(Country, CharacterListsFollowTheWorld) {
  CCountry* fran = Make(1278);
  CCharacter* king = Character(1278, 0, 1, fran);
  CCharacter* queen = Character(1278);
  Character(1280);
  CCharacter* heir = Character(1278);
  fran->RebuildCharacterList();
  fran->RebuildCourt();
  auto items = [](const CList<CCharacter*>& list) {
    std::vector<CCharacter*> out;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  };
  EXPECT_EQ(items(fran->GetCharacters()), (std::vector<CCharacter*>{king, queen, heir}));
  EXPECT_EQ(items(fran->GetCourt()), (std::vector<CCharacter*>{queen, heir}));

  fran->RemoveCharacter(queen);
  CCharacter* guest = Character(1280);
  fran->AddCharacter(guest);
  // The king is already in the list and is added a second time: the list keeps both entries, and
  // the court still leaves him out because he is the ruler. The court is right here without a
  // rebuild, so adding and removing keep both lists up to date.
  fran->AddCharacter(king);
  EXPECT_EQ(items(fran->GetCharacters()), (std::vector<CCharacter*>{king, heir, guest, king}));
  EXPECT_EQ(items(fran->GetCourt()), (std::vector<CCharacter*>{heir, guest}));

  // Every country's list in one pass over the world gives each the list of its own rebuild.
  CCountry* germ = Make(1280);
  // Puts a stranger in the list, so the pass over the world must empty old lists and not just add
  // to them. The two characters of 1280 are all that may remain.
  germ->AddCharacter(king);
  CCountry::RebuildAllCharacterLists();
  EXPECT_EQ(items(fran->GetCharacters()), (std::vector<CCharacter*>{king, queen, heir}));
  // Copied before the country rebuilds its own list, so that the results of the two ways can be
  // compared.
  const std::vector<CCharacter*> germans = items(germ->GetCharacters());
  germ->RebuildCharacterList();
  EXPECT_EQ(germans, items(germ->GetCharacters()));
  EXPECT_EQ(germans.size(), 2u);
}

TEST_F(Country, PlayerTypesDecideHumanPlay) {
  FillCountrySlots();
  CCountry* fran = Make(1278);
  struct Case {
    uint32_t type;
    bool human, humanPlayed;
  };
  // A remote human is human-played for the map but not human to IsHuman, which is true for the
  // local player alone.
  for (const Case& c : {Case{Player::Computer, false, false}, Case{Player::LocalHuman, true, true},
                        Case{Player::RemoteHuman, false, true}, Case{Player::Rebels, false, false}}) {
    SCOPED_TRACE(c.type);
    PlayerType[1278] = c.type;
    EXPECT_EQ(fran->IsHuman(), c.human);
    EXPECT_EQ(MapHooks().isHumanPlayed(fran), c.humanPlayed);
    EXPECT_EQ(fran->GetDifficultyBonus(), 0) << "no settings record";
  }
  EXPECT_FALSE(MapHooks().isHumanPlayed(nullptr));

  // The game object empties the array through its slot.
  GameHooks().clearCountryArray();
  EXPECT_EQ(Countries[1278], nullptr);
  // The slot emptied the array without deleting the countries, so the country can go back to its
  // place before the fixture cleans up.
  Countries.Set(1278, fran);
  MapHooks() = CMapHooks();
  GameHooks() = CGameHooks();
}

TEST_F(Country, HumanPlayersGetTheDifficultyBonus) {
  CCountry* fran = Make(1278);
  TempDir dir;  // the settings record writes config.qz into the current folder
  // Created after the temporary folder and reset before the end of the test, so the folder is
  // there for as long as the settings are.
  SettingsSlot() = std::make_unique<CSettings>();
  struct Case {
    uint32_t type, difficulty;
    int32_t bonus;
  };
  // The bonus is the difficulty less 2, so 0 gives -2, 2 gives 0 and 4 gives 2. It goes to local
  // and remote humans; the computer and the rebels get 0 at any setting.
  for (const Case& c : {Case{Player::LocalHuman, 0, -2}, Case{Player::RemoteHuman, 4, 2},
                        Case{Player::LocalHuman, 2, 0}, Case{Player::Computer, 4, 0}, Case{Player::Rebels, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.difficulty);
    PlayerType[1278] = c.type;
    SettingsSlot()->record.difficulty = c.difficulty;
    EXPECT_EQ(fran->GetDifficultyBonus(), c.bonus);
  }
  SettingsSlot().reset();
}

TEST_F(Country, IssueWithSendDateRunsTheSendDateFirst) {
  // Overrides two handlers to log the order of their calls. Both answer 3, so it is the log and
  // not the answer that shows both have run.
  struct Recorder : CCountry {
    int OnSetSendDate(CQZEvent& event) override {
      const uint8_t* p = event.GetPayload();
      uint32_t value;
      // Copies the bytes out instead of casting the pointer, which would depend on the payload's
      // alignment. The value lies at offset 20 and the date at 28.
      std::memcpy(&value, p + 20, 4);
      CDate date;
      std::memcpy(&date, p + 28, sizeof date);
      log.push_back(value);
      sent = date;
      return 3;
    }
    int TimerDay(CQZEvent&) override {
      log.push_back(22);
      return 3;
    }
    std::vector<uint32_t> log;
    CDate sent;
  };
  Recorder* fran = Make<Recorder>(1278);
  EventHooks().today = [] { return CDate(28, 2, 1066); };
  EXPECT_EQ(fran->IssueWithSendDate(std::make_unique<CSimpleEvent>(22, CObjectId(3, 1278)), 1234), 3);
  EXPECT_EQ(fran->log, (std::vector<uint32_t>{1234, 22}));
  // Five days after the fixed date: 1066 is no leap year, so 28 February is followed by 1 March
  // and the fifth day is 5 March.
  EXPECT_EQ(fran->sent, CDate(5, 3, 1066));
}

}  // namespace

}  // namespace country_test
}  // namespace
