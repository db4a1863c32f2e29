/*
 * Plays a scripted session of dragging, scrolling and clicking against the null window, then
 * checks the result record that the scenario filled in while its frames ran.
 */
#include <gtest/gtest.h>

#include "gfx/input_translator.h"
#include "gfx/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"
#include "test_screen_scenario.h"

namespace {
namespace test_screen_test {

namespace {

class TestScreen : public ShellTest {
protected:
  // Input state and window placement live outside the fixture, so both are reset before and after
  // the test; the sample world is copied before the scenario starts the program.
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
  NullScenarioInput input;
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

}  // namespace test_screen_test
}  // namespace
