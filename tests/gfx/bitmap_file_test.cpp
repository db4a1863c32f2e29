#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/file.h"
#include "gfx/bitmap_file.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"
#include "gfx_support.h"

namespace {
namespace bitmap_file_test {

namespace {

uint16_t PixelAt(CBitmapFile& picture, int x, int y) {
  uint16_t value;
  std::memcpy(&value, picture.GetPixelAddress(x, y), 2);
  return value;
}

}  // namespace

using BitmapFile = BothFormats;

TEST_P(BitmapFile, TwentyFourBitPixelsLandInTheirColumnsAndRows) {
  // Column x and row y hold (x * 40, y * 50, 10); one pixel is the colour of the conversion example.
  auto colour = [](int x, int y) -> Rgb {
    if (x == 4 && y == 2) return {200, 100, 10};
    return {uint8_t(x * 40), uint8_t(y * 50), 10};
  };
  dir.Write("p.bmp", Picture24(5, 3, colour));
  CBitmapFile picture("p.bmp");
  ASSERT_EQ(picture.GetWidth(), 5);
  EXPECT_EQ(picture.GetFileRowSize(), 16);
  EXPECT_EQ(picture.GetBitsPerPixel(), 16);
  EXPECT_EQ(picture.GetPitch(), 16);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const Rgb c = colour(x, y);
      EXPECT_EQ(PixelAt(picture, x, y), MakeColour16(c.r, c.g, c.b)) << x << "," << y;
    }
  EXPECT_EQ(PixelAt(picture, 4, 2), Is565() ? 0xCB21 : 0x6581);
}

TEST_P(BitmapFile, IndicesAndSixteenBitPixelsAreTakenAsTheyStand) {
  // An 8-bit picture with a colour table of its own and a longer info header: the indices stay.
  BmpSpec eight{3, 2, 8, 0, 56, 0, std::string(1024, '\x7F'), Rows8(3, 2, [](int x, int y) { return x + 3 * y; })};
  dir.Write("eight.bmp", BuildBmp(eight));
  CBitmapFile indexed("eight.bmp");
  ASSERT_EQ(indexed.GetBitsPerPixel(), 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(*indexed.GetPixelAddress(x, y), x + 3 * y);

  // A 16-bit file is copied without conversion.
  std::string rows;
  for (uint32_t v : {0x0001u, 0xBEEFu, 0xF00Du, 0x1234u}) PutLE(rows, v, 2);  // bottom row first
  dir.Write("sixteen.bmp", BuildBmp({2, 2, 16, 0, 40, 0, "", rows}));
  CBitmapFile raw("sixteen.bmp");
  EXPECT_EQ(PixelAt(raw, 0, 0), 0xF00D);
  EXPECT_EQ(PixelAt(raw, 1, 0), 0x1234);
  EXPECT_EQ(PixelAt(raw, 1, 1), 0xBEEF);

  // A 24-bit file with a colour table before its pixels is read from its pixel offset.
  dir.Write("table.bmp", BuildBmp({1, 1, 24, 0, 40, 0, std::string(64, '\xFF'), Rows24(1, 1, [](int, int) {
                                     return Rgb{255, 0, 0};
                                   })}));
  CBitmapFile red("table.bmp");
  EXPECT_EQ(PixelAt(red, 0, 0), MakeColour16(255, 0, 0));
}

TEST_P(BitmapFile, RunLengthEscapesDecodeBottomUp) {
  auto bytes = [](std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out += char(b);
    return out;
  };
  // 6 x 3, from the bottom row up: a run of 4 and the end of the row; a move of (2, 0), an odd literal of
  // 3 with its pad byte and the end of the row; a run of 2, a move of (3, 0), a run that passes the right
  // edge; the end of the picture.
  const std::string data =
      bytes({4, 7, 0, 0}) + bytes({0, 2, 2, 0, 0, 3, 10, 11, 12, 0, 0, 0}) + bytes({2, 5, 0, 2, 3, 0, 9, 6, 0, 1});
  dir.Write("rle.bmp", BuildBmp({6, 3, 8, 1, 40, 0, std::string(1024, '\0'), data}));
  CBitmapFile reader;
  std::vector<uint8_t> pixels(6 * 3, 0xEE);  // exactly the picture: a write outside it is caught
  {
    CFile file("rle.bmp");
    ASSERT_TRUE(reader.ReadPixels(file, pixels.data(), 6));
  }
  const std::vector<uint8_t> want = {5,    5,    0xEE, 0xEE, 0xEE, 6,     // top row
                                     0xEE, 0xEE, 10,   11,   12,   0xEE,  // middle row
                                     7,    7,    7,    7,    0xEE, 0xEE};
  EXPECT_EQ(pixels, want);

  // A move up out of the picture ends it; nothing more is written.
  dir.Write("rle.bmp", BuildBmp({6, 3, 8, 1, 40, 0, std::string(1024, '\0'), bytes({0, 2, 1, 9, 200, 1, 0, 1})}));
  std::vector<uint8_t> untouched(6 * 3, 0xEE);
  CFile file("rle.bmp");
  EXPECT_TRUE(reader.ReadPixels(file, untouched.data(), 6));
  EXPECT_EQ(untouched, std::vector<uint8_t>(6 * 3, 0xEE));
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapFile, testing::Values(0x07E0u, 0x03E0u), FormatName);

TEST_F(DisplayTest, BitmapFilesThatCannotBeReadAreRefused) {
  ASSERT_TRUE(StartDisplay());
  const std::string good = Picture24(2, 2, [](int, int) { return Rgb{1, 2, 3}; });
  auto with = [&](size_t at, uint32_t value, int bytes) {
    std::string copy = good;
    for (int i = 0; i < bytes; ++i) copy[at + size_t(i)] = char(value >> (8 * i));
    return copy;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not BM", "XM" + good.substr(2)},
      {"bit fields", with(30, 3, 4)},
      {"run length without 8 bits", with(30, 1, 4)},
      {"zero width", with(18, 0, 4)},
      {"top-down rows", with(22, uint32_t(-2), 4)},
      {"too wide", with(18, 16385, 4)},
      {"four bits", with(28, 4, 2)},
      {"32 bits", with(28, 32, 2)},
      {"pixel offset past the end", with(10, uint32_t(good.size() + 1), 4)},
      {"rows cut short", good.substr(0, good.size() - 3)},
      {"headers cut short", good.substr(0, 40)},
  };
  for (const auto& c : cases) {
    dir.Write("bad.bmp", c.bytes);
    CBitmapFile picture;
    EXPECT_FALSE(picture.Load("bad.bmp")) << c.what;
  }

  // A refused file leaves the destination as it was.
  dir.Write("bad.bmp", cases[0].bytes);
  CFile file("bad.bmp");
  CBitmapFile reader;
  std::vector<uint8_t> pixels(16, 0xAB);
  EXPECT_FALSE(reader.ReadPixels(file, pixels.data(), 8));
  EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0xAB));

