#include <gtest/gtest.h>

#include <string>

#include "gfx/palette.h"
#include "gfx_support.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace palette_test {

namespace {

// 256 red, green, blue triples; colour i is made by the function.
std::string ActTable(const std::function<Rgb(int)>& colour) {
  std::string out;
  for (int i = 0; i < 256; ++i) {
    const Rgb c = colour(i);
    out += {char(c.r), char(c.g), char(c.b)};
  }
  return out;
}

}  // namespace

using Palettes = BothFormats;

TEST_P(Palettes, TablesInThePixelFormat) {
  dir.Write("gfx/palette/tables_" + std::to_string(GetParam()) + ".act", ActTable([](int i) -> Rgb {
              if (i == 1) return {255, 255, 255};
              if (i == 2) return {200, 100, 10};
              if (i == 3) return {100, 100, 100};
              return {0, 0, 0};
            }));
  CPalette* palette = GetPalette(("tables_" + std::to_string(GetParam()) + ".act").c_str());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->exact[1], Is565() ? 0xFFFFFFFFu : 0x7FFF7FFFu);
  EXPECT_EQ(palette->half[1], Is565() ? 0x7BEF7BEFu : 0x3DEF3DEFu);
  EXPECT_EQ(palette->bright[2], MakeColour16(255, 150, 15) * 0x10001u);
  EXPECT_EQ(palette->dim[3], MakeColour16(66, 66, 66) * 0x10001u);
  EXPECT_EQ(palette->light[3], MakeColour16(125, 125, 125) * 0x10001u);
  EXPECT_EQ(MakeColour16(200, 100, 10), Is565() ? 0xCB21 : 0x6581);
}

INSTANTIATE_TEST_SUITE_P(Formats, Palettes, testing::Values(0x07E0u, 0x03E0u), FormatName);

TEST_F(DisplayTest, PalettesAreCachedByNameWhateverTheCase) {
  ASSERT_TRUE(StartDisplay());
  dir.Write("gfx/palette/cached.act", ActTable([](int i) { return Rgb{uint8_t(i), 0, 0}; }));
  CPalette* first = GetPalette("cached.act");
  EXPECT_EQ(GetPalette("cached.act"), first);
  EXPECT_EQ(GetPalette("CACHED.ACT"), first);
  EXPECT_EQ(first->colours[200].red, 200);

  // A palette its owner makes is found by name until its owner deletes it.
  {
    CPalette own("owned.pal");
    EXPECT_EQ(GetPalette("owned.pal"), &own);
  }
  CPalette* after = GetPalette("owned.pal");
  EXPECT_EQ(GetPalette("Owned.PAL"), after);

  // Every cached palette follows a change of pixel format; its colours stay.
  const uint32_t red565 = GetPalette("cached.act")->exact[255];
  StopDisplay();
  ASSERT_TRUE(StartDisplay(0x03E0));
  EXPECT_EQ(first->exact[255], MakeColour16(255, 0, 0) * 0x10001u);
  EXPECT_NE(first->exact[255], red565);
  EXPECT_EQ(first->colours[255].red, 255);
}

TEST_F(DisplayTest, PaletteFilesByTheirEnding) {
  ASSERT_TRUE(StartDisplay());
  // ".pal" and other endings read nothing: black, all tables 0.
  dir.Write("gfx/palette/black.pal", std::string(768, '\x7F'));
  CPalette* black = GetPalette("black.pal");
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(black->exact[i] | black->half[i] | black->dim[i] | black->bright[i] | black->light[i], 0u);
    EXPECT_EQ(black->colours[i].red | black->colours[i].green | black->colours[i].blue, 0);
  }

  // ".act" is read as plain bytes, even when it starts like a 16-bit text mark; a short one leaves the
  // colours it does not reach black.
  dir.Write("gfx/palette/marked.act", std::string("\xFF\xFE\x10\x20\x30\x40", 6));
  CPalette* marked = GetPalette("marked.act");
  EXPECT_EQ(marked->colours[0].red, 0xFF);
  EXPECT_EQ(marked->colours[0].green, 0xFE);
  EXPECT_EQ(marked->colours[0].blue, 0x10);
  EXPECT_EQ(marked->colours[1].blue, 0x40);
  EXPECT_EQ(marked->colours[2].red, 0);

  // ".bmp", in any case, takes the picture's colour table, swapping blue and red.
  std::string table;
  for (int i = 0; i < 256; ++i) table += {char(i), char(100), char(255 - i), 0};
  dir.Write("gfx/palette/pic.bmp", BuildBmp({1, 1, 8, 0, 40, 0, table, std::string(4, '\0')}));
  CPalette* pictured = GetPalette("pic.BMP");
  EXPECT_EQ(pictured->colours[10].red, 245);
  EXPECT_EQ(pictured->colours[10].green, 100);
  EXPECT_EQ(pictured->colours[10].blue, 10);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(DisplayTest, PalettesThatCannotBeFoundShowTheBox) {
  ASSERT_TRUE(StartDisplay());
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"missing_%s.bmp", "Palette 'gfx\\palette\\missing_%s.bmp' not found!"},
      {"..\\outside.act", "Palette 'gfx\\palette\\..\\outside.act' not found!"},
      {"sub/inside.bmp", "Palette 'gfx\\palette\\sub/inside.bmp' not found!"},
  };
  dir.Write("outside.act", std::string(768, '\x55'));
  dir.Write("gfx/palette/sub/inside.bmp", BuildBmp({1, 1, 8, 0, 40, 0, std::string(1024, '\x55'), "    "}));
  for (const auto& c : cases) {
    NullPlatformMessageBox().ResetRecord();
    CPalette* palette = GetPalette(c.name);
    ASSERT_NE(palette, nullptr) << c.name;
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1) << c.name;
    EXPECT_NE(NullPlatformMessageBox().LastText().find(c.shown), std::string::npos) << c.name;
    EXPECT_EQ(palette->colours[7].red, 0) << c.name << ": nothing read";
    EXPECT_EQ(GetPalette(c.name), palette) << "cached all the same";
  }
}

TEST_F(DisplayTest, NearestColourNeverAnswersIndexZero) {
  CPalette palette("nearest.pal");
  palette.colours[0] = {10, 20, 30, 0};
  palette.colours[5] = {10, 20, 30, 0};
  palette.colours[9] = {12, 20, 30, 0};
  palette.colours[8] = {8, 20, 30, 0};
  EXPECT_EQ(palette.FindNearestColour(10, 20, 30), 5);
  // 8 and 9 are both 2 away from (10, ...) once 5 is gone; the lower wins.
  palette.colours[5] = {0, 0, 0, 0};
  EXPECT_EQ(palette.FindNearestColour(10, 20, 30), 8);
  // All black but index 0: the first black index.
  CPalette dark("dark.pal");
  dark.colours[0] = {255, 255, 255, 0};
  EXPECT_EQ(dark.FindNearestColour(255, 255, 255), 1);
}

}  // namespace palette_test
}  // namespace
