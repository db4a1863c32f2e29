/*
 * Checks how CFont turns a font picture into run-coded glyphs and how it draws, measures and wraps
 * text with colour markers. It also covers the font registry, character pictures, damaged files
 * and the start-up hooks for the static fonts. The fixture loads a small font of known shapes and
 * draws into a 64 x 16 picture, whose rows are read back as strings with one letter per pixel.
 * Fonts enter the global registry by path when loaded, so it is created before the first load. The
 * tests run in both 16-bit formats.
 */
#include "gfx/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/logs.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/imagebase.h"
#include "gfx_support.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace font_test {

namespace {

// Row identifies pixels by value, so these two must differ from each other and from the marker
// colours in its map.
constexpr uint16_t kBackground = 0x1111;
constexpr uint16_t kColour = 0x0841;

std::string DebugLog(const TempDir& dir) {
  CloseLogs();
  const std::string text = dir.Read("savedebug.txt");
  std::filesystem::remove(dir.Path() / "savedebug.txt");
  return text;
}

// The sample world with the fixture font loaded into a registry, and a 64 x 16 frame of the background
// colour.
class Fonts : public BothFormats {
protected:
  // The order matters: the base starts the display before a picture is made, the sample world is
  // copied before the fixture's own files are added, and the registry exists before the font is
  // loaded into it.
  void SetUp() override {
    BothFormats::SetUp();
    CopySampleWorld(dir);
    dir.Write("gfx/fonts/tiny.bmp", FontPicture());
    dir.Write("gfx/fonts/dot.bmp", Picture24(5, 5, [](int x, int y) {
                return (x == 0 && y == 0) ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
              }));
    picture = std::make_unique<CImageBase>(64, 16, 16, CImageBase::SystemKind);
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(font.Load("gfx\\fonts\\tiny.bmp", kBand));
    Clear();
  }
  // The font's pictures are released before the cache is emptied. The font itself is a member and
  // is destroyed only after this method, so the registry pointer is set to null and not left
  // pointing at freed memory.
  void TearDown() override {
    font.ClearPictures();
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    CPictureCache::DeleteAll();
    picture.reset();
    BothFormats::TearDown();
  }
  void Clear() {
    uint8_t* pixels = picture->Lock();
    for (int y = 0; y < picture->GetHeight(); ++y)
      for (int x = 0; x < picture->GetWidth(); ++x)
        std::memcpy(pixels + y * picture->GetPitch() + x * 2, &kBackground, 2);
    picture->Unlock();
  }
  uint16_t At(int x, int y) {
    uint16_t value;
    std::memcpy(&value, picture->Lock() + y * picture->GetPitch() + x * 2, 2);
    picture->Unlock();
    return value;
  }
  // The first n pixels of a row, one letter each: '.' background, 'c' the call's colour, 'y' pale yellow,
  // 'g' light grey, 'r' red, 'w' white, 'k' black, '?' anything else.
  std::string Row(int y, int n = 20) {
    const std::map<uint16_t, char> names = {{kBackground, '.'},
                                            {kColour, 'c'},
                                            {Yellow(), 'y'},
                                            {CFont::MakeColour(224, 224, 224), 'g'},
                                            {CFont::MakeColour(192, 0, 0), 'r'},
                                            {CFont::MakeColour(255, 255, 255), 'w'},
                                            {0, 'k'}};
    std::string out;
    for (int x = 0; x < n; ++x) {
      const auto found = names.find(At(x, y));
      out += found == names.end() ? '?' : found->second;
    }
    return out;
  }
  // The same pale yellow in both formats: red 30 and blue 22, with green 55 in six bits and 27 in
  // five.
  uint16_t Yellow() const { return Is565() ? 0xF6F6 : 0x7B76; }

  CFont font;
  std::unique_ptr<CImageBase> picture;  // made once the display runs
};

}  // namespace

