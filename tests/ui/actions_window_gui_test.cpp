// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// Flanders' arms on Gent clicked, the actions window's Declare war row, then the war's button.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/direct_start.h"
#include "app/game.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/title_receiver.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map_points.h"
#include "military/war_list.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/declare_war_action.h"
#include "ui/main_interface.h"

namespace {
namespace actions_window_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;
constexpr uint32_t FLAN = 1080;

// What one run of the scenario leaves for the test to judge. The defaults stand for failure, so a
// run that closes early keeps its later flags false and its frames unfilled.
struct WarRun {
  bool flandersShown = false;
  bool warSelected = false;
  bool warDeclared = false;
  std::vector<std::string> rowsAfter;
  int screenshots = 0;
  Frame565 view;
  Frame565 war;
};

CActionsWindow* Window() { return CActionsWindow::Find(); }

// Gives an empty list when there is no actions window, so a missing window shows up as a wrong row
// count and not as a crash.
std::vector<std::string> RowNames() {
  std::vector<std::string> names;
  if (CActionsWindow* window = Window())
    for (auto* node = window->GetActionList().GetHeadNode(); node; node = node->next)
      names.emplace_back(node->element->GetName());
  return names;
}

// The pointer is moved to the spot before the press, and press and release share one point.
void Click(ScenarioInput& input, bool sdl, int x, int y) {
  PointAt(input, sdl, x, y);
  input.Press(x, y);
  input.Release(x, y);
}

// Start-up with the direct start as FRAN; Gent's arms clicked, the first row (Declare war) and its
// button; the view and the war's panel read back once no tooltip shows, each with a screenshot.
WarRun RunWarScenario(ScenarioInput& input, bool sdl, const TempDir& dir) {
  FillGameScreenSlots();
  // The declaration goes through the title receiver to the war list.
  FillTitleReceiverSlots();
  FillWarSlots();
  InstallDirectStartAsFran(true);
  WarRun run;
  // The hook below captures these by reference and keeps its place in them from frame to frame;
  // they stay alive because WinMain returns before this function does.
  int frames = 0, step = 0, quiet = 0, shots = 0;
  // The frame with no tooltip for a few frames, whatever the pace of the clock's ticks.
  const auto settled = [&](CMainInterface& face) {
    // Counts frames in a row without either tooltip: empty, empty, tooltip, empty gives 1, 2, 0,
    // 1, so only a third quiet frame in a row passes.
    quiet = face.instantText.empty() && face.delayedText.empty() ? quiet + 1 : 0;
    return quiet >= 3;
  };
  // Drives the scenario from inside the running game. Each call does at most one step, so the
  // result of a click or key is looked at in a later frame than the one that sent it.
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    // Ends a run that is stuck after 900 frames. The interface may be missing on the first call
    // only, and step 0 does not use it.
    if (frames > 900 || (frames > 1 && !face)) {
      input.Close();
      return;
    }
    switch (step) {
      case 0:
        PointAt(input, sdl, 600, 400);
        ++step;
        return;
      case 1: {
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        MapDisplayOptions()[ArmsOption] = 1;
        MapDisplayOptions()[UnitsOption] = 0;
        // The town position is a map position, so it is converted to the screen point that the
        // click needs.
        const CPoint gent = OnScreen(GetProvince(121)->GetTownPosition());
        CMapCamera::InvalidateMap();
        Click(input, sdl, gent.x, gent.y);
        ++step;
        return;
      }
      case 2: {
        // A click that missed ends the run here, and the test then reports flandersShown instead
        // of waiting for the frame limit.
        run.flandersShown = face->GetViewedCountry() == Countries[FLAN] && face->currentPanel == 15;
        if (!run.flandersShown || !Window()) {
          input.Close();
          return;
        }
        // Declare war is Flanders' first row.
        const CScrollList& list = Window()->GetActionList();
        const int32_t height = list.GetHeadNode()->element->GetHeight();
        Click(input, sdl, list.x + 30, list.y + height / 2);
        ++step;
        return;
      }
      case 3:
        run.warSelected = Window()->GetSelectedAction() == &Window()->GetAction(ActionKind::DeclareWar);
        PointAt(input, sdl, 0, 0);
        // The count is shared by both waits. After the first it stands at 3 or more, so without a
        // reset the second would pass on its first quiet frame.
        quiet = 0;
        ++step;
        return;
      case 4:
        if (!settled(*face)) return;
        HoldArmiesStill();
        MainWindow()->ReadFrame(run.view);
        // Counted before the key is sent, so that the next step can tell by a changed count that
        // the screenshot has been written.
        shots = CountScreenshots(dir);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        ++step;
        return;
      case 5: {
        if (CountScreenshots(dir) == shots) return;
        auto& war = static_cast<CDeclareWarAction&>(Window()->GetAction(ActionKind::DeclareWar));
        CTextButton& button = war.GetButton();
        Click(input, sdl, button.GetX() + button.GetWidth() / 2, button.GetY() + button.GetHeight() / 2);
        ++step;
        return;
      }
      case 6:
        run.warDeclared = face->FindWarWith(FLAN) != nullptr;
        run.rowsAfter = RowNames();
        PointAt(input, sdl, 0, 0);
        quiet = 0;
        ++step;
        return;
      case 7:
        if (!settled(*face)) return;
        HoldArmiesStill();
        MainWindow()->ReadFrame(run.war);
        shots = CountScreenshots(dir);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        ++step;
        return;
      default:
        if (CountScreenshots(dir) == shots) return;
        run.screenshots = CountScreenshots(dir);
        input.Close();
        return;
    }
  };
  // Runs the whole game; the steps above happen during this call, which ends after one of them
  // closes the input.
  EXPECT_EQ(WinMain("WINDOW"), 0);
  // PlayerType outlives the run, so FRAN is handed to the computer for whatever starts next.
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiActions = GuiGame;

}  // namespace

TEST_F(GuiActions, FlandersArmsTheDeclareWarRowAndItsButtonShowTheViewAndTheWarOnSdlAsOnTheNullPlatform) {
  const std::array<WarRun, 2> runs = RunOnBothPlatforms<WarRun>([&](ScenarioInput& input, bool sdl) {
    // Both runs write to the same folder. Clearing the earlier screenshots lets each run count
    // from none up to its own two.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
    return RunWarScenario(input, sdl, dir);
  });
  for (const WarRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    ASSERT_TRUE(run.flandersShown);
    EXPECT_TRUE(run.warSelected);
    EXPECT_TRUE(run.warDeclared);
    EXPECT_EQ(run.rowsAfter.size(), 4u) << "sue for peace, send assassin, usurp title, grab title";
    EXPECT_EQ(run.screenshots, 2);
    ASSERT_EQ(run.view.width, 1024);
    ASSERT_EQ(run.war.height, 768);
    // Without this, two platforms that both failed to redraw after the declaration would still
    // agree with each other.
    EXPECT_GT(DifferingPixels(run.view, run.war), 0u);
  }
  // No pixel may differ, which is why the scenario pauses, holds the armies and waits out tooltips
  // before reading a frame.
  EXPECT_EQ(DifferingPixels(runs[1].view, runs[0].view), 0u);
  EXPECT_EQ(DifferingPixels(runs[1].war, runs[0].war), 0u);
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_actions_declare_war.bmp");
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_actions_at_war.bmp");
}

}  // namespace actions_window_gui_test
}  // namespace
