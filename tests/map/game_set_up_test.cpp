// A game set up from the sample scenario with the map's and the tag table's slots filled.

#include <gtest/gtest.h>

#include <memory>

#include "app/app_world.h"
#include "app/game.h"
#include "core/culture.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "events/game_clock.h"
#include "map/map_loading.h"
#include "map/port.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"

namespace {
namespace game_set_up_test {

namespace {

class GameSetUp : public AppTest {
protected:
  GameSetUp() {
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    FillMapSlots();
    FillCountrySlots();
    // As start-up leaves them.
    LoadCountryTags();
    LoadMapTables();
    SetCountyCultures();
  }
  ~GameSetUp() override {
    if (GetGameClock()) DestroyGameClock();
    FreeMapTables();
  }
};

}  // namespace

TEST_F(GameSetUp, TheRowsAreReadAgainAndTheScenarioFindsItsTagsInTheTable) {
  GetProvince(101)->SetPort(nullptr);
  GetProvince(101)->SetControllerRecord(reinterpret_cast<CCountry*>(&dir));
  {
    CGame game("scenarios\\sample_1066.qzg");
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
    ASSERT_NE(GetProvince(101)->GetPort(), nullptr);
    // The stale controller is gone: FRAN's block controls the province now.
    EXPECT_EQ(GetProvince(101)->GetController(), Countries[1278]);
    ASSERT_NE(Countries[1278], nullptr);
    EXPECT_EQ(GetCountryTag(805)->culture, uint32_t(CultureIndexByName("cuman")));

    const ScenarioInfo* info = GetScenarioInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(info->nationIds, info->nationIds + info->nationCount),
              (std::vector<uint32_t>{1278, 1280, 1298, 1271, 1149, 1041, 1080, 113}));
    // Every capital passes its realm's tier check: a kingdom's capital names it as home tag 2, a
    // duchy's as home tag 1.
    for (uint32_t country = 1000; country < CountryTagCount; ++country) {
      const uint32_t capital = info->capitals[country];
      if (capital == 0) continue;
      EXPECT_EQ(GetProvince(int32_t(capital))->GetHomeTag(country >= 1263 ? 1 : 0), country) << IdToTag(country);
    }
  }
  // The end of the game resets the provinces.
  EXPECT_EQ(GetProvince(101)->GetPort(), nullptr);
  EXPECT_EQ(GetProvince(101)->GetTerrain(), TERRAIN_PLAINS);
}

}  // namespace game_set_up_test
}  // namespace