TEST_P(Fonts, LoadingMeasuresEachBandAndCodesItsRuns) {
  EXPECT_EQ(font.GetHeight(), kBand);
  EXPECT_EQ(font.GetPictureWidth(), kPictureWidth);
  const CFontGlyph* space = font.GetGlyph(' ');
  ASSERT_NE(space, nullptr);
  // Bands begin at character 33, so the space has none; it gets a width derived from the
  // picture's, here 2 for 12, and no data.
  EXPECT_EQ(space->width, 2);
  EXPECT_EQ(space->data, nullptr);
  EXPECT_EQ(font.GetGlyph(10), nullptr);
  EXPECT_EQ(font.GetGlyph(31), nullptr);

  // A code byte holds the run length less one in its high four bits and the ink in its low four:
  // 0xBF is 12 pixels of 15. Ink is the low half of the pixel value, so 0x1F counts as 15 and 0x10
  // as 0, while 255 is blank and coded as 0. Runs continue across row ends: 'm' has two ink
  // columns, and the last pixel of one row joins the first of the next as 0x1F.
  const struct {
    uint8_t c;
    int width;
    std::vector<uint8_t> codes;
  } cases[] = {
      {'!', 1, {}},                   // only 255: width 1, nothing to draw
      {'"', 1, {0x30}},               // one transparent pixel in column 0
      {'a', 3, {0xBF}},               // 12 ink pixels
      {'w', 12, {0xFF, 0xFF, 0xFF}},  // 48 ink pixels in runs of 16
      {'m', 3, {0x0F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x0F}},
      {'#', 12, {0xF0, 0xF0, 0xE0, 0x0F}},  // 47 blank pixels, then the ink
      {255, 3, {0xBF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.c));
    const CFontGlyph* glyph = font.GetGlyph(c.c);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->width, c.width);
    EXPECT_EQ(std::vector<uint8_t>(glyph->data.get(), glyph->data.get() + glyph->size), c.codes);
  }

  // The lookup ignores letter case and gives the loaded font itself, not a copy.
  EXPECT_EQ(CFontRegistry::GetFont("GFX\\Fonts\\TINY.bmp"), &font);
}

TEST_P(Fonts, ShortPicturesAndCharacterListsGiveGlyphsOnlyToWholeBands) {
  // Ten bands serve characters 33 to 42, so '+' (43) has no glyph; the extra byte at the end does
  // not make another band.
  dir.Write("gfx/fonts/short.bmp", FontPicture(10) + std::string(1, '\0'));
  CFont shortFont;
  ASSERT_TRUE(shortFont.Load("gfx\\fonts\\short.bmp", kBand));
  EXPECT_NE(shortFont.GetGlyph(42), nullptr);
  EXPECT_EQ(shortFont.GetGlyph(43), nullptr);
  EXPECT_EQ(shortFont.GetTextWidth("*+"), 3 + kPictureWidth);  // no glyph: the picture width

  CFont listed;
  // With a character list the bands go to the listed characters in order, so 'x' gets the first
  // band and 'y' the second.
  ASSERT_TRUE(listed.Load("gfx\\fonts\\tiny.bmp", kBand, "xy"));
  ASSERT_NE(listed.GetGlyph('x'), nullptr);
  EXPECT_EQ(listed.GetGlyph('x')->width, 1);  // the band of '!'
  EXPECT_EQ(listed.GetGlyph('y')->size, 1);   // the band of '"'
  EXPECT_EQ(listed.GetGlyph('!'), nullptr);
  EXPECT_EQ(listed.GetGlyph(CFont::Section), nullptr);
  EXPECT_EQ(listed.GetColourAtEnd("\xA7Y", kColour), kColour);  // markers need a glyph for the sign
}

TEST_P(Fonts, MissingAndUnreadableFontsAreSafeToUse) {
  // Discards what start-up has logged, so that the next check sees the font's message alone.
  DebugLog(dir);
  CFont missing;
  EXPECT_FALSE(missing.Load("gfx\\fonts\\none.bmp", kBand));
  EXPECT_EQ(DebugLog(dir), "Font gfx\\fonts\\none.bmp not found.");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("didnt find FONT : gfx\\fonts\\none.bmp\n"), std::string::npos);
  // Find gives null for an unknown path, while GetFont gives an empty font that measures 0 and
  // leaves the pen where it was.
  EXPECT_EQ(g_fontRegistry->Find("gfx\\fonts\\none.bmp"), nullptr);
  CFont* stand_in = CFontRegistry::GetFont("gfx\\fonts\\none.bmp");
  ASSERT_NE(stand_in, nullptr);
  EXPECT_EQ(stand_in->GetTextWidth("abc"), 0);
  EXPECT_EQ(stand_in->DrawText("abc", 4, 0, picture.get(), kColour), 4);
  EXPECT_EQ(Row(0, 10), "..........");

  dir.Write("gfx/fonts/garbage.bmp", "not a picture");
  dir.Write("gfx/fonts/deep.bmp", Picture24(12, 8, [](int, int) { return Rgb{0, 0, 0}; }));
  // These files exist but cannot be used as a font: one is no picture, the other has 24 bits per
  // pixel. Load fails and logs, but unlike a file that is not found the font stays registered and
  // no message box appears.
  for (const char* name : {"gfx\\fonts\\garbage.bmp", "gfx\\fonts\\deep.bmp"}) {
    // Declared inside the loop so that its destructor takes it out of the registry before the
    // check below.
    CFont unreadable;
    EXPECT_FALSE(unreadable.Load(name, kBand));
    EXPECT_EQ(DebugLog(dir), std::string("bitmap error ") + name + ".");
    EXPECT_EQ(g_fontRegistry->Find(name), &unreadable);
    EXPECT_EQ(unreadable.GetTextWidth("abc"), 0);
    EXPECT_EQ(unreadable.DrawText("abc", 0, 0, picture.get(), kColour), 0);
  }
  // A font that goes first leaves no entry behind.
  EXPECT_EQ(g_fontRegistry->Find("gfx\\fonts\\garbage.bmp"), nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
}

