/*
 * Checks the five character pages of the report: which characters each lists, their columns, cell
 * texts and sort order, and what a click on a row does. The tests change characters in a loaded
 * game and then fill a page, so that the rows reflect the change. A row names its character only
 * by object id, which the helpers compare or resolve back to the character. The usual pattern is
 * to make a character fit for a page, see it listed, then break one condition and see it gone.
 */
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/dynasty.h"
#include "core/registry.h"
#include "core/score_triple.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "report/eyr_character_pages.h"
#include "report_game.h"

namespace {
namespace eyr_character_pages_test {

namespace {

class EyrCharacterPages : public ReportGame {
protected:
  static std::vector<std::string> Labels(CEyrPage& page) { return page.GetHeaders().labels; }
  static std::vector<CObjectId> Targets(CEyrPage& page) {
    std::vector<CObjectId> targets;
    for (CEyrRow* row : page.GetRowList()) targets.push_back(row->target);
    return targets;
  }
  // Null means that the page does not list the character; callers that dereference the result
  // count on it being listed.
  static CEyrRow* RowOf(CEyrPage& page, const CCharacter& character) {
    for (CEyrRow* row : page.GetRowList())
      if (row->target == character.GetId()) return row;
    return nullptr;
  }
  // Fills a new page on each call, so a change made to the character just before is taken into
  // account.
  template <typename Page>
  bool Lists(const CCharacter& character) {
    auto page = Filled<Page>();
    return RowOf(*page, character) != nullptr;
  }
  // Looks the keys up in the same text database as the game, so the expected headers do not depend
  // on the language of the texts.
  static std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> texts;
    for (const char* key : keys) texts.push_back(TextDatabase().GetText(key));
    return texts;
  }
  // Copies the pointers in list order, so the tests can index the court and go on using the copy
  // after a courtier has left it.
  std::vector<CCharacter*> Court() {
    std::vector<CCharacter*> court;
    for (auto* node = mi->GetCourt().GetHeadNode(); node; node = node->next) court.push_back(node->element);
    return court;
  }
  // Null when the id resolves to nothing or to another kind of object, so two characters without a
  // dynasty compare as equal.
  static const CDynasty* DynastyOf(const CCharacter& character) {
    return dynamic_cast<const CDynasty*>(ResolveObjectId(character.GetDynastyId()));
  }
  static CDate Today() { return EventHooks().Today(); }
  // Only the death date is set, 30 days back, and no other part of dying is played out. That is
  // enough for the pages to leave the character out.
  static void Kill(CCharacter& character) {
    character.deathDate = Today();
    character.deathDate.AddDays(-30);
  }
};

TEST_F(EyrCharacterPages, ColumnSetsFollowTheirOrderAndEveryRowHasOneCellPerColumn) {
  const std::vector<std::string> court =
      Keys({"EYR_FIRST_NAME", "EYR_LAST_NAME", "EYR_CULTURE", "EYR_RELIGION", "EYR_MARTIAL", "EYR_DIPLOMACY",
            "EYR_STEWARDSHIP", "EYR_INTRIGUE", "EYR_AGE", "EYR_SEX", "EYR_GOLD", "EYR_PIETY", "EYR_PRESTIGE",
            "EYR_LOYALTY", "EYR_LCHANGE", "EYR_TRAITS"});
  // Differs from the court's columns in the second place only: the country stands where the last
  // name was.
  const std::vector<std::string> realm =
      Keys({"EYR_FIRST_NAME", "EYR_COUNTRY", "EYR_CULTURE", "EYR_RELIGION", "EYR_MARTIAL", "EYR_DIPLOMACY",
            "EYR_STEWARDSHIP", "EYR_INTRIGUE", "EYR_AGE", "EYR_SEX", "EYR_GOLD", "EYR_PIETY", "EYR_PRESTIGE",
            "EYR_LOYALTY", "EYR_LCHANGE", "EYR_TRAITS"});
  // Has both last name and country, but no sex, loyalty or loyalty change, which makes 14 columns
  // instead of 16.
  const std::vector<std::string> brides = Keys(
      {"EYR_FIRST_NAME", "EYR_LAST_NAME", "EYR_COUNTRY", "EYR_CULTURE", "EYR_RELIGION", "EYR_MARTIAL", "EYR_DIPLOMACY",
       "EYR_STEWARDSHIP", "EYR_INTRIGUE", "EYR_AGE", "EYR_GOLD", "EYR_PIETY", "EYR_PRESTIGE", "EYR_TRAITS"});
  struct Case {
    std::unique_ptr<CEyrPage> page;
    // A reference, so the label lists above must outlive the cases.
    const std::vector<std::string>& labels;
    int32_t number;
  };
  Case cases[] = {{Filled<CEyrCourtPage>(), court, 0},
                  {Filled<CEyrDynastyPage>(), realm, 1},
                  {Filled<CEyrRulersPage>(), realm, 2},
                  {Filled<CEyrVassalsPage>(), realm, 3},
                  {Filled<CEyrBridesPage>(), brides, 4}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Labels(*c.page), c.labels);
    EXPECT_EQ(c.page->pageNumber, c.number);
    // Without rows the cell count below would pass with nothing checked.
    EXPECT_FALSE(c.page->GetRowList().empty());
    for (CEyrRow* row : c.page->GetRowList()) EXPECT_EQ(row->cells.Count(), c.labels.size());
  }
}

TEST_F(EyrCharacterPages, CourtShowsValuesCutTowardZeroAndSortsByFirstNameKeepingListOrder) {
  std::vector<CCharacter*> court = Court();
  ASSERT_GE(court.size(), 3u);
  CCharacter& rich = *court[0];
  CCharacter& poor = *court[1];
  // The triple's order is not the column order: its second number shows up in the prestige column
  // (12) and its third in the piety column (11).
  rich.score = CScoreTriple(12.7f, 5.9f, 99.9f);
  rich.loyalty = 0.5f;
  // Negative values tell a cut toward zero from rounding down: -3.9 must show as -3, where
  // rounding down would give -4.
  poor.score = CScoreTriple(-3.9f, -1.5f, 0.0f);
  // Equal names keep the court's order, whatever their case.
  char lower[] = "aaron", upper[] = "Aaron";
  // The names are bare pointers, swapped for local arrays. The old ones are kept here to be put
  // back at the end, as the characters live longer than the arrays.
  char* const names[] = {rich.name, court[2]->name};
  court[2]->name = lower;
  rich.name = upper;
  auto page = Filled<CEyrCourtPage>();

  CEyrRow& richRow = *RowOf(*page, rich);
  EXPECT_EQ(Shown(richRow, 10), "12.00 $");
  EXPECT_EQ(Shown(richRow, 11), "99");
  EXPECT_EQ(Shown(richRow, 12), "5");
  EXPECT_EQ(Shown(richRow, 13), "50.0\\%");
  // The monthly change is a fraction, and the cell holds it in percent, hence times 100.
  EXPECT_FLOAT_EQ(richRow.cells.At(14)->GetValue(), rich.GetMonthlyLoyaltyChange() * 100.0f);
  CEyrRow& poorRow = *RowOf(*page, poor);
  EXPECT_EQ(Shown(poorRow, 10), "-3.00 $");
  EXPECT_EQ(Shown(poorRow, 12), "-1");

  const std::vector<CEyrRow*> rows = page->GetRowList();
  ASSERT_EQ(rows.size(), court.size());
  // Comparing each row with its neighbour is enough to show that the whole list is in order.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LE(strcasecmp(Shown(*rows[i - 1], 0).c_str(), Shown(*rows[i], 0).c_str()), 0);
  // "Aaron" belongs to the courtier at 0 and "aaron" to the one at 2. They tie without regard to
  // case, so their court order decides.
  EXPECT_EQ(rows[0]->target, rich.GetId());
  EXPECT_EQ(rows[1]->target, court[2]->GetId());
  rich.name = names[0];
  court[2]->name = names[1];
}

TEST_F(EyrCharacterPages, DynastyListsLivingKinInRuledCountriesOnly) {
  CCharacter* ruler = mi->GetRuler();
  ASSERT_TRUE(ruler);
  ASSERT_TRUE(Lists<CEyrDynastyPage>(*ruler));
  // A foreign ruler taken into our dynasty is kin in a country ruled by another.
  CCharacter* foreign = nullptr;
  auto rulers = Filled<CEyrRulersPage>();
  for (CEyrRow* row : rulers->GetRowList()) {
    auto* other = dynamic_cast<CCharacter*>(ResolveObjectId(row->target));
    // The foreigner must not share our dynasty yet, or the change below would prove nothing.
    if (other && other->GetCountry() != mi && DynastyOf(*other) != DynastyOf(*ruler)) foreign = other;
  }
  ASSERT_TRUE(foreign);
  foreign->dynasty = ruler->GetDynastyId();
  EXPECT_TRUE(Lists<CEyrDynastyPage>(*foreign));

  CCharacter* courtier = Court().back();
  courtier->dynasty = ruler->GetDynastyId();
  EXPECT_TRUE(Lists<CEyrDynastyPage>(*courtier));
  // Still alive and still kin, but without a country, which alone takes the courtier off the page.
  courtier->SetCountry(nullptr);
  EXPECT_FALSE(Lists<CEyrDynastyPage>(*courtier));
  Kill(*foreign);
  EXPECT_FALSE(Lists<CEyrDynastyPage>(*foreign));
}

TEST_F(EyrCharacterPages, DynastyIsEmptyForARulerWithoutADynasty) {
  // A missing dynasty must not match everyone else who has none; even the ruler is not listed.
  mi->GetRuler()->dynasty = NullObjectId;
  EXPECT_TRUE(Filled<CEyrDynastyPage>()->GetRowList().empty());
}

TEST_F(EyrCharacterPages, RulersListTheLivingLandedOfOurRealm) {
  auto page = Filled<CEyrRulersPage>();
  std::vector<CEyrRow*> rows = page->GetRowList();
  ASSERT_FALSE(rows.empty());
  CCharacter* vassal = nullptr;
  for (CEyrRow* row : rows) {
    auto* character = dynamic_cast<CCharacter*>(ResolveObjectId(row->target));
    ASSERT_TRUE(character);
    // The realm is counted from our top liege, so if we are a vassal ourselves, the liege's other
    // landed characters belong on the page too.
    EXPECT_EQ(character->GetRealmCountry(), mi->GetTopLiege());
    EXPECT_FALSE(character->GetTitles().IsEmpty());
    // Keeps some listed character other than our own ruler, to be killed at the end.
    if (character != mi->GetRuler()) vassal = character;
  }
  for (CCharacter* courtier : Court()) {
    if (courtier->GetTitles().IsEmpty()) {
      EXPECT_FALSE(RowOf(*page, *courtier));
    }
  }
  ASSERT_TRUE(vassal);
  Kill(*vassal);
  EXPECT_FALSE(Lists<CEyrRulersPage>(*vassal));
}

TEST_F(EyrCharacterPages, VassalsLeaveOutHandlesThatResolveToNothing) {
  CCharacter* ruler = mi->GetRuler();
  const size_t resolving = Filled<CEyrVassalsPage>()->GetRowList().size();
  ASSERT_GT(resolving, 0u);
  // An id that belongs to no object. It must add no row, and it is removed again below so that the
  // ruler's list ends as it was.
  ruler->vassals.AddTail(CObjectId(10, 987654));
  EXPECT_EQ(Filled<CEyrVassalsPage>()->GetRowList().size(), resolving);
  ruler->vassals.Remove(CObjectId(10, 987654));
}

TEST_F(EyrCharacterPages, BridesAreAdultUnmarriedChristianWomenOfRuledCountries) {
  CCharacter* woman = nullptr;
  // The spouse is tested by resolving the id, so an id that leads to no object counts as
  // unmarried.
  for (CCharacter* courtier : Court())
    if (courtier != mi->GetRuler() && !ResolveObjectId(courtier->GetSpouseId())) woman = courtier;
  ASSERT_TRUE(woman);
  // Sets sex and religion to values that pass, so that in the cases below only age and religion
  // decide.
  woman->female = 1;
  woman->religion = 0;
  auto bornAgo = [&](int32_t days) {
    woman->birthDate = Today();
    woman->birthDate.AddDays(-days);
  };
  struct Case {
    // Ages are in days with years of 360: 16 * 360 = 5760 days is just old enough, and 5730 is
    // not. Religions 0 and 1 are listed; 2, 3 and 4 are not.
    int32_t ageDays;
    uint32_t religion;
    bool listed;
  } cases[] = {{16 * 360 - 30, 0, false}, {16 * 360, 0, true},  {30 * 360, 1, true},
               {30 * 360, 2, false},      {30 * 360, 3, false}, {30 * 360, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ageDays) + " days, religion " + std::to_string(c.religion));
    bornAgo(c.ageDays);
    woman->religion = c.religion;
    EXPECT_EQ(Lists<CEyrBridesPage>(*woman), c.listed);
  }
  // Back to a bride who would be listed, aged 7200 days, so that the change of sex alone explains
  // her absence; the same is done before her death.
  bornAgo(20 * 360);
  woman->religion = 0;
  woman->female = 0;
  EXPECT_FALSE(Lists<CEyrBridesPage>(*woman));
  woman->female = 1;
  Kill(*woman);
  EXPECT_FALSE(Lists<CEyrBridesPage>(*woman));
  // A wife is never listed.
  auto page = Filled<CEyrBridesPage>();
  for (CEyrRow* row : page->GetRowList()) {
    auto* bride = dynamic_cast<CCharacter*>(ResolveObjectId(row->target));
    ASSERT_TRUE(bride);
    EXPECT_FALSE(ResolveObjectId(bride->GetSpouseId()));
  }
}

TEST_F(EyrCharacterPages, TheWindowMakesThemAndADoubleClickOpensTheSheet) {
  std::vector<std::string> noted;
  // Replaces the step that closes the report with one that only notes the call.
  EyrRowSteps().closeReport = [&noted] { noted.push_back("close"); };
  StartGame();
  // The place of a page in the window is the page number checked above: court 0, brides 4.
  ASSERT_TRUE(dynamic_cast<CEyrCourtPage*>(window->GetPage(0)));
  ASSERT_TRUE(dynamic_cast<CEyrBridesPage*>(window->GetPage(4)));
  auto page = Filled<CEyrCourtPage>();
  CEyrRow* row = page->GetRowList().front();
  page->OnRowClicked(*row);
  EXPECT_EQ(noted, std::vector<std::string>{"close"});
  // With a target that resolves to nothing the click must have no effect, so the count of notes
  // stays at 1.
  row->target = CObjectId(10, 987654);
  page->OnRowClicked(*row);
  EXPECT_EQ(noted.size(), 1u);
}

}  // namespace

}  // namespace eyr_character_pages_test
}  // namespace
