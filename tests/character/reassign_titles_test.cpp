// A dead character's titles linked below one another by the de jure duchies and kingdoms of the sample
// world's provinces.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "character/title.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_table.h"
#include "title_world.h"

namespace {

// Checks how ReassignLiegeTitles links a set of titles below one another, given the main title and
// the list. The fixture loads the sample provinces and country tags, which supply the de jure
// duchy and kingdom of each county; the tests set some lieges by hand, call the function and
// compare the liege ids, where 0 means no liege.
constexpr uint32_t FRAN = 1278, GERM = 1280, NORM = 1149, BOUR = 1041;

class ReassignTitles : public TitleWorld {
protected:
  void SetUp() override {
    TitleWorld::SetUp();
    const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data" / "db";
    for (const char* name : {"province.csv", "country.csv"}) {
      // Binary mode copies the bytes unchanged, line ends included.
      std::ifstream in(data / name, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      dir.Write(std::string("db/") + name, bytes.str());
    }
    // The copies must be in dir before the tags and the province rows are read.
    LoadCountryTags();
    CreateProvinceArray();
    OpenProvinceTable();
    ReadProvinceRows();
  }
  // The province data goes before the base fixture takes down its own world.
  void TearDown() override {
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    TitleWorld::TearDown();
  }

  // Keeps the order of the ids, which decides between kingdoms with equal counts.
  static CList<CTitle*> ListOf(std::initializer_list<uint32_t> ids) {
    CList<CTitle*> list;
    for (uint32_t id : ids) list.AddTail(T(id));
    return list;
  }
};

}  // namespace

TEST_F(ReassignTitles, CountiesAloneStayWhereTheyAre) {
  T(105)->SetLiegeTitle(T(BOUR));
  // No duchy or kingdom is in the list, so 105 keeps BOUR although it lies in NORM, and the others
  // stay without a liege.
  ReassignLiegeTitles(T(105), ListOf({105, 106, 108}));
  EXPECT_EQ(T(105)->GetLiegeTitleId(), BOUR);
  EXPECT_EQ(T(106)->GetLiegeTitleId(), 0u);
  EXPECT_EQ(T(108)->GetLiegeTitleId(), 0u);
}

TEST_F(ReassignTitles, CountiesGoBelowTheirDuchyTheMainDuchyTheirKingdomOrTheMainKingdom) {
  const struct {
    uint32_t main;
    std::vector<uint32_t> set;
    std::vector<std::pair<uint32_t, uint32_t>> lieges;  // title, liege afterwards
  } cases[] = {
      // 105 lies in NORM, 108 in BOUR, both in FRAN; 700 in neither.
      {FRAN, {NORM, 105, 108, 700, FRAN}, {{105, NORM}, {108, FRAN}, {700, FRAN}, {NORM, FRAN}}},
      {NORM, {NORM, 105, 108, 700}, {{105, NORM}, {108, NORM}, {700, NORM}, {NORM, 0}}},
      {GERM, {GERM, 105, 108}, {{105, GERM}, {108, GERM}}},
      {GERM, {GERM, NORM, 105}, {{105, NORM}, {NORM, GERM}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    // A fresh table keeps the lieges of one case out of the next.
    FreshTable();
    CList<CTitle*> set;
    for (uint32_t id : c.set) set.AddTail(T(id));
    ReassignLiegeTitles(T(c.main), set);
    for (const auto& [title, liege] : c.lieges) EXPECT_EQ(T(title)->GetLiegeTitleId(), liege) << title;
  }
}

TEST_F(ReassignTitles, DuchySplitEvenlyGoesBelowTheKingdomListedFirst) {
  for (const auto& kingdoms : {std::vector<uint32_t>{FRAN, GERM}, std::vector<uint32_t>{GERM, FRAN}}) {
    FreshTable();
    T(105)->SetLiegeTitle(T(NORM));  // in FRAN
    T(131)->SetLiegeTitle(T(NORM));  // in GERM
    // One county each way is a tie. The main title is the kingdom listed second, so the first one
    // wins by its place in the list.
    ReassignLiegeTitles(T(kingdoms[1]), ListOf({kingdoms[0], kingdoms[1], NORM}));
    EXPECT_EQ(T(NORM)->GetLiegeTitleId(), kingdoms[0]);
  }
  // Two to one: the count decides, not the order.
  FreshTable();
  // One county in FRAN against two in GERM: GERM wins although FRAN is listed first and is the
  // main title.
  for (uint32_t county : {105u, 131u, 132u}) T(county)->SetLiegeTitle(T(NORM));
  ReassignLiegeTitles(T(FRAN), ListOf({FRAN, GERM, NORM}));
  EXPECT_EQ(T(NORM)->GetLiegeTitleId(), GERM);
}
