// Map modes on the sample world's provinces and tags: the political colours by precedence, wealth,
// religion, realms and the scenario's countries, the selection's brightening and the display options.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/scenario_info.h"
#include "core/culture.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "map_world.h"
#include "support/country_world.h"
#include "support/sample_world.h"
#include "sample_map_start.h"

namespace {
namespace map_modes_test {

namespace {

constexpr uint32_t FRAN = 1278, NORM = 1149, BOUR = 1041, C107 = 107, FLAN = 1080, GERM = 1280, PAPA = 1323,
                   SELJ = 1395;

class MapModesTest : public CountryWorld {
protected:
  void SetUp() override {
    CreateProvinceArray();
    ASSERT_TRUE(ReadSampleWorldTexts(dir));
    OpenProvinceTable();
    LoadProvinces();
    CMapCamera::ResetCamera();
    for (int32_t id = 0; id < ProvinceRowCount; ++id) GetProvince(id)->SetVisible(true);
    MapHooks().provinceOwner = [this](const CProvince* p) -> CCountry* {
      const auto it = owners.find(p ? p->GetId() : 0);
      return it == owners.end() ? nullptr : Countries[it->second];
    };

    // FRAN's king over NORM's duke over C107's count; PAPA allied, SELJ at war, FLAN claimed.
    for (uint32_t id : {FRAN, NORM, BOUR, C107, FLAN, GERM, PAPA, SELJ}) Make(id);
    king = Character(FRAN, 0, 1, Countries[FRAN]);
    SetLiege(Character(NORM, 0, 1, Countries[NORM]), king);
    SetLiege(Character(C107, 0, 1, Countries[C107]), Countries[NORM]->GetRuler());
    for (uint32_t id : {FLAN, GERM, PAPA, SELJ}) Character(id, 0, 1, Countries[id]);
    Countries[PAPA]->alliedWith[FRAN] = 1;
    Countries[SELJ]->atWarWith[FRAN] = 1;
    MapHooks().hasClaim = [this](CCharacter* ruler, uint32_t title) { return ruler == king && title == 121; };
    owners = {{101, FRAN}, {105, NORM}, {107, C107}, {108, BOUR}, {121, FLAN}, {131, GERM}, {399, PAPA}, {751, SELJ}};
  }
  void TearDown() override {
    MapHooks() = CMapHooks{};
    CMapCamera::ResetCamera();
    SetScenarioInfo(nullptr);
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
  }

  static uint32_t Code(int32_t id) { return GetProvince(id)->GetMapColour(); }
  static uint32_t TagColour(uint32_t country) { return GetCountryTag(country)->colour; }

