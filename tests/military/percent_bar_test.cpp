/*
 * Draws percent bars on a small test display and compares their pixels with rows built by hand.
 * The fixture writes a palette of known colours, starts the display first and loads the palette
 * before a bar is drawn. Each test then draws, reads the picture back as one string per row and
 * checks it against the expected border, fill and empty part. The first test covers the size of
 * the fill, the second the colours of levels and countries, which depend on a table filled
 * beforehand.
 */
#include "military/percent_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "country/country_tag.h"
#include "gfx/cached_image.h"
#include "gfx/gfx_support.h"
#include "gfx/palette.h"

namespace {
namespace percent_bar_test {

namespace {

// A bar palette with black at 3, the five level colours at 10..14 and a country's colour at 20; the
// empty colour 255 grey.
std::string BarPalette() {
  // 256 colours of three bytes each. Entries not set below are a light grey.
  std::string table(768, char(200));
  // Colour n starts at byte 3n, so 20 is at byte 60 and 255 takes the last three bytes.
  auto put = [&](int index, uint8_t r, uint8_t g, uint8_t b) {
    table[size_t(index * 3)] = char(r);
    table[size_t(index * 3 + 1)] = char(g);
    table[size_t(index * 3 + 2)] = char(b);
  };
  put(3, 0, 0, 0);
  put(10, 0, 255, 0);
  put(11, 128, 255, 0);
  put(12, 255, 255, 0);
  put(13, 255, 160, 0);
  put(14, 255, 0, 0);
  put(20, 255, 192, 128);
  put(255, 128, 128, 128);
  return table;
}

class PercentBars : public DisplayTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartDisplay(0x07E0, 64, 48));
    dir.Write("gfx/palette/statusbar.act", BarPalette());
    // The palette cache keeps a palette for the whole run: the one of this test is read into it.
    GetPalette(CPercentBar::PaletteName)->Load(CPercentBar::PaletteName);
  }
  void TearDown() override {
    CPictureCache::DeleteAll();
    DisplayTest::TearDown();
  }

  // The bar's picture, row by row.
  static std::vector<std::string> Rows(CPercentBar& bar) {
    CCachedImage& picture = *bar.GetImage();
    std::vector<std::string> rows;
    const uint8_t* pixels = picture.Lock();
    // Rows lie a pitch apart, which need not equal the width. Each is copied, so the strings stay
    // good after the unlock.
    for (int y = 0; y < picture.GetHeight(); ++y)
      rows.emplace_back(reinterpret_cast<const char*>(pixels + y * picture.GetPitch()), size_t(picture.GetWidth()));
    picture.Unlock();
    return rows;
  }
  // Black all over, then the empty colour between the borders, then the fill over it from the
  // left. Row(44, 2, 20, c) is 2 black, 20 of c, 20 empty, 2 black. The fill must not exceed the
  // width less both borders.
  static std::string Row(int width, int border, int filled, char colour) {
    std::string row(size_t(width), '\3');
    std::fill_n(row.begin() + border, width - 2 * border, '\xFF');
    std::fill_n(row.begin() + border, filled, colour);
    return row;
  }
};

}  // namespace

TEST_F(PercentBars, TheFillIsHeldToTheRowBetweenItsBorders) {
  struct Case {
    int width, height, border, percent;
    int shown, filled;
  };
  // A width of 44 less two borders of 2 leaves 40 pixels, so 50 percent fills 20. At 1 percent and
  // below two pixels still show, while the percentage kept is held to 0 to 100.
  const Case cases[] = {
      {44, 7, 2, 50, 50, 20},
      {44, 7, 2, 1, 1, 2},
      {44, 7, 2, 0, 0, 2},
      {44, 7, 2, -5, 0, 2},
      {44, 7, 2, 150, 100, 40},
      {44, 7, 2, 100, 100, 40},
      // A wide border cuts the fill to its row.
      {44, 7, 3, 100, 100, 38},
      {10, 7, 4, 100, 100, 2},
      {10, 7, 5, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " border " << c.border << " at " << c.percent);
    CPercentBar bar(c.width, c.height, c.border);
    bar.Draw(c.percent, 9);
    EXPECT_EQ(bar.GetPercent(), c.shown);
    const std::vector<std::string> rows = Rows(bar);
    for (int y = 0; y < c.height; ++y) {
      // At height 7 a border of 2 leaves rows 2 to 4, a border of 3 only row 3, and 4 or 5 none.
      const bool inside = y >= c.border && y < c.height - c.border;
      EXPECT_EQ(rows[size_t(y)], inside ? Row(c.width, c.border, c.filled, '\x09') : std::string(size_t(c.width), '\3'))
          << "row " << y;
    }
  }
  // Half the height or more of border leaves every row alone.
  CPercentBar flat(44, 6, 3);
  flat.Draw(100, 9);
  for (const std::string& row : Rows(flat)) EXPECT_EQ(row, std::string(44, '\3'));
}

TEST_F(PercentBars, LevelsAndCountriesTakeTheNearestColours) {
  CCountryTag& fran = *const_cast<CCountryTag*>(GetCountryTag(1278));
  // The country tag is shared, so its colour is put back as soon as the table has been filled from
  // it.
  const uint32_t kept = fran.colour;
  fran.colour = 5;  // 255, 192, 128
  FillPercentBarSlots();
  ShellHooks().fillPercentBarColours();
  fran.colour = kept;
  const uint8_t levels[] = {10, 11, 12, 13, 14};
  for (int level = 0; level < CPercentBar::LevelCount; ++level) EXPECT_EQ(PercentBarColour(level), levels[level]);
  EXPECT_EQ(PercentBarColour(-1), 10) << "an index outside the table takes level 0";
  // The slot country 1423 would have after the five levels; it also falls back to level 0.
  EXPECT_EQ(PercentBarColour(5 + 1423), 10);

  CUnitStrengthBar bar(nullptr);
  EXPECT_TRUE(bar.IsStrengthBar());
  EXPECT_FALSE(CPercentBar(10, 3, 0).IsStrengthBar());
  bar.DrawColoured(100, 4);
  EXPECT_EQ(Rows(bar)[3], Row(44, 2, 40, '\x0E')) << "level 4 is red";
  bar.DrawColoured(100, 0);
  EXPECT_EQ(Rows(bar)[3], Row(44, 2, 40, '\x0A')) << "level 0 is green";
  bar.DrawCountry(50, 1278);
  EXPECT_EQ(bar.GetColour(), 20);
  EXPECT_EQ(Rows(bar)[2], Row(44, 2, 20, '\x14'));
  bar.DrawCountry(50, 1423);
  EXPECT_EQ(bar.GetColour(), 10) << "no such country: level 0";

  // A bar is hit anywhere in its rectangle.
  EXPECT_TRUE(bar.wholeRectangleHits);
  // The hook is global and would otherwise stay set for the tests that follow.
  ShellHooks().fillPercentBarColours = nullptr;
}

}  // namespace percent_bar_test
}  // namespace