TEST_P(Fonts, MarkersColourBreakAndEscapeAsTheyDrawAndMeasure) {
  // A section sign with a letter picks a named colour, and two signs return to the call's colour.
  // A percent sign needs three digits, in the order blue, green, red, each worth 32: %006 is red 6
  // * 32 = 192. Otherwise it is drawn as text, and a marker cut off by the end of the text draws
  // nothing. A backslash before a percent sign makes it plain text; before n it breaks the line.
  const struct {
    const char* text;
    std::string row0, row4;
    // Pen and width are separate because they can differ. After a line break the pen starts again
    // at the left while the width keeps adding: 3 against 6. A character without a glyph is
    // skipped when drawn but measured as the picture's width: 6 against 6 + 12.
    int pen, width;
  } cases[] = {
      {"\xA7Yab\xA7\xA7"
       "c",
       "yyyyyyccc...", "............", 9, 9},
      {"\xA7Wa\xA7"
       "Ba",
       "wwwkkk......", "............", 6, 6},
      {"x%777y", "cccggg......", "............", 6, 6},
      {"%006a", "rrr.........", "............", 3, 3},
      {"50% of", "ccccccccc..cccccc...", "....................", 17, 17},
      {"5\\%", "cccccc......", "............", 6, 6},
      {"\xA7"
       "123",
       "..ccccccccc.", "............", 11, 0},
      {"a\\nb", "ccc.........", "ccc.........", 3, 6},
      {"a\nb\rc", "ccccccccc...", "............", 9, 9},  // no glyph for 10 or 13: skipped
      {"!a\"a", ".ccc.ccc....", "............", 8, 8},
      {"a\xA0"
       "a",
       "ccc..ccc....", "............", 8, 8},
      {"ab%", "cccccc......", "............", 6, 6},
      {"ab%7", "cccccc......", "............", 6, 6},
      {"ab\\", "cccccc......", "............", 6, 6},
      {"ab\xA7", "cccccc......", "............", 6, 6},
      {"a\x01"
       "a",
       "cccccc......", "............", 6, 6 + kPictureWidth},
      {"", "............", "............", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Clear();
    EXPECT_EQ(font.DrawText(c.text, 0, 0, picture.get(), kColour), c.pen);
    EXPECT_EQ(Row(0, int(c.row0.size())), c.row0);
    // Glyphs are four rows high, so row 3 is the last of the first line and row 4 the first of the
    // second.
    EXPECT_EQ(Row(3, int(c.row0.size())), c.row0);
    EXPECT_EQ(Row(4, int(c.row4.size())), c.row4);
    EXPECT_EQ(font.GetTextWidth(c.text), c.width);
  }
  // Null text returns 0 and not the starting x, while empty text returns the x it was given.
  EXPECT_EQ(font.DrawText(nullptr, 5, 0, picture.get(), kColour), 0);
  EXPECT_EQ(font.GetTextWidth(nullptr), 0);
  EXPECT_EQ(font.DrawText("", 5, 0, picture.get(), kColour), 5);
}

TEST_P(Fonts, WrappedLinesAndTheColourAtTheEnd) {
  // Letters are 3 wide and the space 2, so "abc def" needs 20 pixels and breaks at 11. A word
  // wider than the line is split: "abcdef" is 18 wide and takes two lines of 9. A real newline
  // breaks here, although DrawText skips it. Text of markers alone, or "abc " with its closing
  // space, gives 0.
  const struct {
    const char* text;
    int maxWidth, lines;
  } wrapped[] = {
      {"abc", 100, 1},
      {"abc ", 100, 0},
      {"\xA7Y%777\xA7"
       "123",
       100, 0},
      {"abc def", 11, 2},
      {"abcdef", 9, 2},
      {"abc def ghi", 100, 1},
      {"a\\nb", 100, 2},
      {"a\nb", 100, 2},
      {"5\\% of", 100, 1},
      {"a b c", 3, 3},
  };
  for (const auto& c : wrapped) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(font.CountWrappedLines(c.text, c.maxWidth), c.lines);
  }
  // A word longer than any buffer stays whole.
  const std::string longWord = "x " + std::string(600, 'a');
  // The word is 600 * 3 = 1800 pixels wide; the count of three is one line for the x and two for
  // the word.
  EXPECT_EQ(font.CountWrappedLines(longWord.c_str(), 1000), 3);

  // Here a section sign with three digits sets the colour, again blue, green, red: 123 gives red
  // 96, green 64, blue 32. Percent markers are not followed, and an unknown letter or only two
  // digits leave the colour as it was.
  const struct {
    const char* text;
    uint16_t colour;
  } colours[] = {
      {"\xA7"
       "123",
       CFont::MakeColour(96, 64, 32)},
      {"a\xA7Yb", Yellow()},
      {"\xA7Y\xA7\xA7", kColour},
      {"\xA7W\xA7 a", CFont::MakeColour(255, 255, 255)},
      {"\xA7"
       "B",
       0},
      {"%777", kColour},
      {"\xA7Y\xA7"
       "12",
       Yellow()},
      {"\xA7"
       "::A",
       CFont::MakeColour(255, 255, 255)},  // non-digits: clamped
      {"\xA7"
       "//0",
       CFont::MakeColour(0, 0, 0)},
  };
  // Digits are taken as the character less '0', then scaled and clamped: ':' gives 10 * 32 = 320,
  // cut to 255, and '/' gives -1, raised to 0.
  for (const auto& c : colours) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(font.GetColourAtEnd(c.text, kColour), c.colour);
  }
}

