/*
 * Tests how sprite definition files become pictures on the screen. The fixture writes small
 * bitmaps and .spr files into a test folder; constructing a CSpriteInstance then fills a table
 * with one entry per file, keyed by the file's name, and SetKey picks the entry whose sprite the
 * instance shows. The table, the picture cache, the map camera and the random generators outlive a
 * single instance, so a test writes its .spr files before its first instance, and the fixture
 * resets table and camera before and after.
 */
#include "gfx/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/culture.h"
#include "core/file.h"
#include "core/parser.h"
#include "gfx/cached_image.h"
#include "gfx/palette.h"
#include "gfx_support.h"
#include "map/map_view.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"

namespace {
namespace sprite_test {

namespace {

// Index 5 red and 6 blue in the palette "sprite test.bmp"; 0 is transparent.
std::string TestPalette() {
  // A palette entry takes four bytes in the order blue, green, red, unused, so 256 entries make
  // 1024. Entry 5 sets byte 22, its red, and entry 6 sets byte 24, its blue.
  std::string table(1024, '\0');
  table[5 * 4 + 2] = char(255);
  table[6 * 4] = char(255);
  return BuildBmp({2, 2, 8, 0, 40, 0, table, Rows8(2, 2, [](int, int) { return uint8_t(5); })});
}

// The text in more lands inside the braces, after the palette line, so callers can add fields such
// as frames or speed.
std::string SpriteText(const std::string& bitmap, const std::string& more = "") {
  return "sprite = {\n\tbitmap = \"" + bitmap + "\"\n\tpalette = \"sprite test.bmp\"\n" + more + "}\n";
}

// A 64 x 48 display whose map camera shows map point (x, y) at screen point (x, y), and a sprite folder.
class Sprites : public DisplayTest {
protected:
  void SetUp() override {
    EnsureKeywordDictionary();
    ASSERT_TRUE(StartDisplay(0x07E0, 64, 48));
    CImageBase::BuildBlendTables();
    // Without this, the first instance of a test could find a table built from another test's
    // files and never read its own.
    DestroySpriteTable();
    CMapCamera::ResetCamera();
    CMapCamera::CreateViewBuffers(nullptr, nullptr);
    CMapCamera::SetMapScroll(0, 0);
    dir.Write("gfx/palette/sprite test.bmp", TestPalette());
    // Two frames of 8 x 6: red with a transparent top-left pixel, then blue.
    dir.Write("gfx/map/units/bmp/pair.bmp", Picture8(16, 6, [](int x, int y) {
                return uint8_t(x == 0 && y == 0 ? 0 : x < 8 ? 5 : 6);
              }));
    dir.Write("gfx/map/units/bmp/blue.bmp", Picture8(8, 6, [](int, int) { return uint8_t(6); }));
  }
  void TearDown() override {
    // Table entries count as live instances, so the table must go before the count is checked. A
    // test's own instances have left scope by then; a count above 0 means one leaked.
    DestroySpriteTable();
    CMapCamera::ResetCamera();
    EXPECT_EQ(CSpriteInstance::LiveCount(), 0);
    CPictureCache::DeleteAll();
    DisplayTest::TearDown();
  }
  // The name comes without its extension. A file written after the table is built has no entry
  // until the table is destroyed and built again.
  void Spr(const std::string& name, const std::string& text) { dir.Write("gfx/map/units/" + name + ".spr", text); }
  uint16_t Screen(int x, int y) { return PixelOf(*CDisplayManager::GetFrameImage(), x, y); }
  void ClearScreen() { CDisplayManager::GetFrameImage()->Fill(0); }
  static uint16_t Red() { return MakeColour16(255, 0, 0); }
  static uint16_t Blue() { return MakeColour16(0, 0, 255); }
};

struct KeyCase {
  const char* name;
  // The numbers are type, culture, action, direction and variant, in that order. A name with none
  // of these parts gives {5, 0, 3, 10, 1}, so 10 means no direction and variants count from 1.
  CSpriteTableKey key;
};

}  // namespace

// Each part is found by searching for its letter and hyphen, not by splitting at spaces. That is
// why xa-fire in the last case sets action 2, as a-fire does, and the a-idle behind it has no
// effect.
TEST_F(Sprites, FileNamesGiveTheKeyInAnyOrderAndCase) {
  const KeyCase cases[] = {
      {"t-army c-german a-idle.spr", {0, 14, 0, 10, 1}},
      {"A-WALK D-NE C-Frankish T-Army.spr", {0, 16, 1, 1, 1}},
      {"t-kogg a-walk d-sw v-3.spr", {3, 0, 1, 5, 3}},
      {"c-norse a-fire d-r v-12", {5, 46, 2, 9, 12}},
      // Unknown values and missing parts take the values of no key.
      {"t-horse c-martian a-dance d-up v-x.spr", {5, 0, 3, 10, 1}},
      {"plain.spr", {5, 0, 3, 10, 1}},
      // The first letter followed by a hyphen counts, wherever it stands.
      {"t-trireme xa-fire a-idle.spr", {4, 0, 2, 10, 1}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SpriteKeyFromFileName(c.name), c.key);
  }
  // Read whole, this name ends in v-2 and would give variant 2; variant 1 shows that the tail is
  // lost before the search.
  EXPECT_EQ(SpriteKeyFromFileName(std::string(5000, 'v').append("-2").c_str()).variant, 1u) << "the name is cut";
}

TEST_F(Sprites, OfTwoFilesWithOneKeyTheLaterInNameOrderWins) {
  Spr("t-army a-idle", SpriteText("pair.bmp", "frames = 2\n"));
  Spr("A-IDLE T-ARMY", SpriteText("blue.bmp"));
  Spr("t-army a-walk d-e", SpriteText("blue.bmp"));
  CSpriteInstance unit;
  // Files that share a key are counted separately: three files, two keys, three entries.
  EXPECT_EQ(SpriteTableCount(), 3u);
  // Three table entries and the unit itself.
  EXPECT_EQ(CSpriteInstance::LiveCount(), 4);
  unit.SetKey(0, 0, 0, 10, 1);
  // "a-idle t-army.spr" comes before "t-army a-idle.spr" whatever the letters' case.
  EXPECT_STREQ(unit.GetSprite().GetFileName(), "gfx\\map\\units\\bmp\\pair.bmp");
  EXPECT_EQ(unit.GetSprite().GetFrameCount(), 2);
  EXPECT_TRUE(CSpriteInstance::HasSprite({0, 0, 1, 2, 1}));
  EXPECT_FALSE(CSpriteInstance::HasSprite({0, 0, 1, 3, 1}));

  // A key no file carries keeps the look; the table stays when the instances go, until destroyed.
  unit.SetDirection(4);
  EXPECT_STREQ(unit.GetSprite().GetFileName(), "gfx\\map\\units\\bmp\\pair.bmp");
  // The key has moved to direction 4 all the same: the lookup uses the new key and finds nothing,
  // while the sprite on show stays the earlier one.
  EXPECT_EQ(unit.FindSpriteEntry(), nullptr);
  DestroySpriteTable();
  EXPECT_EQ(SpriteTableCount(), 0u);
  EXPECT_EQ(CSpriteInstance::LiveCount(), 1);
}

TEST_F(Sprites, TheReaderReportsWhatItDoesNotKnowAndKeepsTheRest) {
  // A null file means that the sprite still shows the placeholder picture.
  struct Case {
    const char* text;
    const char* report;  // null: none
    int frames;
    CPoint hotSpot;
    int speed;
    const char* file;
  };
  const std::string units = "gfx\\map\\units\\bmp\\";
  // Frame counts below 1 become 1, and a missing speed becomes 25. After an unknown or malformed
  // field the reader goes on: in the shadow case it passes over the nested block and still takes
  // the bitmap and speed 3 behind it. A refused palette name leaves the bitmap in place.
  const Case cases[] = {
      {"sprite = { bitmap = \"pair.bmp\" frames = 2 origin = { x = 3 y = 4 } speed = 7 }",
       nullptr,
       2,
       {3, 4},
       7,
       "pair.bmp"},
      // Without origin the top-left corner stands on the map point.
      {"sprite = { bitmap = \"pair.bmp\" frames = 2 }", nullptr, 2, {0, 0}, 25, "pair.bmp"},
      {"sprite = { bitmap = \"pair.bmp\" frames = 0 }", nullptr, 1, {0, 0}, 25, "pair.bmp"},
      {"sprite = { bitmap = \"pair.bmp\" frames = -4 }", nullptr, 1, {0, 0}, 25, "pair.bmp"},
      // A block left open ends with the file.
      {"sprite = { bitmap = \"pair.bmp\" frames = 2 speed = 9", nullptr, 2, {0, 0}, 9, "pair.bmp"},
      {"picture = { bitmap = \"pair.bmp\" }", "Sprite keyword not found..", 1, {0, 0}, 25, nullptr},
      {"sprite = { origin = 5 bitmap = \"blue.bmp\" }", "No left curly", 1, {0, 0}, 25, "blue.bmp"},
      {"sprite = { shadow = { x = 1 } bitmap = \"blue.bmp\" speed = 3 }",
       "SpriteWorld : Unexpected field",
       1,
       {0, 0},
       3,
       "blue.bmp"},
      // Names that would leave the folder are refused; the placeholder stands in.
      {"sprite = { bitmap = \"..\\\\..\\\\x.bmp\" }", "SpriteWorld : Refused file name", 1, {0, 0}, 25, nullptr},
      {"sprite = { bitmap = \"c:x.bmp\" }", "SpriteWorld : Refused file name", 1, {0, 0}, 25, nullptr},
      {"sprite = { bitmap = \"blue.bmp\" palette = \"../palette.act\" }",
       "SpriteWorld : Refused file name",
       1,
       {0, 0},
       25,
       "blue.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The record outlasts a case, so a report from the case before would otherwise fail one that
    // expects none.
    NullPlatformMessageBox().ResetRecord();
    dir.Write("one.spr", c.text);
    CSprite sprite;
    {
      CParser parser("one.spr", "r");
      sprite.ReadSpriteBlock(parser);
    }
    if (c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos)
          << NullPlatformMessageBox().LastText();
    } else {
      EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
    }
    EXPECT_EQ(sprite.GetFrameCount(), c.frames);
    EXPECT_EQ(sprite.GetHotSpot().x, c.hotSpot.x);
    EXPECT_EQ(sprite.GetHotSpot().y, c.hotSpot.y);
    EXPECT_EQ(sprite.GetSpeed(), c.speed);
    EXPECT_EQ(sprite.GetFileName(), c.file ? units + c.file : std::string(CGraphicElement::PlaceholderFile));
  }
}

// With transparency 1 an 8-bit picture takes the opacity as its level: 12 gives RunLengthKind4 at
// level 12, while the ends 0 and 32 give kind 3 and SystemKind. Transparency 2 changes the picture
// at opacity 0 but not at 5, and with transparency 0 the opacity 9 has no effect.
TEST_F(Sprites, TransparencyAndOpacityChooseTheDrawMode) {
  dir.Write("gfx/map/units/bmp/wide16.bmp", Picture24(8, 6, [](int, int) { return Rgb{255, 0, 0}; }));
  struct Case {
    const char* bitmap;
    int transparency, opacity;
    int kind, level;
  };
  // The level tells an untouched picture, which keeps 31, from one set to SystemKind by opacity
  // 32, which has 0.
  const int asLoaded = CImageBase::SystemKind;
  const Case cases[] = {
      {"blue.bmp", 1, 0, 3, 31},
      {"blue.bmp", 1, 12, CImageBase::RunLengthKind4, 12},
      {"blue.bmp", 1, 32, CImageBase::SystemKind, 0},
      {"blue.bmp", 2, 0, CImageBase::RunLengthKind5, 31},
      {"blue.bmp", 2, 5, asLoaded, 31},
      {"blue.bmp", 0, 9, asLoaded, 31},
      // A 16-bit picture has no run-length frames to blend.
      {"wide16.bmp", 1, 12, asLoaded, 31},
      {"wide16.bmp", 1, 0, 3, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitmap << " " << c.transparency << " " << c.opacity);
    // Six cases share blue.bmp, so the cache is emptied to start each from a freshly loaded
    // picture and not from one an earlier case converted.
    CPictureCache::DeleteAll();
    dir.Write("one.spr", SpriteText(c.bitmap, "transparency = " + std::to_string(c.transparency) +
                                                  "\nopacity = " + std::to_string(c.opacity) + "\n"));
    CSprite sprite;
    {
      CParser parser("one.spr", "r");
      sprite.ReadSpriteBlock(parser);
    }
    EXPECT_EQ(sprite.GetImage()->GetKind(), c.kind);
    EXPECT_EQ(sprite.GetImage()->GetLevel(), c.level);
  }
}

TEST_F(Sprites, IdleCyclesChangeVariantAndWalkingNeverDoes) {
  Spr("t-army a-idle", SpriteText("pair.bmp", "frames = 2\nspeed = 3\n"));
  Spr("t-army a-idle v-2", SpriteText("blue.bmp", "speed = 3\n"));
  Spr("t-army a-walk d-e", SpriteText("pair.bmp", "frames = 2\nspeed = 3\n"));
  PresentationRandom().Seed(11);
  GameRandom().Seed(77);
  CSpriteInstance unit;
  unit.SetKey(0, 0, 0, 10, 1);
  EXPECT_EQ(unit.GetKey().variant, 1u) << "files without a variant are variant 1";
  EXPECT_EQ(unit.GetSprite().GetFrame(), 0);
  std::vector<uint32_t> seen;
  for (int cycle = 0; cycle < 40; ++cycle) {
    // Speed 3 times the frame count makes one cycle: 6 for the two frames of pair.bmp, 3 for the
    // single frame of blue.bmp. The count is asked for anew because the picture may have changed
    // with the variant.
    unit.AdvanceAnimation(3 * unit.GetSprite().GetFrameCount());
    const uint32_t variant = unit.GetKey().variant;
    seen.push_back(variant);
    ASSERT_GE(variant, 1u);
    ASSERT_LE(variant, 5u);
    // Variants the table lacks keep the look chosen last.
    if (variant <= 2) {
      EXPECT_STREQ(unit.GetSprite().GetFileName(),
                   variant == 2 ? "gfx\\map\\units\\bmp\\blue.bmp" : "gfx\\map\\units\\bmp\\pair.bmp");
    }
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), 2u), seen.end());
  EXPECT_NE(std::find_if(seen.begin(), seen.end(), [](uint32_t v) { return v > 2; }), seen.end());

