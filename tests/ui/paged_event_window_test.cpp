// The paged event window over the 1066 sample as FRAN: the closed scroll opened, the pages turned, the
// go-to button and the close button.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "events/event_catalogue.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_hooks.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "ui/paged_event_window.h"
#include "ui_support.h"

namespace {
namespace paged_event_window_test {

namespace {

// Builds paged event windows with bodies of known length and works them by a press and release at
// the places of their controls. Lines makes count lines, each ended by a newline, and an empty
// body for 0. The fixture swaps the map hooks for ones that record scrolls and count redraw
// requests, so the go-to button can be checked without a real map. HandleEvent's answer tells what
// a click did: 3 for go-to, 1 when the window is to close.
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

class PagedEventWindows : public MainInterfaceGame {
protected:
  PagedEventWindows() {
    MakeScreenRoot();
    // Kept for the destructor: the hooks set below capture this fixture and must not outlive it.
    saved = GfxHooks();
    // Different factors for x and y, so that swapped coordinates would be noticed: province 101
    // lies at 202, 303.
    GfxHooks().provinceCentre = [](uint32_t province) { return CPoint{int32_t(province) * 2, int32_t(province) * 3}; };
    GfxHooks().setMapScroll = [this](int32_t x, int32_t y) {
      scrolled.emplace_back(x, y);
      return true;
    };
    GfxHooks().invalidateMap = [this] { ++invalidated; };
  }
  ~PagedEventWindows() override {
    GfxHooks() = saved;
    FreeScreenRoot();
  }

  // A click on the control at its offset in the window; the window's answer to the release.
  static int Click(CPagedEventWindow& window, CGraphicElement& control, int32_t dx, int32_t dy) {
    // The place is the window's corner plus the offset passed in, not the control's own position,
    // so a wrong offset makes the click miss.
    const int32_t x = window.GetX() + dx + control.GetWidth() / 2, y = window.GetY() + dy + control.GetHeight() / 2;
    window.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return window.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  static void Turn(CPagedEventWindow& window, bool next) {
    if (next)
      Click(window, *window.GetNextButton(), CPagedEventWindow::NextX, CPagedEventWindow::PageButtonY);
    else
      Click(window, *window.GetPreviousButton(), CPagedEventWindow::PreviousX, CPagedEventWindow::PageButtonY);
  }

  CGfxHooks saved;
  std::vector<std::pair<int32_t, int32_t>> scrolled;
  int invalidated = 0;
};

TEST_F(PagedEventWindows, TheBodysLinesMakeItsPagesAndTheButtonsStopAtBothEnds) {
  // Ten lines fill a page and the last page counts from 0: 10 lines end on page 0, 11 on page 1
  // and 25 on page 2. An empty body still has its page 0.
  for (const auto& [lines, last] : {std::pair{0, 0}, {10, 0}, {11, 1}, {25, 2}}) {
    CPagedEventWindow window("The Abbey", "Monks at the gate", Lines(lines).c_str(), 0);
    EXPECT_EQ(window.GetLastPage(), last) << lines;
  }
  CPagedEventWindow window("The Abbey", "Monks at the gate", Lines(11).c_str(), 0);
  // The newline at the end of the text adds no twelfth line.
  ASSERT_EQ(window.GetBody()->Count(), 11u);
  // Closed: the page buttons take nothing.
  Turn(window, true);
  EXPECT_EQ(window.GetPage(), 0);
  EXPECT_TRUE(window.IsClosed());
  Click(window, *window.GetScrollButton(), CPagedEventWindow::ScrollX, CPagedEventWindow::ScrollY);
  EXPECT_FALSE(window.IsClosed());
  // With pages 0 and 1, a second turn forward stays on 1 and a second turn back stays on 0; the
  // last turn shows that the buttons still work after stopping.
  for (const auto& [next, page] : {std::pair{true, 1}, {true, 1}, {false, 0}, {false, 0}, {true, 1}}) {
    Turn(window, next);
    EXPECT_EQ(window.GetPage(), page);
  }
  window.Draw(0);
}

// The frame's 8-pixel tiles would make the window 328 high; its surface keeps all of the 360 x 330 scroll.
TEST_F(PagedEventWindows, ItsSurfaceIsTheBackgroundsSize) {
  CPagedEventWindow window("The Abbey", "Monks at the gate", Lines(3).c_str(), 0);
  EXPECT_EQ(window.GetSurface()->GetWidth(), 360);
  EXPECT_EQ(window.GetSurface()->GetHeight(), 330);
  // 41 whole tiles of 8 make 328, and the 2 pixels left of the 330 are what the surface must still
  // hold.
  EXPECT_EQ(window.GetHeight(), 328);
  window.Draw(0);
}

TEST_F(PagedEventWindows, GoToMovesTheMapAndStaysOpenWhileCloseAndEnterEndIt) {
  // Province 0 means there is nowhere to go: no go-to button is made and the close button is
  // centred by its own width.
  CPagedEventWindow none("The Abbey", "", "", 0);
  EXPECT_EQ(none.GetGotoButton(), nullptr);
  EXPECT_EQ(none.CloseX(), CPagedEventWindow::CentreX - none.GetCloseButton()->GetWidth() / 2);
  // Ids on either side of the valid provinces are treated like 0.
  for (const int32_t outside : {-3, 1004}) {
    CPagedEventWindow beyond("The Abbey", "", "", outside);
    EXPECT_EQ(beyond.GetGotoButton(), nullptr) << outside;
  }

  CPagedEventWindow window("The Abbey", "Monks at the gate", Lines(3).c_str(), 101);
  CTextButton* go = window.GetGotoButton();
  ASSERT_NE(go, nullptr);
  // With a go-to button the close button moves to 190. The go-to button ends at 170, whatever its
  // text's width, which leaves 20 pixels between them.
  EXPECT_EQ(window.CloseX(), 190);
  // The scroll was not opened here: unlike the page buttons, go-to and close answer while it is
  // closed.
  EXPECT_EQ(Click(window, *go, 170 - go->GetWidth(), CPagedEventWindow::ButtonY), 3);
  EXPECT_EQ(scrolled, (std::vector<std::pair<int32_t, int32_t>>{{202, 303}}));
  EXPECT_EQ(invalidated, 1);
  // The same window takes this click after go-to, so moving the map did not end it.
  EXPECT_EQ(Click(window, *window.GetCloseButton(), window.CloseX(), CPagedEventWindow::ButtonY), 1);

  // A fresh window, as the one above has already answered its close. Enter counts when the key is
  // released.
  CPagedEventWindow entered("The Abbey", "", "", 0);
  EXPECT_EQ(entered.HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, CPagedEventWindow::EnterKey)), 1);
}

}  // namespace

}  // namespace paged_event_window_test
}  // namespace
