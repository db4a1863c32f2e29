// The game begun at once as FRAN in the whole program, on the null platform and through SDL under Xvfb:
// the main interface's map-mode tab and the ruler's portrait clicked.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/direct_start.h"
#include "app/game.h"
#include "app/shell_fixture.h"
#include "app/test_screen_scenario.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "gfx/input_translator.h"
#include "gfx/sprite.h"
#include "gui_game.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "ui/character_sheet.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"

namespace {
namespace main_interface_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct InterfaceRun {
  bool interfaceMade = false;
  int32_t modeBefore = -1;
  int32_t modeAfter = -1;
  bool sheetShown = false;
  bool screenshotSaved = false;
  Frame565 frame;
};

void Click(ScenarioInput& input, int x, int y) {
  input.MoveTo(x, y);
  input.Press(x, y);
  input.Release(x, y);
}

// Start-up with the direct start as FRAN: the game begins at once. Then a click on the third map-mode
// tab, a click on the ruler's portrait, the frame read back and saved.
InterfaceRun RunInterfaceScenario(ScenarioInput& input) {
  FillGameScreenSlots();
  InstallDirectStartAsFran();
  InterfaceRun run;
  int frames = 0;
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    switch (++frames) {
      case 1:
        // Away from the screen's edges, where the pointer scrolls the map.
        input.MoveTo(600, 400);
        return;
      case 2:
        run.interfaceMade = face && face->GetCountryId() == FRAN;
        if (!face) {
          input.Close();
          return;
        }
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        // The pointer may have rested on an edge before the first frame and scrolled the map: both runs
        // look at Paris.
        CMapCamera::SetMapScroll(GetProvince(101)->GetTownPosition().x, GetProvince(101)->GetTownPosition().y);
        CMapCamera::InvalidateMap();
        run.modeBefore = CurrentMapMode();
        if (InterfaceButton* tab = face->GetButtons()->GetButton(19))
          Click(input, tab->GetX() + 4 + 48 * 2 + 22, tab->GetY() + tab->GetHeight() / 2);
        return;
      case 3:
        run.modeAfter = CurrentMapMode();
        Click(input, 240 + 64, 64);
        return;
      case 4:
        run.sheetShown = CCharacterSheet::IsShown();
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        input.MoveTo(700, 300);
        return;
      case 6:
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        input.Close();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

using GuiInterface = GuiGame;

}  // namespace

TEST_F(GuiInterface, AMapModeTabAndTheRulersPortraitWorkOnSdlAsOnTheNullPlatform) {
  const std::array<InterfaceRun, 2> runs =
      RunOnBothPlatforms<InterfaceRun>([](ScenarioInput& input, bool) { return RunInterfaceScenario(input); });
  const InterfaceRun& null = runs[0];
  const InterfaceRun& sdl = runs[1];
  ASSERT_TRUE(null.interfaceMade);
  ASSERT_EQ(null.frame.width, 1024);
  ASSERT_TRUE(sdl.interfaceMade);
  EXPECT_EQ(sdl.modeBefore, 0);
  EXPECT_EQ(sdl.modeAfter, 2);
  EXPECT_TRUE(sdl.sheetShown);
  EXPECT_TRUE(sdl.screenshotSaved);
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_EQ(DifferingPixels(sdl.frame, null.frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_main_interface.bmp");
}

}  // namespace main_interface_gui_test
}  // namespace
