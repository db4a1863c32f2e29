// The generated pictures and palettes of the sample world, whole and damaged.
#include <gtest/gtest.h>

#include <cmath>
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
namespace sample_pictures_test {

namespace {

// The sample files are copied before the display starts, so anything read during the start finds
// them. A failed start is a fatal failure in SetUp, and the test body is then not run.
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
  // The bottom right pixel is read as the 16-bit colour it was converted to, so it is compared
  // with magenta packed for the running format.
  std::memcpy(&magenta, dummy.GetPixelAddress(15, 15), 2);
  EXPECT_EQ(magenta, MakeColour16(255, 0, 255));

  // The pictures are loaded inside the loop, after each restart, so they are converted and their
  // key pixels found in that format. The display stays in the second format for the rest of the
  // test; the palette checks below compare 8-bit colours and do not depend on it.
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
  // Equal distances go to the lower index, so the order of the file decides between two whites.
  // Black at 2 and white at 217 are the ends of 216 entries, a cube of 6 x 6 x 6 colours.
  EXPECT_EQ(palette.FindNearestColour(255, 255, 255), 217) << "the cube's white comes before the greys";
  EXPECT_EQ(palette.FindNearestColour(0, 0, 0), 2);

  // The percentage bars find their five colours, then the countries' colours by colour index.
  CPalette statusBar("statusbar.act");
  CPalette* bars = &statusBar;
  const Rgb barColours[] = {{0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 160, 0}, {255, 0, 0}};
  // The order of barColours is the order in the palette: green must be at 2 and red at 6. An equal
  // colour at a lower index from 1 up would be found instead and fail the check.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bars->FindNearestColour(barColours[i].r, barColours[i].g, barColours[i].b), 2 + i);
  EXPECT_EQ(bars->FindNearestColour(0, 0, 0), 7);
  EXPECT_EQ(bars->FindNearestColour(0, 0, 128), 27);

