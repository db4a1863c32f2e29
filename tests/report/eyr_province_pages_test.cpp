/*
 * These tests check the report pages that list the ruler's provinces and the country's divisions
 * against the objects of a loaded game. Each test changes a province or a unit, then makes a
 * filled page and compares its cells with the values it set. The change has to come first, because
 * cells are built from the game while the page is filled. Changes go straight into the shared game
 * objects, so what a test borrows from the country it puts back.
 */
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "map/four_estates.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "report/eyr_province_pages.h"
#include "report_game.h"

namespace {
namespace eyr_province_pages_test {

namespace {

class EyrProvincePages : public ReportGame {
protected:
  static CEyrRow* RowOf(CEyrPage& page, int32_t province) {
    // Rows are searched by province rather than by position, since the page may have sorted them.
    // A province without a row gives null, which callers must rule out before using the result.
    for (CEyrRow* row : page.GetRowList())
      if (row->provinceId == province) return row;
    return nullptr;
  }
  std::vector<uint32_t> Demesne() const { return mi->GetRulerDemesne(); }
  // The list is fetched anew on each call, and at() throws if the ruler holds fewer provinces than
  // the index asks for.
  CProvince& DemesneProvince(size_t i) { return *GetProvince(int32_t(Demesne().at(i))); }
};

TEST_F(EyrProvincePages, EveryPageListsTheDemesneInColumnsOfItsOwn) {
  const std::vector<uint32_t> demesne = Demesne();
  ASSERT_GE(demesne.size(), 2u);
  std::unique_ptr<CEyrPage> pages[] = {Filled<CEyrDemesnePage>(), Filled<CEyrBuildingsPage>(),
                                       Filled<CEyrManpowerPage>()};
  // The buildings page has the name and 41 improvements, 44 types less the three left out. The
  // manpower page has the name, the division and seven troop types.
  const size_t columns[] = {13, 42, 9};
  for (size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    CEyrPage& page = *pages[p];
    EXPECT_EQ(page.pageNumber, int32_t(5 + p));
    EXPECT_EQ(page.GetColumnCount(), columns[p]);
    ASSERT_EQ(page.GetRowList().size(), demesne.size());
    for (uint32_t id : demesne) {
      CEyrRow* row = RowOf(page, int32_t(id));
      ASSERT_TRUE(row);
      EXPECT_EQ(row->cells.Count(), columns[p]);
      EXPECT_EQ(Shown(*row, 0), GetProvince(int32_t(id))->GetName());
      // Rows of these pages carry the province in provinceId and leave the object target null, so
      // they can't be found by target.
      EXPECT_EQ(row->target, NullObjectId);
    }
  }
}

TEST_F(EyrProvincePages, DemesneShowsIncomeAndTheEstatesAsPercentages) {
  CProvince& province = DemesneProvince(0);
  province.SetPrivileges(CFourEstates(0.25f, 0.25f, 0.25f, 0.25f));
  // The four values are stored from peasants to nobles while the columns run from nobles to
  // peasants, so 1.0, given last, appears first as 100.0.
  province.SetLoyalty(CFourEstates(0.5f, 0.0f, 0.125f, 1.0f));
  auto page = Filled<CEyrDemesnePage>();
  CEyrRow& row = *RowOf(*page, province.GetId());
  EXPECT_FLOAT_EQ(row.cells.At(1)->GetValue(), province.GetBaseValue());
  // Nobles, clergy, burghers, peasants.
  const char* loyalty[] = {"100.0\\%", "12.5\\%", "0.0\\%", "50.0\\%"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Shown(row, 4 + i), loyalty[i]);
    EXPECT_EQ(Shown(row, 8 + i), "25.0\\%");
  }
}

TEST_F(EyrProvincePages, BuildingsShowEveryImprovementButTheCriminalOnesAndSortByThem) {
  auto empty = Filled<CEyrBuildingsPage>();
  std::vector<std::string> expected{TextDatabase().GetText("EYR_T_PROVINCE")};
  // A type without an improvement still takes a column, with an empty label, so that the columns
  // after it keep their places.
  for (int32_t type = 0; type < 44; ++type)
    if (type < 36 || type > 38) expected.push_back(GetImprovement(type) ? GetImprovement(type)->GetName() : "");
  EXPECT_EQ(empty->GetHeaders().labels, expected);

  CProvince& bare = DemesneProvince(0);
  CProvince& built = DemesneProvince(1);
  // Both provinces are emptied first, so that buildings they already had can't add a plus sign to
  // the ones counted below.
  for (int32_t type = 0; type < 44; ++type) {
    bare.GetImprovementSet().Remove(type);
    built.GetImprovementSet().Remove(type);
  }
  for (int32_t type : {0, 36, 37, 38, 43}) bare.GetImprovementSet().Add(type);
  built.GetImprovementSet().Add(1);
  auto page = Filled<CEyrBuildingsPage>();
  CEyrRow& bareRow = *RowOf(*page, bare.GetId());
  CEyrRow& builtRow = *RowOf(*page, built.GetId());
  std::vector<size_t> plus;
  // Types below 36 stand in column type + 1 and types above 38 in column type - 2, so type 0 is in
  // column 1 and type 43 in column 41. Types 36 to 38 were added as well and must not show up in
  // any column.
  for (size_t c = 1; c < 42; ++c)
    if (Shown(bareRow, c) == "+") plus.push_back(c);
  EXPECT_EQ(plus, (std::vector<size_t>{1, 41}));  // types 0 and 43; 36..38 nowhere
  EXPECT_STREQ(bareRow.cells.At(2)->GetText(), CEyrBuildingsPage::NotBuilt);
  EXPECT_EQ(Shown(builtRow, 2), "+");

  // By the column of type 1 the province without it comes before the one with it.
  page->SortRows(2);
  // The list is copied after the sort, because the positions in the copy are what is compared.
  std::vector<CEyrRow*> rows = page->GetRowList();
  auto at = [&rows](const CEyrRow* row) { return std::find(rows.begin(), rows.end(), row) - rows.begin(); };
  EXPECT_LT(at(&bareRow), at(&builtRow));
  EXPECT_EQ(rows.back(), &builtRow);
}

// A division handle that names no live division shows nothing, and the page leaves the handle alone: a
// report changes nothing a save writes.
TEST_F(EyrProvincePages, ManpowerShowsAvailableOfFullInTroopOrderAndNoLostDivision) {
  CProvince& province = DemesneProvince(0);
  // Types 0..6 get distinct counts; the columns take them as 0, 1, 2, 5, 4, 3, 6.
  for (int32_t type = 0; type < 7; ++type) {
    // Each type gets a pair of its own, such as 30/103 for type 3, so a column that read the wrong
    // type would show at once.
    province.GetCurrentRegimentSize().Set(type, type * 10);
    province.GetMaximumRegimentSize().Set(type, 100 + type);
  }
  // Type 0 was just set to 0, so it now holds 120.4, and the cell shows it without the fraction.
  province.GetCurrentRegimentSize().AddToType(0, 120.4f);
  province.GetMaximumRegimentSize().Set(0, 300);
  province.SetDivisionId(CObjectId(11, 987654));
  auto page = Filled<CEyrManpowerPage>();
  CEyrRow& row = *RowOf(*page, province.GetId());
  EXPECT_EQ(Shown(row, 1), "");
  EXPECT_EQ(province.GetDivisionId(), CObjectId(11, 987654));
  // Columns 5 to 7 take types 5, 4 and 3, so the fourth text is 50/105 and not 30/103.
  const char* troops[] = {"120/300", "10/101", "20/102", "50/105", "40/104", "30/103", "60/106"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Shown(row, 2 + i), troops[i]) << i;
  // The cell keeps the full number behind its text, and sorting goes by such values with the
  // largest first.
  EXPECT_FLOAT_EQ(row.cells.At(2)->GetValue(), 120.4f);
  page->SortRows(2);
  EXPECT_EQ(page->GetRowList().front(), &row);
}

TEST_F(EyrProvincePages, ManpowerNamesTheUnitOfARaisedDivision) {
  CUnit* unit = mi->GetUnits().GetHeadNode()->element;
  ASSERT_TRUE(unit && unit->GetDivisions().GetHeadNode());
  CDivision* division = unit->GetDivisions().GetHeadNode()->element;
  CProvince& province = DemesneProvince(0);
  province.SetDivisionId(division->GetId());
  auto page = Filled<CEyrManpowerPage>();
  // The column names the unit that the division belongs to, not the division itself.
  EXPECT_EQ(Shown(*RowOf(*page, province.GetId()), 1), unit->GetName());
}

TEST_F(EyrProvincePages, ArmiesListEveryDivisionWithItsUnitAndTotalTheTroops) {
  std::vector<CEyrRow*> rows;
  CUnit* unit = mi->GetUnits().GetHeadNode()->element;
  ASSERT_TRUE(unit);
  size_t divisions = 0;
  for (auto* node = mi->GetUnits().GetHeadNode(); node; node = node->next)
    divisions += node->element->GetDivisions().Count();
  CDivision* first = unit->GetDivisions().GetHeadNode()->element;
  CMilitaryComposition strength;
  strength.AddToType(3, 999.9f);
  strength.AddToType(0, 10.0f);
  // The strength replaces what the division had and must be set before the page is filled, or the
  // row would show the old numbers.
  first->SetStrength(strength);

  auto page = Filled<CEyrArmiesPage>();
  EXPECT_EQ(page->pageNumber, 8);
  rows = page->GetRowList();
  ASSERT_EQ(rows.size(), divisions);
  float pikemen = 0.0f;
  size_t ofUnit = 0;
  for (CEyrRow* row : rows) {
    EXPECT_EQ(row->cells.Count(), 10u);
    // The sum takes the values behind the cells and not the texts, so the fractions count as they
    // do in the totals row.
    pikemen += row->cells.At(8)->GetValue();
    // The target is the unit, so all divisions of one unit share it; the division is then told
    // apart by its name.
    if (row->target != unit->GetId()) continue;
    ++ofUnit;
    EXPECT_EQ(Shown(*row, 1), unit->GetName());
    // A unit may have no location, and its cell is then empty.
    EXPECT_EQ(Shown(*row, 2), unit->GetLocation() ? unit->GetLocation()->GetName() : "");
    if (Shown(*row, 0) == first->GetName()) {
      // 999.9 is cut to 999 and not rounded up to 1000.
      EXPECT_EQ(Shown(*row, 8), "999");  // pikemen, type 3, in the sixth troop column
      EXPECT_EQ(Shown(*row, 3), "10");
    }
  }
  EXPECT_EQ(ofUnit, unit->GetDivisions().Count());
  ASSERT_TRUE(page->GetTotalsRow());
  char total[32];
  // The totals row shows one decimal, so the 999.9 above enters it with its fraction.
  std::snprintf(total, sizeof total, "%.1f", double(pikemen));
  EXPECT_EQ(Shown(*page->GetTotalsRow(), 8), total);
}

TEST_F(EyrProvincePages, ArmiesOfACountryWithoutUnitsHaveAnEmptyTotalsRow) {
  CUnitList units;
  std::swap(units, mi->GetUnits());
  auto page = Filled<CEyrArmiesPage>();
  // The units go back right after the filling and before the checks. A failed ASSERT leaves the
  // test at once, and the local list would then be destroyed with the country's units still in it.
  std::swap(units, mi->GetUnits());
  EXPECT_TRUE(page->GetRowList().empty());
  ASSERT_TRUE(page->GetTotalsRow());
  EXPECT_EQ(page->GetTotalsRow()->cells.Count(), 0u);
}

TEST_F(EyrProvincePages, TheWindowMakesThemAndADoubleClickShowsTheProvince) {
  std::vector<std::string> noted;
  EyrRowSteps().selectProvince = [&noted](int32_t id) { noted.push_back("select " + std::to_string(id)); };
  EyrRowSteps().showPanel = [&noted](int32_t panel, uint8_t) { noted.push_back("panel " + std::to_string(panel)); };
  // Scrolling and redrawing the map do nothing here and leave no note, so the list compared at the
  // end has three entries.
  EyrRowSteps().setMapScroll = [](int32_t, int32_t) {};
  EyrRowSteps().invalidateMap = [] {};
  EyrRowSteps().closeReport = [&noted] { noted.push_back("close"); };
  StartGame();
  // The cast gives null for a page of another class, so this checks both that the window made the
  // page and that it stands at its own number.
  EXPECT_TRUE(dynamic_cast<CEyrDemesnePage*>(window->GetPage(5)));
  EXPECT_TRUE(dynamic_cast<CEyrBuildingsPage*>(window->GetPage(6)));
  EXPECT_TRUE(dynamic_cast<CEyrManpowerPage*>(window->GetPage(7)));
  EXPECT_TRUE(dynamic_cast<CEyrArmiesPage*>(window->GetPage(8)));
  auto page = Filled<CEyrDemesnePage>();
  CEyrRow& row = *page->GetRowList().front();
  page->OnRowClicked(row);
  // The province is selected before its panel opens, and the report closes last.
  EXPECT_EQ(noted, (std::vector<std::string>{"select " + std::to_string(row.provinceId), "panel 5", "close"}));
}

}  // namespace

}  // namespace eyr_province_pages_test
}  // namespace