TEST_P(Fonts, ClipShadowAndPlacement) {
  const CRect clip{0, 0, 8, 16};
  // The third letter would cover x 6 to 8, and 8 is already outside. The pen still moves past it,
  // to 9.
  EXPECT_EQ(font.DrawText("aaa", 0, 0, picture.get(), kColour, &clip), 9);
  EXPECT_EQ(Row(0, 10), "cccccc....");  // 1 px outside the clip: skipped whole
  Clear();
  // The first letter would start at -1 and is skipped whole; the second stands at 2 and the pen
  // ends at -1 + 6 = 5.
  EXPECT_EQ(font.DrawText("aa", -1, 0, picture.get(), kColour), 5);
  EXPECT_EQ(Row(0, 6), "..ccc.");
  Clear();
  // Rows 13 to 16 would be needed and the picture ends at 15, so nothing is drawn.
  EXPECT_EQ(font.DrawText("a", 0, 13, picture.get(), kColour), 3);
  EXPECT_EQ(Row(15, 4), "....");

  Clear();
  // The shadow is the glyph in black, one pixel to the right and one down, which is why it shows
  // in column 6 and row 4.
  EXPECT_EQ(font.DrawTextShadowed("aa", 0, 0, picture.get(), kColour), 6);
  EXPECT_EQ(Row(0, 8), "cccccc..");
  EXPECT_EQ(Row(1, 8), "cccccck.");  // the first glyph's shadow lies under the second's ink
  EXPECT_EQ(Row(4, 8), ".kkkkkk.");
  Clear();
  // The letter fills x 61 to 63 and y 12 to 15, right into the corner, so its shadow would partly
  // fall outside.
  font.DrawTextShadowed("a", 61, 12, picture.get(), kColour);  // no shadow beyond the target's edges
  EXPECT_EQ(At(63, 15), kColour);

  Clear();
  // The only ink of '#' is at column 11 of its last row, next to the 'm' that starts at 12; row 0
  // shows the 'm' alone.
  EXPECT_EQ(font.DrawText("#m", 0, 0, picture.get(), kColour), 15);
  EXPECT_EQ(Row(3, 16), "...........cc.c.");
  EXPECT_EQ(Row(0, 16), "............c.c.");

  Clear();
  // Half the width is rounded down: 3 / 2 = 1, so the text starts at 9 and the pen ends at 12.
  // Right-aligned text ends just before the given x.
  EXPECT_EQ(font.DrawTextCentred("a", 10, 0, picture.get(), kColour), 12);
  EXPECT_EQ(font.DrawTextRight("a", 20, 0, picture.get(), kColour), 20);
  EXPECT_EQ(font.DrawTextCentredShadowed("ab", 30, 0, picture.get(), kColour), 33);
  EXPECT_EQ(font.DrawTextRightShadowed("a", 40, 0, picture.get(), kColour), 40);
  EXPECT_EQ(Row(0, 40), ".........ccc.....ccc.......cccccc....ccc");

  // On an 8-bit target the ink value itself is written, not the colour, and no shadow is drawn.
  CImageBase indexed(16, 4, 8, CImageBase::SystemKind);
  font.DrawTextShadowed("m", 0, 0, &indexed, kColour);
  const uint8_t* pixels = indexed.Lock();
  EXPECT_EQ(pixels[0], 15);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[2], 15);
  EXPECT_EQ(pixels[indexed.GetPitch() + 3], 0);
  indexed.Unlock();
}

