// The text entry, the scrolled text view and the dropdown on fixture fonts in both pixel formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_database.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/drop_down_list.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/scroll_text_view.h"
#include "gfx/text_entry.h"
#include "support/sample_world.h"
#include "toolkit_support.h"

namespace {
namespace text_views_test {

namespace {

constexpr const char* Wide10 = "gfx\\fonts\\wide10.bmp";
constexpr const char* UpArrow = "gfx\\interface\\btn_pil_up.bmp";
constexpr const char* DownArrow = "gfx\\interface\\btn_pil_down.bmp";

// A font whose every glyph is `width` pixels of ink in bands `height` rows high.
std::string SolidFont(int width, int height) {
  // The glyph bands are stacked in a single column, so a height of 4 gives a picture of 223 * 4 =
  // 892 rows.
  return Picture8(width, 223 * height, [width](int x, int) { return uint8_t(x < width ? 15 : 255); });
}

class TextViews : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(StartDisplay(GetParam(), 320, 240));
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    // Written after the sample world is copied, so that the copy cannot replace the fixture font.
    dir.Write("gfx/fonts/proforma12.bmp", FontPicture());
    dir.Write("gfx/fonts/wide10.bmp", SolidFont(10, 4));
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(fixture.Load(CScrollList::FontFile, kBand));
    ASSERT_TRUE(wide.Load(Wide10, 4));
    CDisplayManager::GetFrameImage()->Fill(0);
  }
  void TearDown() override {
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }
  static uint16_t Frame(int x, int y) { return PixelOf(*CDisplayManager::GetFrameImage(), x, y); }
  static void Type(CTextEntry& entry, const std::string& keys) {
    // A character arrives as one key-up event. The cast to uint8_t keeps codes above 127 from
    // turning into huge key numbers through sign extension.
    for (char c : keys) entry.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, uint8_t(c)));
  }
  static void Key(CTextEntry& entry, uint32_t key) { entry.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }
  // Active, as after a click inside.
  std::unique_ptr<CTextEntry> Entry(int32_t width, int32_t maxLength, const char* text) {
    auto entry =
        std::make_unique<CTextEntry>(10, 10, width, maxLength, &fixture, CDisplayManager::GetFrameImage(), text);
    // The click falls two pixels inside the corner. HandleEvent returns 3 for an event the entry
    // takes and 0 for one it leaves alone.
    EXPECT_EQ(entry->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, 12, 12)), 3);
    return entry;
  }

  CFont fixture;
  CFont wide;
};

TEST_P(TextViews, TheEntryEditsWithinItsLengthAndFilters) {
  auto fullOwned = Entry(100, 4, "abcd");
  CTextEntry& full = *fullOwned;
  // An entry at its maximum length drops the new character; it does not overwrite one.
  Type(full, "x");
  EXPECT_STREQ(full.GetText(), "abcd") << "full";
  Key(full, KEY_END);
  Key(full, 8);
  EXPECT_STREQ(full.GetText(), "abc") << "Backspace at the end";
  Key(full, KEY_HOME);
  Key(full, KEY_DELETE);
  EXPECT_STREQ(full.GetText(), "bc");

  auto emptyOwned = Entry(100, 8, nullptr);

  CTextEntry& empty = *emptyOwned;
  Key(empty, 13);
  EXPECT_FALSE(empty.entered) << "Enter at cursor 0";
  Type(empty, "a");
  Key(empty, 13);
  EXPECT_TRUE(empty.entered);

  struct Case {
    bool digits, punctuation;
    const char* typed;
    const char* kept;
  };
  // Each case starts with a fresh entry. Even with both flags off, the percent sign, the bar and
  // control characters are dropped. The last literal is split because "\x01b" would be read as a
  // single hexadecimal escape.
  for (const Case& c : {Case{true, false, "1a2", "12"}, Case{false, true, "a.b,c/d:e;f\\g", "abcdefg"},
                        Case{false, false, "%|a", "a"}, Case{false, false, "\ta\x01" "b\x1f", "ab"}}) {
    auto entryOwned = Entry(100, 20, nullptr);
    CTextEntry& entry = *entryOwned;
    entry.digitsOnly = c.digits;
    entry.noPunctuation = c.punctuation;
    Type(entry, c.typed);
    EXPECT_STREQ(entry.GetText(), c.kept) << c.typed;
  }

  // The length limit also holds for text that was not typed, both in the constructor and in
  // SetText.
  CTextEntry cut(10, 10, 100, 16, &fixture, nullptr, std::string(300, 'n').c_str());
  EXPECT_EQ(cut.GetLength(), 16);
  cut.SetText(std::string(300, 'm').c_str());
  EXPECT_EQ(cut.GetLength(), 16);
}

