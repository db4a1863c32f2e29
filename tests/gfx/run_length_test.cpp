/*
 * Checks the run-length form of 8-bit pictures, from the code bytes of each row to the pixels they
 * leave in a 16-bit target. The tests build a small picture from a list of indices, code it with
 * MakeRunLength, which gives up the plain pixels, then draw it and compare the whole target, so a
 * stray write shows as well as a missing one. The fixture's palette makes a target pixel read as
 * the index it came from. Every fixture test runs in both pixel formats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"
#include "gfx/run_length.h"
#include "gfx_support.h"

namespace {
namespace run_length_test {

namespace {

using Bytes = std::vector<uint8_t>;

// An 8-bit picture with these indices, row by row.
template <class Image = CImageBase>
Image* Indexed(int width, int height, const Bytes& indices) {
  auto* image = new Image(width, height, 8, CImageBase::SystemKind);
  uint8_t* pixels = image->Lock();
  // Rows are copied one by one because the image steps by its pitch, which need not equal the
  // width.
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + y * image->GetPitch(), indices.data() + y * width, size_t(width));
  image->Unlock();
  return image;
}

// codeCount counts codes, not bytes, so the end of the buffer is found only by decoding.
Bytes Codes(const CImageBase& image, int frame) {
  const RunLengthFrame& f = image.GetRunLength()->frames[size_t(frame)];
  Bytes out;
  // The codes are walked to find their end.
  const uint8_t* c = f.codes.get();
  for (int i = 0; i < f.codeCount; ++i) {
    const uint8_t code = *c++;
    out.push_back(code);
    // The top two bits tell what follows: 2 is a fill with one index byte, 3 a literal run with as
    // many bytes as the low six bits say, 0 and 1 stand alone. 0xC2 >> 6 is 3 and 0xC2 & 63 is 2,
    // so two bytes follow it.
    const int follow = code >> 6 == 2 ? 1 : code >> 6 == 3 ? code & 63 : 0;
    for (int k = 0; k < follow; ++k) out.push_back(*c++);
  }
  return out;
}

std::vector<uint16_t> Pixels(CImageBase& image) {
  std::vector<uint16_t> out;
  const uint8_t* p = image.Lock();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      uint16_t v;
      std::memcpy(&v, p + y * image.GetPitch() + x * 2, 2);
      out.push_back(v);
    }
  image.Unlock();
  return out;
}

// Pictures drawn through a palette whose exact table gives each index as its own colour.
class RunLength : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    CImageBase::BuildBlendTables();
    // An entry holds its 16-bit colour twice, once in each half.
    for (uint32_t i = 0; i < 256; ++i) palette.exact[i] = i | i << 16;
  }
  uint16_t White() const { return Is565() ? 0xFFFF : 0x7FFF; }
  // Takes channels of 0 to 31 in both formats. In 565 green is shifted by 6, so the lowest of its
  // six bits stays 0: Pack(1, 1, 1) is 0x0841 there and 0x0421 in 555.
  uint16_t Pack(int r, int g, int b) const { return uint16_t(Is565() ? r << 11 | g << 6 | b : r << 10 | g << 5 | b); }

  CPalette palette{"test"};
};

}  // namespace

TEST_P(RunLength, RowsAreCodedAsRuns) {
  struct Case {
    int width;
    Bytes row;
    Bytes codes;
  };
  // The top bits 0, 1, 2 and 3 mark transparent, shadow, fill and literal runs, the low six their
  // length. Three 5s give 0x83, 5. A run holds at most 63 pixels, so 70 fours split into 63 (0xBF)
  // and 7 (0x87). The last pixel of a row is not taken into a literal run: 7, 8, 9 ends as 0xC2,
  // 7, 8 and then 0x81, 9.
  const Case cases[] = {
      {8, {5, 5, 5, 0, 0, 7, 8, 9}, {0x83, 5, 0x02, 0xC2, 7, 8, 0x81, 9}},
      {70, Bytes(70, 4), {0xBF, 4, 0x87, 4}},
      {3, {7, 1, 8}, {0xC1, 7, 0x41, 0x81, 8}},
      {4, {1, 1, 0, 0}, {0x42, 0x02}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CImageBase> image(Indexed(c.width, 1, c.row));
    ASSERT_TRUE(image->MakeRunLength(1));
    EXPECT_EQ(Codes(*image, 0), c.codes) << c.width;
    EXPECT_EQ(image->GetSurface(), nullptr);
    // Coding has dropped the surface, so a second call is refused.
    EXPECT_FALSE(image->MakeRunLength(1));
  }
  // Frames side by side, each row of each coded by itself.
  std::unique_ptr<CImageBase> two(Indexed(6, 2, {2, 3, 4, 0, 0, 0, 9, 9, 9, 5, 6, 0}));
  ASSERT_TRUE(two->MakeRunLength(2));
  EXPECT_EQ(two->GetRunLength()->frameWidth, 3);
  EXPECT_EQ(Codes(*two, 0), Bytes({0xC2, 2, 3, 0x81, 4, 0x83, 9}));
  EXPECT_EQ(Codes(*two, 1), Bytes({0x03, 0xC2, 5, 6, 0x01}));
  CImageBase wide(4, 2, 16, CImageBase::SystemKind);
  EXPECT_FALSE(wide.MakeRunLength(1));
  EXPECT_FALSE(wide.HasRunLength());
}

TEST_P(RunLength, ZoomAndSourceRectangleChooseThePixels) {
  Bytes indices;
  for (int i = 0; i < 20; ++i) indices.push_back(uint8_t(10 + i));
  std::unique_ptr<CImageBase> frame(Indexed(5, 4, indices));
  frame->SetPalette(&palette);
  ASSERT_TRUE(frame->MakeRunLength(1));
  frame->SetZoomShift(1);
  CImageBase target(4, 3, 16, CImageBase::SystemKind);
  // A shift of 1 takes every second column and row, rounding up: columns 0, 2 and 4 of rows 0 and
  // 2.
  frame->BlitRunLength(&target, 0, 0, {0, 0, 5, 4});
  EXPECT_EQ(Pixels(target), std::vector<uint16_t>({10, 12, 14, 0, 20, 22, 24, 0, 0, 0, 0, 0}));

  // Through BlitRect: the right half lands where it lies in a draw of the whole frame.
  std::unique_ptr<CImageBase> strip(Indexed(8, 2, {2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19}));
  strip->SetPalette(&palette);
  ASSERT_TRUE(strip->MakeRunLength(1));
  CImageBase whole(16, 4, 16, CImageBase::SystemKind), half(16, 4, 16, CImageBase::SystemKind);
  EXPECT_TRUE(strip->BlitRect(4, 1, 0, 0, 8, 2, nullptr, &whole, nullptr));
  // Source column 4 is still drawn at 4 + 4 = 8, so only the left half of the whole draw is
  // cleared in what is expected.
  EXPECT_TRUE(strip->BlitRect(4, 1, 4, 0, 8, 2, nullptr, &half, nullptr));
  std::vector<uint16_t> expected = Pixels(whole);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) expected[size_t(y * 16 + x)] = 0;
  EXPECT_EQ(Pixels(half), expected);

  // A source rectangle in the second frame draws that frame at the caller's point.
  std::unique_ptr<CImageBase> frames(Indexed(4, 1, {2, 3, 4, 5}));
  frames->SetPalette(&palette);
  ASSERT_TRUE(frames->MakeRunLength(2));
  CImageBase small(4, 1, 16, CImageBase::SystemKind);
  frames->BlitRect(0, 0, 2, 0, 4, 1, nullptr, &small, nullptr);
  EXPECT_EQ(Pixels(small), std::vector<uint16_t>({4, 5, 0, 0}));
}

TEST_P(RunLength, FramesHalfOffTheTargetWriteOnlyInsideIt) {
  std::unique_ptr<CImageBase> sprite(Indexed(4, 4, Bytes(16, 7)));
  sprite->SetPalette(&palette);
  ASSERT_TRUE(sprite->MakeRunLength(1));
  CImageBase target(4, 4, 16, CImageBase::SystemKind);
  // Only column 3 of rows 2 and 3 reaches the target, as its column 0 in rows 0 and 1. The next
  // draw leaves one pixel in the far corner, the third none.
  sprite->BlitRunLength(&target, -3, -2, {0, 0, 4, 4});
  sprite->BlitRunLength(&target, 3, 3, {0, 0, 4, 4});
  sprite->BlitRunLength(&target, -100, 100, {0, 0, 4, 4});
  EXPECT_EQ(Pixels(target), std::vector<uint16_t>({7, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));

  // A run wholly left of the target draws nothing while a later one of its row still shows.
  std::unique_ptr<CImageBase> runs(Indexed(4, 1, {5, 5, 0, 6}));
  runs->SetPalette(&palette);
  ASSERT_TRUE(runs->MakeRunLength(1));
  CImageBase row(4, 1, 16, CImageBase::SystemKind);
  runs->BlitRunLength(&row, -3, 0, {0, 0, 4, 1});
  EXPECT_EQ(Pixels(row), std::vector<uint16_t>({6, 0, 0, 0}));
}

TEST_P(RunLength, DrawingModes) {
  // One row: transparent, 255, shadow, a fill of 16, a fill of 248.
  struct Case {
    int kind;
    int level;
    uint16_t under;
    std::vector<uint16_t> expected;
  };
  const uint16_t w = White();
  const uint16_t halfWhite = Is565() ? 0x7BEF : 0x3DEF;
  // On white, kind 5 darkens by the index: 16 leaves 1 of 31, 248 leaves 30, 255 changes nothing.
  // On black, kind 3 gives each channel the index's top five bits: 16 >> 3 is 2, 248 >> 3 is 31.
  const std::vector<Case> cases = {
      {1, 0, w, {w, 255, halfWhite, 16, 248}},
      {5, 0, w, {0, w, 0, Pack(1, 1, 1), Pack(30, 30, 30)}},
      {3, 0, 0, {0, Pack(31, 31, 31), 0, Pack(2, 2, 2), Pack(31, 31, 31)}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CImageBase> sprite(Indexed(5, 1, {0, 255, 1, 16, 248}));
    sprite->SetPalette(&palette);
    ASSERT_TRUE(sprite->MakeRunLength(1));
    sprite->SetKind(c.kind);
    sprite->SetLevel(c.level);
    CImageBase target(5, 1, 16, CImageBase::SystemKind);
    target.Fill(c.under);
    sprite->BlitRunLength(&target, 0, 0, {0, 0, 5, 1});
    EXPECT_EQ(Pixels(target), c.expected) << c.kind;
  }

  // Blending a white target toward black: level 0 keeps it, 31 moves each channel 30 of its 31 steps.
  palette.exact[2] = 0;
  for (int level : {0, 31}) {
    std::unique_ptr<CImageBase> sprite(Indexed(2, 1, {2, 2}));
    sprite->SetPalette(&palette);
    ASSERT_TRUE(sprite->MakeRunLength(1));
    sprite->SetKind(CImageBase::RunLengthKind4);
    sprite->SetLevel(level);
    CImageBase target(2, 1, 16, CImageBase::SystemKind);
    target.Fill(w);
    sprite->BlitRunLength(&target, 0, 0, {0, 0, 2, 1});
    // In 565, green ends at 3 of 63: Pack gives 2 and 0x20 adds the low bit.
    const uint16_t moved = uint16_t(Pack(1, 1, 1) | (Is565() ? 0x20 : 0));
    EXPECT_EQ(Pixels(target), std::vector<uint16_t>(2, level == 0 ? w : moved)) << level;
  }
}

TEST_P(RunLength, ElementsDrawRunLengthPicturesTranslucentBelowFullOpacity) {
  struct Sprite : CGraphicElement {
    explicit Sprite(CCachedImage* picture) {
      SetImage(picture);
      SetFrameCount(1);
    }
  };
  CCachedImage* picture = Indexed<CCachedImage>(2, 1, {2, 3});
  picture->SetPalette(&palette);
  ASSERT_TRUE(picture->MakeRunLength(1));
  Sprite sprite(picture);
  CImageBase target(4, 1, 16, CImageBase::SystemKind);
  sprite.SetTarget(&target);
  sprite.opacity = 16;
  sprite.Draw(0);
  // Draw writes the kind and level into the picture itself, where they stay until something sets
  // them again.
  EXPECT_EQ(picture->GetKind(), CImageBase::RunLengthKind4);
  EXPECT_EQ(picture->GetLevel(), 16);
  sprite.opacity = 32;
  sprite.Draw(0);
  EXPECT_EQ(picture->GetKind(), CImageBase::SystemKind);
  // The opaque draw replaces what the translucent one left, so the exact colours are expected.
  EXPECT_EQ(Pixels(target), std::vector<uint16_t>({2, 3, 0, 0}));
  picture->SetKind(CImageBase::RunLengthKind5);
  sprite.Draw(0);
  // Full opacity turns kind 4 back to SystemKind but leaves kind 5 as it was set.
  EXPECT_EQ(picture->GetKind(), CImageBase::RunLengthKind5);
}

INSTANTIATE_TEST_SUITE_P(Formats, RunLength, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace run_length_test
}  // namespace
