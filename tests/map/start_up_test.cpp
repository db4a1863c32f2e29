// The program's start-up with the map's and the tag table's slots filled, on the sample world.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell_fixture.h"
#include "app/startup.h"
#include "core/culture.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "country/country_hooks.h"
#include "country/country_startup.h"
#include "country/country_tag.h"
#include "gfx/country_palettes.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"

namespace {
namespace start_up_test {

namespace {

// Fills the global slots before a test calls WinMain, and empties the tag and country slots
// afterwards so that they do not reach into the next test.
class StartUp : public ShellTest {
protected:
  StartUp() {
    CopySampleWorld(dir);
    FillCountryPaletteSlots();
    FillMapSlots();
    FillCountrySlots();
  }
  ~StartUp() override {
    SetIdToTagHook(nullptr);
    SetTagToIdHook(nullptr);
    CountryHooks() = {};
  }
};

}  // namespace

TEST_F(StartUp, ReadsTheWorldsTablesInOrderAndLetsTheProvincesGoAtExit) {
  bool seen = false;
  // The checks run inside WinMain, at the first drawing of the front end, because the provinces
  // are gone once it returns. Later drawings return at once.
  ShellHooks().drawFrontEnd = [&] {
    if (seen) return;
    seen = true;
    EXPECT_EQ(GetTerrainValue(TERRAIN_MOUNTAIN), 2.5);
    const CProvince* paris = GetProvince(101);
    ASSERT_NE(paris, nullptr);
    EXPECT_EQ(paris->GetTerrain(), TERRAIN_PLAINS);
    EXPECT_STRNE(paris->GetName(), CTextDatabase::UnknownText);  // the texts came before the rows
    EXPECT_EQ(paris->GetHomeTag(1), TagToId("FRAN"));            // and the tags before them
    EXPECT_EQ(GetCountryTag(101)->culture, uint32_t(CultureIndexByName("frankish")));
    EXPECT_EQ(GetCountryTag(105)->culture, uint32_t(CultureIndexByName("norman")));
    // The slot answers country 101 with the name of the province that has the same number.
    EXPECT_STREQ(ShellHooks().countryShortName(101), paris->GetName());
    EXPECT_NE(GetCountryTag(101)->flag.colours[200], 0u);  // from its palettes
    // Lets the program's loop end, so that WinMain can return 0 below.
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  // Without this, a hook that was never called would skip its checks unnoticed.
  EXPECT_TRUE(seen);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_EQ(std::string(dir.Read("savedebug.txt")).find("MainInit failed"), std::string::npos);
  // By now exit has freed the provinces, so even row 0 answers null.
  EXPECT_EQ(GetProvince(0), nullptr);
  EXPECT_FALSE(IsProvinceTableOpen());
}

}  // namespace start_up_test
}  // namespace