TEST_P(TextViews, TheEntryActivatesStrictlyInsideAndTakesKeysOnlyThen) {
  CTextEntry entry(10, 10, 40, 8, &fixture, CDisplayManager::GetFrameImage(), nullptr);
  EXPECT_EQ(entry.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, 10, 12)), 0) << "on the left edge";
  EXPECT_FALSE(entry.active);
  // An inactive entry leaves the key alone, so it returns 0 for it.
  EXPECT_EQ(entry.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 'a')), 0);
  EXPECT_EQ(entry.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, 11, 12)), 3);
  EXPECT_TRUE(entry.active && entry.cursorVisible);
  for (int i = 0; i < CTextEntry::BlinkTicks; ++i) entry.HandleEvent(*Input(_CQZEVT_TICK_ANIMATIONS_, 0, 0));
  EXPECT_FALSE(entry.cursorVisible) << "blinks every 10 animation ticks";
  EXPECT_EQ(entry.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, 200, 12)), 0);
  EXPECT_FALSE(entry.active);
}

TEST_P(TextViews, TypingPastTheWidthScrollsAndKeepsTheCursorInView) {
  // Glyphs 3 wide: each character measures 4 with its extra pixel, so 20 pixels show five.
  auto entryOwned = Entry(20, 30, nullptr);
  CTextEntry& entry = *entryOwned;
  Type(entry, "abcdefghij");
  EXPECT_EQ(entry.cursor, 10);
  // Ten characters need 10 * 4 = 40 pixels and 20 are available, so the first five are scrolled
  // out.
  EXPECT_EQ(entry.scroll, 5);
  entry.Draw(0);
  // The cursor stands after the fifth glyph shown.
  EXPECT_EQ(Frame(10 + 15, 10), 0xFFFF);
  // Five glyphs of 3 pixels end at 15, so columns 25 and 26 belong to the cursor. Its value is
  // 0xFFFF in both pixel formats.
  EXPECT_EQ(Frame(10 + 16, 10), 0xFFFF);
  Key(entry, KEY_HOME);
  EXPECT_EQ(entry.scroll, 0);
  EXPECT_EQ(entry.cursor, 0);
}

TEST_P(TextViews, TheColourCodeReadsBlueGreenRed) {
  CTextEntry entry(0, 0, 10, 4, &fixture, nullptr, nullptr);
  entry.SetColourCode("%070");
  // The middle digit is green. A 7 becomes 56 of 63 in the 6-bit field, 0x0700, and 28 of 31 in
  // the 5-bit field, 0x0380.
  const uint16_t green = Is565() ? 0x0700 : 0x0380;
  EXPECT_EQ(entry.colour, green);
  entry.SetColourCode("%77");
  EXPECT_EQ(entry.colour, green) << "three characters change nothing";
  entry.SetColourCode("%007");
  EXPECT_EQ(entry.colour, Is565() ? 0xE000 : 0x7000);
}

