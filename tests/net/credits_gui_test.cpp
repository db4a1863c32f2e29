// CREDITS in the whole program, on the null platform and through SDL under Xvfb: the credits rise
// between their bars and nowhere else, are kept as a screenshot, and a click returns to the same menu on
// both.

#include <gtest/gtest.h>

#include <array>

#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/display_manager.h"
#include "net/credits_screen.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/gui_game.h"

namespace {
namespace credits_gui_test {

namespace {

struct CreditsRun {
  bool creditsShown = false;
  bool backInMenu = false;
  bool screenshotSaved = false;
  Frame565 credits;
  Frame565 menu;
};

CreditsRun RunCredits(ScenarioInput& input) {
  FillProgramSlots();
  CreditsRun run;
  int frames = 0;
  int creditFrames = 0;
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    draw();
    ++frames;
    CFrontEndScreen* screen = CFrontEnd::Instance().GetScreen();
    const bool credits = dynamic_cast<CCreditsScreen*>(screen) != nullptr;
    if (frames == 2) {
      input.MoveTo(512 + 100, 664);  // CREDITS, once the menu's input lock has passed
    } else if (frames == 12) {
      input.Press(512 + 100, 664);
      input.Release(512 + 100, 664);
    } else if (credits) {
      run.creditsShown = true;
      if (++creditFrames == 100) {
        MainWindow()->ReadFrame(run.credits);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        input.Press(300, 300);
        input.Release(300, 300);
      }
    } else if (run.creditsShown && !run.backInMenu && dynamic_cast<CMainMenuScreen*>(screen)) {
      run.backInMenu = true;
      input.MoveTo(0, 0);
    } else if (run.backInMenu && frames % 10 == 0) {
      MainWindow()->ReadFrame(run.menu);
      input.Close();
    }
    if (frames > 600) input.Close();
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  return run;
}

// The rows of a band of the frame.
bool SameRows(const Frame565& a, const Frame565& b, int top, int bottom) {
  if (a.width != b.width || a.height < bottom || b.height < bottom) return false;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.pixels[size_t(y * a.width + x)] != b.pixels[size_t(y * b.width + x)]) return false;
  return true;
}

// The pixels of the frame outside the credits' 640 x 480 picture that are not black.
size_t LitOutsideThePicture(const Frame565& frame) {
  size_t lit = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = y < 480 ? 640 : 0; x < frame.width; ++x) lit += frame.pixels[size_t(y * frame.width + x)] != 0;
  return lit;
}

class GuiCredits : public GuiGame {
protected:
  ~GuiCredits() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
};

}  // namespace

TEST_F(GuiCredits, TheCreditsOnSdlShowWhatTheNullRunShowsAndAClickReturnsToTheMenu) {
  const std::array<CreditsRun, 2> runs =
      RunOnBothPlatforms<CreditsRun>([](ScenarioInput& input, bool) { return RunCredits(input); });
  for (const CreditsRun& run : runs) {
    ASSERT_TRUE(run.creditsShown);
    EXPECT_TRUE(run.backInMenu);
    ASSERT_GE(run.credits.height, 480);
    // The rising lines show only between the bars, however large the screen.
    EXPECT_EQ(LitOutsideThePicture(run.credits), 0u);
  }
  // The lines rise with the clock, whose ticks the two runs do not share; the bars and the field right of
  // the lines stand still.
  EXPECT_TRUE(SameRows(runs[0].credits, runs[1].credits, 0, 20));
  EXPECT_TRUE(SameRows(runs[0].credits, runs[1].credits, 460, 480));
  EXPECT_FALSE(SameRows(runs[0].credits, runs[0].menu, 0, 480)) << "the credits, not the menu";
  EXPECT_TRUE(runs[1].screenshotSaved);
  EXPECT_EQ(DifferingPixels(runs[0].menu, runs[1].menu), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_credits.bmp");
}

}  // namespace credits_gui_test
}  // namespace
