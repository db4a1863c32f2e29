#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "gfx/display_manager.h"
#include "gfx/display_slots.h"
#include "gfx/draw_image.h"
#include "gfx/draw_slots.h"
#include "gfx/font.h"
#include "gfx/handler_group.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "platform/window.h"
#include "support/scenario_input.h"
#include "support/test_screen.h"

// What the scenario saw along the way.
struct ScenarioResult {
  bool screenMade = false;
  CPoint firstAtEnd;
  bool firstInFront = false;
  bool frameShowsMovedWindow = false;
  int32_t rowAfterWheel = -1;
  int32_t rowAfterArrow = -1;
  int32_t clicks = -1;
  bool frameShowsEachStep = false;   // the second window's surface after the wheel, the arrow and the click
  bool listChangedOnScreen = false;  // the list's part of the frame changed with the wheel and the arrow
  Frame565 lastFrame;
  int frames = 0;
};

// Whether the frame shows the window's surface pixel for pixel.
inline bool FrameShows(CWindow& window) {
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  CDrawImage& surface = *window.GetSurface();
  bool same = true;
  for (int y = 0; y < surface.GetHeight() && same; ++y)
    same = std::memcmp(frame.GetPixelAddress(window.GetX(), window.GetY() + y), surface.GetPixelAddress(0, y),
                       size_t(surface.GetWidth()) * 2) == 0;
  frame.Unlock();
  surface.Unlock();
  return same;
}

// The frame's pixels of the window's list box.
inline std::vector<uint16_t> ListOnScreen(CWindow& window) {
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  std::vector<uint16_t> pixels;
  for (int y = 0; y < 280; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(frame.GetPixelAddress(
        window.GetX() + CTestPanelWindow::ListAt.x, window.GetY() + CTestPanelWindow::ListAt.y + y));
    pixels.insert(pixels.end(), row, row + 240);
  }
  frame.Unlock();
  return pixels;
}

// The whole program with the test screen: start-up, one front-end frame, then the running game's frames,
// each of which takes one step of the player's. The first window is dragged by its frame from (300, 150)
// to (200, 100), which brings it in front of the second; the second's list is scrolled by the wheel and by
// its down arrow, and its text button is clicked once.
inline ScenarioResult RunTestScreenScenario(ScenarioInput& input) {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillButtonSkinSlots();
  FillScreenRootSlots();
  ScenarioResult result;
  std::unique_ptr<CTestScreen> screen;
  std::vector<uint16_t> listBefore;
  bool shows = true, changed = true;
  ShellHooks().drawFrontEnd = [] { SetRunningGameFlags(); };
  // Once a running game's frame, after its draw pass: what the last step did shows in this frame.
  ShellHooks().drawConsole = [&] {
    CTestPanelWindow* second = screen ? screen->second : nullptr;
    switch (++result.frames) {
      case 1:
        screen = std::make_unique<CTestScreen>(*GetScreenRoot());
        result.screenMade = true;
        return;
      case 2:
        input.MoveTo(305, 155);
        input.Press(305, 155);
        return;
      case 3:
        input.MoveTo(205, 105);
        return;
      case 4:
        input.Release(205, 105);
        return;
      case 5:
        result.firstAtEnd = {screen->first->GetX(), screen->first->GetY()};
        result.firstInFront = GetScreenRoot()->GetWindows().GetTailNode()->element == screen->first;
        result.frameShowsMovedWindow = FrameShows(*screen->first);
        listBefore = ListOnScreen(*second);
        input.MoveTo(600, 400);
        input.Wheel(600, 400, -1);
        return;
      case 6: {
        result.rowAfterWheel = second->FirstVisibleRow();
        shows = shows && FrameShows(*second);
        changed = changed && ListOnScreen(*second) != listBefore;
        listBefore = ListOnScreen(*second);
        // Pressed and released within one frame, so that no auto-repeat step can come between.
        const CControl& arrow = *second->List().GetDownArrow();
        const int x = second->GetX() + arrow.GetX() + 8, y = second->GetY() + arrow.GetY() + 8;
        input.MoveTo(x, y);
        input.Press(x, y);
        input.Release(x, y);
        return;
      }
      case 7: {
        result.rowAfterArrow = second->FirstVisibleRow();
        shows = shows && FrameShows(*second);
        changed = changed && ListOnScreen(*second) != listBefore;
        const int x = second->GetX() + CTestPanelWindow::ButtonAt.x + 20;
        const int y = second->GetY() + CTestPanelWindow::ButtonAt.y + 9;
        input.MoveTo(x, y);
        input.Press(x, y);
        input.Release(x, y);
        return;
      }
      case 8:
        result.clicks = second->Clicks();
        shows = shows && FrameShows(*second);
        result.frameShowsEachStep = shows;
        result.listChangedOnScreen = changed;
        return;
      case 9:
        MainWindow()->ReadFrame(result.lastFrame);
        input.Close();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  return result;
}
