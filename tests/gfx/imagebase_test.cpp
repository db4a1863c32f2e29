#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/DirectDraw.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"
#include "gfx_support.h"

namespace {
namespace imagebase_test {

namespace {

// Pixels row by row, without the pitch.
template <class T>
std::vector<T> Read(CImageBase& image) {
  std::vector<T> out;
  const uint8_t* pixels = image.Lock();
  if (!pixels) return out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      T value;
      std::memcpy(&value, pixels + size_t(y) * size_t(image.GetPitch()) + size_t(x) * sizeof(T), sizeof(T));
      out.push_back(value);
    }
  image.Unlock();
  return out;
}

template <class T>
void Write(CImageBase& image, const std::vector<T>& values) {
  uint8_t* pixels = image.Lock();
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(values.size(), size_t(image.GetWidth()) * size_t(image.GetHeight()));
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      std::memcpy(pixels + size_t(y) * size_t(image.GetPitch()) + size_t(x) * sizeof(T),
                  &values[size_t(y) * size_t(image.GetWidth()) + size_t(x)], sizeof(T));
  image.Unlock();
}

// 1, 2, 3, ... row by row.
std::vector<uint16_t> Counting(int count, uint16_t first = 1) {
  std::vector<uint16_t> out;
  for (int i = 0; i < count; ++i) out.push_back(uint16_t(first + i));
  return out;
}

}  // namespace

using ImageBase = BothFormats;

TEST_P(ImageBase, PositionsAndWidthsAreTakenInPairs) {
  CImageBase source(5, 1, 16, CImageBase::SystemKind);
  Write(source, Counting(5));
  CImageBase target(8, 2, 16, CImageBase::SystemKind);
  EXPECT_TRUE(source.BlitRect(3, 1, 0, 0, 5, 1, nullptr, &target, nullptr));
  // Drawn at x = 2; the fifth column is lost.
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0}));
}

