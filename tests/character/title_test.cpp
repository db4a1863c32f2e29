/*
 * Exercises single titles through the shared fixture, where T(id) finds a title in the table and
 * Person(id) gives a character. The tests follow links that must agree from both ends: a title's
 * liege with that liege's vassal list, and a title's holder with the character's own list of
 * titles. SetHolder and SetLiegeTitle keep these in step during play, while titles read from text
 * have them completed by LinkTitlesAfterLoad. Answers kept between calls, such as a character's
 * liege or a title's current holder, are checked again after the changes that may alter them.
 */
#include "character/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/scenario_reader.h"
#include "character/claim.h"
#include "core/title_tier.h"
#include "title_world.h"

namespace {
namespace title_test {

using titles::Day;
using titles::Ids;

namespace {

class Titles : public TitleWorld {
protected:
  // The holder of each title, in the order given.
  void Give(CCharacter* holder, std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) T(id)->SetHolder(holder);
  }
  // The end dates in the order the records stand. A record that is still open contributes a
  // default CDate, so the result shows order and openness at once.
  std::vector<CDate> Ends(const CTitle* title) {
    std::vector<CDate> ends;
    for (auto it = title->GetHolders().Begin(); !it.IsEnd(); it.PostIncrement()) ends.push_back(it.GetElement()->end);
    return ends;
  }
};

}  // namespace

// The ids sit on both sides of each tier boundary: 999 is the last county and 1000 the first
// duchy, 1262 the last duchy and 1263 the first kingdom. An id alone decides the tier of a newly
// made title.
TEST_F(Titles, TableGivesEveryIdItsTierAndNoLinks) {
  const struct {
    uint32_t id;
    const CTitleTier* tier;
    int32_t weight;
  } cases[] = {
      {0, GetCountyTier(), 1},    {999, GetCountyTier(), 1},     {1000, GetDuchyTier(), 10},
      {1262, GetDuchyTier(), 10}, {1263, GetKingdomTier(), 100}, {1422, GetKingdomTier(), 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const CTitle* title = T(c.id);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetId(), c.id);
    EXPECT_EQ(title->GetHandle(), CObjectId(ObjectKind::Title, c.id));
    EXPECT_EQ(title->GetTier(), c.tier);
    EXPECT_EQ(title->GetTierWeight(), c.weight);
    EXPECT_EQ(title->GetLiegeTitleId(), 0u);
    EXPECT_FALSE(title->HasHolders());
    EXPECT_EQ(title->GetCurrentHolder(), nullptr);
    // Title 0 stands for "no liege", so a title without a holder answers with T(0) and not with
    // null.
    EXPECT_EQ(title->GetHolderLiegeTitle(), T(0));
    // Resolved through the table alone.
    EXPECT_EQ(ResolveObjectId(title->GetHandle()), nullptr);
  }
  EXPECT_EQ(CTitle::Get(TitleIds::Count), nullptr);
  EXPECT_EQ(CTitle::Get(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(CTitle::FromObjectId(CObjectId(ObjectKind::Title, TitleIds::Count)), nullptr);
  // Only the number of the object id is used for the lookup: an id of kind Country with number 17
  // still finds title 17.
  EXPECT_EQ(CTitle::FromObjectId(CObjectId(ObjectKind::Country, 17)), T(17));
  EXPECT_TRUE(T(1263)->IsHigherTierThan(T(1000)));
  // Equal tiers do not count as higher, so the comparison is strict.
  EXPECT_FALSE(T(1000)->IsHigherTierThan(T(1001)));

  for (uint32_t id : {1323u, 1349u, 1365u, 1400u}) EXPECT_TRUE(T(id)->IsPapacyOrKnightOrder()) << id;
  for (uint32_t id : {0u, 1324u, 1401u, 1422u}) EXPECT_FALSE(T(id)->IsPapacyOrKnightOrder()) << id;

  // Between freeing and creating the table a lookup must answer null, even for an id that is
  // otherwise valid.
  FreeTitleTable();
  EXPECT_EQ(CTitle::Get(5), nullptr);
  CreateTitleTable();
  EXPECT_EQ(CTitle::Get(5)->GetId(), 5u);
}

// A title stands in the vassal list of one liege at a time. Each new liege takes it off the old
// list before the checks look, and null takes it off without adding it anywhere, leaving the liege
// id at 0.
TEST_F(Titles, LiegeTitleMovesTheHandleFromListToList) {
  CCharacter* count = Person(1);
  Give(count, {5});
  T(5)->SetLiegeTitle(T(1000));
  EXPECT_EQ(T(5)->GetLiegeTitleId(), 1000u);
  EXPECT_EQ(Ids(T(1000)->GetVassalTitles()), std::vector<uint32_t>{5});
  T(5)->SetLiegeTitle(T(1001));
  EXPECT_TRUE(T(1000)->GetVassalTitles().IsEmpty());
  EXPECT_EQ(Ids(T(1001)->GetVassalTitles()), std::vector<uint32_t>{5});
  T(5)->SetLiegeTitle(nullptr);
  EXPECT_EQ(T(5)->GetLiegeTitleId(), 0u);
  EXPECT_TRUE(T(1001)->GetVassalTitles().IsEmpty());
}

// A character's liege is kept from one question to the next: a liege title set anew changes it only
// when it is the one his liege is read through (the liege title of his main title's holder's main
// title), however many others are set after it, and a new holder anywhere changes it too.
TEST_F(Titles, TheKeptLiegeFollowsTheTitleItIsReadThrough) {
  CCharacter* king = Person(1);
  CCharacter* emperor = Person(2);
  CCharacter* duke = Person(3);
  CCharacter* steward = Person(4);  // lists a county the duke holds as his main title
  struct Case {
    const char* name;
    std::function<void()> change;
    CCharacter* liege;  // of the duke and of the steward after the change
  };
  const Case cases[] = {
      {"an unread title's liege", [] { T(6)->SetLiegeTitle(T(1264)); }, king},
      {"the liege of the steward's own main title", [] { T(5)->SetLiegeTitle(T(1264)); }, king},
      {"the liege of the duke's main title", [] { T(1000)->SetLiegeTitle(T(1264)); }, emperor},
      {"that, then many others",
       [] {
         // Sets 190 further lieges after the one that matters, so the change to title 1000 must
         // still be noticed when it is far from the latest.
         T(1000)->SetLiegeTitle(T(1264));
         for (uint32_t id = 10; id < 200; ++id) T(id)->SetLiegeTitle(T(1001));
       },
       emperor},
      {"the duke's main title freed", [] { T(1000)->SetLiegeTitle(nullptr); }, nullptr},
      {"the liege title given to another", [&] { T(1263)->SetHolder(emperor); }, emperor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshTable();
    Give(king, {1263});
    Give(emperor, {1264});
    Give(duke, {1000, 5});
    T(1000)->SetLiegeTitle(T(1263));
    // The steward lists 5 without holding it. His liege is therefore read in steps: main title 5,
    // its holder the duke, the duke's main title 1000, its liege title 1263, and that title's
    // holder the king. This is why a new liege for 5 itself changes nothing.
    steward->AddTitle(T(5));
    // These two checks also make both characters work out their liege before the change. Without
    // them the calls after it would be first questions, and a stale kept answer could not show.
    ASSERT_EQ(duke->GetLiege(), king);
    ASSERT_EQ(steward->GetLiege(), king);
    c.change();
    EXPECT_EQ(duke->GetLiege(), c.liege);
    EXPECT_EQ(steward->GetLiege(), c.liege);
  }
}

// Leaving a title vacant ends what hung on it: both vassals lose their liege, the open record gets
// today's date as its end, and the claims vanish from the title, from the claimants and from the
// lookup by id. The closed record still names the duke.
TEST_F(Titles, VacancyFreesVassalTitlesClosesTheRecordAndDeletesClaims) {
  CCharacter* duke = Person(1);
  CCharacter* claimant = Person(3);
  Give(duke, {1000});
  Give(Person(2), {5});
  Give(Person(5), {6});
  T(5)->SetLiegeTitle(T(1000));
  T(6)->SetLiegeTitle(T(1000));
  // The last number is the claim's own id, by which the lookups at the end ask for it.
  Claim(1000, claimant, 1);
  Claim(1000, Person(4), 2);
  ASSERT_EQ(T(1000)->GetClaims().Count(), 2u);
  ASSERT_EQ(claimant->GetClaims().Count(), 1u);

  today = Day(1070, 4, 9);
  T(1000)->SetHolder(nullptr);

  EXPECT_EQ(T(5)->GetLiegeTitleId(), 0u);
  EXPECT_EQ(T(6)->GetLiegeTitleId(), 0u);
  EXPECT_TRUE(T(1000)->GetVassalTitles().IsEmpty());
  EXPECT_EQ(T(1000)->GetCurrentHolder(), nullptr);
  EXPECT_EQ(Ends(T(1000)), std::vector<CDate>{today});
  EXPECT_EQ(T(1000)->GetHolders().GetTailNode()->element->character, duke);
  EXPECT_TRUE(T(1000)->GetClaims().IsEmpty());
  EXPECT_TRUE(claimant->GetClaims().IsEmpty());
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(ObjectKind::RunTimeBase, 1)), nullptr);
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(ObjectKind::RunTimeBase, 2)), nullptr);
}

