// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// the Host of Paris clicked, a province right-clicked for it to march to, and F11 for a screenshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/direct_start.h"
#include "app/game.h"
#include "country/country.h"
#include "country/globals.h"
#include "gfx/handler_chain.h"
#include "gfx/sprite.h"
#include "gui_game.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "map_points.h"
#include "military/movement_receiver.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/main_interface.h"

namespace {
namespace map_input_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct OrderRun {
  bool hostSelected = false;
  bool marching = false;
  bool markerShown = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

// Start-up with the direct start as FRAN; the Host of Paris clicked, a point of 104 right-clicked, F11
// pressed, the frame read back.
OrderRun RunOrderScenario(ScenarioInput& input, const TempDir& dir) {
  FillGameScreenSlots();
  // The armies' routes and the receiver that sets them out.
  FillUnitSlots();
  FillUnitListSlots();
  FillMovementReceiverSlots();
  InstallDirectStartAsFran(true);
  OrderRun run;
  int frames = 0;
  int screenshots = 0;
  int quiet = 0;
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    CUnit* host = Countries[FRAN] ? Countries[FRAN]->GetUnits().GetHeadNode()->element : nullptr;
    switch (++frames) {
      case 1:
        input.MoveTo(600, 400);
        return;
      case 2: {
        if (!face || !host) {
          input.Close();
          return;
        }
        // The clock stands: the army stays where the order finds it.
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        const CPoint at = FigureOf(*host);
        CMapCamera::InvalidateMap();
        input.MoveTo(at.x, at.y);
        input.Press(at.x, at.y);
        input.Release(at.x, at.y);
        return;
      }
      case 3: {
        run.hostSelected = face->GetFirstSelected() == host;
        const std::optional<CPoint> orleans = MapPointWhere(104, 104);
        CPoint target{};
        if (orleans && CMapCamera::MapToScreenVisible(orleans->x, orleans->y, target)) {
          input.MoveTo(target.x, target.y);
          input.RightClick(target.x, target.y);
        }
        return;
      }
      case 4:
        run.marching = host->IsMoving() && host->GetDestination() == 104;
        run.markerShown = HoldOrderPictures(*face);
        HoldArmiesStill();
        screenshots = CountScreenshots(dir);
        // The window's corner, where no tooltip shows (and where SDL under Xvfb may have kept the pointer).
        input.MoveTo(0, 0);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        return;
      default:
        // The tooltip of the right-clicked province goes with the next clock tick after the pointer left:
        // the frame is read once a few frames have been drawn without it, whatever the pace of the ticks.
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3 && frames < 600) return;
        HoldOrderPictures(*face);
        run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
        MainWindow()->ReadFrame(run.frame);
        input.Close();
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiMapInput = GuiGame;

}  // namespace

TEST_F(GuiMapInput, AClickedArmyMarchesWhereTheRightClickSendsItAndF11KeepsTheScreenOnSdlAsOnTheNullPlatform) {
  const std::array<OrderRun, 2> runs =
      RunOnBothPlatforms<OrderRun>([&](ScenarioInput& input, bool) { return RunOrderScenario(input, dir); });
  for (const OrderRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    ASSERT_TRUE(run.hostSelected);
    EXPECT_TRUE(run.marching);
    EXPECT_TRUE(run.markerShown);
    EXPECT_TRUE(run.screenshotWritten);
    ASSERT_EQ(run.frame.width, 1024);
    ASSERT_EQ(run.frame.height, 768);
  }
  EXPECT_EQ(DifferingPixels(runs[1].frame, runs[0].frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_map_orders.bmp");
}

}  // namespace map_input_gui_test
}  // namespace
