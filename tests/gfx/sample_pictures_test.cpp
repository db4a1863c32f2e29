// The generated pictures and palettes of the sample world, whole and damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/bitmap_file.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "gfx_support.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {

class SamplePictures : public DisplayTest {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
  }
};

}  // namespace

TEST_F(SamplePictures, PicturesAndPalettesOfTheSampleWorld) {
  CBitmapFile dummy("gfx\\dummy.bmp");
  ASSERT_EQ(dummy.GetWidth(), 16);
  ASSERT_EQ(dummy.GetHeight(), 16);
  uint16_t magenta;
  std::memcpy(&magenta, dummy.GetPixelAddress(15, 15), 2);
  EXPECT_EQ(magenta, MakeColour16(255, 0, 255));

  for (uint32_t mask : {0x07E0u, 0x03E0u}) {
    ASSERT_TRUE(StartDisplay(mask, 1024, 768));
    CDrawImage start("gfx\\load_1024.bmp", CImageBase::SystemKind);
    EXPECT_EQ(start.GetName(), "gfx\\load_1024.bmp");
    EXPECT_EQ(start.GetWidth(), 1024);
    EXPECT_EQ(start.GetHeight(), 768);
    EXPECT_FALSE(start.HasColourKeyPixels()) << "no pure green in the start picture";
    CDrawImage cursor("gfx\\interface\\cursor_active.bmp", CImageBase::SystemKind);
    EXPECT_EQ(cursor.GetWidth(), 16);
    EXPECT_TRUE(cursor.HasColourKeyPixels());
    EXPECT_TRUE(cursor.IsTransparentAt(15, 0));
    EXPECT_FALSE(cursor.IsTransparentAt(0, 0));
  }

  // Read afresh: the cache of this test program may hold a palette of the same name from elsewhere.
  EXPECT_EQ(CDisplayManager::GetDefaultPalette(), GetPalette("palette.act"));
  CPalette palette("palette.act");
  EXPECT_EQ(palette.FindNearestColour(255, 255, 255), 217) << "the cube's white comes before the greys";
  EXPECT_EQ(palette.FindNearestColour(0, 0, 0), 2);

  // The percentage bars find their five colours, then the countries' colours by colour index.
  CPalette statusBar("statusbar.act");
  CPalette* bars = &statusBar;
  const Rgb barColours[] = {{0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 160, 0}, {255, 0, 0}};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bars->FindNearestColour(barColours[i].r, barColours[i].g, barColours[i].b), 2 + i);
  EXPECT_EQ(bars->FindNearestColour(0, 0, 0), 7);
  EXPECT_EQ(bars->FindNearestColour(0, 0, 128), 27);

  CPalette blobPalette("blob.bmp");
  CPalette* blob = &blobPalette;
  uint8_t table[1024];
  ASSERT_EQ(CBitmapFile::ReadBmpPalette("gfx\\palette\\blob.bmp", table), 256);
  EXPECT_EQ(blob->colours[200].red, table[200 * 4 + 2]);
  EXPECT_EQ(blob->colours[200].blue, table[200 * 4]);
  EXPECT_NE(CPalette("arrows.act").colours[100].red, 0);
}

TEST_F(SamplePictures, DamagedCopiesOfThePicturesAndPalettes) {
  CRandom random;
  random.Seed(20261214);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  const struct {
    const char* path;
    int copies;
  } pictures[] = {{"gfx/dummy.bmp", 30},
                  {"gfx/interface/cursor_active.bmp", 30},
                  {"gfx/palette/blob.bmp", 30},
                  {"gfx/load_1024.bmp", 8}};
  int loaded = 0, refused = 0;
  for (const auto& picture : pictures) {
    const std::string sample = dir.Read(picture.path);
    ASSERT_FALSE(sample.empty()) << picture.path;
    for (int n = 0; n < picture.copies; ++n) {
      // Half the copies are damaged in their 54 bytes of headers alone.
      const std::string copy =
          n % 2 ? Damaged(sample, n, random) : Damaged(sample.substr(0, 54), n, random) + sample.substr(54);
      dir.Write("gfx/damaged.bmp", copy);
      CBitmapFile file;
      if (file.Load("gfx\\damaged.bmp")) {
        ++loaded;
        EXPECT_GT(file.GetWidth(), 0);
        EXPECT_LE(file.GetWidth(), CBitmapFile::MaxSide);
        EXPECT_LE(file.GetHeight(), CBitmapFile::MaxSide);
      } else {
        ++refused;
      }
      for (int kind : {int(CImageBase::VideoKind), int(CImageBase::SystemKind)}) {
        CDrawImage image("gfx\\damaged.bmp", kind);
        image.Blit(0, 0, frame);
        image.Blit(1000, 700, frame);
      }
      uint8_t table[1024];
      CBitmapFile::ReadBmpPalette("gfx\\damaged.bmp", table);
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);

  for (const char* name : {"palette.act", "arrows.act", "statusbar.act", "blob.bmp", "tb.bmp", "tb2.bmp"}) {
    const std::string sample = dir.Read(std::string("gfx/palette/") + name);
    for (int n = 0; n < 20; ++n) {
      const std::string copyName = "damaged" + std::to_string(n) + "_" + name;
      dir.Write("gfx/palette/" + copyName, Damaged(sample, n, random));
      CPalette* palette = GetPalette(copyName.c_str());
      ASSERT_NE(palette, nullptr);
      const uint8_t nearest = palette->FindNearestColour(10, 200, 30);
      EXPECT_GE(nearest, 1);
    }
  }
}
