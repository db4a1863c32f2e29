// The message box and the text windows on fixture fonts: their sizes, lifetimes, pausing and the way a
// click on the subject's arms leads to its capital; on the sample's own fonts and frames, their texts
// against the ground they stand on.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_hooks.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/handler_group.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"
#include "gfx/window.h"
#include "support/sample_world.h"
#include "toolkit_support.h"

namespace {
namespace text_windows_test {

namespace {

// Cut down to whole 16-pixel tiles.
int32_t Tiles(int32_t size) { return size / 16 * 16; }

// The picture is 223 bands of the given height, all alike: index 15 in the first three columns and
// 255 in the rest. Letters therefore measure 3 pixels in each of the three fonts, and only the
// height tells the fonts apart in the expected sizes.
std::string Bands(int height) {
  return Picture8(kPictureWidth, 223 * height, [](int x, int) { return uint8_t(x < 3 ? 15 : 255); });
}

// proforma12 4 rows high, proformaB12 5, Lafayette30 9.
class TextWindows : public ToolkitTest {
protected:
  // These heights are used both to build and load the fonts and to compute the expected window
  // sizes, so a changed value carries through.
  static constexpr int P12 = 4, B12 = 5, L30 = 9;

  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(StartDisplay(GetParam(), 800, 600));
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    // The fixture fonts replace the sample world's fonts of the same names, so they have to be
    // written after CopySampleWorld and before the fonts load.
    dir.Write("gfx/fonts/proforma12.bmp", Bands(P12));
    dir.Write("gfx/fonts/proformaB12.bmp", Bands(B12));
    dir.Write("gfx/fonts/Lafayette30.bmp", Bands(L30));
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(p12.Load("gfx\\fonts\\proforma12.bmp", P12));
    ASSERT_TRUE(b12.Load("gfx\\fonts\\proformaB12.bmp", B12));
    ASSERT_TRUE(l30.Load("gfx\\fonts\\Lafayette30.bmp", L30));
    SettingsSlot() = std::make_unique<CSettings>();
  }
  void TearDown() override {
    SettingsSlot().reset();
    // Some hooks set by the tests refer to locals of a test body that has already returned, so
    // they are emptied before the rest is taken down.
    ShellHooks() = CShellHooks();
    EventHooks() = CEventHooks();
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }

  CFont p12, b12, l30;
};

TEST_P(TextWindows, MessageBoxesTakeTheSizeOfTheirRows) {
  // 3-pixel glyphs, 2-pixel blanks: 60 words of "abc" wrap at 300 pixels into three rows.
  std::string threeRows;
  // Each word and its blank take 3 * 3 + 2 = 11 pixels. A row of 300 holds 27 words, since 27 * 11
  // = 297 and the next word would end at 306, so the 61 words, "end" included, fall into rows of
  // 27, 27 and 7.
  for (int i = 0; i < 60; ++i) threeRows += "abc ";
  threeRows += "end";
  ASSERT_EQ(p12.CountWrappedLines(threeRows.c_str(), CMessageBox::TextWidth), 3);
  struct Case {
    std::string text;
    int32_t width, height;
  };
  // A wrapped text counts its rows plus one: one row gives 2 * 4 + 80 = 88, cut to 80, and three
  // rows give 4 * 4 + 80 = 96, which is already whole tiles. The width 364 is cut to 352. A text
  // ending in a space is sized by its own width instead: 12 letters and 4 blanks make 44, plus 64
  // is 108, cut to 96.
  const Case cases[] = {
      {"one line", Tiles(364), Tiles(2 * P12 + 80)},
      {threeRows, Tiles(364), Tiles(4 * P12 + 80)},
      {"ends in a space ", Tiles(p12.GetTextWidth("ends in a space ") + 64), 64},
  };
  for (const Case& c : cases) {
    CMessageBox box(c.text.c_str(), 10);
    EXPECT_EQ(box.GetWidth(), c.width) << c.text;
    EXPECT_EQ(box.GetHeight(), c.height) << c.text;
  }
  // The heading adds nothing to the height: the box is as high as the one with the same line and
  // no heading.
  CMessageBox headed("Heading", "one line", 10);
  EXPECT_EQ(headed.GetHeight(), Tiles(2 * P12 + 80));
}

TEST_P(TextWindows, AMessageBoxClosesAfterItsLifetimeAlsoWhilePaused) {
  EventHooks().mainInterfacePause.Set(1);
  CMessageBox box("one line", 10);
  // A lifetime of 10 runs out after 700 units of the timer. At 699 the tick returns 0 and the box
  // stays; the next unit makes HandleEvent return 1, which asks for it to be closed, although the
  // interface is paused.
  timer_->Advance(699);
  EXPECT_EQ(box.HandleEvent(*TickEvent()), 0);
  timer_->Advance(1);
  EXPECT_EQ(box.HandleEvent(*TickEvent()), 1);
  EXPECT_EQ(box.GetTimer()->GetRemaining(), 0u);
}

TEST_P(TextWindows, ReturnClosesTheNewestBox) {
  CHandlerGroup windows;
  auto* older = new CMessageBox("older", 100);
  auto* newer = new CMessageBox("newer", 100);
  // The test deletes neither box after handing it to the group. Once the key event has been
  // handled, newer must not be used again.
  windows.Add(older);
  windows.Add(newer);
  // Key 13 is Return. One key event closes one box only, the one added last, and the group reports
  // the event as taken with 3.
  EXPECT_EQ(windows.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 13)), 3);
  ASSERT_EQ(windows.Count(), 1u);
  EXPECT_EQ(windows.GetHeadNode()->element, older);
}

