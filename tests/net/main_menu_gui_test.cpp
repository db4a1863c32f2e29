// The main menu in the whole program, and the game-file list and options window on a screen of the
// test's own, on the null platform and through SDL under Xvfb: the same frames on both, kept as
// screenshots.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/main_window.h"
#include "app/startup.h"
#include "app/version.h"
#include "gfx/control.h"
#include "gfx/display_slots.h"
#include "gfx/draw_image.h"
#include "gfx/draw_slots.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/window.h"
#include "net/front_end.h"
#include "net/game_options_window.h"
#include "net/main_menu_screen.h"
#include "net/net_session.h"
#include "net/network.h"
#include "platform/platform.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/gui_game.h"

namespace {
namespace main_menu_gui_test {

namespace {

// Runs the whole program through WinMain with scripted input and checks that the null platform and
// SDL give the same pixels. Each run function wraps the drawFrontEnd hook, counts drawn frames
// and, at chosen counts, sends input or records what it sees. The run ends when that input closes
// the program, and its record goes back to the test. The tests hold the two records against fixed
// expectations and against each other, then keep a screenshot.
struct MenuRun {
  // The starting values here fail the test's checks, so a step that was never reached shows up as
  // a failure.
  int exitCode = -1;
  bool menuShown = false;
  int hoverFrame = -1;
  bool screenshotSaved = false;
  bool sessionIdle = false;
  Frame565 frame;
};

// Start-up into the main menu; the pointer rests over MULTIPLAYER, the frame is read back and saved,
// then Escape ends the program.
MenuRun RunMenu(ScenarioInput& input) {
  FillProgramSlots();
  MenuRun run;
  int frames = 0;
  // Taken after FillProgramSlots, so the wrapper calls the program's own drawing first and then
  // looks at a finished frame.
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    draw();
    auto* menu = dynamic_cast<CMainMenuScreen*>(CFrontEnd::Instance().GetScreen());
    switch (++frames) {
      case 2:
        run.menuShown = menu != nullptr;
        run.sessionIdle = GetNetSession() && !GetNetSession()->IsActive();
        // Button 1 starts at x 312 and is 200 wide, so 412 is its middle; its top is 640, so 664
        // is 24 pixels down.
        input.MoveTo(412, 664);
        return;
      case 8:
        if (menu) run.hoverFrame = menu->GetButton(1)->GetFrame();
        return;
      case 9:
        // The frame is read before Escape is sent, while the menu is still on screen.
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        input.Escape();
        return;
      case 40:
        input.Close();  // Escape did not end it: the test fails on the missing frame checks
        return;
      default:
        return;
    }
  };
  run.exitCode = WinMain("WINDOW");
  CFrontEnd::Instance().Reset();
  return run;
}

// A screen of the test's own: the scenarios listed on the left, the options window open beside them.
class CListsScreen : public CFrontEndScreen {
public:
  CListsScreen()
      : CFrontEndScreen("GFX\\interface\\frontend\\bg_frontend.bmp"),
        list(240, 300, false, 0),
        cancel("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey),
        accept("gfx\\interface\\frontend\\btn_frontend.bmp", 0, CControl::NoHotkey),
        options(&cancel, &accept) {
    list.SetPosition(40, 150);
    FillGameFileList(list, "scenarios", "qzg", true);
    options.Layout();
  }
  // The first part to give a nonzero answer keeps the event from those after it: the base screen,
  // then the options window, then the list. The window's 1 is passed on as 3, because 1 is what
  // the main menu answers when it has chosen a next screen, and this screen has none.
  int Update(CQZEvent& event) override {
    if (const int locked = CFrontEndScreen::Update(event)) return locked;
    if (const int answer = options.Update(event)) return answer == 1 ? 3 : answer;
    return list.HandleEvent(event);
  }
  // Later calls paint over earlier ones: background, list, then the options window.
  int32_t Draw(int32_t layer) override {
    CFrontEndScreen::Draw(layer);
    list.Draw(layer);
    options.Draw(layer);
    return 0;
  }

  // The order of these members matters: options is given pointers to cancel and accept, so they
  // are built before it and destroyed after it.
  CScrollList list;
  CControl cancel;
  CControl accept;
  CGameOptionsWindow options;
};

struct ListsRun {
  bool rowChosen = false;
  // 99 lies outside the five values the test counts through. If no click is recorded, the test
  // expects (99 + 1) % 5 = 0, finds 99 and fails.
  uint32_t difficultyBefore = 99;
  uint32_t difficultyAfter = 99;
  bool screenshotSaved = false;
  Frame565 frame;
};

ListsRun RunLists(ScenarioInput& input) {
  // 0 is the main menu's id, so start-up opens this screen in its place. It has to be set before
  // WinMain runs.
  CFrontEnd::Makers()[0] = [](CFrontEndScreen*) { return std::make_unique<CListsScreen>(); };
  FillProgramSlots();
  ListsRun run;
  int frames = 0;
  auto click = [&](int x, int y) {
    input.MoveTo(x, y);
    input.Press(x, y);
    input.Release(x, y);
  };
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    draw();
    auto* screen = dynamic_cast<CListsScreen*>(CFrontEnd::Instance().GetScreen());
    // Without this screen there is nothing to click, so the program is closed at once rather than
    // left running.
    if (!screen) {
      input.Close();
      return;
    }
    COptionRow* difficulty = screen->options.FindRow(OptionId::Difficulty);
    switch (++frames) {
      case 8:
        click(60, 150 + 14 + 4);  // the second scenario
        return;
      case 10:
        // The list must have a selection, and it must be the element of the second node.
        run.rowChosen = screen->list.selected && screen->list.selected == screen->list.GetHeadNode()->next->element;
        // Read before the click, and again two frames later, once the click has had time to act.
        run.difficultyBefore = difficulty->GetValue();
        click(difficulty->x + 8, difficulty->y + 4);
        return;
      case 12:
        run.difficultyAfter = difficulty->GetValue();
        input.MoveTo(900, 700);
        return;
      case 14:
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        input.Close();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers()[0] = nullptr;
  return run;
}

// The program's runs as the game screens' whole-program tests make them.
class GuiMainMenu : public GuiGame {
protected:
  // The makers outlive a single test, so one left behind would put its screen into the next test's
  // start-up.
  ~GuiMainMenu() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
};

}  // namespace

TEST_F(GuiMainMenu, TheMenuHoversOnSdlAsOnTheNullPlatformAndEscapeEndsTheProgram) {
  // Place 0 holds the null platform's run and place 1 SDL's; the script is the same for both, so
  // the second argument is ignored.
  const std::array<MenuRun, 2> runs =
      RunOnBothPlatforms<MenuRun>([](ScenarioInput& input, bool) { return RunMenu(input); });
  const MenuRun& null = runs[0];
  const MenuRun& sdl = runs[1];
  ASSERT_TRUE(null.menuShown);
  EXPECT_EQ(null.exitCode, 0);
  ASSERT_TRUE(sdl.menuShown);
  EXPECT_TRUE(sdl.sessionIdle) << "made at start-up, no session open";
  EXPECT_EQ(sdl.hoverFrame, 1) << "MULTIPLAYER under the pointer";
  EXPECT_EQ(null.hoverFrame, 1);
  EXPECT_TRUE(sdl.screenshotSaved);
  // The size is settled first, since comparing pixels says nothing about a frame that was not
  // read.
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_EQ(DifferingPixels(sdl.frame, null.frame), 0u);
  EXPECT_EQ(sdl.exitCode, 0) << "Escape";
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_main_menu.bmp");
}

TEST_F(GuiMainMenu, TheListsAndTheOptionsWindowTakeClicksOnSdlAsOnTheNullPlatform) {
  const std::array<ListsRun, 2> runs =
      RunOnBothPlatforms<ListsRun>([](ScenarioInput& input, bool) { return RunLists(input); });
  const ListsRun& null = runs[0];
  const ListsRun& sdl = runs[1];
  ASSERT_EQ(null.frame.width, 1024);
  EXPECT_TRUE(sdl.rowChosen);
  // One click moves the difficulty on by one and wraps after five values: 3 becomes 4, and 4
  // becomes 0.
  EXPECT_EQ(sdl.difficultyAfter, (sdl.difficultyBefore + 1) % 5);
  EXPECT_TRUE(null.rowChosen);
  EXPECT_EQ(null.difficultyAfter, sdl.difficultyAfter);
  EXPECT_TRUE(sdl.screenshotSaved);
  ASSERT_EQ(sdl.frame.width, 1024);
  EXPECT_EQ(DifferingPixels(sdl.frame, null.frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_options_window.bmp");
}

}  // namespace main_menu_gui_test
}  // namespace