  unit.SetKey(0, 0, 1, 2, 1);
  // A walking cycle lasts 3 * 2 = 6, so a step of 7 passes the end of a cycle, the moment at which
  // an idle unit may change variant.
  for (int cycle = 0; cycle < 20; ++cycle) unit.AdvanceAnimation(7);
  EXPECT_EQ(unit.GetKey().variant, 1u);
  EXPECT_STREQ(unit.GetSprite().GetFileName(), "gfx\\map\\units\\bmp\\pair.bmp");
  // The seed is kept unchanged as the state, so reading back 77 means that no number was drawn.
  EXPECT_EQ(GameRandom().State(), 77u) << "pictures never draw from the game's generator";
}

TEST_F(Sprites, DirectionsInSixteenthsOfATurn) {
  // Directions run clockwise from 0 for up the screen, through 2 for right and 4 for down, to 7
  // for up and left. Equal points give 2. The last vector is longer than int32_t can hold, so a
  // plain 32-bit subtraction would overflow.
  const struct {
    int32_t x0, y0, x1, y1, direction;
  } vectors[] = {
      {0, 0, 10, 0, 2}, {0, 0, 0, -10, 0},  {0, 0, -10, 10, 5}, {0, 0, 10, 10, 3},   {0, 0, -10, 0, 6},
      {5, 5, 5, 5, 2},  {0, 0, 10, -10, 1}, {0, 0, 0, 10, 4},   {0, 0, -10, -10, 7}, {INT32_MIN, 0, INT32_MAX, 0, 2}};
  for (const auto& v : vectors)
    EXPECT_EQ(DirectionFromVector(v.x0, v.y0, v.x1, v.y1), v.direction) << v.x1 << "," << v.y1;
  // These angles start at the right and turn the other way, so 4 sixteenths point up. A direction
  // covers two sixteenths and owns its upper bound: 3.0 gives 1, 3.01 gives 0. The right-hand
  // sector spans the wrap, from above 15 to below 1.
  const struct {
    float f;
    int32_t direction;
  } turns[] = {{0.99f, 2}, {1.0f, 1},  {3.0f, 1},  {3.01f, 0}, {5.0f, 0},  {7.0f, 7},
               {9.0f, 6},  {11.0f, 5}, {13.0f, 4}, {15.0f, 3}, {15.01f, 2}};
  for (const auto& t : turns) EXPECT_EQ(DirectionFromSixteenths(t.f), t.direction) << t.f;
}

