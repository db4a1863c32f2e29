/*
 * Draws small text controls into a 64 x 48 frame image and reads single pixels back, once in 565
 * and once in 555 colours. Each test starts with a new font registry, a picture font loaded into
 * it and a cleared frame, so pixels can be compared at fixed places. Colours are compared as raw
 * 16-bit values, which is why many tests hold one value for each format. The character label is
 * tested through global hooks that record their calls, and that test has to clear the hooks
 * itself.
 */
#include "gfx/text_widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/registry.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx_support.h"

namespace {
namespace text_widgets_test {

namespace {

constexpr uint16_t kKey = 0;
// Differs from the kKey ground, from the kKey + 1 ground and from a black shadow, so a match can
// only be the text itself.
constexpr uint16_t kInk = 0x0841;

// The fixture font as proforma12 in a registry, and a cleared 64 x 48 frame.
class Widgets : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    dir.Write("gfx/fonts/proforma12.bmp", FontPicture());
    // The registry is in place before the font loads. CFrameBox is given no font, yet its caption
    // takes the width this one measures.
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(font.Load("gfx\\fonts\\proforma12.bmp", kBand));
    CDisplayManager::GetFrameImage()->Fill(kKey);
  }
  void TearDown() override {
    // The font is a member and is destroyed after this runs; the null keeps the global from
    // pointing at a deleted registry until then.
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    CPictureCache::DeleteAll();
    BothFormats::TearDown();
  }
  static uint16_t At(CImageBase* image, int x, int y) {
    uint16_t value;
    // The pitch counts bytes and a pixel takes two, so (3, 2) lies at 2 * pitch + 6. Nothing
    // checks the range; callers stay inside the image.
    std::memcpy(&value, image->Lock() + y * image->GetPitch() + x * 2, 2);
    image->Unlock();
    return value;
  }
  static uint16_t Frame(int x, int y) { return At(CDisplayManager::GetFrameImage(), x, y); }

  CFont font;
};

}  // namespace

TEST_P(Widgets, TextLinesShortenOnlyWhatDoesNotFit) {
  const struct {
    std::string text;
    int width;
    std::string shown;
  } cases[] = {
      {"abcd", 12, "abcd"},  // an exact fit
      {"abcd", 11, "a..."},  // 1 px wider: budget 2, one character crosses it
      {"abcd", 9, "..."},    // no budget left
      {std::string(254, '!') + "w", 265, std::string(252, '!') + "..."},  // at most 252 before the dots
      {std::string(300, 'a'), 100000, std::string(255, 'a')},             // texts keep 255 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.substr(0, 8));
    // The four letters take 12 pixels and the dots 9, so a width of 11 leaves 11 - 9 = 2 for text.
    // The 3-pixel a that crosses this budget is kept, and the shown text is 12 pixels wide.
    CTextLine line(&font, c.text.c_str(), c.width, kInk, false, false);
    EXPECT_EQ(std::string(line.GetShownText()), c.shown);
    EXPECT_LE(std::strlen(line.GetShownText()), std::strlen(line.GetFullText()) + 3);
    EXPECT_EQ(line.GetWidth(), c.width);
    EXPECT_EQ(line.GetHeight(), kBand);
  }
}