TEST_P(TextWindows, FieldsFillTheFirstSevenSectionsAndSetTheHeight) {
  CTextWindow window(0);
  // Semicolons separate the fields, and each goes to the section of its own index. The eighth
  // field, h, is dropped: section 7 stays empty.
  window.SetColumnTexts("a;b;c;d;e;f;g;h");
  for (int i = 0; i < CTextWindow::Sections; ++i)
    EXPECT_EQ(window.GetSection(i)->Count(), i < 7 ? 1u : 0u) << "section " << i;

  CTextWindow titled(0);
  titled.GetSection(1)->AddText("Title");
  titled.GetSection(0)->AddText("line");
  titled.Layout();
  EXPECT_EQ(titled.GetWidth(), 320);
  // Each text row adds its font's height plus 5: 64 + 14 + 9 + 30 = 117, cut down to 112. The
  // sizes are read after Layout, which follows the last AddText.
  EXPECT_EQ(titled.GetHeight(), Tiles(64 + (L30 + 5) + (P12 + 5) + 6 * 5));
}

TEST_P(TextWindows, PausingWindowsPauseASinglePlayerGameOnly) {
  // The first constructor argument is the message type that indexes this table, so type 3 pauses
  // and type 4, left unset, does not.
  GetSettings()->record.pauseMessage[3] = 1;
  ShellHooks().gameExists = [] { return true; };
  ShellHooks().gameStarted = [] { return true; };
  // Declared before the windows and captured by reference, so it outlives them and can be switched
  // while they are open.
  bool multiplayer = false;
  ShellHooks().isMultiplayerGame = [&] { return multiplayer; };
  CPauseFlag& pause = EventHooks().mainInterfacePause;
  pause.Set(0);
  {
    CPausingTextWindow first(3, 0);
    EXPECT_FALSE(pause.AllowsGameTicks());
    // A second window of the same type opens and closes while the first is still there. The pause
    // must end with the last holder, not with the first one to close.
    auto second = std::make_unique<CPausingTextWindow>(3, 0);
    second.reset();
    EXPECT_FALSE(pause.AllowsGameTicks()) << "the first window still holds the pause";
  }
  EXPECT_TRUE(pause.AllowsGameTicks()) << "the last pausing window closed";
  CPausingTextWindow unasked(4, 0);
  EXPECT_TRUE(pause.AllowsGameTicks());
  multiplayer = true;
  CPausingTextWindow shared(3, 0);
  EXPECT_TRUE(pause.AllowsGameTicks()) << "a multiplayer game never pauses";
  // Absent is a state of its own: it allows no game ticks, and a window opening and closing must
  // leave it absent rather than turn it into a set or cleared flag.
  pause.SetAbsent();
  multiplayer = false;
  { CPausingTextWindow noInterface(3, 0); }
  EXPECT_FALSE(pause.AllowsGameTicks());
  EXPECT_TRUE(pause.IsAbsent()) << "no main interface, nothing set";
}

TEST_P(TextWindows, PausingWindowsAskTheMessagesForTheCurrentFlagWhenTheyCan) {
  GetSettings()->record.pauseMessage[3] = 1;  // the saved flag, older than the current choice
  std::vector<uint32_t> asked;
  // The hook contradicts the saved flags on both types: 3 is saved as pausing but answered with
  // false, 4 is not saved but answered with true. The answers win, and asked shows one question
  // for each window.
  GfxHooks().messagePauseFlag = [&](uint32_t type) {
    asked.push_back(type);
    return type == 4;
  };
  ShellHooks().gameExists = [] { return true; };
  ShellHooks().gameStarted = [] { return true; };
  ShellHooks().isMultiplayerGame = [] { return false; };
  CPauseFlag& pause = EventHooks().mainInterfacePause;
  pause.Set(0);
  {
    CPausingTextWindow saved(3, 0);
    EXPECT_TRUE(pause.AllowsGameTicks());
  }
  CPausingTextWindow current(4, 0);
  EXPECT_FALSE(pause.AllowsGameTicks());
  EXPECT_EQ(asked, (std::vector<uint32_t>{3, 4}));
}

