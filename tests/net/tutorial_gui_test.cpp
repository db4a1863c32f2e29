// The tutorial chapters in the whole program, on the null platform and through SDL under Xvfb: the
// screen a tutorial game's end opens shows the same on both, is kept as a screenshot, and its last
// button returns to the menu.

#include <gtest/gtest.h>

#include <array>

#include "app/main_window.h"
#include "app/startup.h"
#include "gfx/display_manager.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "net/tutorial_screen.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/gui_game.h"

namespace {
namespace tutorial_gui_test {

namespace {

struct TutorialRun {
  bool chaptersShown = false;
  bool backInMenu = false;
  bool screenshotSaved = false;
  Frame565 chapters;
};

TutorialRun RunTutorialChapters(ScenarioInput& input) {
  FillProgramSlots();
  TutorialRun run;
  int frames = 0;
  int chapterFrames = 0;
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    draw();
    ++frames;
    CFrontEndScreen* screen = CFrontEnd::Instance().GetScreen();
    if (frames == 2) {
      // As the end of a tutorial game does.
      ShellHooks().switchFrontEndScreen(1);
    } else if (dynamic_cast<CTutorialScreen*>(screen)) {
      run.chaptersShown = true;
      ++chapterFrames;
      if (chapterFrames < 10) {
        input.MoveTo(100 + chapterFrames, 100);  // through the input lock
      } else if (chapterFrames == 10) {
        input.MoveTo(100, 100);
      } else if (chapterFrames == 14) {
        MainWindow()->ReadFrame(run.chapters);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        input.Press(400, 430);  // the seventh button, below the sixth's reach
        input.Release(400, 430);
      }
    } else if (run.chaptersShown && !run.backInMenu && dynamic_cast<CMainMenuScreen*>(screen)) {
      run.backInMenu = true;
      input.Close();
    }
    if (frames > 400) input.Close();
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  return run;
}

class GuiTutorial : public GuiGame {
protected:
  ~GuiTutorial() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
};

}  // namespace

TEST_F(GuiTutorial, TheChaptersOnSdlShowWhatTheNullRunShowsAndTheLastButtonLeadsBack) {
  const std::array<TutorialRun, 2> runs =
      RunOnBothPlatforms<TutorialRun>([](ScenarioInput& input, bool) { return RunTutorialChapters(input); });
  for (const TutorialRun& run : runs) {
    ASSERT_TRUE(run.chaptersShown);
    EXPECT_TRUE(run.backInMenu);
    ASSERT_EQ(run.chapters.width, 1024);
  }
  EXPECT_TRUE(runs[1].screenshotSaved);
  EXPECT_EQ(DifferingPixels(runs[0].chapters, runs[1].chapters), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_tutorial_chapters.bmp");
}

}  // namespace tutorial_gui_test
}  // namespace