TEST_P(Widgets, FlagsMarksAndHitsOfTheBase) {
  CTextLine line(&font, "a", 12, kInk, false, false);
  EXPECT_EQ(line.target, CDisplayManager::GetFrameImage());
  line.SetPosition(10, 20);
  // The flag stores 7 as 1, while the mark below keeps its 9 as given.
  line.SetFlag(7);
  EXPECT_EQ(line.flag, 1);
  EXPECT_TRUE(line.IsFlagSet());
  line.ClearFlag();
  EXPECT_FALSE(line.IsFlagSet());
  line.SetMark(9);
  EXPECT_EQ(line.GetMark(), 9);
  line.SetHeight(6);
  // At (10, 20), 12 wide and 6 high, hits lie strictly inside: x from 11 to 21 and y from 21 to
  // 25. The edges themselves miss.
  const struct {
    int x, y;
    bool hit;
  } points[] = {{11, 21, true}, {21, 25, true}, {10, 21, false}, {22, 21, false}, {11, 20, false}, {11, 26, false}};
  for (const auto& p : points) EXPECT_EQ(line.HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
}

TEST_P(Widgets, LinesAndItemLinesDrawInTheirColours) {
  // Centred on x + width / 2 with and without the shadow.
  for (bool shadow : {false, true}) {
    // A ground of 1 instead of 0 tells the black shadow from untouched pixels.
    CDisplayManager::GetFrameImage()->Fill(kKey + 1);
    CTextLine line(&font, "a", 10, kInk, true, shadow);
    line.SetPosition(0, 0);
    line.Draw(0);
    EXPECT_NE(Frame(3, 0), kInk);
    // The 3-pixel a centred on 0 + 10 / 2 = 5 covers x = 4 to 6; its shadow lies one pixel to the
    // right and down, at (7, 1).
    EXPECT_EQ(Frame(4, 0), kInk);
    EXPECT_EQ(Frame(6, 0), kInk);
    EXPECT_EQ(Frame(7, 1) == 0, shadow);
  }

  // One colour in two layouts: red 14, green 25, blue 11 in 565 becomes 14, 12, 11 in 555, where
  // green has one bit less.
  const uint16_t highlight = Is565() ? 0x732B : 0x398B;
  const uint16_t grey = Is565() ? 0x7BEF : 0x3DEF;
  CItemLine item(&font, "ab", 50, 42, CObjectId{});
  EXPECT_EQ(item.value, 42u);
  EXPECT_EQ(item.highlightColour, highlight);
  // Disabled outranks the flag: both disabled cases expect grey.
  const struct {
    bool flag, enabled;
    uint16_t colour;
  } cases[] = {{false, true, 0}, {true, true, highlight}, {false, false, grey}, {true, false, grey}};
  for (const auto& c : cases) {
    CDisplayManager::GetFrameImage()->Fill(kKey + 1);
    item.flag = c.flag;
    item.enabled = c.enabled;
    item.Draw(0);
    EXPECT_EQ(Frame(0, 0), c.colour);
    EXPECT_EQ(Frame(3, 4), 0) << "shadowed";
  }
}

TEST_P(Widgets, TheSeparatorsRow) {
  CSeparatorLine rule;
  EXPECT_EQ(rule.GetWidth(), 202);
  EXPECT_EQ(rule.GetHeight(), 4);
  rule.SetPosition(2, 5);
  rule.Draw(0);
  // One row is drawn, 2 below the rule's y of 5. The 202 pixels overrun the frame and are cut,
  // with column 63 left clear.
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(Frame(x, 7), x >= 2 && x < 63 ? 0xFFFF : kKey) << x;
    EXPECT_EQ(Frame(x, 6), kKey) << x;
  }
}

TEST_P(Widgets, FrameBoxesClosedOrOpenForTheirCaption) {
  const uint16_t frame = Is565() ? 0x732B : 0x398B;
  const uint16_t fill = Is565() ? 0xACB1 : 0x5651;
  // Without a caption the top edge is row 0, and -1 selects the default colours.
  CFrameBox closed(20, 12, nullptr, -1, -1);
  CImageBase* box = closed.GetImage();
  EXPECT_TRUE(box->HasColourKeyPixels());
  for (int x = 0; x < 19; ++x) EXPECT_EQ(At(box, x, 0), frame) << x;
  for (int y = 0; y < 11; ++y) EXPECT_EQ(At(box, 0, y), frame) << y;
  EXPECT_EQ(At(box, 19, 5), frame);
  EXPECT_EQ(At(box, 10, 11), frame);
  EXPECT_EQ(At(box, 10, 6), fill);
  EXPECT_EQ(At(box, 1, 1), fill);

  // With a caption the top edge moves down to row 6 and is broken from x = 4 to captionWidth + 4.
  CFrameBox captioned(20, 16, "Name", 0x1234, 0x4321);
  box = captioned.GetImage();
  const int captionWidth = font.GetTextWidth("Name");
  // A straight line leaves out its end pixel, so the edge stops at x = 3.
  for (int x = 0; x < 19; ++x) EXPECT_EQ(At(box, x, 6) == 0x1234, x < 4 || x > captionWidth + 4) << x;
  EXPECT_EQ(At(box, 5, 0), 0x1234) << "the caption's ink";
  EXPECT_EQ(At(box, 10, 11), 0x4321);
  EXPECT_EQ(At(box, 0, 10), 0x1234);
}

