/*
 * Tests how a text button's picture is put together from skin pieces and a caption. A skin
 * supplies a left end, a repeated centre tile and a right end for each of four states;
 * LayOutButton works out tiles and width, and BuildSkin paints the four frames side by side into
 * one picture. The skins, the font registry and the picture cache are global, so the fixture sets
 * them up before each test and frees them after it. The TEST_P cases run once in each 16-bit pixel
 * format.
 */
#include "gfx/text_button.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell_hooks.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx_support.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace text_button_test {

namespace {

constexpr const char* kFixtureFont = "gfx\\fonts\\fixture4.bmp";

// The sample world's skins and fonts, and the fixture font (4 high) whose glyphs are easy to find.
class TextButtons : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    CopySampleWorld(dir);
    dir.Write("gfx/fonts/fixture4.bmp", FontPicture());
    // The registry exists before the fonts load and before any button is built; TearDown deletes
    // it after the skins are freed.
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(bold.Load("gfx\\fonts\\proformaB12.bmp", 14));
    ASSERT_TRUE(large.Load("gfx\\fonts\\Lafayette30.bmp", 20));
    ASSERT_TRUE(fixture.Load(kFixtureFont, kBand));
    LoadButtonSkins();
  }
  void TearDown() override {
    FreeButtonSkins();
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    CPictureCache::DeleteAll();
    BothFormats::TearDown();
  }
  static uint16_t PaletteColour(const char* palette, int index) {
    // The low 16 bits of an exact entry hold the colour in the display's pixel format, so it can
    // be compared with a pixel read from a picture.
    return uint16_t(GetPalette(palette)->exact[index] & 0xFFFF);
  }

  // These are destroyed with the fixture object, after TearDown has already deleted the registry.
  CFont bold, large, fixture;
};

}  // namespace

TEST_P(TextButtons, SkinsLoadWithTheirPalettesAndTheFontChoosesOne) {
  // Each row pairs a skin with its palette, its height and the widths of its end and centre
  // pieces.
  const struct {
    CButtonSkin& skin;
    const char* palette;
    int height, end, tile;
  } skins[] = {{LargeButtonSkin(), "tb2.bmp", 24, 8, 16}, {SmallButtonSkin(), "tb.bmp", 18, 6, 12}};
  for (const auto& s : skins) {
    ASSERT_TRUE(s.skin.IsLoaded());
    for (int k = 0; k < 4; ++k)
      for (CGraphicElement* piece : {s.skin.Left(k), s.skin.Centre(k), s.skin.Right(k)}) {
        EXPECT_EQ(piece->GetHeight(), s.height);
        EXPECT_EQ(piece->GetPalette(), GetPalette(s.palette));
        EXPECT_TRUE(piece->GetImage()->HasColourKeyPixels());
      }
    EXPECT_EQ(s.skin.Left(0)->GetWidth(), s.end);
    EXPECT_EQ(s.skin.Centre(0)->GetWidth(), s.tile);
  }
  EXPECT_EQ(std::string(LargeButtonSkin().Right(2)->GetImageName()), "gfx\\interface\\tb_down_r.bmp");

  // proformaB12 (14 high) takes the small skin, Lafayette30 (20 high) the large one.
  CTextButton small("Yes", &bold, 0), tall("Yes", &large, 0);
  EXPECT_EQ(small.GetHeight(), 18);
  EXPECT_EQ(tall.GetHeight(), 24);
  EXPECT_EQ(small.GetFrameCount(), 4);
  // The four state frames lie next to each other in one picture, so it is four times as wide as
  // the button.
  EXPECT_EQ(small.GetImage()->GetWidth(), 4 * small.GetWidth());

  FreeButtonSkins();
  EXPECT_FALSE(SmallButtonSkin().IsLoaded() || LargeButtonSkin().IsLoaded());
}