  // A picture made from it shows the placeholder and takes its name.
  dir.Write("gfx/dummy.bmp", Picture24(16, 16, [](int, int) { return Rgb{255, 0, 255}; }));
  CImageBase image("bad.bmp", CImageBase::SystemKind);
  EXPECT_EQ(image.GetName(), "gfx/dummy.bmp");
  EXPECT_EQ(image.GetWidth(), 16);
  ASSERT_NE(image.GetSurface(), nullptr);
}

TEST_F(DisplayTest, PaletteTablesAreReadFromBitmapFiles) {
  std::string table;
  for (int i = 0; i < 256; ++i) table += {char(i), char(255 - i), char(i / 2), 0};
  dir.Write("pal.bmp", BuildBmp({1, 1, 8, 0, 64, 0, table, std::string(4, '\0')}));
  uint8_t read[1024] = {};
  ASSERT_EQ(CBitmapFile::ReadBmpPalette("pal.bmp", read), 256);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), 1024), table);

  dir.Write("short.bmp", BuildBmp({1, 1, 8, 0, 40, 0, table.substr(0, 100), ""}));
  EXPECT_EQ(CBitmapFile::ReadBmpPalette("short.bmp", read), 0);
  EXPECT_EQ(CBitmapFile::ReadBmpPalette("missing.bmp", read), 0);
}

}  // namespace bitmap_file_test
}  // namespace