TEST_P(Widgets, CharacterLabelsResolveTheirCharacterAtEveryUse) {
  dir.Write("gfx/fonts/proformaB12.bmp", FontPicture());
  CFont bold;
  ASSERT_TRUE(bold.Load("gfx\\fonts\\proformaB12.bmp", kBand));
  ResetIdRegistries(NullObjectId, 0);
  struct Person : CIdentifiedObject {
    using CIdentifiedObject::CIdentifiedObject;
  };
  std::vector<std::string> calls;
  GfxHooks().characterFullName = [&](CIdentifiedObject&) {
    calls.push_back("name");
    return std::string(20, 'w');
  };
  GfxHooks().characterTitleOrCourtText = [&](CIdentifiedObject&) {
    calls.push_back("title");
    return std::string("a");
  };
  GfxHooks().characterInfoText = [](CIdentifiedObject&) { return std::string("info"); };
  GfxHooks().drawPortrait = [&](CIdentifiedObject&, CImageBase* target, int32_t x, int32_t y, int32_t shift) {
    EXPECT_EQ(target, CDisplayManager::GetFrameImage());
    calls.push_back("portrait " + std::to_string(x) + "," + std::to_string(y) + " /" + std::to_string(1 << shift));
  };

  CCharacterLabel label(CObjectId(11, 7));
  EXPECT_EQ(label.GetWidth(), 200);
  EXPECT_EQ(label.GetHeight(), 32);
  // From x = -150 the 200-pixel label ends at 50, which brings its right edge into the frame.
  label.SetPosition(-150, 0);
  label.Draw(0);
  EXPECT_TRUE(calls.empty()) << "nobody to resolve: nothing drawn";
  EXPECT_EQ(label.RolloverText(0, 0), "");
  for (int x = 0; x < 64; ++x) EXPECT_EQ(Frame(x, 0), kKey);

  {
    // Created after the label and found by its id on the next Draw. The portrait's -134 is the
    // label's -150 + 16.
    Person person(CObjectId(11, 7));
    label.Draw(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"portrait -134,0 /4", "name", "title"}));
    const uint16_t white = Is565() ? 0xFFFF : 0x7FFF;
    EXPECT_EQ(Frame(49, 0), white) << "the name inside the label's 200 pixels";
    EXPECT_EQ(Frame(50, 0), kKey) << "and cut at its right edge";
    EXPECT_EQ(label.RolloverText(3, 4), "info");
    EXPECT_EQ(label.SecondRolloverText(3, 4), "");

    CDisplayManager::GetFrameImage()->Fill(kKey);
    label.SetFlag(1);
    label.SetPosition(-50, 30);  // the name would reach below the label: cut; the second line is not
    label.Draw(0);
    EXPECT_EQ(Frame(2, 30), kKey);
    EXPECT_EQ(Frame(6, 42), Is565() ? 0xF6F6 : 0x7B76);
  }
  calls.clear();
  label.Draw(0);
  EXPECT_TRUE(calls.empty()) << "the character is gone";
  // The hooks hold calls by reference, so they must go before it does.
  GfxHooks() = CGfxHooks{};
  DestroyIdRegistries();
}

INSTANTIATE_TEST_SUITE_P(Formats, Widgets, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace text_widgets_test
}  // namespace