// A holder does not have his own county as a vassal, so the county drops its liege when it comes
// to the man who holds that liege title.
TEST_F(Titles, CountyGivenToTheHolderOfItsLiegeTitleLeavesItsList) {
  CCharacter* king = Person(1);
  Give(king, {1263});
  Give(Person(2), {5});
  T(5)->SetLiegeTitle(T(1263));

  T(5)->SetHolder(king);
  EXPECT_EQ(T(5)->GetLiegeTitleId(), 0u);
  EXPECT_TRUE(T(1263)->GetVassalTitles().IsEmpty());
  EXPECT_EQ(T(5)->GetCurrentHolder(), king);

  // A vacancy of the kingdom no longer reaches the county, wherever it stands now.
  T(5)->SetLiegeTitle(T(1001));
  // Vacating 1263 frees the titles on its vassal list. Had 5 been left on that list, it would lose
  // its new liege 1001 here.
  T(1263)->SetHolder(nullptr);
  EXPECT_EQ(T(5)->GetLiegeTitleId(), 1001u);
}

// Unlike a county, the duchy stays below the kingdom its new holder already has. Its own vassals
// move up one step instead: 5 goes from 1000 to 1263 and is added behind 1000 in the kingdom's
// list.
TEST_F(Titles, DuchyGivenToTheHolderOfItsLiegeTitlePassesItsVassalsUp) {
  CCharacter* king = Person(1);
  Give(king, {1263});
  Give(Person(2), {1000});
  Give(Person(3), {5});
  T(1000)->SetLiegeTitle(T(1263));
  T(5)->SetLiegeTitle(T(1000));

  T(1000)->SetHolder(king);
  EXPECT_EQ(T(5)->GetLiegeTitleId(), 1263u);
  EXPECT_EQ(T(1000)->GetLiegeTitleId(), 1263u);
  EXPECT_TRUE(T(1000)->GetVassalTitles().IsEmpty());
  EXPECT_EQ(Ids(T(1263)->GetVassalTitles()), (std::vector<uint32_t>{1000, 5}));
  EXPECT_EQ(Ids(king->GetTitles()), (std::vector<uint32_t>{1263, 1000}));
}