TEST_P(ImageBase, IndexedPicturesDrawThroughTheirPalette) {
  CPalette palette("indexed_test.pal");
  for (int i = 0; i < 256; ++i) palette.colours[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
  palette.BuildColourTables();
  const uint16_t under = MakeColour16(200, 120, 80);
  const uint16_t halved = uint16_t((under & (Is565() ? 0xF7DE : 0x7BDE)) >> 1);

  CImageBase source(6, 2, 8, CImageBase::SystemKind);
  source.SetPalette(&palette);
  Write<uint8_t>(source, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  CImageBase target(6, 2, 16, CImageBase::SystemKind);
  for (int shade : {0, 1, 2}) {
    target.Fill(under);
    source.SetShade(shade);
    EXPECT_TRUE(source.Blit(0, 0, &target));
    const uint32_t* table = shade == 0 ? palette.exact : shade == 1 ? palette.half : palette.bright;
    const std::vector<uint16_t> got = Read<uint16_t>(target);
    // Index 0 keeps the pixel under it, index 1 halves it.
    EXPECT_EQ(got[0], under) << shade;
    EXPECT_EQ(got[1], halved) << shade;
    for (int i = 2; i < 12; ++i) EXPECT_EQ(got[size_t(i)], uint16_t(table[i])) << shade << " " << i;
  }
  EXPECT_EQ(palette.exact[0] & 0xFFFF, MakeColour16(0, 255, 0)) << "the shared table is left alone";

  // At zoom shift 1 a width of 3 draws nothing; 5 x 4 draws two pixels on each of two rows, taking every
  // second pixel of every second row.
  source.SetShade(0);
  source.SetZoomShift(1);
  CImageBase small(6, 4, 8, CImageBase::SystemKind);
  small.SetPalette(&palette);
  small.SetZoomShift(1);
  Write<uint8_t>(small,
                 {10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 40, 41, 42, 43, 44, 45});
  target.Fill(under);
  EXPECT_TRUE(small.BlitRect(0, 0, 0, 0, 3, 4, nullptr, &target, nullptr));
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>(12, under));
  EXPECT_TRUE(small.BlitRect(0, 0, 0, 0, 5, 4, nullptr, &target, nullptr));
  const std::vector<uint16_t> got = Read<uint16_t>(target);
  const std::vector<uint16_t> want = {
      uint16_t(palette.exact[10]), uint16_t(palette.exact[12]), under, under, under, under,
      uint16_t(palette.exact[30]), uint16_t(palette.exact[32]), under, under, under, under};
  EXPECT_EQ(got, want);
}

TEST_P(ImageBase, IndexedDrawingWrapsRoundARingTarget) {
  CPalette palette("ring_test.pal");
  for (int i = 0; i < 256; ++i) palette.colours[i] = {uint8_t(i), 0, 0, 0};
  palette.BuildColourTables();
  CImageBase source(4, 2, 8, CImageBase::SystemKind);
  source.SetPalette(&palette);
  Write<uint8_t>(source, {8, 16, 24, 32, 40, 48, 56, 64});
  auto c = [&](int i) { return uint16_t(palette.exact[i]); };

  CImageBase ring(8, 3, 16, CImageBase::SystemKind);
  // Without a wrap origin the clip rectangle, the whole ring, cuts what passes its edges.
  EXPECT_TRUE(source.BlitRect(6, 1, 0, 0, 4, 2, nullptr, &ring, nullptr));
  std::vector<uint16_t> want(24, 0);
  want[1 * 8 + 6] = c(8), want[1 * 8 + 7] = c(16), want[2 * 8 + 6] = c(40), want[2 * 8 + 7] = c(48);
  EXPECT_EQ(Read<uint16_t>(ring), want);

  // With a wrap origin the point moves round the ring: what passes the right edge continues at the left of
  // the same row, the row past the bottom at the top.
  ring.Fill(0);
  ring.SetOrigin(6 + 8 * 3, -1);  // taken modulo the size: (6, 2)
  EXPECT_EQ(ring.GetOriginX(), 6);
  EXPECT_EQ(ring.GetOriginY(), 2);
  EXPECT_TRUE(source.BlitRect(0, 0, 0, 0, 4, 2, nullptr, &ring, nullptr));
  std::fill(want.begin(), want.end(), 0);
  want[2 * 8 + 6] = c(8), want[2 * 8 + 7] = c(16), want[2 * 8 + 0] = c(24), want[2 * 8 + 1] = c(32);
  want[0 * 8 + 6] = c(40), want[0 * 8 + 7] = c(48), want[0 * 8 + 0] = c(56), want[0 * 8 + 1] = c(64);
  EXPECT_EQ(Read<uint16_t>(ring), want);
}

TEST_P(ImageBase, ColourKeyOfLoadedAndMadePictures) {
  const Rgb green{0, 255, 0}, red{255, 0, 0};
  dir.Write("green.bmp", Picture24(2, 1, [&](int x, int) { return x == 0 ? green : red; }));
  dir.Write("red.bmp", Picture24(2, 1, [&](int, int) { return red; }));
  const uint16_t blue = MakeColour16(0, 0, 255), redPixel = MakeColour16(255, 0, 0);
  CImageBase target(2, 1, 16, CImageBase::SystemKind);

  // Loaded with a green pixel: drawn pixel by pixel without it.
  CImageBase keyed("green.bmp", CImageBase::SystemKind);
  EXPECT_TRUE(keyed.HasColourKeyPixels());
  target.Fill(blue);
  keyed.Blit(0, 0, &target);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({blue, redPixel}));

  CImageBase plain("red.bmp", CImageBase::SystemKind);
  EXPECT_FALSE(plain.HasColourKeyPixels());

  // Made with a green pixel: at full size copied like any colour, zoomed out left out.
  CImageBase made(4, 2, 16, CImageBase::SystemKind);
  Write<uint16_t>(made, {Green(), Green(), redPixel, redPixel, Green(), Green(), redPixel, redPixel});
  EXPECT_FALSE(made.HasColourKeyPixels());
  target.Fill(blue);
  made.BlitRect(0, 0, 0, 0, 2, 1, nullptr, &target, nullptr);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({Green(), Green()}));
  target.Fill(blue);
  made.SetZoomShift(1);
  made.Blit(0, 0, &target);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({blue, redPixel}));
  EXPECT_TRUE(made.IsTransparentAt(0, 0));
  EXPECT_FALSE(made.IsTransparentAt(2, 0));
  EXPECT_FALSE(made.IsTransparentAt(4, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageBase, testing::Values(0x07E0u, 0x03E0u), FormatName);

TEST_F(DisplayTest, ClippingExclusionAndTheEdgesOfBothPictures) {
  ASSERT_TRUE(StartDisplay());
  CImageBase source(4, 4, 16, CImageBase::SystemKind);
  Write(source, Counting(16));
  CImageBase target(6, 6, 16, CImageBase::SystemKind);
  const CRect clip{0, 0, 4, 4};
  const CRect covering{0, 0, 6, 6}, partial{0, 0, 4, 2};

  EXPECT_FALSE(source.BlitRect(4, 0, 0, 0, 4, 4, &clip, &target, nullptr)) << "wholly right of the clip";
  EXPECT_FALSE(source.BlitRect(0, 2, 0, 0, 4, 4, nullptr, &target, &covering)) << "covered";
  EXPECT_FALSE(source.BlitRect(0, 0, 2, 0, 2, 4, nullptr, &target, nullptr)) << "no width";
  EXPECT_FALSE(source.BlitRect(0, 0, 4, 0, 0, 4, nullptr, &target, nullptr)) << "negative width";
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>(36, 0));
  EXPECT_TRUE(source.BlitRect(0, 0, 0, 0, 4, 4, nullptr, &target, &partial));

  // A clip rectangle larger than the target and a source rectangle larger than the source are cut to
  // them: only the overlap is drawn, nothing outside either picture is read or written.
  target.Fill(0);
  const CRect huge{-100, -100, 1000, 1000};
  EXPECT_TRUE(source.BlitRect(2, 2, -2, -2, 400, 400, &huge, &target, nullptr));
  std::vector<uint16_t> want(36, 0);
  want[4 * 6 + 4] = 1, want[4 * 6 + 5] = 2, want[5 * 6 + 4] = 5, want[5 * 6 + 5] = 6;
  EXPECT_EQ(Read<uint16_t>(target), want);

  // 8-bit copies leave out zero and stop at the target's edge.
  CImageBase bytes(4, 1, 8, CImageBase::SystemKind);
  Write<uint8_t>(bytes, {7, 0, 9, 9});
  CImageBase narrow(6, 1, 8, CImageBase::SystemKind);
  narrow.FillBytes(1);
  narrow.SetOrigin(2, 0);  // moved past clipping, the copy must stop at the edge itself
  EXPECT_TRUE(bytes.Blit(2, 0, &narrow));
  EXPECT_EQ(Read<uint8_t>(narrow), std::vector<uint8_t>({1, 1, 1, 1, 7, 1}));
  const uint8_t* raw = narrow.GetSurface()->Pixels();
  EXPECT_EQ(raw[6], 0) << "the row's padding is left alone";
  EXPECT_EQ(raw[7], 0);
}