TEST(ButtonLayout, TilesFillTheWidthOrTheCaption) {
  // With width 0 the wider caption decides: 36 / 12 + 1 = 4 tiles, and 35 / 12 + 1 = 3. With a set
  // width the captions are ignored and the space between the ends is rounded up to whole tiles: 37
  // - 12 = 25 needs 3, while the frame stays 37 wide.
  constexpr int L = 6, cw = 12;
  const struct {
    int width, caption, second, tiles, frameWidth;
  } cases[] = {
      {0, 3 * cw, 0, 4, 4 * cw + 2 * L},            // a caption k tiles wide gets k + 1
      {0, 3 * cw - 1, 0, 3, 3 * cw + 2 * L},        //
      {0, cw, 5 * cw, 6, 6 * cw + 2 * L},           // the wider caption counts
      {2 * L + 1, 50, 0, 1, 2 * L + 1},             // one tile, running into the right end
      {2 * L + 2 * cw, 500, 0, 2, 2 * L + 2 * cw},  // an exact fit
      {2 * L + 2 * cw + 1, 0, 0, 3, 2 * L + 2 * cw + 1},
      {5, 0, 0, 0, 5},  // narrower than its ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " / " << c.caption);
    const CButtonLayout layout = LayOutButton(c.width, c.caption, c.second, L, cw);
    EXPECT_EQ(layout.tiles, c.tiles);
    EXPECT_EQ(layout.frameWidth, c.frameWidth);
  }
  // No skin: the caption alone.
  EXPECT_EQ(LayOutButton(0, 30, 40, 0, 0).frameWidth, 40);
  // Without a skin the tile width is 0, so no tile count may be derived from it; a set width of 70
  // is used as it stands.
  EXPECT_EQ(LayOutButton(70, 30, 0, 0, 0).frameWidth, 70);
}

TEST_P(TextButtons, FramesAreTheStatesPiecesWithTheCaptionInTheStatesColour) {
  // "w" of the down frame is 12 wide: two tiles of 12 between the ends of 6, each frame 36 wide, 18 high.
  CTextButton button("a", &fixture, 0);
  ASSERT_EQ(button.GetWidth(), 24) << "\"a\" alone is 3 wide: one tile";
  // The last argument is a second caption for the down frame alone. It widens all four frames,
  // because they share one width.
  button.BuildSkin("a", &fixture, 0, "w");
  ASSERT_EQ(button.GetWidth(), 36);
  CCachedImage& picture = *button.GetImage();
  EXPECT_TRUE(picture.HasColourKeyPixels());
  const uint16_t white = Is565() ? 0xFFFF : 0x7FFF, yellow = Is565() ? 0xF6F6 : 0x7B76;
  // In the order plain, over, down, disabled, which is also the order of the skin's pieces.
  const uint16_t captions[4] = {white, yellow, yellow, uint16_t(Is565() ? 0x632C : 0x318C)};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const int left = k * 36;
    // The palette index of the state's body: 3, 6, 9 and 12. The next index is found in the left
    // end and the one after it in the right end.
    const int body = 3 + 3 * k;
    EXPECT_EQ(PixelOf(picture, left, 0), CDisplayManager::GetColourKey()) << "the cut corner";
    EXPECT_EQ(PixelOf(picture, left + 1, 5), PaletteColour("tb.bmp", body + 1)) << "the left end";
    EXPECT_EQ(PixelOf(picture, left + 12, 3), PaletteColour("tb.bmp", body)) << "the tile";
    EXPECT_EQ(PixelOf(picture, left + 24, 3), PaletteColour("tb.bmp", body)) << "the second tile";
    EXPECT_EQ(PixelOf(picture, left + 34, 5), PaletteColour("tb.bmp", body + 2)) << "the right end";
    // "a" from (18 - 3 / 2, 9 - 4 / 2) of the frame, "w" from (18 - 12 / 2, 7).
    EXPECT_EQ(PixelOf(picture, left + 17, 7), captions[k]);
    // The shadow lies one pixel right of and below the caption: "a" ends at (19, 10), so its
    // shadow reaches (20, 11).
    EXPECT_EQ(PixelOf(picture, left + 20, 11), 0) << "the shadow";
    // Column 13 is inside "w", which starts at 12, but left of "a", which starts at 17. Only the
    // down frame may show caption colour there.
    EXPECT_EQ(PixelOf(picture, left + 13, 7) == captions[k], k == 2);
  }
}

TEST_P(TextButtons, PlacingNamingAndRebuilding) {
  CDrawImage surface(200, 100, 16, CImageBase::SystemKind);
  // A negative x asks for centring on its absolute value: 500 - 100 / 2 = 450.
  CTextButton centred("OK", 5, -500, 40, 100, &surface);
  EXPECT_EQ(centred.GetX(), 450);
  EXPECT_EQ(centred.GetY(), 40);
  EXPECT_EQ(centred.GetWidth(), 100);
  EXPECT_EQ(centred.id, 5u);
  EXPECT_EQ(centred.GetTarget(), &surface);
  EXPECT_EQ(centred.GetHeight(), 18) << "proformaB12";
  EXPECT_EQ(std::string(centred.GetName()), "OK");
  CTextButton placed("OK", 6, 30, 40, 0, nullptr);
  EXPECT_EQ(placed.GetX(), 30);

  const std::string longCaption(300, 'a');
  CTextButton button(longCaption.c_str(), &bold, 0);
  EXPECT_EQ(std::string(button.GetName()), longCaption.substr(0, 255));
  button.Disable();
  button.SetSound(9);
  // Building again starts the button afresh, so the Disable and SetSound above must leave no
  // trace.
  button.BuildSkin("New", &bold, 0, nullptr);
  EXPECT_TRUE(button.IsUp());
  EXPECT_FALSE(button.disabled);
  EXPECT_EQ(button.GetFrame(), 0);
  EXPECT_EQ(button.soundId, -1);
  EXPECT_EQ(std::string(button.GetName()), "New");

  CTextButton later;
  EXPECT_TRUE(later.GetImage()->HasColourKeyPixels());
  later.BuildSkin("Later", &bold, 80, nullptr);
  EXPECT_EQ(later.GetWidth(), 80);
}

