// The tag table's flags composed from the sample world's flag palettes in the palette cache.

#include "gfx/country_palettes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "gfx/palette.h"
#include "gfx_support.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "support/texts.h"

namespace {
namespace country_palettes_test {

namespace {

// Loads the sample world's files, the display and the texts, then fills the palette slots, so that
// a test needs only LoadCountryTags() to compose the flags.
class CountryPalettes : public DisplayTest {
protected:
  // The sample files are copied first because the later steps load from them.
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay());
    ASSERT_TRUE(TextDatabase().Load(0));
    FillCountryPaletteSlots();
  }
  // The hooks are global; resetting them keeps one test's country table out of the next.
  void TearDown() override {
    CountryHooks() = {};
    SetIdToTagHook(nullptr);
    SetTagToIdHook(nullptr);
    UnloadTexts(dir);
    DisplayTest::TearDown();
  }

  // Entries first..last of the flag's four tables are those of the palette.
  static void ExpectEntries(const CFlagPalette& flag, const char* name, int first, int last) {
    const CPalette& palette = *GetPalette(name);
    // Both ends are included and an entry takes 4 bytes: 2..141 is 140 entries, or 560 bytes.
    const size_t bytes = size_t(last - first + 1) * 4;
    EXPECT_EQ(std::memcmp(flag.colours + first, palette.colours + first, bytes), 0) << name;
    EXPECT_EQ(std::memcmp(flag.exact + first, palette.exact + first, bytes), 0) << name;
    EXPECT_EQ(std::memcmp(flag.half + first, palette.half + first, bytes), 0) << name;
    EXPECT_EQ(std::memcmp(flag.bright + first, palette.bright + first, bytes), 0) << name;
  }
};

}  // namespace

TEST_F(CountryPalettes, FlagsOfTheSampleWorldComeFromItsPalettes) {
  LoadCountryTags();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  const CFlagPalette& fran = GetCountryTag(TagToId("FRAN"))->flag;  // blue over gold
  ExpectEntries(fran, "flag_top_green_regular.bmp", 0, 1);
  ExpectEntries(fran, "flag_bottom_gold_regular.bmp", 2, 141);
  ExpectEntries(fran, "flag_top_blue_regular.bmp", 142, 255);
  const CFlagPalette& county = GetCountryTag(101)->flag;  // purple over gold
  ExpectEntries(county, "flag_bottom_gold_regular.bmp", 2, 141);
  ExpectEntries(county, "flag_top_purple_regular.bmp", 142, 255);
  // Shows that the blue and purple palettes really differ at entry 142; if they were alike, the
  // checks above could not tell a mixed-up colour.
  EXPECT_NE(std::memcmp(fran.exact + 142, county.exact + 142, 4), 0);
}

// The top colour holds a relative path instead of a colour name. The flag must fall back to the
// green palette for entries 142..255, without a message box.
TEST_F(CountryPalettes, AColourThatNamesAPathNeverReachesTheCache) {
  dir.Write(
      "db/country.csv",
      "tag;colour;culture;top;bottom;x\r\nFRAN;Blue;frankish;..\\..\\config\\text.csv;gold_regular;x\r\nEND;x\r\n");
  LoadCountryTags();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  ExpectEntries(GetCountryTag(TagToId("FRAN"))->flag, "flag_top_green_regular.bmp", 142, 255);
}

}  // namespace country_palettes_test
}  // namespace