// The duke's main title 1000 is below the kingdom 1263. A county or a second duchy he gains goes
// there too, but the kingdom 1264 is of the same tier as 1263 and so gets no liege.
TEST_F(Titles, NewTitleGoesBelowTheLiegeOfHisMainTitleOnlyWhenThatRanksHigher) {
  const struct {
    uint32_t gained;
    uint32_t liege;
  } cases[] = {{5, 1263}, {1001, 1263}, {1264, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gained);
    CCharacter* duke = Person(int(c.gained));
    Give(duke, {1000});
    T(1000)->SetLiegeTitle(T(1263));
    T(c.gained)->SetHolder(duke);
    EXPECT_EQ(T(c.gained)->GetLiegeTitleId(), c.liege);
    // All cases share one table, so both titles are vacated before the next person is given 1000.
    T(c.gained)->SetHolder(nullptr);
    T(1000)->SetHolder(nullptr);
  }
}

TEST_F(Titles, HolderChangeClosesTheLastRecordAndOpensOne) {
  CCharacter* first = Person(1);
  CCharacter* second = Person(2);
  Give(first, {5});
  const CDate start = today;
  today = Day(1080);
  Give(second, {5});
  ASSERT_EQ(T(5)->GetHolders().Count(), 2u);
  // The first record ends on the day the second person takes over; the second is open and so shows
  // the default date.
  EXPECT_EQ(Ends(T(5)), (std::vector<CDate>{Day(1080), CDate()}));
  EXPECT_EQ(T(5)->GetHolders().GetHeadNode()->element->start, start);
  EXPECT_EQ(T(5)->GetCurrentHolder(), second);
  EXPECT_TRUE(first->GetTitles().IsEmpty());
  EXPECT_EQ(Ids(second->GetTitles()), std::vector<uint32_t>{5});
}