TEST_P(TextViews, WordsWrapIntoLinesThatBeginWithTheColourCode) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A finished word keeps a space after it, while a word cut for width or ended by a line break
  // does not. A backslash followed by n breaks the line just as a real newline does, and a break
  // at the very end leaves a line holding the colour code alone.
  const Case cases[] = {
      {"abc def", {"%777abc ", "%777def "}},
      {"abcde", {"%777abcd", "%777e "}},  // cut at the overflowing character
      {"ab\\ncd\n", {"%777ab", "%777cd", "%777"}},
      {"%700a b", {"%777%700a b "}},  // markers take no room
  };
  for (const Case& c : cases) {
    // Glyphs are 10 wide in a view of 40, so a fifth character no longer fits.
    CScrollTextView view(0, 0, 40, 10, nullptr, &wide, &wide, nullptr, nullptr, false);
    view.AddText(c.text, "%777", false);
    std::vector<std::string> lines;
    for (int i = 0; i < view.GetLineCount(); ++i) lines.push_back(view.GetLine(i));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST_P(TextViews, AFifthLineShowsTheBarAndTheWheelScrollsOnlyInside) {
  CScrollTextView view(20, 20, 100, 4, nullptr, &fixture, &fixture, DownArrow, UpArrow, false);
  view.AddText("a\nb\nc\nd", "%777", true);
  EXPECT_FALSE(view.IsBarShown());
  view.AddText("e", "%777", true);
  EXPECT_TRUE(view.IsBarShown());
  // Five lines in a view of four leave 1 as the highest first line, which is also where the wheel
  // must stop below.
  EXPECT_EQ(view.firstLine, 1) << "lines 2 to 5 in view";
  view.Draw(0);

  auto wheel = [&](int x, int y, int notches) {
    // The notch count travels in an unsigned field, so a negative count is cast and has to be read
    // back as signed.
    return view.HandleEvent(*Input(_CQZEVT_MOUSEWHEEL_, x, y, 0, uint32_t(notches)));
  };
  EXPECT_EQ(wheel(30, 30, 1), 3);
  EXPECT_EQ(view.firstLine, 0);
  // The view takes the event even when it cannot scroll any further; only a position outside makes
  // it return 0.
  EXPECT_EQ(wheel(30, 30, 1), 3);
  EXPECT_EQ(view.firstLine, 0) << "never before the first line";
  EXPECT_EQ(wheel(300, 30, -1), 0) << "outside";
  EXPECT_EQ(view.firstLine, 0);
  wheel(30, 30, -5);
  EXPECT_EQ(view.firstLine, 1) << "never past the last";
}

TEST_P(TextViews, TheTitleComesOutInItsOwnLightGrey) {
  CScrollTextView view(10, 10, 100, 2, "T", &fixture, &fixture, nullptr, nullptr, false);
  EXPECT_EQ(view.GetTitle(), "%777T");
  view.Draw(0);
  // The title carries the code %777, and a digit counts 32 steps of a channel: 7 * 32 = 224.
  EXPECT_EQ(Frame(view.left, view.top), CFont::MakeColour(224, 224, 224));
}

TEST_P(TextViews, AViewWithoutArrowsBoundsItsLinesAndNeverShowsABar) {
  // The view is so wide that the 1000 characters are not cut for width; it is MaxLine that breaks
  // the word.
  CScrollTextView view(0, 0, 100000, 1, nullptr, &fixture, &fixture, nullptr, nullptr, false);
  view.AddText((std::string(1000, 'w') + "\nx\ny").c_str(), "%777", false);
  EXPECT_FALSE(view.IsBarShown());
  // The long word alone must fill several lines, since x and y account for two.
  ASSERT_GT(view.GetLineCount(), 4);
  std::string joined;
  for (int i = 0; i < view.GetLineCount(); ++i) {
    EXPECT_LE(view.GetLine(i).size(), CScrollTextView::MaxLine);
    // Drops the four characters of the colour code that begins each line, leaving the text itself.
    joined += view.GetLine(i).substr(4);
  }
  EXPECT_EQ(std::count(joined.begin(), joined.end(), 'w'), 1000) << "the word broken, not lost";
  view.Draw(0);
}

TEST_P(TextViews, ANewDropdownShowsThatNothingIsChosenInRed) {
  CDropDownList dropdown(120, 100, 0);
  dropdown.SetPosition(20, 20);
  EXPECT_EQ(dropdown.GetSelectedId(), -1);
  EXPECT_EQ(dropdown.GetSelectedText(), nullptr);
  EXPECT_EQ(dropdown.GetEmptyText(), TextDatabase().GetText("DROPDOWN_NO_SELECTION"));
  dropdown.Draw(0);
  EXPECT_EQ(Frame(24, 22), Is565() ? 0xF800 : 0x7C00);
  dropdown.AddItem("abc", 5, true);
  dropdown.Draw(0);
  // The first option added becomes the selection, so the same pixel turns from red to white.
  EXPECT_EQ(Frame(24, 22), Is565() ? 0xFFFF : 0x7FFF);
}

TEST_P(TextViews, TheDropdownChoosesItsFirstOptionAndIgnoresTheCaseOfTexts) {
  CDropDownList dropdown(120, 100, 1);
  dropdown.AddItem("abc", 5, true);
  dropdown.AddItem("def", 6, true);
  dropdown.AddItem("Abc", 7, true);
  dropdown.AddHeading("ABC");
  // "Abc" and the heading "ABC" match "abc" when case is ignored, so neither is added.
  EXPECT_EQ(dropdown.GetList()->Count(), 2u);
  EXPECT_EQ(dropdown.GetSelectedId(), 5);
  dropdown.RemoveItem(5);
  // Removing the selected option clears the selection; it does not pass to the option that
  // remains.
  EXPECT_EQ(dropdown.GetSelectedId(), -1);
  EXPECT_EQ(dropdown.GetList()->Count(), 1u);
  dropdown.RemoveItemByText("DEF");
  EXPECT_TRUE(dropdown.GetList()->IsEmpty());
  // Rows keep 255 characters: names that differ only past them are one option.
  dropdown.AddItem((std::string(300, 'n') + "1").c_str(), 1, true);
  // Both texts are cut before the digit at the end, and what is left differs in case alone.
  dropdown.AddItem((std::string(300, 'N') + "2").c_str(), 2, true);
  EXPECT_EQ(dropdown.GetList()->Count(), 1u);
}

TEST_P(TextViews, TheListHeightIsCutToWholeLinesLessTheHeader) {
  dir.Write("gfx/fonts/tall14.bmp", SolidFont(3, 14));
  CFont tall;
  // TearDown deletes whatever registry is current, so the old one is freed here before it is
  // replaced.
  delete g_fontRegistry;
  g_fontRegistry = new CFontRegistry;
  ASSERT_TRUE(tall.Load(CDropDownList::FontFile, 14));
  CDropDownList dropdown(120, 100, 0);
  // A height of 100 holds seven whole lines of 14, which is 98. Taking off 18 and 10 leaves 70,
  // again a whole number of lines.
  EXPECT_EQ(dropdown.GetList()->visibleHeight, 98 - 18 - 10);
}

TEST_P(TextViews, OnlyALeftPressOutsideClosesTheOpenList) {
  CDropDownList dropdown(120, 100, 0);
  dropdown.SetPosition(20, 20);
  dropdown.Draw(0);
  CControl& open = *dropdown.GetOpenButton();
  // A point inside the button, clear of its edges. The list opens after both the press and the
  // release there.
  const int bx = open.GetX() + 4, by = open.GetY() + 4;
  dropdown.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, bx, by));
  dropdown.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, bx, by));
  ASSERT_FALSE(dropdown.IsClosed());
  dropdown.HandleEvent(*Input(_CQZEVT_MOUSERBDOWN_, 300, 200));
  EXPECT_FALSE(dropdown.IsClosed()) << "right press";
  // The point lies under the dropdown's top at y = 20 and within its width of 120, so it hits the
  // open list and not the space around it.
  dropdown.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 30, 60));
  EXPECT_FALSE(dropdown.IsClosed()) << "inside the open box";
  dropdown.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 300, 200));
  EXPECT_TRUE(dropdown.IsClosed());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, TextViews, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace

}  // namespace text_views_test
}  // namespace
