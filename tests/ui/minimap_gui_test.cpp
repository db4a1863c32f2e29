// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// the minimap at the bottom left with the frame of the view, a click on it that moves the camera, and F11
// for a screenshot.

#include <gtest/gtest.h>

#include <cstdlib>

#include "gui_game.h"
#include "map/map_view.h"
#include "map/minimap.h"
#include "ui/main_interface.h"

namespace {
namespace minimap_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct MinimapRun {
  bool shown = false;
  bool moved = false;
  bool onTarget = false;
  bool framed = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

MinimapRun RunMinimapScenario(ScenarioInput& input, const TempDir& dir) {
  FillGameScreenSlots();
  FillMinimapSlots();
  InstallDirectStartAsFran(true);
  MinimapRun run;
  int frames = 0, screenshots = 0;
  CPoint before{}, target{}, click{};
  ShellHooks().drawConsole = [&] {
    CMinimap* minimap = GetMinimap();
    switch (++frames) {
      case 1:
        input.MoveTo(600, 400);
        return;
      case 2:
        if (!GetMainInterface() || !minimap) {
          input.Close();
          return;
        }
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        run.shown = minimap->IsVisible();
        before = CMapCamera::GetMapCentre();
        // Three quarters across and down the picture: far from where the game starts.
        click = {CMinimap::Origin.x + minimap->GetPictureWidth() * 3 / 4,
                 CMinimap::Origin.y + minimap->GetPictureHeight() * 3 / 4};
        target = CMapCamera::MinimapToMap(click.x, click.y);
        input.MoveTo(click.x, click.y);
        input.Press(click.x, click.y);
        input.Release(click.x, click.y);
        return;
      case 3: {
        const CPoint after = CMapCamera::GetMapCentre();
        run.moved = after.x != before.x || after.y != before.y;
        // Where SetMapScroll puts the target, bounds and all: scrolling there again changes nothing.
        CMapCamera::SetMapScroll(target.x, target.y);
        run.onTarget = CMapCamera::GetMapCentre().x == after.x && CMapCamera::GetMapCentre().y == after.y;
        screenshots = CountScreenshots(dir);
        input.MoveTo(600, 100);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        return;
      }
      default: {
        if (frames < 8) return;
        HoldArmiesStill();
        const CRect saved = minimap->GetSavedFrame();
        run.framed = saved.left >= CMinimap::Origin.x && saved.right > saved.left &&
                     saved.right < CMinimap::Origin.x + minimap->GetPictureWidth();
        run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
        MainWindow()->ReadFrame(run.frame);
        input.Close();
        return;
      }
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiMinimap = GuiGame;

}  // namespace

TEST_F(GuiMinimap, AClickOnTheMinimapMovesTheCameraAndTheFrameFollowsOnSdlAsOnTheNullPlatform) {
  const std::array<MinimapRun, 2> runs =
      RunOnBothPlatforms<MinimapRun>([&](ScenarioInput& input, bool) { return RunMinimapScenario(input, dir); });
  for (const MinimapRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    ASSERT_TRUE(run.shown);
    EXPECT_TRUE(run.moved);
    EXPECT_TRUE(run.onTarget);
    EXPECT_TRUE(run.framed);
    EXPECT_TRUE(run.screenshotWritten);
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_minimap.bmp");
}

}  // namespace minimap_gui_test
}  // namespace