  CPalette blobPalette("blob.bmp");
  CPalette* blob = &blobPalette;
  uint8_t table[1024];
  ASSERT_EQ(CBitmapFile::ReadBmpPalette("gfx\\palette\\blob.bmp", table), 256);
  // The table keeps the file's order of blue, green, red and a spare byte, so entry 200 starts at
  // byte 800 and its red is byte 802.
  EXPECT_EQ(blob->colours[200].red, table[200 * 4 + 2]);
  EXPECT_EQ(blob->colours[200].blue, table[200 * 4]);
  // A palette that reads nothing stays black, so a red above 0 shows that the file was found and
  // read.
  EXPECT_NE(CPalette("arrows.act").colours[100].red, 0);
}

TEST_F(SamplePictures, PicturesOfTheCharacterSheetAndInfoPanels) {
  // Keyed pictures are transparent at their top-left corner and opaque at the point given; the others
  // (x -1) hold no pure green at all. 8-bit pictures have no transparent or shadow index anywhere.
  const struct {
    // The path has backslashes, as the picture loader is given it. The width is that of the whole
    // strip where frames lie side by side.
    const char* path;
    int width, height, bits;
    int opaqueX, opaqueY;
  } pictures[] = {
      {"gfx\\portraits\\generic_man.bmp", 128, 128, 8, -1, 0},
      {"gfx\\portraits\\generic_woman.bmp", 128, 128, 8, -1, 0},
      {"gfx\\portraits\\generic_boy.bmp", 128, 128, 8, -1, 0},
      {"gfx\\portraits\\generic_girl.bmp", 128, 128, 8, -1, 0},
      {"gfx\\coa\\county.bmp", 128, 128, 24, 64, 35},
      {"gfx\\coa\\duchy.bmp", 128, 128, 24, 64, 35},
      {"gfx\\coa\\kingdom.bmp", 128, 128, 24, 64, 35},
      {"gfx\\interface\\char_bground.bmp", 752, 716, 24, -1, 0},
      {"gfx\\interface\\newloyaltybox.bmp", 172, 24, 24, -1, 0},
      {"gfx\\interface\\loyaltybox.bmp", 150, 16, 24, -1, 0},
      {"gfx\\interface\\icon_prestige.bmp", 32, 32, 24, 16, 16},
      {"gfx\\interface\\icon_piety.bmp", 32, 32, 24, 16, 16},
      {"gfx\\interface\\icon_money.bmp", 32, 32, 24, 16, 16},
      {"gfx\\interface\\direction_arrow.bmp", 960, 32, 24, 16, 16},
      {"gfx\\interface\\country_bg_kingdom.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_duchy.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_county.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_mongol.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_turks.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_muslim.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_order.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_pagan.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\country_bg_republic.bmp", 244, 160, 24, -1, 0},
      {"gfx\\interface\\bottom_leaf.bmp", 244, 40, 24, 122, 20},
      {"gfx\\interface\\color.bmp", 32, 32, 24, 16, 16},
      {"gfx\\interface\\top.bmp", 244, 50, 24, -1, 0},
      {"gfx\\interface\\middle.bmp", 244, 590, 24, -1, 0},
      {"gfx\\interface\\bottom.bmp", 244, 128, 24, -1, 0},
      {"gfx\\interface\\frontend\\box_doublesize.bmp", 400, 80, 24, 200, 40},
      {"gfx\\interface\\frontend\\box_triplesize.bmp", 600, 112, 24, 300, 56},
      {"gfx\\interface\\btn_dropdown.bmp", 72, 18, 24, -1, 0},
      {"gfx\\interface\\btn_dropdown_dark.bmp", 72, 18, 24, -1, 0},
      {"gfx\\interface\\menu\\scrollbar_bar.bmp", 48, 24, 24, 6, 12},
      // The horizontal slider and the realm panels: frames side by side (4 for buttons, 6 counter cells,
      // five advances of 36 pixels).
      {"gfx\\interface\\hslider_dec.bmp", 48, 12, 24, 5, 5},
      {"gfx\\interface\\hslider_inc.bmp", 48, 12, 24, 5, 5},
      {"gfx\\interface\\hslider_handle.bmp", 40, 16, 24, -1, 0},
      {"gfx\\interface\\hslider_bar.bmp", 140, 8, 24, -1, 0},
      {"gfx\\interface\\hslider_min.bmp", 6, 12, 24, -1, 0},
      {"gfx\\interface\\hslider_max.bmp", 6, 12, 24, -1, 0},
      {"gfx\\interface\\country_bground.bmp", 244, 470, 24, -1, 0},
      {"gfx\\interface\\btn_country_court.bmp", 352, 28, 24, -1, 0},
      {"gfx\\interface\\budget_bground.bmp", 244, 590, 24, -1, 0},
      {"gfx\\interface\\court_bground_icons.bmp", 64, 450, 24, 32, 45},
      {"gfx\\interface\\miniseal.bmp", 12, 12, 24, 5, 5},
      {"gfx\\interface\\tech_counter.bmp", 72, 12, 24, 5, 5},
      {"gfx\\interface\\tech_missile_bows.bmp", 180, 36, 24, -1, 0},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.path);
    std::string path = p.path;
    // The test directory is read with forward slashes, while the image below is loaded by the
    // unchanged path.
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::string bytes = dir.Read(path);
    // Guards the reads of bytes 28 and 29 below.
    ASSERT_GT(bytes.size(), 30u);
    // The depth is a little-endian 16-bit field, 14 bytes into the header that follows the 14-byte
    // file header. The casts keep a byte above 127 from turning negative where char is signed.
    EXPECT_EQ(uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8, p.bits) << "bits a pixel in the file";
    CDrawImage image(p.path, CImageBase::SystemKind);
    ASSERT_EQ(image.GetName(), p.path);
    EXPECT_EQ(image.GetWidth(), p.width);
    EXPECT_EQ(image.GetHeight(), p.height);
    if (p.bits == 8) {
      // Transparent pixels are counted so that a bad picture gives one failure with a number
      // instead of up to 128 x 128 = 16384 failures.
      int seeThrough = 0;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) seeThrough += image.IsTransparentAt(x, y);
      EXPECT_EQ(seeThrough, 0);
    } else if (p.opaqueX < 0) {
      EXPECT_FALSE(image.HasColourKeyPixels());
    } else {
      // All three checks are needed: the picture has key pixels, the key reaches the corner, and
      // the drawing itself is not keyed out at its given point.
      EXPECT_TRUE(image.HasColourKeyPixels());
      EXPECT_TRUE(image.IsTransparentAt(0, 0));
      EXPECT_FALSE(image.IsTransparentAt(p.opaqueX, p.opaqueY));
    }
  }

  // The four portraits are drawn in the colours of the portraits' palette, each a picture of its own.
  uint8_t palette[1024], table[1024];
  ASSERT_EQ(CBitmapFile::ReadBmpPalette("gfx\\palette\\portraits.bmp", palette), 256);
  CPalette portraits("portraits.bmp");
  EXPECT_EQ(portraits.colours[40].red, palette[40 * 4 + 2]);
  EXPECT_EQ(portraits.colours[40].blue, palette[40 * 4]);
  std::string seen[4];
  const char* const people[] = {"man", "woman", "boy", "girl"};
  for (int i = 0; i < 4; ++i) {
    const std::string path = std::string("gfx\\portraits\\generic_") + people[i] + ".bmp";
    ASSERT_EQ(CBitmapFile::ReadBmpPalette(path.c_str(), table), 256) << path;
    // The pixels of an 8-bit picture are only indices, so a portrait with another table would take
    // on wrong colours when drawn through the shared palette. All 1024 bytes must match, the spare
    // fourth bytes included.
    EXPECT_EQ(std::memcmp(table, palette, sizeof table), 0) << path;
    seen[i] = dir.Read(std::string("gfx/portraits/generic_") + people[i] + ".bmp");
    // Comparing with the earlier ones alone covers each pair once, 6 pairs for 4 portraits.
    for (int j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]) << people[i] << " and " << people[j];
  }
}