TEST_F(DisplayTest, LocksRingsAndBlendTables) {
  ASSERT_TRUE(StartDisplay());
  CImageBase picture(4, 2, 16, CImageBase::SystemKind);
  uint8_t* first = picture.Lock();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(picture.Lock(), first);
  picture.Unlock();
  EXPECT_FALSE(picture.IsLocked());
  EXPECT_EQ(picture.GetPixelAddress(1, 1), first + picture.GetPitch() + 2);
  picture.Unlock();

  // A ring whose top-left is at (1, 1) copied out as one picture.
  Write(picture, Counting(8));
  CImageBase flat(4, 2, 16, CImageBase::SystemKind);
  picture.CopyUnwrapped(0, 0, 1, 1, &flat);
  EXPECT_EQ(Read<uint16_t>(flat), std::vector<uint16_t>({6, 7, 8, 5, 2, 3, 4, 1}));
  flat.Fill(0);
  picture.CopyUnwrapped(2, 1, 5, -1, &flat);  // the origin is taken modulo the size: (1, 1)
  EXPECT_EQ(Read<uint16_t>(flat), std::vector<uint16_t>({0, 0, 0, 0, 0, 0, 6, 7}));

  CImageBase::BuildBlendTables();
  const uint8_t* screen = CImageBase::GetScreenTable();
  EXPECT_EQ(screen[16 * 32 + 16], 24);
  EXPECT_EQ(screen[31 * 32 + 31], 31);
  EXPECT_EQ(screen[0 * 32 + 7], 7);
  EXPECT_EQ(CImageBase::GetFirstProductTable()[31 * 32 + 31], 30);
  EXPECT_EQ(CImageBase::GetSecondProductTable()[2 * 32 + 16], 1);
}

