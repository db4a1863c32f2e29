#include <gtest/gtest.h>

#include <memory>

#include "app/shell_hooks.h"
#include "app/startup.h"
#include "events/event_hooks.h"
#include "gfx/display_manager.h"
#include "gfx/display_slots.h"
#include "gfx/draw_image.h"
#include "gfx/draw_slots.h"
#include "gfx/gfx_hooks.h"
#include "gfx/gfx_support.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace screen_root_wiring_test {

namespace {

// The program's own slots of the display, the chain, the input object and the windows and root, on the
// null platform in the sample world.
class ScreenRootWiring : public ShellTest {
protected:
  ScreenRootWiring() {
    CopySampleWorld(dir);
    InputState() = CInputState();
    FillDisplaySlots();
    FillDrawSlots();
    FillInputSlots();
    FillScreenRootSlots();
  }
  ~ScreenRootWiring() override {
    InputState() = CInputState();
    GfxHooks() = CGfxHooks{};
    ResetWindowPlacement();
  }

  static WindowInput Button(WindowInputKind kind, int x, int y) {
    WindowInput in;
    in.kind = kind;
    in.button = MouseButton::Left;
    in.x = x;
    in.y = y;
    return in;
  }
};

}  // namespace

TEST_F(ScreenRootWiring, TheRootTakesTheInputAndDrawsTheWindowsEachFrame) {
  int frames = 0;
  CWindow* window = nullptr;
  bool madeInOrder = false;
  uint16_t surfacePixel = 0, shown = 1;
  CPoint movedTo;
  bool stillDragging = true;
  ShellHooks().drawFrontEnd = [&] {
    NullWindow& platform = NullMainWindow();
    switch (++frames) {
      case 1: {
        CScreenRoot* root = GetScreenRoot();
        ASSERT_NE(root, nullptr);
        // After the chain, with its two cursors; start-up's own is the third and current.
        madeInOrder = g_handlerChain && g_handlerChain->HasEntry(root) && root->GetInactiveCursor() == 1 &&
                      root->GetActiveCursor() == 2 && CDisplayManager::GetCurrentCursor() == 3 && GetCoverageTable() &&
                      GetFrameSet(16) && GetFrameSet(8) && GetFrameSet(7) && EventHooks().screenRoot &&
                      EventHooks().screenRootInput;
        CPoint at{300, 200};
        window = new CWindow(&at, 96, 96, 16);
        root->AddWindow(window);
        surfacePixel = PixelOf(*window->GetSurface(), 40, 40);
        // A press on the window's frame.
        platform.SetPointer(305, 205);
        platform.Inject(Button(WindowInputKind::ButtonDown, 305, 205));
        return;
      }
      case 2:
        // Dragged by the held button as the pointer moves.
        platform.SetPointer(405, 255);
        return;
      case 3:
        platform.Inject(Button(WindowInputKind::ButtonUp, 405, 255));
        return;
      case 4:
        movedTo = {window->GetX(), window->GetY()};
        stillDragging = window->IsDragging();
        shown = PixelOf(*CDisplayManager::GetFrameImage(), 440, 290);
        platform.RequestClose();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(madeInOrder);
  EXPECT_GE(frames, 4);
  // Shut-down took the root, its slots, the frames and the table.
  EXPECT_EQ(GetScreenRoot(), nullptr);
  EXPECT_FALSE(EventHooks().screenRoot);
  EXPECT_FALSE(EventHooks().screenRootInput);
  EXPECT_FALSE(GfxHooks().reloadScreenRootCursors);
  EXPECT_EQ(GetFrameSet(16), nullptr);
  EXPECT_EQ(GetCoverageTable(), nullptr);
  EXPECT_EQ(movedTo.x, 400);
  EXPECT_EQ(movedTo.y, 250);
  EXPECT_FALSE(stillDragging);
  EXPECT_EQ(shown, surfacePixel) << "the frame shows the window at its new place";
}

}  // namespace screen_root_wiring_test
}  // namespace