TEST_F(Sprites, PicturesAreHitOnTheirPixelsOrInTheirBox) {
  // 40 wide: the 16-bit one by its opaque pixels, the run-length one anywhere in its frame.
  dir.Write("gfx/keyed.bmp", Picture24(40, 10, [](int x, int) { return x < 20 ? Rgb{0, 255, 0} : Rgb{255, 0, 0}; }));
  dir.Write("gfx/map/units/bmp/holes.bmp", Picture8(40, 10, [](int x, int) { return uint8_t(x < 20 ? 0 : 5); }));
  dir.Write("gfx/map/units/bmp/wide.bmp", Picture8(120, 30, [](int, int) { return uint8_t(0); }));
  Spr("t-army a-idle", SpriteText("holes.bmp", "origin = { x = 0 y = 0 }\n"));
  Spr("t-arab a-idle", SpriteText("wide.bmp", "origin = { x = 60 y = 10 }\n"));

  CSpriteInstance keyed("gfx\\keyed.bmp");
  keyed.SetPosition(30, 20);  // its hot spot at the centre: top-left (10, 15)
  // Column 12 - 10 = 2 is in the transparent green half, 35 gives column 25 in the red half, and
  // 50 gives column 40, one past the picture.
  EXPECT_FALSE(keyed.HitTest(12, 16));
  EXPECT_TRUE(keyed.HitTest(35, 16));
  EXPECT_FALSE(keyed.HitTest(50, 16));

  CSpriteInstance holes;
  holes.SetKey(0, 0, 0, 10, 1);
  holes.SetPosition(10, 10);
  EXPECT_TRUE(holes.HitTest(12, 12));
  EXPECT_TRUE(holes.HitTest(49, 19));
  EXPECT_FALSE(holes.HitTest(50, 12));

  // 120 wide: a box 50 wide and as high as the picture, placed by the hot spot's share of the width.
  CSpriteInstance wide;
  wide.SetKey(0, 1, 0, 10, 1);
  wide.SetPosition(100, 40);
  // The hot spot sits at half the width, so it halves the box too: 60 * 50 / 120 = 25, giving left
  // 75 and top 30. The box covers 75 to 124 across and 30 to 59 down.
  const int left = 100 - 60 * 50 / 120, top = 40 - 10;
  EXPECT_TRUE(wide.HitTest(left, top));
  EXPECT_TRUE(wide.HitTest(left + 49, top + 29));
  EXPECT_FALSE(wide.HitTest(left + 50, top));
  EXPECT_FALSE(wide.HitTest(left - 1, top));
  EXPECT_FALSE(wide.HitTest(left, top + 30));
  // This test uses the whole picture, not the narrow box. The picture starts at (100 - 60, 40 -
  // 10) = (40, 30), so a rectangle ending at 40 touches it and one ending at 39 does not.
  EXPECT_TRUE(wide.GetSprite().IntersectsScreenRect(0, 0, 40, 30));
  EXPECT_FALSE(wide.GetSprite().IntersectsScreenRect(0, 0, 39, 30));

  // Nothing of a picture 0 high is ever hit.
  for (int width : {40, 120}) {
    CSpriteInstance flat;
    flat.GetSprite().CreateBlankImage(width, 0, 8);
    flat.GetSprite().SetFrameCount(1);
    flat.SetPosition(10, 10);
    for (int y = 0; y < 20; ++y) EXPECT_FALSE(flat.HitTest(10, y)) << width;
  }
}