TEST_P(TextWindows, AClickOnTheArmsGoesToTheSubjectsCapital) {
  std::vector<std::string> calls;
  CGfxHooks& hooks = GfxHooks();
  hooks.makeCountryArms = [&](uint32_t country) {
    calls.push_back("arms " + std::to_string(country));
    return std::make_unique<CControl>("gfx\\interface\\btn_pil_up.bmp", 0, CControl::NoHotkey);
  };
  hooks.countryCapital = [](uint32_t) { return 7; };
  // push_back returns nothing, so the comma supplies the true that reports success to the window.
  hooks.selectProvince = [&](int32_t id) { return calls.push_back("select " + std::to_string(id)), true; };
  hooks.provinceCentre = [](uint32_t) { return CPoint{100, 200}; };
  hooks.setMapScroll = [&](int32_t x, int32_t y) {
    return calls.push_back("scroll " + std::to_string(x) + "," + std::to_string(y)), true;
  };
  hooks.invalidateMap = [&] { calls.push_back("redraw"); };
  hooks.showCountryActions = [&](uint32_t country) { calls.push_back("actions " + std::to_string(country)); };

  CTextWindow window(42);
  window.GetSection(1)->AddText("Title");
  window.Layout();
  ASSERT_NE(window.GetArms(), nullptr);
  // Two pixels inside the corner of the arms, in screen coordinates, so the click does not depend
  // on how edges are treated.
  const int x = window.GetX() + CTextWindow::RightArmsX + 2, y = window.GetY() + CTextWindow::ArmsY + 2;
  window.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  window.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  // The arms are made before the click. The click then looks up the capital, selects that
  // province, scrolls the map to its centre, redraws it and opens the actions for the country, in
  // this order.
  EXPECT_EQ(calls, (std::vector<std::string>{"arms 42", "select 7", "scroll 100,200", "redraw", "actions 42"}));

  calls.clear();
  // With -1 for the capital the whole chain is left out, the country's actions included.
  hooks.countryCapital = [](uint32_t) { return -1; };
  window.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  window.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  EXPECT_TRUE(calls.empty()) << "a subject that is gone leads nowhere";
}

// The text windows on the sample world's own fonts, at the heights start-up loads them with, and its
// window frames.
class SampleFontWindows : public TextWindows {
protected:
  void SetUp() override {
    // Calls the grandparent's SetUp on purpose: TextWindows::SetUp would write the band fonts over
    // the sample world's own. P12, B12 and L30 therefore do not give the heights used here.
    ToolkitTest::SetUp();
    ASSERT_TRUE(StartDisplay(GetParam(), 800, 600));
    CopySampleWorld(dir);
    for (int32_t tile : {16, 8}) BuildFrame(tile);
    TextDatabase().Load(0);
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(p12.Load("gfx\\fonts\\proforma12.bmp", 14));
    ASSERT_TRUE(b12.Load("gfx\\fonts\\proformaB12.bmp", 14));
    ASSERT_TRUE(l30.Load("gfx\\fonts\\Lafayette30.bmp", 20));
    SettingsSlot() = std::make_unique<CSettings>();
  }
  void TearDown() override {
    // The frames built in SetUp are freed first, while the display and the rest of the fixture
    // still stand.
    FreeFrames();
    TextWindows::TearDown();
  }
};

