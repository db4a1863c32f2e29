// Titles over the sample world's provinces: a county's province changes hands with it, and a dead
// character's titles are linked below one another by the provinces' de jure duchies and kingdoms.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "character/character_record_world.h"
#include "character/title.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_table.h"
#include "support/sample_tables.h"
#include "title_world.h"
#include "support/live_country.h"

namespace {
namespace title_provinces_test {

namespace {

// Titles and countries share one numbering here: T(FRAN) is the title and Country(FRAN) the
// country of the same id. FRAN and GERM lie in the kingdom range, NORM and BOUR in the duchy
// range; the counties used below are plain numbers such as 105.
constexpr uint32_t FRAN = 1278, GERM = 1280, NORM = 1149, BOUR = 1041;

class TitleProvinces : public TitleWorld {
protected:
  void SetUp() override {
    TitleWorld::SetUp();
    ReadSampleProvinceTables(dir);
  }
  void TearDown() override {
    InstallCharacterWorld(nullptr);
    // The fixture owns the countries made through Country(), so they are deleted here, before the
    // country array is cleared and before the base takes down its own part.
    for (CCountry* country : countries) delete country;
    ClearCountryArray();
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    TitleWorld::TearDown();
  }

  CCountry* Country(uint32_t id) {
    return MakeLiveCountry(id, countries);
  }
  // Sets the link from both ends: the country gets the person as its ruler and the person gets the
  // country. Courtier() sets only the second, so the country's ruler stays as it was.
  CCharacter* Ruler(int id, CCountry* country) {
    CCharacter* person = Person(id);
    country->SetRulerRecord(person);
    person->SetCountry(country);
    return person;
  }
  CCharacter* Courtier(int id, CCountry* country) {
    CCharacter* person = Person(id);
    person->SetCountry(country);
    return person;
  }

  // Keeps the order of the ids, which matters to the test of an evenly split duchy.
  static CList<CTitle*> ListOf(std::initializer_list<uint32_t> ids) {
    CList<CTitle*> list;
    for (uint32_t id : ids) list.AddTail(T(id));
    return list;
  }

  std::vector<CCountry*> countries;
};

}  // namespace

// The province follows its county only if the old holder's country controls it. With FRAN in
// control, handing 105 from king to duke makes NORM the controller; with BOUR in control, nothing
// changes.
TEST_F(TitleProvinces, CountyGivenAwayTakesItsProvinceAlongUnlessAThirdCountryHoldsIt) {
  CCountry* fran = Country(FRAN);
  CCountry* norm = Country(NORM);
  CCountry* bour = Country(BOUR);
  CCharacter* king = Courtier(1, fran);
  CCharacter* duke = Courtier(2, norm);
  CProvince* province = GetProvince(105);
  const struct {
    CCountry* controller;
    CCountry* after;
  } cases[] = {{fran, norm}, {bour, bour}};
  for (const auto& c : cases) {
    // Brings the county back to the king for the second case. The controller is set by hand
    // afterwards, so whatever this handover did to it does not count.
    T(105)->SetHolder(king);
    province->SetControllerRecord(c.controller);
    // Set to something other than zero so that a handover which restarted the siege would show.
    province->SetSiegeProgress(0.25f);
    T(105)->SetHolder(duke);
    EXPECT_EQ(province->GetController(), c.after);
    EXPECT_EQ(province->GetSiegeProgress(), 0.25f);
  }
}

TEST_F(TitleProvinces, LiegeChangeRebuildsTheRealmsOnBothSides) {
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CCountry* fran = Country(FRAN);
  CCountry* germ = Country(GERM);
  CCountry* norm = Country(NORM);
  T(FRAN)->SetHolder(Ruler(1, fran));
  T(GERM)->SetHolder(Ruler(2, germ));
  T(NORM)->SetHolder(Ruler(3, norm));
  auto vassals = [](CCountry* country) {
    std::vector<uint32_t> ids;
    for (auto it = country->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
    return ids;
  };

  // A single call must add NORM to the new liege country's vassals and, on the second change, also
  // take it off the old one's.
  T(NORM)->SetLiegeTitle(T(FRAN));
  EXPECT_EQ(vassals(fran), std::vector<uint32_t>{NORM});
  T(NORM)->SetLiegeTitle(T(GERM));
  EXPECT_TRUE(vassals(fran).empty());
  EXPECT_EQ(vassals(germ), std::vector<uint32_t>{NORM});
}

// With neither a duchy nor a kingdom in the set there is nothing to go below: 105 keeps BOUR
// although BOUR is not listed, and the other two stay without a liege.
TEST_F(TitleProvinces, CountiesAloneStayWhereTheyAre) {
  T(105)->SetLiegeTitle(T(BOUR));
  ReassignLiegeTitles(T(105), ListOf({105, 106, 108}));
  EXPECT_EQ(T(105)->GetLiegeTitleId(), BOUR);
  EXPECT_EQ(T(106)->GetLiegeTitleId(), 0u);
  EXPECT_EQ(T(108)->GetLiegeTitleId(), 0u);
}

TEST_F(TitleProvinces, CountiesGoBelowTheirDuchyTheMainDuchyTheirKingdomOrTheMainKingdom) {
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
  // In the first case 105 finds its duchy NORM in the set, while 108 falls through to FRAN because
  // BOUR is missing. In the third, FRAN is missing too, so both counties go to the main title
  // GERM.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    FreshTable();
    CList<CTitle*> set;
    for (uint32_t id : c.set) set.AddTail(T(id));
    ReassignLiegeTitles(T(c.main), set);
    for (const auto& [title, liege] : c.lieges) EXPECT_EQ(T(title)->GetLiegeTitleId(), liege) << title;
  }
}

TEST_F(TitleProvinces, DuchySplitEvenlyGoesBelowTheKingdomListedFirst) {
  for (const auto& kingdoms : {std::vector<uint32_t>{FRAN, GERM}, std::vector<uint32_t>{GERM, FRAN}}) {
    FreshTable();
    T(105)->SetLiegeTitle(T(NORM));  // in FRAN
    T(131)->SetLiegeTitle(T(NORM));  // in GERM
    // The main title is the kingdom listed second, so the expected result can only come from the
    // order of the list and not from a preference for the main title.
    ReassignLiegeTitles(T(kingdoms[1]), ListOf({kingdoms[0], kingdoms[1], NORM}));
    EXPECT_EQ(T(NORM)->GetLiegeTitleId(), kingdoms[0]);
  }
  // Two to one: the count decides, not the order.
  FreshTable();
  // One county in FRAN against two in GERM. FRAN is both listed first and the main title here, yet
  // GERM has to win.
  for (uint32_t county : {105u, 131u, 132u}) T(county)->SetLiegeTitle(T(NORM));
  ReassignLiegeTitles(T(FRAN), ListOf({FRAN, GERM, NORM}));
  EXPECT_EQ(T(NORM)->GetLiegeTitleId(), GERM);
}

}  // namespace title_provinces_test
}  // namespace