TEST_F(Sprites, SpritesDrawAtTheirMapPointLessTheHotSpot) {
  Spr("t-army a-idle", SpriteText("pair.bmp", "frames = 2\norigin = { x = 2 y = 3 }\n"));
  CSpriteInstance unit;
  unit.SetKey(0, 0, 0, 10, 1);
  unit.SetPosition(20, 20);
  // Frame 1 is blue throughout; frame 0 has a transparent corner just where the first check looks.
  unit.GetSprite().SetFrame(1);
  ClearScreen();
  unit.Draw(0);
  // The first pixel is at (20 - 2, 20 - 3) = (18, 17), and a frame of 8 x 6 ends at (25, 22).
  EXPECT_EQ(Screen(18, 17), Blue());
  EXPECT_EQ(Screen(25, 22), Blue());
  EXPECT_EQ(Screen(26, 17), 0);
  EXPECT_EQ(Screen(18, 23), 0);

  // The map camera moves what is drawn on the map; layer 6 takes the map point as a screen point.
  CMapCamera::SetMapScroll(100, 100);
  const CPoint origin = CMapCamera::GetMapOrigin();
  unit.SetPosition(origin.x + 30, origin.y + 10);
  ClearScreen();
  unit.Draw(0);
  EXPECT_EQ(Screen(28, 7), Blue());
  unit.SetPosition(40, 30);
  ClearScreen();
  unit.Draw(CSprite::PanelLayer);
  // The hot spot is not subtracted on this layer: with it the picture would start at (38, 27) and
  // cover (39, 30) as well.
  EXPECT_EQ(Screen(40, 30), Blue());
  EXPECT_EQ(Screen(39, 30), 0);

  // The map's zoom halves the picture.
  CMapCamera::SetMapZoom(1);
  CMapCamera::SetMapScroll(0, 0);
  unit.SetPosition(22, 20);
  ClearScreen();
  unit.Draw(0);
  // The map point less the hot spot is halved: (22 - 2, 20 - 3) = (20, 17) becomes (10, 8). The 8
  // x 6 frame shrinks to 4 x 3 and ends at (13, 10).
  EXPECT_EQ(Screen(10, 8), Blue());
  EXPECT_EQ(Screen(13, 10), Blue());
  EXPECT_EQ(Screen(14, 8), 0);
  EXPECT_EQ(Screen(10, 11), 0);
}

