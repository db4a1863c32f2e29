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
#include "platform/window.h"
#include "support/test_screen.h"

// What the player does to the platform window, on the null window or through SDL.
class ScenarioInput {
public:
  virtual ~ScenarioInput() = default;
  virtual void MoveTo(int x, int y) = 0;
  virtual void Press(int x, int y) = 0;
  virtual void Release(int x, int y) = 0;
  virtual void Wheel(int x, int y, int notches) = 0;
  virtual void Close() = 0;
};

// What the scenario saw along the way.
struct ScenarioResult {
  bool screenMade = false;
  CPoint firstAtEnd;
  bool firstInFront = false;
  bool frameShowsMovedWindow = false;
  Frame565 lastFrame;
  int frames = 0;
};

// The whole program with the test screen: start-up, one front-end frame, then the running game's frames,
// each of which takes one step of the player's. The first window is dragged by its frame from (300, 150)
// to (200, 100), which brings it in front of the second.
inline ScenarioResult RunTestScreenScenario(ScenarioInput& input) {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillScreenRootSlots();
  ScenarioResult result;
  std::unique_ptr<CTestScreen> screen;
  ShellHooks().drawFrontEnd = [] { SetRunningGameFlags(); };
  // Once a running game's frame, after its draw pass.
  ShellHooks().drawConsole = [&] {
    CDrawImage& frame = *CDisplayManager::GetFrameImage();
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
      case 5: {
        result.firstAtEnd = {screen->first->GetX(), screen->first->GetY()};
        result.firstInFront = GetScreenRoot()->GetWindows().GetTailNode()->element == screen->first;
        // Where the windows overlap the frame shows the first, its surface's pixel for pixel.
        bool same = true;
        CDrawImage& surface = *screen->first->GetSurface();
        for (int y = 0; y < CTestPanelWindow::Height; y += 7)
          for (int x = 0; x < CTestPanelWindow::Width; x += 5) {
            uint16_t a, b;
            std::memcpy(&a, frame.GetPixelAddress(200 + x, 100 + y), 2);
            std::memcpy(&b, surface.GetPixelAddress(x, y), 2);
            same = same && a == b;
          }
        frame.Unlock();
        surface.Unlock();
        result.frameShowsMovedWindow = same;
        return;
      }
      case 6:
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
