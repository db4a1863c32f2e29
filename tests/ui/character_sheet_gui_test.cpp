// The character sheet in the whole program, on the null platform and through SDL under Xvfb.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "app/game.h"
#include "app/shell_fixture.h"
#include "app/test_screen_scenario.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "gfx/input_translator.h"
#include "gui_game.h"
#include "map/map_loading.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "ui/character_sheet.h"
#include "ui/portrait_icon.h"
#include "ui_support.h"

namespace {
namespace character_sheet_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;

struct SheetRun {
  CObjectId king;
  CObjectId child;
  CObjectId afterChildClick;
  CObjectId afterBack;
  bool backEnabledOnChild = false;
  bool screenshotSaved = false;
  Frame565 frame;
};

// Start-up, one front-end frame, then the running game's frames: the 1066 game and the sheet on FRAN's
// king; a click on his first child's portrait; a click on BACK; the frame read back and saved.
SheetRun RunSheetScenario(ScenarioInput& input) {
  FillGameScreenSlots();
  SheetRun run;
  std::unique_ptr<CGame> game;
  std::unique_ptr<RecordingPanelOwner> owner;
  int frames = 0;
  ShellHooks().drawFrontEnd = [] { SetRunningGameFlags(); };
  ShellHooks().drawConsole = [&] {
    CCharacterSheet* sheet = FindCharacterSheet();
    switch (++frames) {
      case 1: {
        game = std::make_unique<CGame>("scenarios\\sample_1066.qzg");
        owner = std::make_unique<RecordingPanelOwner>(Countries[FRAN]);
        CCharacter* king = Countries[FRAN]->GetRuler();
        run.king = king->GetId();
        sheet = GetCharacterSheet();
        sheet->ShowCharacter(*king);
        sheet->Open();
        return;
      }
      case 2: {
        const CListBox* children = sheet->GetBox(CCharacterSheet::ChildrenBox);
        auto* first = dynamic_cast<CPortraitIcon*>(children->GetItem(0));
        run.child = first->GetCharacterId();
        const int x = sheet->GetX() + first->GetElement()->GetX() + 10;
        const int y = sheet->GetY() + first->GetElement()->GetY() + 40;
        input.MoveTo(x, y);
        input.Press(x, y);
        input.Release(x, y);
        return;
      }
      case 3: {
        run.afterChildClick = sheet->GetHistory().back();
        run.backEnabledOnChild = !sheet->GetBackButton().disabled;
        CTextButton& back = sheet->GetBackButton();
        const int x = sheet->GetX() + back.GetX() + back.GetWidth() / 2;
        const int y = sheet->GetY() + back.GetY() + back.GetHeight() / 2;
        input.MoveTo(x, y);
        input.Press(x, y);
        input.Release(x, y);
        return;
      }
      case 4:
        run.afterBack = sheet->GetHistory().back();
        input.MoveTo(5, 5);
        return;
      case 5:
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        // The game ends before the program, as it does when a player leaves it.
        sheet->Close();
        delete sheet;
        owner.reset();
        game.reset();
        input.Close();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  return run;
}

using GuiSheet = GuiGame;
using ProgramSheet = GuiGame;

}  // namespace

// A sheet still standing when the program ends, on the screen or closed, goes with the program's shut-down
// before the pictures it shows are freed: none is left for a later run to draw or delete.
TEST_F(ProgramSheet, TheProgramsEndTakesTheSheetOpenOrClosedAlong) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    InitPlatform(PlatformKind::Null);
    NullScenarioInput input;
    FillGameScreenSlots();
    std::unique_ptr<CGame> game;
    std::unique_ptr<RecordingPanelOwner> owner;
    int frames = 0;
    ShellHooks().drawFrontEnd = [] { SetRunningGameFlags(); };
    ShellHooks().drawConsole = [&] {
      if (++frames == 1) {
        game = std::make_unique<CGame>("scenarios\\sample_1066.qzg");
        owner = std::make_unique<RecordingPanelOwner>(Countries[FRAN]);
        CCharacterSheet* sheet = GetCharacterSheet();
        sheet->ShowCharacter(*Countries[FRAN]->GetRuler());
        sheet->Open();
        if (closed) sheet->Close();
      } else if (frames == 2) {
        owner.reset();
        game.reset();
        input.Close();
      }
    };
    EXPECT_EQ(WinMain("WINDOW"), 0);
    EXPECT_EQ(FindCharacterSheet(), nullptr);
    delete FindCharacterSheet();
    NextRun();
  }
}

TEST_F(GuiSheet, ThePortraitsAndBackOnSdlShowWhatTheNullRunShows) {
  const std::array<SheetRun, 2> runs =
      RunOnBothPlatforms<SheetRun>([](ScenarioInput& input, bool) { return RunSheetScenario(input); });
  const SheetRun& null = runs[0];
  const SheetRun& sdl = runs[1];
  ASSERT_EQ(null.frame.width, 1024);
  EXPECT_EQ(null.afterChildClick, null.child);
  EXPECT_EQ(null.afterBack, null.king);
  EXPECT_FALSE(sdl.child.IsNull());
  EXPECT_EQ(sdl.afterChildClick, sdl.child);
  EXPECT_TRUE(sdl.backEnabledOnChild);
  EXPECT_EQ(sdl.afterBack, sdl.king);
  EXPECT_TRUE(sdl.screenshotSaved);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "ScreenSave0.bmp") ||
              std::filesystem::exists(dir.Path() / "ScreenSave1.bmp"));
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_EQ(DifferingPixels(sdl.frame, null.frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_character_sheet.bmp");
}

}  // namespace character_sheet_gui_test
}  // namespace