TEST_P(Fonts, CharacterPicturesDrawWholeAndAdvanceByTheirWidth) {
  font.SetCharacterPicture("gfx\\fonts\\dot.bmp", '$');
  ASSERT_NE(font.GetCharacterPicture('$'), nullptr);
  EXPECT_EQ(font.GetTextWidth("$a"), 8);
  const CRect clip{0, 0, 2, 2};  // pictures ignore the clip
  // The picture is 5 wide, so the letter starts at 5. It obeys the clip and is left out, but the
  // pen still reaches 8.
  EXPECT_EQ(font.DrawText("$a", 0, 0, picture.get(), kColour, &clip), 8);
  const uint16_t red = Is565() ? 0xF800 : 0x7C00;
  EXPECT_EQ(At(0, 0), kBackground);  // the colour key
  EXPECT_EQ(At(3, 3), red);
  EXPECT_EQ(At(5, 0), kBackground);

  font.SetCharacterPicture("gfx\\fonts\\dot.bmp", 10);  // no glyph: nothing
  EXPECT_EQ(font.GetCharacterPicture(10), nullptr);
  font.ClearPictures();
  EXPECT_EQ(font.GetCharacterPicture('$'), nullptr);
  // Setting a picture changes the glyph's stored width, and clearing it does not bring back the 3
  // of the band.
  EXPECT_EQ(font.GetTextWidth("$"), 5);  // the width stays the picture's
}

// The text mixes markers, a line break, narrow and wide glyphs, and stands near the picture's
// corner so that clipping is involved too. No result is compared, since a damaged file may or may
// not load; the test passes if the calls return.
TEST_P(Fonts, DamagedFontPicturesDrawWithoutHarm) {
  const std::string pictures[] = {FontPicture(), dir.Read("gfx/fonts/arial8.bmp")};
  CRandom random;
  // A fixed seed makes the same damage on every run, so a failure can be repeated.
  random.Seed(7);
  for (int n = 0; n < 150; ++n) {
    dir.Write("gfx/fonts/damaged.bmp", Damaged(pictures[n % 2], n, random));
    CFont damaged;
    // Every fifth round asks for bands of 40 rows instead of 4, so the height does not match the
    // picture.
    damaged.Load("gfx\\fonts\\damaged.bmp", n % 5 == 4 ? 40 : kBand);
    damaged.DrawTextShadowed("abc\xA7Y%777w\\n#m$", 60, 12, picture.get(), kColour);
    damaged.GetTextWidth("abc w");
    damaged.CountWrappedLines("abc def", 5);
  }
}

