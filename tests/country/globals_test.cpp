/*
 * Checks the tables the global state derives from the world: war flags and spare strength, levy
 * sums, the ranking, the living, vassal lists and relation flags, then named flags, the day event
 * and the globaldata block. Tests mostly build the realms with Populate, change something, run a
 * rebuild on Globals() and compare the result with hand-worked figures or with a ruler's own
 * RebuildVassalList. The state under test is program-wide, so the fixture's destructor empties it.
 * Where both daily passes are run, RebuildCharacterTable comes before RebuildRelationFlags. The
 * block tests go through a parser over a temporary file and print the written node back to text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/written_lists.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/named_value_dictionary.h"
#include "core/switches.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/flag_event.h"
#include "events/net_message.h"
#include "events/simple_event.h"
#include "military/division.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "realm_world.h"
#include "support/damage.h"
#include "support/script_files.h"

namespace {
namespace globals_test {

namespace {

// A ruler's vassal list, as handles in its order.
std::vector<CObjectId> VassalHandles(const CCharacter* c) {
  std::vector<CObjectId> out;
  for (auto it = c->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
  return out;
}

// The realm world with a relation list and fixed levies added, so that tests can work out sums by
// hand. War and Ruled put together the smallest war and the smallest ruled country a test needs.
class GlobalState : public RealmWorld {
protected:
  GlobalState() {
    // The table starts as in a new program: its first run looks at every character's lists, whatever an
    // earlier test left noted or seen.
    WrittenLists() = CWrittenLists();
    // Made here because tests append relations to the list directly; the destructor frees it
    // again.
    CreateRelationList();
    // One levy a province, but 100 from 107: a sum then shows whether the count's county is in it,
    // 102 being 107 and two others.
    CountryHooks().levyTotal = [](CProvince* p, bool) { return p->GetId() == 107 ? 100.0f : 1.0f; };
  }
  // Wars, global state, relation list, debug switch and logs outlive the fixture, so what one test
  // left in them would be met by the next.
  ~GlobalState() override {
    GetWarList().DestroyAll();
    Globals().EndOfGameCleanup();
    FreeRelationList();
    SetDebugSwitch(false);
    CloseLogs();
  }

  // Adds a war between two characters, named by their ids, and gives it to the war list. The
  // pointer returned owns nothing and is good only while the list keeps the war.
  CWar* War(CCharacter* attacker, CCharacter* defender) {
    auto war = std::make_unique<CWar>(attacker->GetId(), defender->GetId());
    // Taken before the move, after which the unique_ptr is empty.
    CWar* raw = war.get();
    GetWarList().Add(std::move(war));
    return raw;
  }

  // Makes a country with a ruler and a given strength. The strength is written straight into the
  // field, so no units or provinces are needed for it.
  CCountry* Ruled(uint32_t id, float strength) {
    CCountry* country = Make(id);
    Character(id, 0, 1, country);
    country->militaryStrength = strength;
    return country;
  }
};

// The expected figures fit a strength shared evenly over a country's wars, with what exceeds the
// enemy's share left over. The 1000 of 1001 make 500 a war: against 600 nothing is left, against
// 100 there is 400. 1002 keeps 600 - 500 = 100, and 1003, with 100 against 500, keeps 0 and not a
// negative number. 1004, whose war does not count, keeps its whole 50.
TEST_F(GlobalState, WarsSplitEachCountrysStrengthAcrossItsWars) {
  CCountry* a = Ruled(1001, 1000.0f);
  CCountry* d1 = Ruled(1002, 600.0f);
  CCountry* d2 = Ruled(1003, 100.0f);
  CCountry* gone = Ruled(1004, 50.0f);
  // Set apart from the religion 0 the other rulers are checked under, so that the flags by
  // religion show which side's religion was noted.
  a->GetRuler()->religion = 2;
  War(a->GetRuler(), d1->GetRuler());
  War(d2->GetRuler(), a->GetRuler());
  // Both parties in one country: no longer a war.
  CCharacter* courtier = Character(1004);
  War(gone->GetRuler(), courtier);
  // A stale flag set by hand: the rebuild has to clear old flags as well as set new ones.
  gone->atWarWith[1004] = 1;

  Globals().RebuildWarFlags();

  EXPECT_EQ(Globals().GetWarCount(1001), 2u);
  EXPECT_EQ(Globals().GetWarCount(1002), 1u);
  EXPECT_EQ(Globals().GetWarCount(1003), 1u);
  EXPECT_FLOAT_EQ(Globals().GetSpareStrength(1001), 400.0f);
  EXPECT_FLOAT_EQ(Globals().GetSpareStrength(1002), 100.0f);
  EXPECT_FLOAT_EQ(Globals().GetSpareStrength(1003), 0.0f);
  EXPECT_FLOAT_EQ(Globals().GetSpareStrength(1004), 50.0f);
  EXPECT_FLOAT_EQ(a->GetMilitaryStrength(), 0.0f);  // the slot is filled at start-up, not here
  EXPECT_TRUE(a->atWar && d1->atWar && d2->atWar);
  EXPECT_FALSE(gone->atWar);
  EXPECT_TRUE(a->atWarWith[1002] && a->atWarWith[1003] && d1->atWarWith[1001] && d2->atWarWith[1001]);
  EXPECT_FALSE(gone->atWarWith[1004]);
  EXPECT_TRUE(d1->atWarWithReligion[2] && d2->atWarWithReligion[2]);
  EXPECT_TRUE(a->atWarWithReligion[0]);
  // Three wars were added; the rebuild takes the one within a single country off the list.
  EXPECT_EQ(GetWarList().Count(), 2u);
}

// A realm's sum holds its own counties and those of the realms below it, while topRealmLevies
// repeats the sum of the realm at the head of the chain.
TEST_F(GlobalState, LeviesAddUpTheLiegeChain) {
  Populate();
  Globals().MonthlyUpdate();
  // 107 (100) is the count's; 105 and 106 the duke's; six counties the king's.
  EXPECT_FLOAT_EQ(c107->realmLevies, 100.0f);
  // 100 from the count and 1 + 1 of the duke's own; the king's six counties then bring 102 to 108.
  EXPECT_FLOAT_EQ(norm->realmLevies, 102.0f);
  EXPECT_FLOAT_EQ(fran->realmLevies, 108.0f);
  EXPECT_FLOAT_EQ(c107->topRealmLevies, fran->realmLevies);
  EXPECT_FLOAT_EQ(norm->topRealmLevies, fran->realmLevies);
  EXPECT_FLOAT_EQ(flan->realmLevies, 2.0f);
  EXPECT_FLOAT_EQ(flan->topRealmLevies, 2.0f);
  // The neighbouring realms: FLAN borders the kingdom through 121 - 103 and 106.
  EXPECT_TRUE(fran->neighbourRealms.Contains(realm::FLAN));
  EXPECT_TRUE(flan->neighbourRealms.Contains(realm::FRAN));
  // NORM stands under the king, and a realm's vassal is not listed among its neighbours.
  EXPECT_FALSE(fran->neighbourRealms.Contains(realm::NORM));
}

// A walk up the lieges that waits for a ruler without one would never end here. It has to stop
// once the chain comes round, with no county counted twice.
TEST_F(GlobalState, ALiegeLoopEndsTheLevyWalk) {
  Populate();
  // The king becomes the count's vassal: the chain count, duke, king, count... loops.
  king->SetLiege(count);
  Globals().MonthlyUpdate();
  // In a loop each realm stands below the others, so the count's realm gets the whole 100 + 2 + 6
  // as the king's does.
  EXPECT_FLOAT_EQ(c107->realmLevies, 108.0f);
  EXPECT_FLOAT_EQ(fran->realmLevies, 108.0f);
}

TEST_F(GlobalState, RankingGoesByScoreThenById) {
  // Made in an order that is neither by id nor by score, so that the ranking cannot come out right
  // just by keeping the order of creation.
  for (uint32_t id : {1010u, 1005u, 1020u}) {
    CCountry* country = Ruled(id, 0.0f);
    country->GetRuler()->score = CScoreTriple(0.0f, id == 1020 ? 50.0f : 20.0f, 0.0f);
  }
  Globals().BuildRanking();
  const CRankingEntry* ranking = Globals().GetRanking();
  // 1020 leads with 50. The other two tie at 20, and the lower id goes first although 1010 was
  // made earlier.
  EXPECT_EQ(ranking[0].countryId, 1020u);
  EXPECT_EQ(ranking[1].countryId, 1005u);
  EXPECT_EQ(ranking[2].countryId, 1010u);
  // Ids without a country have entries too. Their score of -1 puts them below a country that
  // scores 0, and among themselves they tie and so follow by id, from 0.
  EXPECT_FLOAT_EQ(ranking[3].score, -1.0f);
  EXPECT_EQ(ranking[3].countryId, 0u);
  EXPECT_EQ(ranking[4].countryId, 1u);
}

// Sets up one relation of each kind the pass treats differently, along with a stale ally, and
// checks both the characters' lists and the flags of the countries they rule.
TEST_F(GlobalState, TheCharacterTableHoldsTheLivingAndRefillsRelationCaches) {
  Populate();
  CCharacter* widow = Character(realm::FRAN);
  widow->female = 1;
  CCharacter* dead = Character(realm::FRAN);
  dead->deathDate = CDate(0, 0, 1060);
  king->allies.AddTail(dead);  // stale, from a lapsed alliance
  CRelationList& relations = *GetRelationList();
  relations.AddTail(new CRelation(RelationKind::Alliance, king->GetId(), flanders->GetId()));
  relations.AddTail(new CRelation(RelationKind::Truce, duke->GetId(), flanders->GetId()));
  relations.AddTail(new CRelation(RelationKind::Rivalry, count->GetId(), flanders->GetId()));
  // The one relation of the five that the pass is to take out. It is checked through the count of
  // 4, while the marriage that stays is looked up by its pointer.
  auto* ended = new CRelation(RelationKind::Friendship, count->GetId(), duke->GetId());
  ended->End();
  relations.AddTail(ended);
  auto* marriage = new CRelation(RelationKind::Marriage, count->GetId(), widow->GetId());
  marriage->End();
  relations.AddTail(marriage);

  // The table's run empties the lists kept from relations and the second pass fills them from the
  // relation list; the other way round, lists just filled would be emptied again.
  Globals().RebuildCharacterTable();
  Globals().RebuildRelationFlags();

  // Eight of the world's characters live, the widow too; the dead one does not count.
  EXPECT_EQ(Globals().GetLivingCount(), 8u);
  EXPECT_EQ(Globals().GetLivingWomenCount(), 1u);
  // The dead ally is gone and Flanders has come in: a count of one shows that the list was emptied
  // first and not merely added to.
  EXPECT_EQ(king->allies.Count(), 1u);
  EXPECT_TRUE(king->allies.Contains(flanders));
  EXPECT_TRUE(flanders->allies.Contains(king));
  // An alliance between two rulers shows on both their countries, each holding the other's id.
  EXPECT_TRUE(fran->alliedWith[realm::FLAN] && flan->alliedWith[realm::FRAN]);
  EXPECT_TRUE(norm->truceWith[realm::FLAN] && flan->truceWith[realm::NORM]);
  EXPECT_TRUE(count->rivals.Contains(flanders));
  EXPECT_EQ(relations.Count(), 4u);  // the ended friendship is gone, the ended marriage stays
  EXPECT_TRUE(relations.Contains(marriage));
  // The countries' vassal lists in one pass, and the rulers' from them.
  EXPECT_TRUE(fran->vassals.Contains(realm::NORM));
  EXPECT_TRUE(norm->vassals.Contains(realm::C107));
  EXPECT_EQ(duke->GetVassals().Count(), 1u);
}

// The day's relation pass steps only over what is not a marriage, kept in order beside the list, and
// clears only the countries whose flags were set: each relation made, read, ended or taken out between
// two days shows in the next day's flags and lists, and a marriage changes none of them.
TEST_F(GlobalState, TheDailyRelationPassFollowsEachChangeOfTheRelationsByTheNextDay) {
  Populate();
  CRelationList& relations = *GetRelationList();
  CCountry* const realms[] = {fran, norm, c107, flan};
  using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
  // The pairs of realms whose row holds the other, each realm's row checked against the other's.
  auto pairs = [&](CCountryFlagRow CCountry::*row) {
    Pairs out;
    for (CCountry* a : realms)
      for (CCountry* b : realms) {
        const bool ab = (a->*row)[b->GetCountryId()] != 0, ba = (b->*row)[a->GetCountryId()] != 0;
        EXPECT_EQ(ab, ba) << a->GetCountryId() << " and " << b->GetCountryId() << " see it differently";
        // A pair is reported once, by the realm with the lower id, so the expected pairs have to
        // name that realm first.
        if (ab && a->GetCountryId() < b->GetCountryId()) out.emplace_back(a->GetCountryId(), b->GetCountryId());
      }
    return out;
  };
  // Made by one step and deleted by a later one, so it lives outside the steps, which hold it by
  // reference.
  CRelation* truce = nullptr;
  const Pairs none, allied{{realm::FLAN, realm::FRAN}}, truced{{realm::FLAN, realm::NORM}};
  // The steps build on one another in a single world and cannot be reordered: each row's figures
  // are for the state after all changes so far. The relation count, for one, goes 1, 2, then 4
  // with two marriages, and 3 once the alliance has ended; the ended marriage stays in the count.
  const struct {
    const char* name;
    std::function<void()> change;
    Pairs alliedWith, truceWith;
    uint32_t kingsAllies, countsFriends, countsRivals, relationCount;
  } days[] = {
      {"an alliance made during the day", [&] { king->MakeAlliance(*flanders); }, allied, none, 1, 0, 0, 1},
      {"a truce appended as the reader does",
       [&] {
         // A relation added by hand has to go into the list and into both parties' records. The
         // step that takes it out undoes the same three places.
         truce = new CRelation(RelationKind::Truce, duke->GetId(), flanders->GetId());
         relations.AddTail(truce);
         duke->AddRelationRecord(truce);
         flanders->AddRelationRecord(truce);
       },
       allied, truced, 1, 0, 0, 2},
      {"a marriage and an ended one",
       [&] {
         relations.AddTail(new CRelation(RelationKind::Marriage, count->GetId(), courtier->GetId()));
         auto* ended = new CRelation(RelationKind::Marriage, duke->GetId(), courtier->GetId());
         ended->End();
         relations.AddTail(ended);
       },
       allied, truced, 1, 0, 0, 4},
      {"the alliance ended", [&] { king->GetAllianceWith(*flanders)->End(); }, none, truced, 0, 0, 0, 3},
      {"an alliance made and ended within the day",
       [&] {
         king->MakeAlliance(*flanders);
         king->GetAllianceWith(*flanders)->End();
       },
       none, truced, 0, 0, 0, 3},
      {"a friendship and a rivalry made",
       [&] {
         count->MakeFriend(*flanders);
         count->AddRelation(*king, RelationKind::Rivalry);
       },
       none, truced, 0, 1, 1, 5},
      {"the truce taken out of the list by hand",
       [&] {
         // Out of the list and both records before the delete, or one of them would be left with a
         // pointer to freed memory.
         relations.Remove(truce);
         duke->RemoveRelationRecord(truce);
         flanders->RemoveRelationRecord(truce);
         delete truce;
       },
       none, none, 0, 1, 1, 4},
      {"the friendship ended", [&] { count->EndFriendship(*flanders); }, none, none, 0, 0, 1, 3},
      {"the list emptied and an alliance made again",
       [&] {
         // The characters' records point to relations the list is about to delete, so they are
         // emptied first.
         for (CCharacter* c : {king, duke, count, flanders, courtier}) c->relations.RemoveAll();
         DeleteAll(relations);
         king->MakeAlliance(*flanders);
       },
       allied, none, 1, 0, 0, 1},
  };
  for (const auto& day : days) {
    SCOPED_TRACE(day.name);
    // The rebuild at the end of the round before stands for the previous day; Populate is not
    // called again in between.
    day.change();
    Globals().RebuildCharacterTable();
    Globals().RebuildRelationFlags();
    EXPECT_EQ(pairs(&CCountry::alliedWith), day.alliedWith);
    EXPECT_EQ(pairs(&CCountry::truceWith), day.truceWith);
    EXPECT_EQ(king->allies.Count(), day.kingsAllies);
    EXPECT_EQ(count->friends.Count(), day.countsFriends);
    EXPECT_EQ(count->rivals.Count(), day.countsRivals);
    EXPECT_EQ(relations.Count(), day.relationCount);
  }
}

// The daily rebuild writes the countries' vassal lists over in place; the answers kept from a realm's
// holdings (its coast) are dropped only when a list comes out other than it was: a stray, a missing
// or a wrong vassal is put right and counted as a change, the same lists again are not.
TEST_F(GlobalState, TheDailyVassalListsCountAsChangedOnlyWhenTheyChange) {
  Populate();
  auto ids = [](const CList<uint32_t>& list) {
    std::vector<uint32_t> out;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  };
  Globals().RebuildCharacterTable();
  const std::vector<uint32_t> franVassals = ids(fran->vassals), normVassals = ids(norm->vassals);
  ASSERT_EQ(franVassals, std::vector<uint32_t>{realm::NORM});
  ASSERT_EQ(normVassals, std::vector<uint32_t>{realm::C107});
  // The epoch is compared only for being the same or different, so nothing here depends on how far
  // a change moves it.
  uint64_t epoch = HoldingsEpoch();
  Globals().RebuildCharacterTable();
  EXPECT_EQ(HoldingsEpoch(), epoch) << "the same vassals again";

  // Each case spoils the lists and the rebuild puts them right, so the next case starts from good
  // ones. The wrong vassal is written over the right one in the same node: the list's length stays
  // one, and only a comparison of its elements can tell the difference.
  const struct {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"a stray vassal", [&] { fran->vassals.AddTail(realm::FLAN); }},
      {"a vassal missing", [&] { norm->vassals.RemoveAll(); }},
      {"a wrong vassal", [&] { fran->vassals.GetHeadNode()->element = realm::FLAN; }},
      {"a vassal where none is", [&] { flan->vassals.AddTail(realm::C107); }},
      {"a list left marked by a walk",
       [&] {
         fran->vassals.SetIterating(true);
         fran->vassals.RemoveNode(fran->vassals.Begin());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    Globals().RebuildCharacterTable();
    // A repaired list has to count as a change; otherwise answers worked out from the spoiled
    // holdings would go on being used.
    EXPECT_NE(HoldingsEpoch(), epoch);
    epoch = HoldingsEpoch();
    EXPECT_EQ(ids(fran->vassals), franVassals);
    EXPECT_EQ(ids(norm->vassals), normVassals);
    // Flanders has no vassals, so the rebuild must also look at realms for which it has nothing to
    // write.
    EXPECT_TRUE(flan->vassals.IsEmpty());
    // Takes off the mark the last case sets; in the other cases this changes nothing.
    fran->vassals.SetIterating(false);
  }

  // A vassal set free leaves his liege's list.
  c107->GetRuler()->GetPrimaryTitle()->SetLiegeTitle(nullptr);
  Globals().RebuildCharacterTable();
  EXPECT_TRUE(norm->vassals.IsEmpty());
  EXPECT_EQ(duke->GetVassals().Count(), 0u);
}

// The rulers' vassal lists follow a change of ruler or liege on the day of the rebuild, and hold what
// each ruler's own rebuild of his list gives.
TEST_F(GlobalState, TheRulersVassalListsFollowNewRulersTheSameDay) {
  Populate();
  CCharacter* heir = nullptr;
  // The expected lists are functions and not values, because the heir does not exist until the
  // second step has run. They are called after that step's change.
  const struct {
    const char* name;
    std::function<void()> change;
    std::function<std::vector<CObjectId>()> king, duchy;
  } steps[] = {
      {"as read", [] {}, [&] { return std::vector{duke->GetId()}; }, [&] { return std::vector{count->GetId()}; }},
      {"a new duke",
       [&] {
         // The new duke is made NORM's ruler, given the duchy's title and put under the king.
         // Nothing is done to the count, who is still expected in the list of whoever now holds
         // the duchy.
         heir = Character(realm::NORM, 0, 1, norm);
         Title(realm::NORM, GetDuchyTier(), heir);
         heir->SetLiege(king);
       },
       [&] { return std::vector{heir->GetId()}; }, [&] { return std::vector{count->GetId()}; }},
      {"the count set free", [&] { count->GetPrimaryTitle()->SetLiegeTitle(nullptr); },
       [&] { return std::vector{heir->GetId()}; }, [] { return std::vector<CObjectId>{}; }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    Globals().RebuildCharacterTable();
    // Read again after each change, as the second step replaces the duke as ruler.
    CCharacter* ruler = norm->GetRuler();
    EXPECT_EQ(VassalHandles(king), step.king());
    EXPECT_EQ(VassalHandles(ruler), step.duchy());
    if (ruler != duke) {
      EXPECT_TRUE(duke->GetVassals().IsEmpty()) << "no longer a ruler";
    }
    for (CCharacter* c : {king, ruler, count, flanders}) {
      // Copied before the ruler's own rebuild, which writes over the very list being compared.
      const std::vector<CObjectId> daily = VassalHandles(c);
      c->RebuildVassalList();
      EXPECT_EQ(VassalHandles(c), daily);
    }
  }
}

// The table empties only the lists written since it last ran, noted by their writers, and trusts no
// note once a character has been deleted: each change shows the next day either way. The living who no
// longer rule lose their vassal lists; the dead keep theirs for their heirs.
TEST_F(GlobalState, TheTableEmptiesTheListsWrittenSinceItLastRanWithOrWithoutADeletion) {
  // One day's work for these tables, in the order the lists need: the table first, the relations
  // after it.
  auto day = [] {
    Globals().RebuildCharacterTable();
    Globals().RebuildRelationFlags();
  };
  const struct {
    const char* name;
    std::function<void()> change;
    std::function<void()> check;
  } cases[] = {
      {"a friendship made", [&] { count->MakeFriend(*flanders); },
       [&] {
         EXPECT_TRUE(count->friends.Contains(flanders));
         EXPECT_TRUE(flanders->friends.Contains(count));
       }},
      {"an alliance and a rivalry whose relations ended",
       [&] {
         // The day in the middle fills the lists from live relations. The day after the relations
         // end then has to find those lists and empty them, with no new relation to draw attention
         // to them.
         king->MakeAlliance(*flanders);
         count->MakeRival(*duke);
         day();
         king->GetAllianceWith(*flanders)->End();
         count->GetRivalryWith(*duke)->End();
       },
       [&] {
         for (CCharacter* c : {king, flanders}) EXPECT_TRUE(c->allies.IsEmpty());
         for (CCharacter* c : {count, duke}) EXPECT_TRUE(c->rivals.IsEmpty());
       }},
      {"a ruler replaced", [&] { Character(realm::NORM, 0, 1, norm); },
       [&] { EXPECT_TRUE(duke->GetVassals().IsEmpty()); }},
      {"a list written by the realm's own rebuild, its ruler replaced the same day",
       [&] {
         // Here the list is written by the realm's rebuild and not by the table's run, and its
         // owner stops ruling before the table next runs. Unless that writer notes the list, it
         // would keep the count.
         SetLiege(count, flanders);
         flan->RebuildVassals();
         ASSERT_EQ(flanders->GetVassals().Count(), 1u);
         Character(realm::FLAN, 0, 1, flan);
       },
       [&] { EXPECT_TRUE(flanders->GetVassals().IsEmpty()); }},
      {"a ruler dead",
       [&] {
         // The death date is written straight into the field, which tells no one; LifeChanged
         // makes the next run look at the characters again.
         king->deathDate = today;
         LifeChanged();
       },
       [&] { EXPECT_EQ(king->GetVassals().Count(), 1u) << "kept for his heirs"; }},
  };
  // Each case runs twice, the second time with a character deleted, so that both ways of finding
  // the lists to empty must give the same answer. The world is built anew each time.
  for (const bool deletion : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (deletion ? ", a character deleted" : ""));
      Populate();
      // Gives the change a last run to come after, so that it counts as written since then.
      day();
      c.change();
      if (deletion) {
        // Has no part in the case: made just to be deleted, and taken off the character list first
        // so that the table's walk does not meet a freed pointer.
        CCharacter* gone = Character(realm::FRAN);
        AllCharacters()->characters.Remove(gone);
        delete gone;
      }
      day();
      c.check();
      Depopulate();
    }
  }
}

// A ruler's vassal list is kept from one day to the next only while nothing it copies has changed:
// after each change the lists hold what each ruler's own rebuild gives.
TEST_F(GlobalState, ARulersKeptVassalListFollowsEachChangeOfWhatItCopies) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"nothing", [] {}},
      {"a vassal's new ruler, his title's liege the same",
       [&] { Title(realm::NORM, GetDuchyTier(), Character(realm::NORM, 0, 1, norm)); }},
      {"a vassal joins", [&] { SetLiege(flanders, king); }},
      {"a vassal leaves", [&] { count->GetPrimaryTitle()->SetLiegeTitle(nullptr); }},
      {"a new realm with a vassal",
       [&] {
         CCountry* realm = Make(1300);
         SetLiege(flanders, Character(1300, 0, 1, realm));
       }},
      {"the list written by another while a vassal had another ruler for a while",
       [&] {
         // The king's list is written while the courtier counts as NORM's ruler, and then the duke
         // is put back. By the next day the realms look just as they did at the last run, yet the
         // list was written from something else, so comparing the realms alone would wrongly keep
         // it.
         norm->SetRulerRecord(courtier);
         king->RebuildVassalList();
         norm->SetRulerRecord(duke);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Populate();
    Globals().RebuildCharacterTable();
    // A second run with nothing changed lets the lists be kept, so that the change that follows is
    // tested against kept lists and not against freshly written ones.
    Globals().RebuildCharacterTable();
    c.change();
    Globals().RebuildCharacterTable();
    // The first run after the change must notice it, and the second must not bring back an older
    // list.
    Globals().RebuildCharacterTable();
    for (CCountry* realm : {fran, norm, c107, flan, Countries[1300]}) {
      // Realm 1300 is made by one case only.
      if (!realm) continue;
      CCharacter* ruler = realm->GetRuler();
      const std::vector<CObjectId> daily = VassalHandles(ruler);
      ruler->RebuildVassalList();
      EXPECT_EQ(daily, VassalHandles(ruler)) << "the ruler of " << realm->GetCountryId();
    }
    Depopulate();
  }
}

// The table of a day on which no one joined, left or died is the one the last walk over every
// character found; after each change it is what a walk finds.
TEST_F(GlobalState, TheCharacterTableFollowsEachBirthDeathAndNewRuler) {
  // A copy of what one run produced, so that a later run cannot alter the results it is compared
  // with.
  struct Table {
    std::vector<CCharacter*> living;
    uint32_t women = 0;
    std::vector<std::vector<CObjectId>> vassals;  // of each realm's ruler
  };
  auto take = [&] {
    Globals().RebuildCharacterTable();
    Table t{Globals().GetLivingCharacters(), Globals().GetLivingWomenCount(), {}};
    for (CCountry* realm : {fran, norm, c107, flan}) t.vassals.push_back(VassalHandles(realm->GetRuler()));
    return t;
  };
  auto has = [](const Table& t, const CCharacter* c) {
    return std::find(t.living.begin(), t.living.end(), c) != t.living.end();
  };
  // living and women are the differences the change makes to the two counts. A case that expects
  // fewer living must answer the one who dropped out, and the others someone still in the table.
  // The son born as a courtier dies is +1 - 1 = 0, and the son is answered.
  const struct {
    const char* name;
    std::function<CCharacter*()> change;  // answers whom it concerns
    int living, women;
  } cases[] = {
      {"nothing", [] { return nullptr; }, 0, 0},
      {"a son born", [&] { return Character(realm::FRAN); }, 1, 0},
      {"a daughter born",
       [&] {
         CCharacter* c = Character(realm::NORM);
         // Set after the character was made and listed, so the count of women has to be taken when
         // the table is rebuilt and not when a character joins.
         c->female = 1;
         return c;
       },
       1, 1},
      {"a son and a daughter born",
       [&] {
         Character(realm::FRAN);
         CCharacter* c = Character(realm::NORM);
         c->female = 1;
         return c;
       },
       2, 1},
      {"a son born and a courtier dead",
       [&] {
         courtier->deathDate = today;
         LifeChanged();
         return Character(realm::FRAN);
       },
       0, 0},
      {"the child moved to the tail of the list and a son born",
       [&] {
         // The same character leaves the list and joins it again, now last. He must be in the
         // table once, at his new place, so the count rises by the newborn son alone.
         AllCharacters()->characters.Remove(child);
         AllCharacters()->Add(child);
         Character(realm::FRAN);
         return child;
       },
       1, 0},
      {"a son born and made ruler of Flanders",
       [&] {
         CCharacter* c = Character(realm::FLAN);
         flan->SetRulerRecord(c);
         return c;
       },
       1, 0},
      {"a courtier dead",
       [&] {
         courtier->deathDate = today;
         LifeChanged();
         return courtier;
       },
       -1, 0},
      {"a child's death pending",
       [&] {
         // A death still pending already takes a character out of the living, though no death date
         // is set.
         child->deathPending = 1;
         LifeChanged();
         return child;
       },
       -1, 0},
      {"a courtier given the kingdom",
       [&] {
         // No one is born and no one dies here, so the counts stay; what may change is whose
         // vassal lists are filled.
         king->GetPrimaryTitle()->SetHolder(courtier);
         fran->SetRulerRecord(courtier);
         return courtier;
       },
       0, 0},
      {"a courtier of the duchy made its ruler and the count's liege",
       [&] {
         courtier->SetCountryIndex(realm::NORM);
         norm->SetRulerRecord(courtier);
         SetLiege(count, courtier);
         return courtier;
       },
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Populate();
    // The first run takes in the new world. The table kept as before then comes from a day on
    // which nothing happened, which is the case where the last walk is used again.
    take();
    const Table before = take();
    CCharacter* concerned = c.change();
    const Table after = take();
    EXPECT_EQ(after.living.size(), before.living.size() + c.living);
    EXPECT_EQ(after.women, before.women + c.women);
    if (concerned) {
      // Present unless the case lowers the count of the living.
      EXPECT_EQ(has(after, concerned), c.living >= 0);
    }
    for (CCountry* realm : {fran, norm, c107, flan}) {
      CCharacter* ruler = realm->GetRuler();
      const std::vector<CObjectId> daily = VassalHandles(ruler);
      ruler->RebuildVassalList();
      EXPECT_EQ(daily, VassalHandles(ruler)) << "the ruler of " << realm->GetCountryId();
    }
    // A walk over every character finds the same.
    LifeChanged();
    const Table walked = take();
    // Compared as vectors, so the order counts as well: a newcomer has to stand where a walk
    // through the character list would meet him.
    EXPECT_EQ(after.living, walked.living);
    EXPECT_EQ(after.women, walked.women);
    EXPECT_EQ(after.vassals, walked.vassals);
    Depopulate();
  }
}

TEST_F(GlobalState, TheDeadArePurgedAfter360DaysWhenNothingHoldsThem) {
  Populate();
  // Late enough that the deaths, set back from this day by 360 to 400 days, have a plain date to
  // count from.
  today = CDate(0, 0, 1070);
  struct Case {
    const char* name;
    int32_t daysDead;
    int tie;  // 0 none, 1 a living father, 2 a child, 3 a claim
    bool purged;
  };
  // The first two cases fix the limit: a character dead 360 days stays and one dead 361 goes. The
  // other three are well past it, at 400, and each is held by a single tie.
  const Case cases[] = {
      {"361 days", 361, 0, true}, {"360 days", 360, 0, false}, {"a living father", 400, 1, false},
      {"a child", 400, 2, false}, {"a claim", 400, 3, false},
  };
  std::vector<std::pair<const Case*, CCharacter*>> made;
  for (const Case& c : cases) {
    CCharacter* ch = Character(realm::FRAN);
    CDate death = today;
    death.AddDays(-c.daysDead);
    ch->deathDate = death;
    if (c.tie == 1) ch->father = king->GetId();
    if (c.tie == 2) ch->children.AddTail(king->GetId());
    if (c.tie == 3) Claim(ch, CTitle::Get(114));
    // After the purge some of these pointers lead to characters that are gone. They serve only as
    // values to look up in the list and must not be followed.
    made.push_back({&c, ch});
  }
  // Puts the dead into the country's own list before the purge, so that the last loop can show
  // they were taken out of that one too.
  fran->RebuildCharacterList();
  const uint32_t before = AllCharacters()->characters.Count();
  Globals().PurgeDeadCharacters();
  uint32_t purged = 0;
  for (auto& [c, ch] : made) {
    SCOPED_TRACE(c->name);
    EXPECT_EQ(!AllCharacters()->characters.Contains(ch), c->purged);
    if (c->purged) ++purged;
  }
  // Nobody but the expected ones went: a purge that also took one of the world's characters would
  // make the count too low.
  EXPECT_EQ(AllCharacters()->characters.Count(), before - purged);
  for (auto it = fran->GetCharacters().Begin(); !it.IsEnd(); it.PostIncrement())
    EXPECT_TRUE(AllCharacters()->characters.Contains(it.GetElement()));
}

// Each value is fixed by a pair of checks, at least n but not n + 1. The flag set to -1 is below 0
// when compared, and raising it by 1 gives 0, also when seen as 65535 going round in 16 bits.
TEST_F(GlobalState, FlagsAreSetAndRaisedByName) {
  Globals().Flags().RemoveAll();
  CFlagEvent set(_CQZEVT_SET_FLAG_, "crusade_called", -1);  // 65535
  CFlagEvent raise(_CQZEVT_INC_FLAG_, "crusade_called", 1);
  CFlagEvent fresh(_CQZEVT_INC_FLAG_, "new_flag", 7);
  Globals().HandleEvent(set);
  EXPECT_TRUE(Globals().Flags().AtLeast("crusade_called", -1));
  EXPECT_FALSE(Globals().Flags().AtLeast("crusade_called", 0));
  Globals().HandleEvent(raise);
  EXPECT_TRUE(Globals().Flags().AtLeast("crusade_called", 0));
  EXPECT_FALSE(Globals().Flags().AtLeast("crusade_called", 1));
  // The flag was never set, so the raise starts from 0 and leaves 7.
  Globals().HandleEvent(fresh);
  EXPECT_TRUE(Globals().Flags().AtLeast("new_flag", 7));
  EXPECT_FALSE(Globals().Flags().AtLeast("new_flag", 8));
}

// The name's length is at byte 20 of the payload, the value at 24 and the name at 28. A receiver
// that trusted the length field could read past the name, so a message whose length does not fit
// its size must change no flag.
TEST_F(GlobalState, FlagMessagesCarryTheNameAndAreDroppedWhenTheLengthDisagrees) {
  Globals().Flags().RemoveAll();
  CFlagEvent sent(_CQZEVT_SET_FLAG_, "papal_bull", 12);
  ASSERT_EQ(sent.GetSize(), 28 + 2 + 10);
  const uint8_t* bytes = sent.GetPayload();
  EXPECT_EQ(bytes[20], 10);
  EXPECT_EQ(bytes[24], 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 28), 10), "papal_bull");

  // Over the wire: the message as sent, then with its length field changed.
  const CNetMessage message(sent);
  const std::vector<uint8_t> wire(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
  auto rebuild = [&](uint32_t length) -> std::unique_ptr<CQZEvent> {
    // A fresh copy each time, so that only the length field differs from the message as sent.
    std::vector<uint8_t> copy = wire;
    // Copied bytewise, as the field's place in the buffer need not be aligned for a 32-bit write.
    std::memcpy(&copy[CNetMessage::PayloadOffset + 20], &length, 4);
    CNetMessage received;
    if (!received.Attach(copy.data(), copy.size(), 2)) return nullptr;
    return CreateEventFromMessage(received);
  };
  // One too short, one too long, far beyond the message, and 0x1000A, whose low 16 bits are the
  // right 10: a check that cut the length down to 16 bits would let the last one through.
  for (uint32_t length : {9u, 11u, 300u, 0x1000Au}) {
    SCOPED_TRACE(length);
    std::unique_ptr<CQZEvent> event = rebuild(length);
    std::string name;
    int16_t value = 0;
    // A message may be refused on attaching, on being made into an event or on being read. Any of
    // these will do, as long as no flag comes of it.
    if (event) {
      EXPECT_FALSE(ReadFlagEvent(*event, name, value));
      Globals().HandleEvent(*event);
    }
  }
  // No 16-bit value is below -32768, so a false answer means the flag does not exist at all.
  EXPECT_FALSE(Globals().Flags().AtLeast("papal_bull", -32768));
  // The true length takes the same way through rebuild, which shows that the others failed for
  // their length and not for how the copies were made.
  std::unique_ptr<CQZEvent> good = rebuild(10);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->GetSize(), 40);
  Globals().HandleEvent(*good);
  EXPECT_TRUE(Globals().Flags().AtLeast("papal_bull", 12));
  EXPECT_FALSE(Globals().Flags().AtLeast("papal_bull", 13));
}

TEST_F(GlobalState, TheDayTracesItsPhasesInOrder) {
  SetDebugSwitch(true);
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  Globals().HandleEvent(day);
  // Closed before the file is read, so that the lines still held by the log are in it.
  CloseLogs();
  EXPECT_EQ(dir.Read("savedebug.txt"),
            "TimerDay: GLOBAL-Phase 1\r\nTimerDay: GLOBAL-Phase 2\r\nTimerDay: GLOBAL-Phase 3\r\n"
            "TimerDay: GLOBAL-Phase 4\r\nTimerDay: GLOBAL-Phase 5\r\nTimerDay: GLOBAL-Phase 6\r\n");
}

// Each day a commander found dead leaves his division, also one who died since the day before; the
// living keep theirs.
TEST_F(GlobalState, TheDayEndsTheCommandsOfTheDead) {
  // A command is recorded on both sides, as the division's leader and as the character's unit, and
  // the day has to end both. The division is then led by the anonymous soldier and not left
  // without a leader id.
  Populate();
  CCharacter* fallen = Character(realm::FRAN);
  fallen->deathDate = CDate(0, 0, 1060);
  CCharacter* marshal = Character(realm::FRAN);
  CCharacter* later = Character(realm::FRAN);
  CDivision divisions[3];
  CCharacter* leaders[3] = {fallen, marshal, later};
  for (int i = 0; i < 3; ++i) {
    divisions[i].RegisterNew();
    divisions[i].SetLeader(leaders[i]);
    leaders[i]->SetCommandedUnit(divisions[i].GetId());
  }
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  Globals().HandleEvent(day);
  EXPECT_FALSE(fallen->IsCommanding());
  EXPECT_EQ(divisions[0].GetLeaderId(), AnonymousSoldierId);
  for (int i : {1, 2}) {
    EXPECT_TRUE(leaders[i]->IsCommanding()) << i;
    EXPECT_EQ(divisions[i].GetLeaderId(), leaders[i]->GetId()) << i;
  }

  // Dies between two days while in command. The first day left him his division, so the second
  // must find him as newly dead.
  later->deathDate = today;
  LifeChanged();
  Globals().HandleEvent(day);
  EXPECT_FALSE(later->IsCommanding());
  EXPECT_EQ(divisions[2].GetLeaderId(), AnonymousSoldierId);
  // The marshal outlives both days, and ending the others' commands must not touch his.
  EXPECT_TRUE(marshal->IsCommanding());
}

// A slot taken by a human goes back to the computer, and 1422 is set to the rebels, not to the
// computer as its neighbour 1401 is.
TEST_F(GlobalState, PlayerTypesResetToComputerAndRebels) {
  PlayerType[1278] = Player::LocalHuman;
  CGlobals::ResetPlayerTypes();
  EXPECT_EQ(PlayerType[1278], Player::Computer);
  EXPECT_EQ(PlayerType[1422], Player::Rebels);
  EXPECT_EQ(PlayerType[1401], Player::Computer);
}

// --- The globaldata block ---

class GlobalData : public GlobalState {
protected:
  // The block and, unless it is cut off, a statement after it.
  int Read(const std::string& text, bool cutOff = false) {
    // Clears what earlier blocks reported, so that the count of messages after the read belongs to
    // this block alone.
    NullPlatformMessageBox().ResetRecord();
    parser = ParserOver(dir, "globaldata = " + text + (cutOff ? "" : "\nnext = 1\n"));
    // Takes in the block's name and opening, which leaves the parser where the global state's
    // reader expects to start.
    EXPECT_EQ(parser->ReadStatement(), STATEMENT_READ);
    return Globals().Read(*parser);
  }
  std::string Written() {
    // The node tree belongs to the caller, who deletes it once it has been printed.
    CSaveNode* node = Globals().Write();
    const std::string text = PrintNode(dir, *node);
    delete node;
    return text;
  }
  // Kept after Read returns, so that a test can read on and see where the block's reader stopped.
  std::unique_ptr<CParser> parser;
};

// Reads a block that mixes kept fields with papacy and crusade, which are read past and not
// written back. Both the values and the order of the written fields are checked.
TEST_F(GlobalData, ReadsDatesWarsFlagsAndWritesThemBack) {
  Populate();
  Globals().Flags().RemoveAll();
  EXPECT_EQ(Read("{ startdate = { day = 0 month = january year = 1066 } enddate = { day = 0 month = january year = "
                 "1453 } desc = \"old tale\" papacy = { controller = { type = 10 id = 3 } deep = { a = b } } "
                 "war = { id = { type = 4712 id = 5 } type = 0 attacker = { type = 10 id = 1 } defender = { type = 10 "
                 "id = 4 } } crusade = { target = 5 } flags = { crusade_called = 3 } }"),
            0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  // The statement after the block comes out whole only if the nested braces of papacy were skipped
  // exactly and the block's own closing brace was consumed.
  ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
  EXPECT_EQ(std::string(parser->lhs.text), "next");
  EXPECT_EQ(Globals().GetStartDate(), CDate(0, 0, 1066));
  EXPECT_EQ(Globals().GetEndDate(), CDate(0, 0, 1453));
  // The text of desc is not kept: its presence sets a marker, and the marker is written back as
  // the fixed word fantasy.
  EXPECT_TRUE(Globals().IsFantasy());
  EXPECT_EQ(GetWarList().Count(), 1u);
  EXPECT_TRUE(Globals().Flags().AtLeast("crusade_called", 3));

  const std::string text = Written();
  EXPECT_NE(text.find("desc = \"fantasy\""), std::string::npos) << text;
  const size_t start = text.find("startdate"), end = text.find("enddate"), desc = text.find("desc"),
               war = text.find("war"), flags = text.find("flags");
  EXPECT_TRUE(start < end && end < desc && desc < war && war < flags) << text;
  EXPECT_EQ(text.find("papacy"), std::string::npos);
  // Searched for with the equals sign, because the flag crusade_called also begins with the word
  // crusade.
  EXPECT_EQ(text.find("crusade ="), std::string::npos);
}

// An unknown field, or an end of input inside the block, is answered with -2. A date that is no
// block is reported, but the read goes on and answers 0. A null report means that no message may
// be shown, as for the blocks that are cut off.
TEST_F(GlobalData, BadBlocksAreReportedAndCutOffOnesFail) {
  struct Case {
    const char* block;
    int answer;
    const char* report;
    bool cutOff;
  };
  const Case cases[] = {
      {"{ flag = { a = 1 } }", -2, "Globals : Unexpected field", false},
      {"{ startdate = 5 enddate = { year = 1200 } }", 0, "No Left Curly", false},
      {"{ desc = 5 }", 0, nullptr, false},
      {"{ startdate = { year = 1100 }", -2, nullptr, true},
      {"{ startdate = { year = 1100 ", -2, nullptr, true},
      {"{ papacy = { controller = { type = 10", -2, nullptr, true},
      {"{ flags = { a = 1 ", -2, nullptr, true},
      {"{ war = { attacker = { type = 10 id = 1 }", -2, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(Read(c.block, c.cutOff), c.answer);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    }
    // A war may have been added before its block failed, and it must not carry over into the next
    // case.
    GetWarList().DestroyAll();
  }
  // Without desc no fantasy marker survives the last read.
  EXPECT_FALSE(Globals().IsFantasy());
  // Each read decides the marker anew: a bare word sets it as a quoted text does, and the empty
  // block that follows clears it.
  EXPECT_EQ(Read("{ desc = yes }"), 0);
  EXPECT_TRUE(Globals().IsFantasy());
  EXPECT_EQ(Read("{ }"), 0);
  EXPECT_FALSE(Globals().IsFantasy());
}

TEST_F(GlobalData, WarsWhosePartiesAreGoneAreNotWritten) {
  Populate();
  War(king, flanders);
  CWar* lost = War(king, duke);
  // Points the defender at an id that no character has, as if he had been deleted while the war
  // was still listed.
  lost->defender = CObjectId(ObjectKind::Character, 999);
  const std::string text = Written();
  // The first and last place of the word are the same, so it appears at most once; the next check
  // rules out that it is missing altogether.
  EXPECT_EQ(text.find("war"), text.rfind("war")) << text;
  EXPECT_NE(text.find("war"), std::string::npos);
}

// The sample world's block, from its statement to its closing brace.
std::string SampleGlobalData() {
  const auto path =
      std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data" / "scenarios" / "sample_1066.qzg";
  // Read as binary to keep the carriage returns that the search for the block's end relies on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  const size_t start = text.find("globaldata = {");
  // The end is a brace alone at the start of a line, so the indented braces of inner blocks do not
  // match.
  const size_t end = text.find("\r\n}\r\n", start);
  // The 5 are the bytes of the end mark itself, taken in with the block. If either mark is missing
  // the answer is empty, which the callers check before going on.
  return start == std::string::npos || end == std::string::npos ? "" : text.substr(start, end + 5 - start);
}

TEST_F(GlobalData, TheSampleWorldsBlockReads) {
  const std::string block = SampleGlobalData();
  ASSERT_FALSE(block.empty());
  Globals().Flags().RemoveAll();
  // The block's own name is cut off because Read puts it in front again.
  EXPECT_EQ(Read(block.substr(std::string("globaldata = ").size())), 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(Globals().GetStartDate(), CDate(0, 0, 1066));
  EXPECT_EQ(Globals().GetEndDate(), CDate(0, 0, 1453));
  EXPECT_EQ(GetWarList().Count(), 2u);
  EXPECT_TRUE(Globals().Flags().AtLeast("flanders_claim_pressed", 1));
  EXPECT_FALSE(Globals().IsFantasy());
}

TEST_F(GlobalData, DamagedCopiesOfTheSampleBlockReadWithoutHarm) {
  const std::string block = SampleGlobalData();
  ASSERT_FALSE(block.empty());
  CRandom random;
  // A fixed seed gives the same damaged copies on each run, so a failing number n can be run
  // again.
  random.Seed(130);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    NullPlatformMessageBox().ResetRecord();
    dir.Write("damaged.txt", Damaged(block, n, random));
    CParser parser("damaged.txt", "r");
    // The damage may fall on the block's opening, and the reader is meant to be called only after
    // an opening brace. Such copies are passed over.
    if (parser.ReadStatement() != STATEMENT_READ || parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    const int answer = Globals().Read(parser);
    // What a damaged block yields is not foretold: it is enough that the read comes to an end with
    // one of the reader's two answers.
    EXPECT_TRUE(answer == 0 || answer == -2);
    GetWarList().DestroyAll();
  }
}

}  // namespace

}  // namespace globals_test
}  // namespace
