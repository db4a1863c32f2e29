// The main menu: its row of buttons, their hotkeys behind the input lock, the exit, the players it
// forgets and the version text in the corner.

#include "net/main_menu_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/main_window.h"
#include "app/version.h"
#include "events/setup_events.h"
#include "front_end_screens.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "net/net_session.h"
#include "net/network.h"

namespace {
namespace main_menu_test {

namespace {

using MainMenu = FrontEndScreenTest;

TEST_F(MainMenu, FourLabelledButtonsStandInOneRowCentredOnTheScreen) {
  CMainMenuScreen menu;
  EXPECT_EQ(menu.GetId(), 0);
  EXPECT_EQ(menu.GetNextId(), -1);
  const int32_t xs[4] = {112, 312, 512, 712};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CControl& button = *menu.GetButton(i);
    ASSERT_EQ(button.GetWidth(), 200) << "one of the picture's four frames";
    EXPECT_EQ(button.GetX(), xs[i]);
    EXPECT_EQ(button.GetY(), 640);
  }
  // Each carries its own label: the shared picture is left bare.
  CControl bare(CMainMenuScreen::ButtonPicture, 0, CControl::NoHotkey);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NE(menu.GetButton(i)->GetImage(), bare.GetImage());
  EXPECT_NE(std::memcmp(menu.GetButton(0)->GetImage()->GetPixelAddress(0, 24),
                        menu.GetButton(3)->GetImage()->GetPixelAddress(0, 24), 400),
            0);
  menu.GetButton(0)->GetImage()->Unlock();
  menu.GetButton(3)->GetImage()->Unlock();
}

// The first five events do nothing, even the hotkeys; then each hotkey leads to its screen.
TEST_F(MainMenu, HotkeysLeadToTheirScreensOnceTheLockHasPassed) {
  struct Case {
    uint32_t key;
    int32_t next;
  };
  for (const Case& c : {Case{'s', 2}, Case{'m', 3}, Case{'c', 12}}) {
    SCOPED_TRACE(c.next);
    CMainMenuScreen menu;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(menu.Update(*Key(c.key)), 3);
      EXPECT_EQ(menu.GetNextId(), -1);
    }
    EXPECT_EQ(menu.Update(*Key('x')), 0);
    EXPECT_EQ(menu.Update(*Key(c.key)), 1);
    EXPECT_EQ(menu.GetNextId(), c.next);
  }
  // A click does the same.
  CMainMenuScreen menu;
  menu.inputLock = 0;
  EXPECT_EQ(Click(menu, 312 + 100, 640 + 20), 1);
  EXPECT_EQ(menu.GetNextId(), 3);
}

TEST_F(MainMenu, EscapeClosesTheMainWindow) {
  ClearPostedMessages();
  CMainMenuScreen menu;
  menu.inputLock = 0;
  EXPECT_EQ(menu.Update(*Key(14)), 3) << "the buttons' answer: the window's end does the rest";
  EXPECT_EQ(menu.GetNextId(), -1);
  CWindowMessage message;
  ASSERT_TRUE(TakeMessage(message));
  EXPECT_EQ(message.message, WM_DESTROY);
  EXPECT_FALSE(TakeMessage(message));
}

TEST_F(MainMenu, OpeningForgetsTheSessionsPlayersAndClearsTheFrame) {
  FillNetworkSlots();
  CallHook(ShellHooks().createNetwork);
  ASSERT_NE(GetNetSession(), nullptr);
  CPlayerDataPayload record{};
  record.index = 2;
  record.playerCount = 3;
  ASSERT_TRUE(GetNetSession()->ApplyPlayerData(record));
  ASSERT_EQ(GetNetSession()->PlayerCount(), 3u);
  CDisplayManager::GetFrameImage()->Fill(0x1234);

  CMainMenuScreen menu;
  EXPECT_EQ(GetNetSession()->PlayerCount(), 1u) << "alone, this machine's own record";
  EXPECT_EQ(PixelOf(*CDisplayManager::GetFrameImage(), 500, 300), 0);
  CallHook(ShellHooks().deleteNetwork);
  EXPECT_EQ(GetNetwork(), nullptr);
}

// The version text ends two pixels short of the right edge at any width, one pixel below the top.
class MainMenuWidth : public FrontEndScreenTest, public testing::WithParamInterface<int> {
protected:
  MainMenuWidth() : FrontEndScreenTest(GetParam()) {}
};

TEST_P(MainMenuWidth, TheVersionTextEndsTwoPixelsFromTheRightEdge) {
  const int width = GetParam();
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  auto drawn = [&](const char* version) {
    std::strncpy(VersionRecord().versionText, version, sizeof VersionRecord().versionText - 1);
    CMainMenuScreen menu;
    menu.Draw(0);
    std::vector<uint16_t> rows;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < width; ++x) rows.push_back(PixelOf(frame, x, y));
    return rows;
  };
  const std::vector<uint16_t> bare = drawn("");
  const char* text = "VQ: Solvane - 2.1beta";
  const std::vector<uint16_t> with = drawn(text);
  VersionRecord().versionText[0] = 0;
  int left = width, right = -1, top = 20;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < width; ++x)
      if (with[size_t(y * width + x)] != bare[size_t(y * width + x)]) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
      }
  const int textWidth = CFontRegistry::GetFont(CMainMenuScreen::VersionFont)->GetTextWidth(text);
  // The pen ends at width - 2; the last glyph and its shadow one pixel right stay within it.
  EXPECT_LE(right, width - 2);
  EXPECT_GE(right, width - 5);
  EXPECT_GE(left, width - 2 - textWidth);
  EXPECT_LE(left, width - 2 - textWidth + 3);
  EXPECT_GE(top, 1);
  EXPECT_LE(top, 4);
  // Light beige where the glyphs are.
  bool beige = false;
  for (int y = 0; y < 20; ++y)
    for (int x = left; x <= right; ++x) beige = beige || with[size_t(y * width + x)] == 0xF6F6;
  EXPECT_TRUE(beige);
}

INSTANTIATE_TEST_SUITE_P(Widths, MainMenuWidth, testing::Values(1024, 1280));

}  // namespace

}  // namespace main_menu_test
}  // namespace