// Every box draws its light texts on the window's ground: the texts' pixels, found against a bare window
// of the same size, stand out from the ground around them.
TEST_P(SampleFontWindows, TheBoxesLightTextsStandOutFromTheirGround) {
  const bool rgb565 = GetParam() == 0x07E0u;
  auto headed = std::make_unique<CMessageBox>("Heading", "one line", 10);
  auto plain = std::make_unique<CMessageBox>("plain", 10);
  auto sections = std::make_unique<CTextWindow>(0);
  sections->GetSection(0)->AddText("cream line");
  sections->GetSection(1)->AddText("White title");
  sections->Layout();
  const struct {
    const char* name;
    CWindow* box;
    uint16_t ink;
  } cases[] = {
      {"message box with a heading", headed.get(), FormColour(0xE71C, 0x739C)},
      {"message box without one", plain.get(), FormColour(0xE71C, 0x739C)},
      {"text window's cream", sections.get(), FormColour(0xF6F6, 0x7B76)},
      {"text window's white", sections.get(), FormColour(0xFFFF, 0x7FFF)},
  };
  for (const auto& c : cases) {
    CDrawImage& drawn = *c.box->GetSurface();
    CPoint at{0, 0};
    // The same size and tile size give the same ground without texts, so a pixel that differs
    // between the two was drawn by the box's contents.
    CWindow bare(&at, c.box->GetWidth(), c.box->GetHeight(), c.box->GetTileSize());
    CDrawImage& ground = *bare.GetSurface();
    // The bounds start inside out, so the first ink pixel sets all four. With no ink they stay
    // that way, and the check on inked ends the test before they are used.
    int left = drawn.GetWidth(), top = drawn.GetHeight(), right = -1, bottom = -1, inked = 0;
    for (int y = 0; y < drawn.GetHeight(); ++y)
      for (int x = 0; x < drawn.GetWidth(); ++x)
        if (PixelOf(drawn, x, y) == c.ink && PixelOf(ground, x, y) != c.ink) {
          ++inked;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(inked, 10) << c.name;
    double sum = 0;
    int count = 0;
    // Averages the ground within 3 pixels of the text, clamped to the surface. Pixels that the
    // contents changed are left out, so neither the ink nor other drawing shifts the average.
    for (int y = std::max(top - 3, 0); y <= std::min(bottom + 3, drawn.GetHeight() - 1); ++y)
      for (int x = std::max(left - 3, 0); x <= std::min(right + 3, drawn.GetWidth() - 1); ++x)
        if (PixelOf(drawn, x, y) == PixelOf(ground, x, y)) {
          sum += Luminance(PixelOf(ground, x, y), rgb565);
          ++count;
        }
    ASSERT_GT(count, 0) << c.name;
    EXPECT_GE(Contrast(Luminance(c.ink, rgb565), sum / count), 4.5) << c.name;
  }
}

// A derived fixture is a suite of its own and needs its own instantiation. The TextWindows test
// further down is covered as well, since googletest combines tests and values only when it starts
// up.
INSTANTIATE_TEST_SUITE_P(BothFormats, TextWindows, testing::Values(0x07E0u, 0x03E0u), FormatName);
INSTANTIATE_TEST_SUITE_P(BothFormats, SampleFontWindows, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace

namespace {

// A window with two buttons, the second disabled, that notes what its hooks are asked.
class ButtonWindow : public CGroupTextWindow {
public:
  ButtonWindow() : CGroupTextWindow(0) {
    for (uint32_t id : {1u, 2u}) {
      auto button = std::make_unique<CControl>("gfx\\interface\\btn_pil_up.bmp", id, CControl::NoHotkey);
      // Puts the buttons at x = 60 and x = 100 of the window, both at y = 30; the clicks below aim
      // 2 pixels inside them.
      button->SetPosition(20 + 40 * int32_t(id), 30);
      AddChild(std::move(button));
    }
  }
  // Zero lets the event through to the buttons; any other value ends the handling and becomes the
  // result.
  int PreHandleEvent(CQZEvent&) override { return taking; }
  int OnButton(uint32_t id) override {
    pressed.push_back(id);
    // A value of its own, so the test can see that HandleEvent passes the button's answer on.
    return 7;
  }
  bool IsButtonDisabled(uint32_t id) override { return id == 2; }
  const char* ButtonRolloverText(uint32_t id) override { return id == 1 ? "first" : "second"; }

  int taking = 0;
  std::vector<uint32_t> pressed;
};

TEST_P(TextWindows, AGroupWindowsButtonsAnswerThroughItsHooks) {
  ButtonWindow window;
  window.GetSection(1)->AddText("Title");
  window.Layout();
  window.Draw(0);
  const int32_t x = window.GetX(), y = window.GetY();
  // Only the result of the release is returned, as that is where a button counts as pressed.
  auto click = [&](int32_t px, int32_t py) {
    window.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, px, py));
    return window.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, px, py));
  };
  EXPECT_EQ(click(x + 62, y + 32), 7);
  EXPECT_EQ(click(x + 102, y + 32), 3) << "disabled: taken, never pressed";
  EXPECT_EQ(window.pressed, std::vector<uint32_t>{1});
  window.taking = 5;
  EXPECT_EQ(click(x + 62, y + 32), 5) << "taken before the children";
  EXPECT_EQ(window.pressed.size(), 1u);
  EXPECT_STREQ(window.RolloverText(CPoint{x + 62, y + 32}), "first");
  EXPECT_STREQ(window.RolloverText(CPoint{x + 5, y + 5}), "");
  const int32_t button = CControl("gfx\\interface\\btn_pil_up.bmp", 0, CControl::NoHotkey).GetHeight();
  // Each button counts with its height plus 4, although the two stand side by side on the same
  // row.
  EXPECT_EQ(window.GetChildrenHeight(), 2 * (button + 4));
}

}  // namespace

}  // namespace text_windows_test
}  // namespace