// The steps build on one another, so each starts from the records the earlier ones left. After
// each step the title's answer is compared both with the expected person and with what the records
// themselves say.
TEST_F(Titles, TheCurrentHolderFollowsEveryChangeOfTheRecords) {
  CCharacter* first = Person(1);
  CCharacter* second = Person(2);
  // The holder as the records give it: the last one's character while it is open.
  auto fromRecords = [](const CTitle* title) -> CCharacter* {
    const auto* last = title->GetHolders().GetTailNode();
    return last && last->element->IsOpen() ? last->element->character : nullptr;
  };
  // The texts end with one brace more than they open, which closes the title block that
  // InsideBlock has already entered.
  auto read = [&](const char* text) { EXPECT_EQ(T(5)->Read(*InsideBlock(text)), 0); };
  const struct {
    const char* name;
    std::function<void()> change;
    CCharacter* holder;
  } steps[] = {
      {"given", [&] { Give(first, {5}); }, first},
      {"given to another", [&] { Give(second, {5}); }, second},
      {"left vacant", [&] { T(5)->SetHolder(nullptr); }, nullptr},
      {"given again", [&] { Give(first, {5}); }, first},
      {"an earlier record read",
       [&] { read("holder = { character = { type = 10 id = 2 } startdate = { year = 1000 } } }"); }, first},
      {"a later open record read",
       [&] { read("holder = { character = { type = 10 id = 2 } startdate = { year = 1300 } } }"); }, second},
      {"a later closed record read",
       [&] {
         read("holder = { character = { type = 10 id = 1 } startdate = { year = 1301 } enddate = { year = 1302 } } }");
       },
       nullptr},
  };
  // The record from 1000 goes in front and changes nothing, while the one from 1300 comes last and
  // makes its character the holder. The closed record from 1301 then leaves the title without a
  // holder, although the record before it is still open: only the last one counts.
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(T(5)->GetCurrentHolder(), step.holder) << step.name;
    EXPECT_EQ(T(5)->GetCurrentHolder(), fromRecords(T(5))) << step.name;
  }
}