TEST_F(DisplayTest, EachKindDrawsItsOwnWay) {
  ASSERT_TRUE(StartDisplay());
  const uint16_t key = 0x07E0, red = MakeColour16(255, 0, 0), blue = MakeColour16(0, 0, 255);
  dir.Write("keyed.bmp", Picture24(2, 1, [](int x, int) { return x == 0 ? Rgb{0, 255, 0} : Rgb{255, 0, 0}; }));
  CImageBase target(2, 1, 16, CImageBase::SystemKind);

  // Kind 0: the display's blit, keyed once the surface has its colour key.
  CImageBase video("keyed.bmp", CImageBase::VideoKind);
  ASSERT_EQ(video.GetKind(), CImageBase::VideoKind);
  target.Fill(blue);
  video.Blit(0, 0, &target);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({key, red}));
  ASSERT_TRUE(CDisplayManager::GetWrapper()->SetColourKey(video.GetSurface()));
  target.Fill(blue);
  video.Blit(0, 0, &target);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({blue, red}));

  // Kind 6: our own 16-bit copy; kind 3 draws nothing.
  CImageBase own(2, 1, 16, CImageBase::OwnCopyKind);
  Write<uint16_t>(own, {red, key});
  target.Fill(blue);
  EXPECT_TRUE(own.Blit(0, 0, &target));
  EXPECT_FALSE(own.IsSurfaceLocked());
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({red, key}));
  CImageBase nothing(2, 1, 16, CImageBase::NothingKind);
  target.Fill(blue);
  EXPECT_TRUE(nothing.Blit(0, 0, &target));
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>({blue, blue}));
}

TEST_F(DisplayTest, PicturesWithoutASurfaceOrALock) {
  ASSERT_TRUE(StartDisplay());
  dir.Write("gfx/dummy.bmp", Picture24(16, 16, [](int, int) { return Rgb{255, 0, 255}; }));
  CImageBase target(4, 4, 16, CImageBase::SystemKind);

  // No room anywhere: a made kind 0 shows the placeholder from system memory, a kind 1 stays empty and
  // draws nothing.
  DisplayFaults().Fail(DisplayStep::VideoSurface, 1, DisplayResult::OutOfVideoMemory);
  DisplayFaults().Fail(DisplayStep::SystemSurface, 1, DisplayResult::OutOfMemory);
  CImageBase video(8, 8, 16, CImageBase::VideoKind);
  EXPECT_EQ(video.GetName(), "gfx/dummy.bmp");
  EXPECT_EQ(video.GetKind(), CImageBase::SystemKind);
  EXPECT_EQ(video.GetWidth(), 16);
  DisplayFaults().Fail(DisplayStep::SystemSurface, 1, DisplayResult::OutOfMemory);
  CImageBase empty(4, 4, 16, CImageBase::SystemKind);
  EXPECT_EQ(empty.GetSurface(), nullptr);
  EXPECT_EQ(empty.Lock(), nullptr);
  target.Fill(9);
  empty.Blit(0, 0, &target);
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>(16, 9));

  // A lost surface is restored and locked again; a refusal for good gives no address and no drawing.
  CImageBase source(4, 4, 16, CImageBase::SystemKind);
  DisplayFaults().Clear();
  DisplayFaults().Fail(DisplayStep::Lock, 3, DisplayResult::SurfaceLost);
  EXPECT_NE(source.Lock(), nullptr);
  EXPECT_EQ(DisplayFaults().Tries(DisplayStep::Lock), 4);
  source.Unlock();
  DisplayFaults().Fail(DisplayStep::Lock, 1, DisplayResult::InvalidParams);
  EXPECT_EQ(source.Lock(), nullptr);
  DisplayFaults().Fail(DisplayStep::Lock, 1, DisplayResult::OutOfMemory);
  EXPECT_TRUE(source.Blit(0, 0, &target));
  EXPECT_EQ(Read<uint16_t>(target), std::vector<uint16_t>(16, 9));
}

}  // namespace imagebase_test
}  // namespace