// The panels that write white and cream labels on their sheet: the sheet as a whole stands out from the
// cream, the paler of the two.
TEST_F(SamplePictures, ThePanelsOfLightLabelsStandOnADarkSheet) {
  // Packed as 565, the format the fixture starts: red 30 of 31, green 55 of 63, blue 22 of 31.
  const uint16_t cream = 0xF6F6;
  for (const char* path : {"gfx\\interface\\country_bground.bmp", "gfx\\interface\\budget_bground.bmp",
                           "gfx\\interface\\court_bground.bmp", "gfx\\interface\\court_bground_appoint.bmp"}) {
    CDrawImage sheet(path, CImageBase::SystemKind);
    // A width of 0 would make the divisor of the average 0.
    ASSERT_GT(sheet.GetWidth(), 0) << path;
    double sum = 0;
    for (int y = 0; y < sheet.GetHeight(); ++y)
      for (int x = 0; x < sheet.GetWidth(); ++x) sum += Luminance(PixelOf(sheet, x, y), true);
    // The average over all pixels is compared, so single bright spots do not fail a sheet. 4.5 to
    // 1 is the contrast WCAG asks for text of ordinary size.
    EXPECT_GE(Contrast(Luminance(cream, true), sum / (sheet.GetWidth() * sheet.GetHeight())), 4.5) << path;
  }
}