// The list follows a title's present tier and not its id. Once 1000 is read as a county it appears
// ahead of 17, the order in which the lord was given them, and it goes again when read back as a
// duchy.
TEST_F(Titles, TheCountyListFollowsTheHeldTitlesAndTheirTiers) {
  CCharacter* lord = Person(1);
  auto counties = [&] {
    std::vector<uint32_t> ids;
    for (auto it = lord->GetCounties().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
    return ids;
  };
  auto readTier = [&](const char* text) { EXPECT_EQ(T(1000)->Read(*InsideBlock(text)), 0); };
  const struct {
    const char* name;
    std::function<void()> change;
    std::vector<uint32_t> counties;
  } steps[] = {
      {"a county given", [&] { Give(lord, {5}); }, {5}},
      {"a duchy given", [&] { Give(lord, {1000}); }, {5}},
      {"a second county given", [&] { Give(lord, {17}); }, {5, 17}},
      {"a county lost", [&] { T(5)->SetHolder(nullptr); }, {17}},
      {"the duchy read as a county", [&] { readTier("tier = county }"); }, {1000, 17}},
      {"and back as a duchy", [&] { readTier("tier = duchy }"); }, {17}},
  };
  for (const auto& step : steps) {
    step.change();
    lord->RebuildCountyList();
    EXPECT_EQ(counties(), step.counties) << step.name;
    // A second call with nothing changed must give the same list and not add the counties again.
    lord->RebuildCountyList();
    EXPECT_EQ(counties(), step.counties) << step.name << ", asked again";
  }
}

// The end years only number the records as read, 1 to 4. Starts of 1066, 1050, 1066 and 1040 give
// the order 4, 2, 1, 3, where the two from 1066 stay as they came. Ends that lie before their
// starts are accepted without a message.
TEST_F(Titles, RecordsStandInStartOrderAndEqualStartsKeepTheirOrder) {
  auto parser = InsideBlock(
      "holder = { startdate = { year = 1066 } enddate = { year = 1 } }"
      "holder = { startdate = { year = 1050 } enddate = { year = 2 } }"
      "holder = { startdate = { year = 1066 } enddate = { year = 3 } }"
      "holder = { startdate = { year = 1040 } enddate = { year = 4 } } }");
  EXPECT_EQ(T(5)->Read(*parser), 0);
  EXPECT_EQ(Ends(T(5)), (std::vector<CDate>{Day(4), Day(2), Day(1), Day(3)}));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Titles, WrittenBlockKeepsTheLastRecordAndReadsBackEqual) {
  CCharacter* old = Person(1);
  CCharacter* count = Person(2);
  CCharacter* claimant = Person(3);
  today = Day(1060, 2, 3);
  Give(old, {17});
  today = Day(1064);
  Give(count, {17});
  T(17)->SetLiegeTitle(T(1000));
  // Months count from zero and an omitted day is 0, so Day(1062, 4) is written as may, day 0.
  Claim(17, claimant, 11, Day(1062, 4));
  Claim(17, old, 12, Day(1063, 5, 6));
  Give(Person(4), {1001});
  today = Day(1065);
  T(1001)->SetHolder(nullptr);  // closed: still written, with its end

  const std::string written[] = {Printed(T(17)->Write()), Printed(T(1001)->Write())};
  // Only the holder from 1064 appears; the first one, from 1060, is dropped on writing. Claims are
  // all written, in the order they were made, and an open record has no enddate.
  EXPECT_EQ(written[0],
            "{ \r\n    tag = C017 \r\n    tier = county \r\n    liege = T1000 \r\n"
            "    holder = { character = { type = 10 id = 2 } startdate = { year = 1064 month = january day = 0 } } \r\n"
            "    claim = { id = { type = 4712 id = 11 } character = { type = 10 id = 3 } date = { year = 1062 month = "
            "may day = 0 } } \r\n"
            "    claim = { id = { type = 4712 id = 12 } character = { type = 10 id = 1 } date = { year = 1063 month = "
            "june day = 6 } } \r\n    } ");
  EXPECT_EQ(written[1],
            "{ \r\n    tag = T1001 \r\n    tier = duchy \r\n    liege = ---- \r\n"
            "    holder = { character = { type = 10 id = 4 } startdate = { year = 1064 month = january day = 0 } "
            "enddate = { year = 1065 month = january day = 0 } } \r\n    } ");

  // Read back through the game's title statement into a fresh table.
  FreshTable();
  for (const std::string& text : written) {
    auto parser = ParserOver(dir, text + "\n");
    // ReadTitleBlock expects the lexer to stand on a token already, so the first one is fetched
    // here.
    parser->Lexer().NextToken();
    EXPECT_EQ(ReadTitleBlock(*parser), 0);
  }
  // Has to come after both blocks are read: the characters' lists of titles and claims checked
  // below depend on this step.
  LinkTitlesAfterLoad();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(Printed(T(17)->Write()), written[0]);
  EXPECT_EQ(Printed(T(1001)->Write()), written[1]);
  // Two people have held title 17, but only the last record went into the text.
  EXPECT_EQ(T(17)->GetHolders().Count(), 1u);
  EXPECT_EQ(T(17)->GetCurrentHolder(), count);
  EXPECT_EQ(T(1001)->GetCurrentHolder(), nullptr);
  EXPECT_EQ(Ids(count->GetTitles()), std::vector<uint32_t>{17});
  EXPECT_EQ(Ids(claimant->GetClaims()), std::vector<uint32_t>{11});
  EXPECT_EQ(Ids(old->GetClaims()), std::vector<uint32_t>{12});
}

// Bad input must not cost the rest of the block. An unknown key is reported once and its value
// skipped, even a nested one, and the liege after it is still read. An unknown tier or liege word
// leaves the default in silence, while a title named as its own liege is reported and ignored.
TEST_F(Titles, BlockReaderReportsWhatItDoesNotKnowAndReadsOn) {
  const struct {
    const char* block;  // of title 5, after its tag
    const CTitleTier* tier;
    uint32_t liege;
    int holders;
    int claims;
    const char* report;  // null: none
  } cases[] = {
      {"tier = duchy }", GetDuchyTier(), 0, 0, 0, nullptr},
      {"tier = yes }", GetCountyTier(), 0, 0, 0, nullptr},
      {"liege = T1263 }", GetCountyTier(), 1263, 0, 0, nullptr},
      {"liege = ---- }", GetCountyTier(), 0, 0, 0, nullptr},
      {"liege = XYZW }", GetCountyTier(), 0, 0, 0, nullptr},
      {"liege = C005 }", GetCountyTier(), 0, 0, 0, "own liege"},
      {"colour = { 1 2 } liege = T1000 }", GetCountyTier(), 1000, 0, 0, "unknown lhs in scenario file (title)"},
      {"holder = { mood = { x = 1 } startdate = { year = 1070 } } liege = T1000 }", GetCountyTier(), 1000, 1, 0,
       "unknown lhs in scenario file (titleholder)"},
      {"claim = { size = 3 date = { year = 1060 } } liege = T1000 }", GetCountyTier(), 1000, 0, 1,
       "unknown lhs in scenario file (claim)"},
      {"holder = { startdate = { year = 1070 }", GetCountyTier(), 0, 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    FreshTable();
    // Clears the count of messages, so that the check for one or none concerns this case alone.
    NullPlatformMessageBox().ResetRecord();
    auto parser = InsideBlock(c.block);
    T(5)->Read(*parser);
    EXPECT_EQ(T(5)->GetTier(), c.tier);
    EXPECT_EQ(T(5)->GetLiegeTitleId(), c.liege);
    EXPECT_EQ(int(T(5)->GetHolders().Count()), c.holders);
    EXPECT_EQ(int(T(5)->GetClaims().Count()), c.claims);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    }
  }
  // Title 5 still holds the last case, whose text breaks off before the holder block is closed.
  // The record is kept all the same, with the start date read so far.
  EXPECT_EQ(T(5)->GetHolders().GetHeadNode()->element->start, Day(1070));
}

// The sample has a held duchy, a held county and a county whose only record is closed. Claims 2
// and 3 name character 99, who was never made, so linking deletes them; claims 1 and 4 name an
// existing character and stay.
TEST_F(Titles, LinksAfterLoadGiveTitlesAttachClaimsAndFillVassalLists) {
  CCharacter* duke = Person(1);
  CCharacter* claimant = Person(2);
  auto parser = ParserOver(dir,
                           "title = { tag = T1000 liege = T1263 holder = { character = { type = 10 id = 1 } } }\n"
                           "title = { tag = C005 liege = T1000 holder = { character = { type = 10 id = 1 } }\n"
                           "  claim = { id = { type = 4712 id = 1 } character = { type = 10 id = 2 } }\n"
                           "  claim = { id = { type = 4712 id = 2 } character = { type = 10 id = 99 } } }\n"
                           "title = { tag = C006 holder = { character = { type = 10 id = 1 } enddate = { year = 1065 "
                           "} }\n"
                           "  claim = { id = { type = 4712 id = 3 } character = { type = 10 id = 99 } }\n"
                           "  claim = { id = { type = 4712 id = 4 } character = { type = 10 id = 2 } } }\n");
  ReadScenario(*parser);
  LinkTitlesAfterLoad();

  EXPECT_EQ(Ids(duke->GetTitles()), (std::vector<uint32_t>{1000, 5}));
  EXPECT_EQ(Ids(claimant->GetClaims()), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(T(5)->GetClaims().Count(), 1u);
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(ObjectKind::RunTimeBase, 2)), nullptr);
  // A title without current holder treats its claims alike: the claimant's kept, the others deleted.
  EXPECT_EQ(T(6)->GetClaims().Count(), 1u);
  EXPECT_EQ(CClaim::FromObjectId(CObjectId(ObjectKind::RunTimeBase, 3)), nullptr);
  // Linking may run again on titles already linked. The vassal lists checked next have therefore
  // been filled twice and must still name each title once.
  LinkTitlesAfterLoad();
  EXPECT_EQ(Ids(claimant->GetClaims()), (std::vector<uint32_t>{1, 4})) << "a second run lists nothing twice";
  // Each title joins the list of the liege of its holder's main title; unheld ones join title 0's.
  EXPECT_EQ(Ids(T(1263)->GetVassalTitles()), (std::vector<uint32_t>{5, 1000}));
  const std::vector<uint32_t> unheld = Ids(T(0)->GetVassalTitles());
  // Only 1000 and 5 have a current holder, which leaves the table's count less two.
  EXPECT_EQ(unheld.size(), TitleIds::Count - 2);
  EXPECT_EQ(std::count(unheld.begin(), unheld.end(), 6u), 1);
}

}  // namespace title_test
}  // namespace
