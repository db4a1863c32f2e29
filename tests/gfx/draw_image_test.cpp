/*
 * Checks the drawing primitives of CDrawImage pixel by pixel: lines, blended lines, rectangle
 * shading, flood fill, and flat and shaded triangles. Each test runs once for RGB565 and once for
 * RGB555, and the fixture's colour helpers give the value expected in the current format. Most
 * tests fill the 64 x 48 frame, draw, then scan it for one value and compare the points found with
 * the expected set. Separate pictures serve where the size, the row pitch or 8-bit pixels matter.
 */
#include "gfx/draw_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx_support.h"

namespace {
namespace draw_image_test {

namespace {

using Points = std::set<std::pair<int, int>>;

// Collects the position of each pixel that holds the value. Rows are stepped by the pitch, which
// may exceed two bytes per pixel, so only 16-bit images can be passed.
Points Find(CImageBase& image, uint16_t value) {
  Points out;
  const uint8_t* pixels = image.Lock();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      uint16_t pixel;
      std::memcpy(&pixel, pixels + y * image.GetPitch() + x * 2, 2);
      if (pixel == value) out.insert({x, y});
    }
  image.Unlock();
  return out;
}

// The same scan without building a set, for pictures with hundreds of thousands of pixels.
size_t Count(CImageBase& image, uint16_t value) {
  size_t count = 0;
  const uint8_t* pixels = image.Lock();
  for (int y = 0; y < image.GetHeight(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(pixels + y * image.GetPitch());
    for (int x = 0; x < image.GetWidth(); ++x) count += row[x] == value;
  }
  image.Unlock();
  return count;
}

// A 64 x 48 frame image on the screen of the same size.
class Primitives : public BothFormats {
protected:
  // The blend tables are built after the base has started the display, when the pixel format is
  // known.
  void SetUp() override {
    BothFormats::SetUp();
    CImageBase::BuildBlendTables();
  }
  CDrawImage& Frame() { return *CDisplayManager::GetFrameImage(); }
  uint16_t White() const { return Is565() ? 0xFFFF : 0x7FFF; }
  // Each channel is halved and rounded down: 31, 63, 31 becomes 15, 31, 15, which packs to 0x7BEF.
  uint16_t HalfWhite() const { return Is565() ? 0x7BEF : 0x3DEF; }
  // Takes raw channel values, not 0 to 255: red and blue go up to 31, green up to 63 in RGB565 and
  // 31 in RGB555.
  uint16_t Pack(int r, int g, int b) const { return uint16_t(Is565() ? r << 11 | g << 5 | b : r << 10 | g << 5 | b); }
};

}  // namespace

TEST_P(Primitives, LinesSetThePixelsOfTheirSteps) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  auto row = [](int from, int to, int y) {
    Points p;
    for (int x = from; x <= to; ++x) p.insert({x, y});
    return p;
  };
  // The minor coordinate is cut, not rounded: on the way from (0, 0) to (1, 10) x stays 0 up to y
  // = 9 and becomes 1 only at the end.
  Points steep;
  for (int y = 1; y <= 9; ++y) steep.insert({0, y});
  steep.insert({1, 10});
  Points flat = row(1, 9, 0);
  flat.insert({10, 1});
  Points column;
  for (int y = 10; y <= 19; ++y) column.insert({5, y});
  // Horizontal and vertical lines leave out their right or bottom end in either direction, while
  // sloping lines leave out their start and set their end. Ends outside the image are first moved
  // to its edge: (-5, 50) to (100, 60) becomes (0, 47) to (63, 47), a horizontal line that sets x
  // 0 to 62.
  const Case cases[] = {
      {10, 5, 20, 5, row(10, 19, 5)},
      {20, 5, 10, 5, row(10, 19, 5)},
      {5, 10, 5, 20, column},
      {0, 0, 1, 10, steep},
      {0, 0, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {3, 3, 0, 0, {{2, 2}, {1, 1}, {0, 0}}},
      {0, 0, 10, 1, flat},
      {-5, 50, 100, 60, row(0, 62, 47)},
      {7, 7, 7, 7, {}},
  };
  Frame().penColour = 0x1234;
  for (const Case& c : cases) {
    Frame().Fill(0);
    Frame().DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Find(Frame(), 0x1234), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_P(Primitives, BlendedLinesMoveTheirNeighboursHalfWay) {
  Frame().Fill(0);
  Frame().penColour = White();
  // The line sets x 10 to 13; the pixels above, below and beyond both ends move halfway toward the
  // pen colour.
  Frame().DrawBlendedLine(10, 5, 14, 5);
  EXPECT_EQ(Find(Frame(), White()), Points({{10, 5}, {11, 5}, {12, 5}, {13, 5}}));
  EXPECT_EQ(Find(Frame(), HalfWhite()),
            Points({{9, 5}, {14, 5}, {10, 4}, {11, 4}, {12, 4}, {13, 4}, {10, 6}, {11, 6}, {12, 6}, {13, 6}}));
  // Toward black from white, and the end points kept one pixel inside the image.
  Frame().Fill(White());
  Frame().penColour = 0;
  // The ends become (1, 1) and (3, 1), which leaves room for a neighbour on each side.
  Frame().DrawBlendedLine(-3, 0, 3, 0);
  EXPECT_EQ(Find(Frame(), 0), Points({{1, 1}, {2, 1}}));
  EXPECT_EQ(PixelOf(Frame(), 1, 0), HalfWhite());
  EXPECT_EQ(PixelOf(Frame(), 0, 1), HalfWhite());
  EXPECT_EQ(PixelOf(Frame(), 3, 1), HalfWhite());
}

TEST_P(Primitives, RectanglesChangeOnlyTheirClippedArea) {
  Frame().Fill(0xFFFF);
  Frame().HalveRect({4, 2, 5, 10});  // narrower than two pixels
  Frame().HalveRect({4, 6, 10, 6});  // bottom not below top
  Frame().ShadeRect({4, 6, 10, 3}, 5);
  EXPECT_TRUE(Find(Frame(), 0xFFFF).size() == 64u * 48u);
  // The left edge is rounded down to an even column, so 3 becomes 2; right and bottom are
  // exclusive.
  Frame().HalveRect({3, 1, 8, 3});
  Points halved;
  for (int y = 1; y < 3; ++y)
    for (int x = 2; x < 8; ++x) halved.insert({x, y});
  EXPECT_EQ(Find(Frame(), HalfWhite()), halved);

  // Level 0 changes nothing but the lowest green bit of RGB565; level 31 lightens nearly to white.
  const uint16_t any = Pack(3, Is565() ? 45 : 22, 17);
  Frame().Fill(any);
  Frame().ShadeRect({0, 0, 64, 48}, 0);
  EXPECT_EQ(PixelOf(Frame(), 63, 47), Is565() ? uint16_t(any & ~0x20) : any);
  Frame().Fill(0);
  Frame().ShadeRect({0, 0, 2, 1}, 31);
  EXPECT_EQ(PixelOf(Frame(), 1, 0), Pack(31, Is565() ? 62 : 31, 31));

  // A picture smaller than the screen, rows not 2 x width apart: clipped to the picture.
  CDrawImage small(5, 3, 16, CImageBase::SystemKind);
  ASSERT_NE(small.GetPitch(), 10);
  const uint16_t colour = Pack(10, 20, 20);
  small.Fill(colour);
  small.HalveRect({0, 0, 64, 48});
  small.ShadeRect({0, 0, 64, 48}, 0);
  // The shift moves low bits into the channel below and the mask removes them: 10, 20, 20 becomes
  // 5, 10, 10.
  EXPECT_EQ(PixelOf(small, 3, 2), uint16_t((colour >> 1) & (Is565() ? 0x7BEF : 0x3DEF) & (Is565() ? ~0x20 : 0xFFFF)));
  small.Fill(colour);
  small.ScaleRectColours({0, 0, 64, 48}, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(Find(small, colour).size(), 15u);
  // Channels stop at their maximum: blue 20 * 2 = 40 becomes 31, as does green in RGB555, while
  // six-bit green keeps 40.
  small.ScaleRectColours({0, 0, 64, 48}, 2.0f, 2.0f, 2.0f);
  EXPECT_EQ(Find(small, Pack(20, Is565() ? 40 : 31, 31)).size(), 15u);
  // On the frame the screen's last row and column are left out.
  Frame().Fill(colour);
  Frame().ScaleRectColours({0, 0, 64, 48}, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(PixelOf(Frame(), 62, 46), 0);
  EXPECT_EQ(PixelOf(Frame(), 63, 46), colour);
  EXPECT_EQ(PixelOf(Frame(), 62, 47), colour);
}

TEST_P(Primitives, FloodFillTakesTheFourConnectedKeyRegion) {
  const std::vector<std::string> map = {
      "KKK.KK", ".K..K.", ".KKKK.", "K.....", ".K..KK",
  };
  const std::vector<std::string> filled = {
      "FFF.FF", ".F..F.", ".FFFF.", "K.....", ".K..KK",
  };
  CDrawImage picture(6, 5, 16, CImageBase::SystemKind);
  auto paint = [&](const std::vector<std::string>& rows) {
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        SetPixelOf(picture, x, y, rows[y][x] == 'K' ? Green() : rows[y][x] == 'F' ? 0x1111 : 0);
  };
  paint(map);
  picture.FloodFill(3, 0, 0x1111);  // not the key: nothing
  // A start outside the picture is moved to the nearest pixel, here (0, 0), and filling begins
  // there. The K at (0, 3) touches the region only at a corner and so stays.
  picture.FloodFill(-4, -9, 0x1111);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const char want = filled[y][x];
      EXPECT_EQ(PixelOf(picture, x, y), want == 'K' ? Green() : want == 'F' ? 0x1111 : 0) << x << "," << y;
    }

  CDrawImage large(1024, 768, 16, CImageBase::SystemKind);
  large.ClearToColourKey();
  large.FloodFill(500, 400, 0x2222);
  EXPECT_EQ(Count(large, 0x2222), 1024u * 768u);
}

TEST_P(Primitives, FillTriangleWritesIndexSpans) {
  CDrawImage arrow(64, 16, 8, CImageBase::SystemKind);
  arrow.FillTriangle(0, 0, 8, 8, 0, 8, 7);
  arrow.FillTriangle(60, 0, 70, 10, 60, 10, 9);   // cut at the right edge
  arrow.FillTriangle(-20, 0, -10, 4, -20, 4, 5);  // starts left of the picture
  const uint8_t* pixels = arrow.Lock();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      // Rows run from the top corner to just above the bottom one, and both ends of a span are
      // included. The third triangle lies wholly left of the picture and leaves no pixel.
      // Untouched pixels are expected to be 0, as a new picture starts.
      const uint8_t want = y < 8 && x <= y ? 7 : y < 10 && x >= 60 && x <= 60 + y ? 9 : 0;
      ASSERT_EQ(pixels[y * arrow.GetPitch() + x], want) << x << "," << y;
    }
  arrow.Unlock();
}

TEST_P(Primitives, ShadedTrianglesRampAcrossCounterClockwiseCorners) {
  // Each entry holds its own index, so a drawn pixel shows which entry was used.
  uint16_t ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = uint16_t(i);
  Frame().Fill(0xFFFF);
  Frame().DrawShadedTriangle(0, 0, 0, 10, 10, 10, 0, 0, 255, ramp, 0, 0);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_EQ(PixelOf(Frame(), x, y) != 0xFFFF, y <= 10 && x < y) << x << "," << y;
  // The edge between the first two corners takes entry 0; the values grow toward the third.
  EXPECT_EQ(PixelOf(Frame(), 0, 10), 0);
  for (int x = 1; x < 10; ++x) EXPECT_GT(PixelOf(Frame(), x, 10), PixelOf(Frame(), x - 1, 10));
  EXPECT_GT(PixelOf(Frame(), 9, 10), 200);

  Frame().Fill(0xFFFF);
  // The same triangle with two corners swapped runs clockwise and is not drawn.
  Frame().DrawShadedTriangle(0, 0, 10, 10, 0, 10, 0, 0, 255, ramp, 0, 0);
  EXPECT_EQ(Find(Frame(), 0xFFFF).size(), 64u * 48u);

  // Moved by an offset, the triangle is a halved shadow.
  Frame().DrawShadedTriangle(0, 0, 0, 10, 10, 10, 0, 0, 255, ramp, 2, 0);
  EXPECT_EQ(PixelOf(Frame(), 2, 5), HalfWhite());
  EXPECT_EQ(PixelOf(Frame(), 6, 5), HalfWhite());
  EXPECT_EQ(PixelOf(Frame(), 7, 5), 0xFFFF);
  EXPECT_EQ(PixelOf(Frame(), 1, 5), 0xFFFF);

  CDrawImage tall(8, 1281, 16, CImageBase::SystemKind);
  tall.Fill(0xFFFF);
  // In a picture 1281 rows high nothing is drawn.
  tall.DrawShadedTriangle(0, 0, 0, 10, 6, 10, 0, 0, 255, ramp, 0, 0);
  EXPECT_EQ(Find(tall, 0xFFFF).size(), 8u * 1281u);
}

INSTANTIATE_TEST_SUITE_P(Formats, Primitives, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace draw_image_test
}  // namespace