TEST_P(TextButtons, WithoutSkinsTheCaptionAloneIsDrawn) {
  FreeButtonSkins();
  CTextButton button("a", &fixture, 0);
  ASSERT_EQ(button.GetWidth(), 3);
  EXPECT_EQ(button.GetHeight(), kBand);
  EXPECT_EQ(PixelOf(*button.GetImage(), 0, 0), Is565() ? 0xFFFF : 0x7FFF);
  // The frames are 3 wide here, so the disabled one begins at column 9.
  EXPECT_EQ(PixelOf(*button.GetImage(), 3 * 3 + 1, 1), Is565() ? 0x632C : 0x318C);
  CTextButton empty("", &fixture, 0);
  // An empty caption without a skin leaves nothing to measure; building and drawing it must simply
  // not fail.
  empty.Draw(0);
  CTextButton wide("a", &fixture, 40);
  EXPECT_EQ(wide.GetWidth(), 40);
}

TEST_P(TextButtons, DamagedSkinPiecesGiveTheDummyPicture) {
  CRandom random;
  random.Seed(33);
  static const char* const pieces[] = {"plain_l", "plain_c", "over_r", "down_c", "dis_l"};
  std::string samples[std::size(pieces)];
  // The good bytes are read once, before the rounds, so each round damages the original and not
  // the previous round's result.
  for (size_t i = 0; i < std::size(pieces); ++i)
    samples[i] = dir.Read(std::string("gfx/interface/tbsmall_") + pieces[i] + ".bmp");
  int dummies = 0;
  for (int n = 0; n < 24; ++n) {
    FreeButtonSkins();
    // A cached picture would hide the newly written files, so skins and cache are both emptied
    // before loading.
    CPictureCache::DeleteAll();
    for (size_t i = 0; i < std::size(pieces); ++i)
      dir.Write(std::string("gfx/interface/tbsmall_") + pieces[i] + ".bmp", Damaged(samples[i], n, random));
    LoadButtonSkins();
    for (int k = 0; k < 4; ++k)
      for (CGraphicElement* piece :
           {SmallButtonSkin().Left(k), SmallButtonSkin().Centre(k), SmallButtonSkin().Right(k)}) {
        const std::string name = piece->GetImageName();
        // A piece that cannot be read becomes the 16-wide dummy; one that still loads may be any
        // width up to MaxSide.
        if (name == CImageBase::DummyFile) {
          ++dummies;
          EXPECT_EQ(piece->GetImage()->GetWidth(), 16);
        } else {
          EXPECT_LE(piece->GetImage()->GetWidth(), CBitmapFile::MaxSide);
        }
      }
    CTextButton button("Damaged", &bold, 0);
    CTextButton sized("Damaged", &bold, 90);
    button.Draw(0);
    sized.Draw(0);
  }
  // If no piece had fallen back to the dummy, the rounds would not have tested the fallback at
  // all.
  EXPECT_GT(dummies, 0);
}

TEST(ButtonSkinSlots, StartUpLoadsAndShutDownFreesTheSkins) {
  // The hooks are global, so a copy is kept and put back at the end for the tests that follow.
  CShellHooks saved = ShellHooks();
  FillButtonSkinSlots();
  ASSERT_TRUE(ShellHooks().loadButtonSkins && ShellHooks().freeButtonSkins);
  {
    TempDir dir;
    CopySampleWorld(dir);
    ShellHooks().loadButtonSkins();
    EXPECT_TRUE(LargeButtonSkin().IsLoaded() && SmallButtonSkin().IsLoaded());
    ShellHooks().freeButtonSkins();
    EXPECT_FALSE(LargeButtonSkin().IsLoaded() || SmallButtonSkin().IsLoaded());
    CPictureCache::DeleteAll();
  }
  ShellHooks() = saved;
}

// The values are the green masks of the 5-6-5 and 5-5-5 pixel formats.
INSTANTIATE_TEST_SUITE_P(BothFormats, TextButtons, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace text_button_test
}  // namespace