TEST_P(Fonts, StartUpLoadsTheFiveFontsAndShutDownFreesTheirCoins) {
  for (const CStaticFont& entry : kStaticFonts) {
    std::string path = entry.file;
    for (char& c : path)
      if (c == '\\') c = '/';
    // Each static font gets the fixture picture under its own path, with backslashes turned into
    // slashes for the file system.
    dir.Write(path, FontPicture());
  }
  // The hooks are shared by the whole process, so a copy is kept and put back at the end.
  const CShellHooks saved = ShellHooks();
  FillFontSlots();
  CShellHooks& hooks = ShellHooks();
  // The registry must exist before the fonts are loaded, because loading enters them in it.
  hooks.createFontRegistry();
  for (const CStaticFont& entry : kStaticFonts) hooks.loadStaticFont(entry);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CFontRegistry::GetFont(kStaticFonts[i].file), &GetStaticFont(i));
    EXPECT_EQ(GetStaticFont(i).GetHeight(), kStaticFonts[i].height);
    // Fonts 2 and 4 have no coin picture for '$'.
    EXPECT_EQ(GetStaticFont(i).GetCharacterPicture('$') != nullptr, i != 2 && i != 4);
  }
  hooks.deleteFontRegistry();
  for (const CStaticFont& entry : kStaticFonts)
    if (entry.inlineGlyph) hooks.freeInlineGlyphs(entry);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetStaticFont(i).GetCharacterPicture('$'), nullptr);
  // An empty cache shows that the coins were really released and not only detached from their
  // fonts.
  EXPECT_EQ(CPictureCache::EntryCount(), 0);
  ShellHooks() = saved;
}

// Uses the font files that come with the sample world, where the test above puts the fixture
// picture in their place.
TEST_P(Fonts, TheGeneratedFontsOfTheSampleWorld) {
  const CShellHooks saved = ShellHooks();
  FillFontSlots();
  ShellHooks().createFontRegistry();
  for (const CStaticFont& entry : kStaticFonts) ShellHooks().loadStaticFont(entry);
  // A font file that was not found would have raised a message box.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  for (const CStaticFont& entry : kStaticFonts) {
    SCOPED_TRACE(entry.file);
    CFont* loaded = CFontRegistry::GetFont(entry.file);
    EXPECT_EQ(loaded->GetHeight(), entry.height);
    // The space is at most a sixth of the picture's width.
    EXPECT_GE(loaded->GetPictureWidth(), 6 * loaded->GetGlyph(' ')->width);
    for (const uint8_t c :
         {uint8_t('a'), uint8_t('W'), uint8_t('%'), uint8_t('\\'), uint8_t('1'), CFont::Section, uint8_t(0xE9)}) {
      // The list includes the marker characters themselves: the section sign must have a glyph for
      // its markers to work, and the percent sign and backslash can be drawn as text.
      ASSERT_NE(loaded->GetGlyph(c), nullptr);
      EXPECT_GT(loaded->GetGlyph(c)->size, 1);
    }
    EXPECT_EQ(loaded->GetGlyph(0x81)->width, 1);  // a byte the code page leaves undefined: blank
    // Markers take no room, so the coloured text is as wide as the plain one.
    EXPECT_EQ(loaded->GetTextWidth("\xA7Yab\xA7\xA7"
                                   "c"),
              loaded->GetTextWidth("abc"));
    EXPECT_GT(loaded->GetTextWidth("W"), loaded->GetTextWidth("i"));
    EXPECT_EQ(loaded->CountWrappedLines("abc def", 1000), 1);
  }
  CFont* proforma = CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp");
  CFont* arial = CFontRegistry::GetFont("gfx\\fonts\\arial8.bmp");
  ASSERT_NE(proforma->GetCharacterPicture('$'), nullptr);
  // The coin is 10 wide and replaces the width of the letter; a font without a coin keeps the
  // glyph's own.
  EXPECT_EQ(proforma->GetTextWidth("$"), 10);
  EXPECT_EQ(arial->GetCharacterPicture('$'), nullptr);
  EXPECT_EQ(arial->GetTextWidth("$"), arial->GetGlyph('$')->width);

  // Text leaves ink of the call's colour, and a coin of gold.
  const int end = proforma->DrawText("Vordane $", 0, 0, picture.get(), kColour);
  // Drawing started at 0, so the pen's end equals the measured width.
  EXPECT_EQ(end, proforma->GetTextWidth("Vordane $"));
  int ink = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < end; ++x) ink += At(x, y) == kColour;
  EXPECT_GT(ink, 20);
  // The coin takes the last 10 columns, so this point is near its middle.
  EXPECT_NE(At(end - 5, 5), kBackground);

  ShellHooks().deleteFontRegistry();
  for (const CStaticFont& entry : kStaticFonts)
    if (entry.inlineGlyph) ShellHooks().freeInlineGlyphs(entry);
  ShellHooks() = saved;
}

INSTANTIATE_TEST_SUITE_P(Formats, Fonts, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace font_test
}  // namespace
