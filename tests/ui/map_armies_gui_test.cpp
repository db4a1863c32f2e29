// The armies of the 1066 world on the map in the whole program, on the null platform and through SDL
// under Xvfb: FRAN is played here and its army in Paris is selected.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game.h"
#include "app/shell_fixture.h"
#include "app/test_screen_scenario.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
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

namespace {
namespace map_armies_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct ArmiesRun {
  CPoint soldier;                      // the army's screen point
  std::vector<uint16_t> withUnits;     // the frame round it, units shown
  std::vector<uint16_t> withoutUnits;  // and with the units' display switched off
  bool screenshotSaved = false;
  Frame565 frame;
};

constexpr int Left = 48, Up = 90, Right = 48, Down = 40;

std::vector<uint16_t> Around(const Frame565& frame, CPoint at) {
  std::vector<uint16_t> pixels;
  for (int y = at.y - Up; y < at.y + Down; ++y)
    for (int x = at.x - Left; x < at.x + Right; ++x)
      pixels.push_back(
          x >= 0 && y >= 0 && x < frame.width && y < frame.height ? frame.pixels[size_t(y) * frame.width + x] : 0);
  return pixels;
}

// Start-up, one front-end frame, then the game: FRAN played here, every province in sight, the map
// centred on Paris and FRAN's army selected; a frame read back with the units shown and one without.
ArmiesRun RunArmiesScenario(ScenarioInput& input) {
  FillGameScreenSlots();
  ArmiesRun run;
  std::unique_ptr<CGame> game;
  int frames = 0;
  ShellHooks().drawFrontEnd = [] { SetRunningGameFlags(); };
  ShellHooks().drawConsole = [&] {
    switch (++frames) {
      case 1: {
        PlayerType[FRAN] = Player::LocalHuman;
        game = std::make_unique<CGame>("scenarios\\sample_1066.qzg");
        // The fog of war is the main interface's; here everything is in sight.
        for (int32_t id = 0; id <= 1003; ++id)
          if (CProvince* province = GetProvince(id)) province->SetVisible(true);
        const CPoint paris = CMapCamera::GetProvinceCentre(101);
        CMapCamera::SetMapScroll(paris.x, paris.y);
        CMapCamera::InvalidateMap();
        CUnit* army = Countries[FRAN]->GetUnits().GetHeadNode()->element;
        army->ShowPath();
        // At once: the real timer's ticks while the game loads must not move a soldier on.
        HoldArmiesStill();
        return;
      }
      case 2:
        HoldArmiesStill();
        return;
      case 3: {
        CUnit* army = Countries[FRAN]->GetUnits().GetHeadNode()->element;
        const CPoint at = army->GetSprite().GetScreenPosition();
        run.soldier = CMapCamera::MapToScreen(at.x, at.y);
        MainWindow()->ReadFrame(run.frame);
        run.withUnits = Around(run.frame, run.soldier);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        ToggleMapOption(1);
        CMapCamera::InvalidateMap();
        return;
      }
      case 5: {
        Frame565 hidden;
        MainWindow()->ReadFrame(hidden);
        run.withoutUnits = Around(hidden, run.soldier);
        ToggleMapOption(1);
        game.reset();
        PlayerType[FRAN] = Player::Computer;
        input.Close();
        return;
      }
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  return run;
}

using GuiArmies = GuiGame;

}  // namespace

TEST_F(GuiArmies, TheArmyOfParisShowsItsSoldierFlagAndBarAsOnTheNullPlatform) {
  const std::array<ArmiesRun, 2> runs =
      RunOnBothPlatforms<ArmiesRun>([](ScenarioInput& input, bool) { return RunArmiesScenario(input); });
  const ArmiesRun& null = runs[0];
  const ArmiesRun& sdl = runs[1];
  ASSERT_EQ(null.frame.width, 1024);
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_TRUE(sdl.screenshotSaved);
  // The soldier stands on the screen, and switching the units off changes the picture round him.
  EXPECT_GT(sdl.soldier.x, Left);
  EXPECT_GT(sdl.soldier.y, Up);
  EXPECT_LT(sdl.soldier.x, 1024 - Right);
  EXPECT_LT(sdl.soldier.y, 768 - Down);
  size_t changed = 0;
  for (size_t i = 0; i < sdl.withUnits.size(); ++i) changed += sdl.withUnits[i] != sdl.withoutUnits[i];
  EXPECT_GT(changed, 200u);
  // The selected stack shows its strength bar in the colour of a full army: green.
  const uint16_t full = uint16_t(GetPalette("statusbar.act")->exact[PercentBarColour(0)]);
  EXPECT_NE(std::find(sdl.withUnits.begin(), sdl.withUnits.end(), full), sdl.withUnits.end());
  EXPECT_EQ(DifferingPixels(sdl.frame, null.frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_armies.bmp");
}

}  // namespace map_armies_gui_test
}  // namespace