TEST_F(Sprites, StartFramesAreDrawnFromThePresentationGenerator) {
  Spr("t-army a-idle", SpriteText("pair.bmp", "frames = 2\n"));
  GameRandom().Seed(5);
  std::vector<int32_t> frames;
  for (int i = 0; i < 16; ++i) {
    CSprite sprite("gfx\\map\\units\\bmp\\pair.bmp");
    sprite.SetFrameCount(2);
    frames.push_back(sprite.GetFrame());
    // The hot spot is the centre of one 8 x 6 frame, not of the 16-wide picture, whose middle
    // would be at 8.
    EXPECT_EQ(sprite.GetHotSpot().x, 4);
    EXPECT_EQ(sprite.GetHotSpot().y, 3);
  }
  EXPECT_NE(std::count(frames.begin(), frames.end(), 0), 0);
  EXPECT_NE(std::count(frames.begin(), frames.end(), 1), 0);
  EXPECT_EQ(GameRandom().State(), 5u);
}

TEST_F(Sprites, TheSampleSpriteFilesLoadWholeAndDamaged) {
  CopySampleWorld(dir);
  const std::vector<std::string> names = ListMatchingFiles("gfx\\map\\units\\*.spr");
  ASSERT_GE(names.size(), 100u);
  {
    CSpriteInstance unit;
    EXPECT_EQ(SpriteTableCount(), names.size());
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
    // Every culture group of the 1066 armies, and the fallback, stands idle and marches.
    for (const char* culture :
         {"german", "frankish", "italian", "turkish", "muslim", "xceeujhis", "norse", "hospitaler_knights"}) {
      const uint32_t c = uint32_t(CultureIndexByName(culture));
      EXPECT_TRUE(CSpriteInstance::HasSprite({0, c, 0, 10, 1})) << culture;
      EXPECT_TRUE(CSpriteInstance::HasSprite({0, c, 0, 10, 2})) << culture;
      for (uint32_t d = 0; d < 8; ++d) EXPECT_TRUE(CSpriteInstance::HasSprite({0, c, 1, d, 1})) << culture << d;
    }
    for (uint32_t ship = 1; ship <= 4; ++ship) EXPECT_TRUE(CSpriteInstance::HasSprite({ship, 0, 1, 6, 1}));
  }
  DestroySpriteTable();

  std::map<std::string, std::string> whole;
  for (const std::string& name : names) whole[name] = dir.Read("gfx/map/units/" + name);
  CRandom random;
  random.Seed(2024);
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    // Round n damages every fifth file starting at n % 5, so five rounds in a row reach each file
    // once.
    for (size_t i = size_t(n % 5); i < names.size(); i += 5)
      dir.Write("gfx/map/units/" + names[i], Damaged(whole[names[i]], n, random));
    {
      CSpriteInstance unit;
      // A damaged file still gets its entry, so the count must not drop.
      EXPECT_EQ(SpriteTableCount(), names.size());
      for (uint32_t d = 0; d < 8; ++d) unit.SetKey(14, 0, 1, d, 1);
      unit.AdvanceAnimation(1000);
    }
    DestroySpriteTable();
    // Puts the good bytes back, so that a round's damage stays confined to its own fifth of the
    // files.
    for (const auto& [name, bytes] : whole) dir.Write("gfx/map/units/" + name, bytes);
  }
}

}  // namespace sprite_test
}  // namespace
