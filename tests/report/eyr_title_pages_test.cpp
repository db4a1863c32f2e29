/*
 * Compares the title, claim, relation and inheritance pages of the report with the characters and
 * countries of a running sample game. The tests fill a page, pick its rows by the object each row
 * opens, and hold the cells against values worked out from the game itself. A test that changes
 * the game, by a claim, a war or a relation, does so first and fills a new page afterwards. Rows
 * are handled by pointer, so they must not be used once their page is replaced.
 */
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "military/war.h"
#include "military/war_list.h"
#include "report/eyr_title_pages.h"
#include "report_game.h"

namespace {
namespace eyr_title_pages_test {

namespace {

class EyrTitlePages : public ReportGame {
protected:
  // Keeps the order of the page's own list, which lets a test take front() or back() as the
  // earliest or latest row of a target. No match gives an empty list, so callers check the size
  // before taking an element.
  static std::vector<CEyrRow*> RowsFor(CEyrPage& page, const CObjectId& target) {
    std::vector<CEyrRow*> rows;
    for (CEyrRow* row : page.GetRowList())
      if (row->target == target) rows.push_back(row);
    return rows;
  }
  CCharacter* Ruler() const { return mi->GetRuler(); }
};

TEST_F(EyrTitlePages, OurTitlesListEveryTitleOfTheRulerEachOpeningHisSheet) {
  auto page = Filled<CEyrTitlesPage>();
  EXPECT_EQ(page->pageNumber, 10);
  EXPECT_EQ(page->GetColumnCount(), 3u);
  ASSERT_EQ(page->GetRowList().size(), Ruler()->GetTitles().Count());
  // Together with the size check above, this proves that no row opens anything but the ruler's
  // sheet.
  EXPECT_EQ(RowsFor(*page, Ruler()->GetId()).size(), Ruler()->GetTitles().Count());
  std::vector<std::string> tiers;
  for (CEyrRow* row : page->GetRowList()) tiers.push_back(Shown(*row, 1));
  EXPECT_NE(std::find(tiers.begin(), tiers.end(), TextDatabase().GetText("TIER_COUNTY")), tiers.end());

  std::vector<std::string> noted;
  // The recorder takes the place of the real step, so a click shows as exactly one entry and
  // leaves the window alone.
  EyrRowSteps().closeReport = [&noted] { noted.push_back("close"); };
  page->OnRowClicked(*page->GetRowList().front());
  EXPECT_EQ(noted.size(), 1u);
}

TEST_F(EyrTitlePages, ClaimsShowWholeYearsAndCourtiersFollowTheRuler) {
  CDate date = EventHooks().Today();
  // Goes back 3 * 360 + 11 * 30 = 1410 days, just short of four years. Whole years must therefore
  // read 3, where rounding would give 4.
  date.AddDays(-(3 * 360 + 11 * 30));
  // A character holds one claim per title.
  std::vector<uint32_t> titles;
  for (auto* node = Ruler()->GetTitles().GetHeadNode(); node; node = node->next)
    titles.push_back(node->element->GetId());
  // The courtier's two claims need two different titles.
  ASSERT_GE(titles.size(), 2u);
  CCharacter* courtier = nullptr;
  // The ruler can stand in his own court list, so he is passed over. The loop runs on to the end
  // and keeps the last courtier found.
  for (auto* node = mi->GetCourt().GetHeadNode(); node; node = node->next)
    if (node->element != Ruler()) courtier = node->element;
  ASSERT_TRUE(courtier);
  // Counted before the claims are attached, so that the later "+ 3" holds whatever claims the
  // sample already has.
  const size_t before = Filled<CEyrClaimsPage>()->GetRowList().size();
  // Nobody claims a title he holds: the ruler claims a foreign one.
  uint32_t foreign = 0;
  // Takes the first title of the first other realm whose ruler holds one. 0 doubles as "none
  // found", which the ASSERT below rules out.
  for (uint32_t id = 1; id < CountryTagCount && !foreign; ++id)
    if (CCountry* other = Countries[id];
        other && other != mi && other->GetRuler() && !other->GetRuler()->GetTitles().IsEmpty())
      foreign = other->GetRuler()->GetTitles().GetHeadNode()->element->GetId();
  ASSERT_NE(foreign, 0u);
  CClaim ours(foreign, Ruler()->GetId(), date);
  CClaim first(titles[0], courtier->GetId(), date), second(titles[1], courtier->GetId(), date);
  // Detaches the claims even when an ASSERT leaves the test early. It is declared after the claims
  // and so destroyed before them, which keeps the game from pointing at dead stack objects.
  struct Attached {
    explicit Attached(std::initializer_list<CClaim*> list) : claims(list) {
      for (CClaim* claim : claims) {
        claim->RegisterNew();
        claim->Attach();
      }
    }
    ~Attached() {
      for (CClaim* claim : claims) claim->Detach();
    }
    std::vector<CClaim*> claims;
  } attached{&ours, &first, &second};
  auto page = Filled<CEyrClaimsPage>();
  ASSERT_EQ(page->GetRowList().size(), before + 3);
  std::vector<CEyrRow*> rulers = RowsFor(*page, Ruler()->GetId());
  std::vector<CEyrRow*> courtiers = RowsFor(*page, courtier->GetId());
  ASSERT_FALSE(rulers.empty());
  ASSERT_GE(courtiers.size(), 2u);
  for (CEyrRow* row : courtiers) {
    EXPECT_EQ(Shown(*row, 3), "3");
    EXPECT_EQ(Shown(*row, 2), courtier->FormatFullName());
  }
  // The courtier's rows were created after all of the ruler's: among equal titles they follow them.
  page->orderFlag = 1;
  page->SortRows(3);
  std::vector<CEyrRow*> byAge = page->GetRowList();
  // Sorting moves the pointers and not the rows, so rows picked before the sort can still be found
  // by address.
  auto at = [&byAge](const CEyrRow* row) { return std::find(byAge.begin(), byAge.end(), row) - byAge.begin(); };
  EXPECT_LT(at(rulers.back()), at(courtiers.front()));
}

TEST_F(EyrTitlePages, RelationsListOtherLandedRealmsWithTheRelationCutTowardZero) {
  auto page = Filled<CEyrRelationsPage>();
  std::vector<CEyrRow*> rows = page->GetRowList();
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(RowsFor(*page, Ruler()->GetId()).empty());
  for (CEyrRow* row : rows) {
    auto* ruler = dynamic_cast<CCharacter*>(ResolveObjectId(row->target));
    ASSERT_TRUE(ruler);
    ASSERT_TRUE(ruler->GetCountry());
    EXPECT_FALSE(ruler->GetCountry()->GetRulerDemesne().empty());
  }
  auto* other = dynamic_cast<CCharacter*>(ResolveObjectId(rows.front()->target));
  const uint32_t id = other->GetCountry()->GetCountryId();
  // -12.8 tells the ways of cutting apart: toward zero gives -12, while rounding or flooring would
  // give -13.
  mi->SetRelation(id, -12.8f);
  // The character and the country id were fetched beforehand because this assignment drops the old
  // page with its rows.
  page = Filled<CEyrRelationsPage>();
  CEyrRow& row = *RowsFor(*page, other->GetId()).front();
  EXPECT_EQ(Shown(row, 2), "-12");
  EXPECT_EQ(Shown(row, 1), other->FormatDisplayName());
}

TEST_F(EyrTitlePages, RelationsTellAWarBeforeAnAlliance) {
  FillWarSlots();
  // The four cases cover each pairing of war and alliance. FLAN has both and must show the war.
  const struct {
    uint32_t country;
    bool war, allied;
    const char* status;  // a key, or null for an empty cell
  } cases[] = {{FLAN, true, true, "EYR_ATWAR"},
               {NORM, false, true, "EYR_ALLIED"},
               {BOUR, true, false, "EYR_ATWAR"},
               {GERM, false, false, nullptr}};
  for (const auto& c : cases) {
    CCharacter* other = RulerOf(c.country);
    ASSERT_TRUE(other) << c.country;
    if (c.war) {
      auto war = std::make_unique<CWar>(Ruler()->GetId(), other->GetId());
      CObjectId id;
      // The war needs its id before it moves into the list, because the local pointer is empty
      // afterwards.
      NewDynamicId(id);
      war->Register(id);
      GetWarList().Add(std::move(war));
    }
    if (c.allied) Ruler()->AddRelation(*other, RelationKind::Alliance);
  }
  // The flags the game's days build from the wars and the relations.
  Globals().RebuildWarFlags();
  Globals().RebuildRelationFlags();
  auto page = Filled<CEyrRelationsPage>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    const std::vector<CEyrRow*> rows = RowsFor(*page, RulerOf(c.country)->GetId());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Shown(*rows.front(), 3), c.status ? TextDatabase().GetText(c.status) : "");
  }
  GetWarList().DestroyAll();
}

TEST_F(EyrTitlePages, InheritancesGiveTheFirstPlaceOfOurDynastyAndNoVacantTitle) {
  auto page = Filled<CEyrInheritancePage>();
  EXPECT_EQ(page->pageNumber, 9);
  ASSERT_FALSE(page->GetRowList().empty());
  for (CEyrRow* row : page->GetRowList()) {
    auto* holder = dynamic_cast<CCharacter*>(ResolveObjectId(row->target));
    ASSERT_TRUE(holder);
    CList<CObjectId> heirs;
    holder->GetHeirs(heirs);
    int32_t place = 0, found = 0;
    // Counts places from 1 and stops at the first heir of the ruler's dynasty: two strangers ahead
    // of him give 3. An heir that does not resolve still takes up a place.
    for (auto* node = heirs.GetHeadNode(); node && !found; node = node->next) {
      ++place;
      auto* heir = dynamic_cast<CCharacter*>(ResolveObjectId(node->element));
      if (heir && heir->GetDynastyId() == Ruler()->GetDynastyId()) found = place;
    }
    EXPECT_EQ(row->cells.At(2)->GetValue(), float(found));
  }
  // A null dynasty must match nobody, not even heirs who have no dynasty themselves.
  Ruler()->dynasty = NullObjectId;
  EXPECT_TRUE(Filled<CEyrInheritancePage>()->GetRowList().empty());
}

}  // namespace

}  // namespace eyr_title_pages_test
}  // namespace
