#include <gtest/gtest.h>

#include "gfx/input_translator.h"
#include "gfx/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"
#include "test_screen_scenario.h"

namespace {

// The player's input handed to the null window, which the window procedure then takes as from a real one.
class NullInput : public ScenarioInput {
public:
  void MoveTo(int x, int y) override { Window().SetPointer(x, y); }
  void Press(int x, int y) override { Window().Inject(Button(WindowInputKind::ButtonDown, x, y)); }
  void Release(int x, int y) override { Window().Inject(Button(WindowInputKind::ButtonUp, x, y)); }
  void Wheel(int x, int y, int notches) override {
    WindowInput in = Button(WindowInputKind::Wheel, x, y);
    in.wheelDelta = 120 * notches;
    Window().Inject(in);
  }
  void Close() override { Window().RequestClose(); }

private:
  static NullWindow& Window() { return *dynamic_cast<NullWindow*>(MainWindow()); }
  static WindowInput Button(WindowInputKind kind, int x, int y) {
    WindowInput in;
    in.kind = kind;
    in.button = MouseButton::Left;
    in.x = x;
    in.y = y;
    return in;
  }
};

class TestScreen : public ShellTest {
protected:
  TestScreen() {
    CopySampleWorld(dir);
    InputState() = CInputState();
    ResetWindowPlacement();
  }
  ~TestScreen() override {
    InputState() = CInputState();
    ResetWindowPlacement();
  }
};

}  // namespace

TEST_F(TestScreen, InputThroughTheNullWindowDragsScrollsAndClicks) {
  NullInput input;
  const ScenarioResult result = RunTestScreenScenario(input);
  EXPECT_TRUE(result.screenMade);
  EXPECT_GE(result.frames, 6);
  EXPECT_EQ(result.firstAtEnd.x, 200);
  EXPECT_EQ(result.firstAtEnd.y, 100);
  EXPECT_TRUE(result.firstInFront);
  EXPECT_TRUE(result.frameShowsMovedWindow);
  EXPECT_EQ(result.rowAfterWheel, 1);
  EXPECT_EQ(result.rowAfterArrow, 2);
  EXPECT_EQ(result.clicks, 1);
  EXPECT_TRUE(result.frameShowsEachStep);
  EXPECT_TRUE(result.listChangedOnScreen);
  EXPECT_EQ(result.lastFrame.width, 1024);
}