  TempDir dir;
  std::map<uint32_t, uint32_t> owners;
  CCharacter* king = nullptr;
};

TEST_F(MapModesTest, PoliticalColoursFollowTheirPrecedence) {
  CMapCamera::DeselectProvince();
  SetMapMode(FRAN, 1);
  struct Case {
    int32_t province;
    uint32_t code;
  } cases[] = {{101, 11}, {105, 1}, {107, 17}, {399, 3},  {751, 16}, {121, 9},
               {131, 2},  {108, 2}, {114, 2},  {901, 23}, {931, 23}};  // BOUR has no ruler; 114 no owner
  for (const Case& c : cases) EXPECT_EQ(Code(c.province), c.code) << c.province;

  // War comes before alliance, a vassal before both.
  Countries[SELJ]->alliedWith[FRAN] = 1;
  Countries[NORM]->atWarWith[FRAN] = 1;
  SetMapMode(FRAN, 1);
  EXPECT_EQ(Code(751), 16u);
  EXPECT_EQ(Code(105), 1u);

  // With a province of NORM selected the map is NORM's view: its own provinces 11, its king's realm 17.
  CMapCamera::SelectProvince(105);
  EXPECT_EQ(Code(105), 11u);
  EXPECT_EQ(Code(101), 17u);
  EXPECT_EQ(GetProvince(105)->GetShadeLevel(), 0);
  EXPECT_EQ(GetProvince(101)->GetShadeLevel(), 15);

  // Fog shows in the shaded column whatever the mode.
  GetProvince(101)->SetVisible(false);
  SetMapMode(FRAN, 0);
  EXPECT_EQ(Code(101), 2u + 32);
  EXPECT_EQ(MapDisplayOptions()[4], 1);
}

TEST_F(MapModesTest, WealthReligionRealmsAndTheScenarioCountries) {
  CMapCamera::DeselectProvince();
  // Wealth: the base value, truncated and held to 0..9, gives the shade; no owner 0, water 23.
  SetMapMode(FRAN, 2);
  EXPECT_EQ(Code(101), 1u);
  EXPECT_EQ(GetProvince(101)->GetShadeLevel(), 8 * 31 / 10);
  EXPECT_EQ(Code(114), 0u);
  EXPECT_EQ(Code(901), 23u);
  EXPECT_EQ(MapDisplayOptions()[4], 0);
  CMapCamera::SelectProvince(399);  // base value 7: 21 - 16
  EXPECT_EQ(GetProvince(399)->GetShadeLevel(), 5);
  CMapCamera::DeselectProvince();

  // Religion, with the heresy effect 3 on 131; a value outside the five keeps the colour.
  MapHooks().heresyEffect = [] { return 3; };
  GetProvince(131)->GetEffectSet().Add(3);
  const int32_t religions[][3] = {{101, RELIGION_CATHOLIC, 14}, {131, RELIGION_CATHOLIC, 16},
                                  {105, RELIGION_ORTHODOX, 19}, {751, RELIGION_MUSLIM, 1},
                                  {121, RELIGION_JEWISH, 9},    {399, RELIGION_PAGAN, 10}};
  for (const auto& r : religions) GetProvince(r[0])->SetReligion(r[1]);
  GetProvince(107)->SetReligion(RELIGION_UNKNOWN);
  GetProvince(107)->SetMapColour(6);
  SetMapMode(FRAN, 6);
  for (const auto& r : religions) EXPECT_EQ(Code(r[0]), uint32_t(r[2])) << r[0];
  EXPECT_EQ(Code(107), 6u);
  GetProvince(131)->SetReligion(RELIGION_ORTHODOX);
  SetMapMode(FRAN, 6);
  EXPECT_EQ(Code(131), 21u);

  // Realms: the tag colour of the owner's top liege.
  SetMapMode(FRAN, 5);
  EXPECT_EQ(Code(107), TagColour(FRAN));
  EXPECT_EQ(Code(131), TagColour(GERM));
  EXPECT_EQ(Code(114), 2u);
  ASSERT_NE(TagColour(FRAN), TagColour(GERM));

  // The scenario's countries: the country's own provinces in its tag colour, no texture.
  auto info = std::make_unique<ScenarioInfo>();
  info->provinceOwners[105] = NORM;
  info->provinceOwners[101] = FRAN;
  SetScenarioInfo(std::move(info));
  SetMapMode(NORM, 7);
  EXPECT_EQ(Code(105), TagColour(NORM));
  EXPECT_EQ(Code(101), 2u);
  EXPECT_EQ(Code(901), 23u);
  EXPECT_EQ(CurrentMapMode(), 7);
  EXPECT_EQ(ViewingCountry(), NORM);

  // Above 7: shades back to 15, colours kept, the selection still brightened, the map redrawn.
  CMapCamera::SelectProvince(101);
  const uint32_t counter = CMapCamera::MapRedrawCounter();
  SetMapMode(FRAN, 8);
  EXPECT_EQ(Code(105), TagColour(NORM));
  EXPECT_EQ(GetProvince(101)->GetShadeLevel(), 0);
  EXPECT_GT(CMapCamera::MapRedrawCounter(), counter);
}

TEST_F(MapModesTest, OptionsAndTheMainInterfacesCountry) {
  MapDisplayOptions() = {};
  SetMapOption(2, 1);
  ToggleMapOption(0);
  ToggleMapOption(2);
  SetMapOption(7, 1);  // no such option
  ToggleMapOption(-1);
  EXPECT_EQ(MapDisplayOptions(), (std::array<uint8_t, 5>{1, 0, 0, 0, 0}));

  // No live record for the country: the main interface's country views, and the fog is worked out.
  int fog = 0;
  MapHooks().mainInterfaceCountry = [] { return int32_t(GERM); };
  MapHooks().updateFogOfWar = [&fog] { ++fog; };
  SetMapMode(1300, 1);
  EXPECT_EQ(ViewingCountry(), GERM);
  EXPECT_EQ(fog, 1);
  CMapCamera::DeselectProvince();
  EXPECT_EQ(Code(131), 11u);
}

}  // namespace

}  // namespace map_modes_test
}  // namespace