TEST_F(SamplePictures, TheDirectionArrowTurnsTwelveDegreesAFrame) {
  CDrawImage arrow("gfx\\interface\\direction_arrow.bmp", CImageBase::SystemKind);
  constexpr int side = 32;
  // 30 frames of 12 degrees make the full turn of 360, in a strip 960 pixels wide.
  ASSERT_EQ(arrow.GetWidth(), 30 * side);
  ASSERT_EQ(arrow.GetHeight(), side);
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    // The tip is the arrow's pixel farthest from the frame's middle; frame 0 points straight up.
    double farthest = 0, tipAngle = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        if (arrow.IsTransparentAt(frame * side + x, y)) continue;
        // Half a pixel is added to measure from pixel centres, since the middle of a frame, 16,
        // lies on the border between two pixels.
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
        if (std::hypot(dx, dy) > farthest) {
          farthest = std::hypot(dx, dy);
          // Rows count downwards, hence -dy: a tip straight up gives 0 degrees, one to the right
          // 90 and one to the left -90.
          tipAngle = std::atan2(dx, -dy) * 180 / 3.14159265358979323846;  // clockwise from up
        }
      }
    EXPECT_TRUE(arrow.IsTransparentAt(frame * side, 0));
    EXPECT_TRUE(arrow.IsTransparentAt(frame * side + side - 1, side - 1));
    // An empty frame would leave both values at 0, and frame 0 would then pass the angle check
    // below.
    EXPECT_GT(farthest, 10);
    // The remainder brings the difference into -180 to 180. Frame 29 should point to 348 degrees,
    // which atan2 gives as -12; the difference of -360 becomes 0.
    const double off = std::remainder(tipAngle - frame * 12.0, 360.0);
    // The limit leaves room for the coarse pixels but is below the step of 12, so a frame pointing
    // exactly where its neighbour should is caught.
    EXPECT_LT(std::abs(off), 8.0) << "tip at " << tipAngle << " degrees";
  }
}

TEST_F(SamplePictures, DamagedCopiesOfThePicturesAndPalettes) {
  CRandom random;
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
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
    // An empty sample would make substr(54) below throw.
    ASSERT_FALSE(sample.empty()) << picture.path;
    for (int n = 0; n < picture.copies; ++n) {
      // Half the copies are damaged in their 54 bytes of headers alone.
      const std::string copy =
          n % 2 ? Damaged(sample, n, random) : Damaged(sample.substr(0, 54), n, random) + sample.substr(54);
      dir.Write("gfx/damaged.bmp", copy);
      CBitmapFile file;
      // Either answer is accepted, but a file that loads must have sides within the limits.
      if (file.Load("gfx\\damaged.bmp")) {
        ++loaded;
        EXPECT_GT(file.GetWidth(), 0);
        EXPECT_LE(file.GetWidth(), CBitmapFile::MaxSide);
        EXPECT_LE(file.GetHeight(), CBitmapFile::MaxSide);
      } else {
        ++refused;
      }
      // The images are made and drawn even when the file was refused. Nothing is compared: the
      // calls only have to return. On the 1024 x 768 screen, a picture drawn at (1000, 700) runs
      // over an edge once it is wider than 24 or higher than 68.
      for (int kind : {int(CImageBase::VideoKind), int(CImageBase::SystemKind)}) {
        CDrawImage image("gfx\\damaged.bmp", kind);
        image.Blit(0, 0, frame);
        image.Blit(1000, 700, frame);
      }
      uint8_t table[1024];
      // The result is ignored, since a damaged file may give any; the buffer has room for 256
      // entries of 4 bytes.
      CBitmapFile::ReadBmpPalette("gfx\\damaged.bmp", table);
    }
  }
  // Both counts must be above 0, or the damage was too heavy or too light to try both ways through
  // the loader.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);

  for (const char* name : {"palette.act", "arrows.act", "statusbar.act", "blob.bmp", "tb.bmp", "tb2.bmp"}) {
    const std::string sample = dir.Read(std::string("gfx/palette/") + name);
    for (int n = 0; n < 20; ++n) {
      // GetPalette caches by name, so each copy needs a new one or an earlier palette would come
      // back unread. The sample's name goes last, as in damaged3_blob.bmp, because the ending
      // chooses how the file is read.
      const std::string copyName = "damaged" + std::to_string(n) + "_" + name;
      dir.Write("gfx/palette/" + copyName, Damaged(sample, n, random));
      CPalette* palette = GetPalette(copyName.c_str());
      ASSERT_NE(palette, nullptr);
      const uint8_t nearest = palette->FindNearestColour(10, 200, 30);
      // Index 0 is not a valid answer whatever colours the damage left; even an all black palette
      // gives 1.
      EXPECT_GE(nearest, 1);
    }
  }
}

}  // namespace sample_pictures_test
}  // namespace
