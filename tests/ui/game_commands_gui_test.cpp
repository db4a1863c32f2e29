// The console's commands, the goto box, the hints and the options in the whole program as FRAN, on the
// null platform and through SDL under Xvfb: F12, "gold", Enter and F12 raise the king's gold by 1,000;
// '?', "Sweden" and Enter take the map to Uppsala; F1 opens the hints, NEXT turns a page, the check box
// keeps them on and the close button ends them; the menu's OPTIONS, the sound slider dragged to its end
// and OK keep the volume in config.qz.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "character/character.h"
#include "core/settings.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/hslider.h"
#include "gfx/rect.h"
#include "gfx/screen_root.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "logged_program.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/console.h"
#include "ui/console/goto_box.h"
#include "ui/in_game_menu.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/windows/hint_window.h"
#include "ui/windows/options_window.h"

namespace {
namespace game_commands_gui_test {

namespace {

// Plays one fixed sequence of key presses, typed text and clicks against the running program and
// records what each step saw. RunCommands starts the program with a Script called on each game
// frame; the Script looks up the windows, waits until the one it needs is there, acts, and writes
// its finding into a CommandsRun. The steps depend on their order, as each one starts from the
// state the last one left. The test does this once per platform, then checks both records and
// compares the frames they hold.
constexpr int32_t Uppsala = 151;
constexpr uint32_t MenuButton = 14;
constexpr uint32_t VirtualKeyF1 = 0x70, VirtualKeyF12 = 0x7B, VirtualKeyReturn = 0x0D;
constexpr int FrameLimit = 3000;

// The booleans, counts and values start out as failures, so a step that is never reached fails its
// own check in the test. soundDragged starts at -1 to differ from a slider really left at 0.
struct CommandsRun {
  bool consoleOpened = false;
  float goldAdded = 0;
  bool consoleClosed = false;
  bool gotoOpened = false;
  bool wentToUppsala = false;
  bool hintsOpened = false;
  bool pageTurned = false;
  bool boxChecked = false;
  bool hintsClosed = false;
  bool optionsOpened = false;
  int32_t soundDragged = -1;
  bool optionsClosed = false;
  uint32_t savedSound = 0;
  uint32_t savedHints = 0;
  int screenshots = 0;
  Frame565 hints;
  Frame565 options;
  CRect helpPicture;  // where the hint window's picture stands on the screen
};

// The share of the rectangle's pixels that stand out from its average colour by more than the grain of
// parchment: how much a picture shows rather than an empty ground.
double DrawnShare(const Frame565& frame, const CRect& rect) {
  // Widens a 5-6-5 pixel to channels of 0 to 255, so that green's six bits weigh the same as the
  // five of red and blue: 0xF800 gives {255, 0, 0}.
  const auto channels = [&](int x, int y) {
    const uint16_t p = frame.pixels[size_t(y * frame.width + x)];
    return std::array<int, 3>{(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
  };
  std::array<double, 3> mean{};
  size_t count = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x, ++count)
      for (int c = 0; c < 3; ++c) mean[size_t(c)] += channels(x, y)[size_t(c)];
  // An empty rectangle has no average; returning 0 avoids the division and stays below the share
  // the test asks for.
  if (count == 0) return 0;
  for (double& m : mean) m /= double(count);
  size_t drawn = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const auto c = channels(x, y);
      // The three channel differences are summed, and exactly 90 does not count: against a mean of
      // (200, 180, 140), the pixel (170, 150, 110) is still ground and (169, 150, 110) is drawn.
      drawn += std::abs(c[0] - mean[0]) + std::abs(c[1] - mean[1]) + std::abs(c[2] - mean[2]) > 90;
    }
  return double(drawn) / double(count);
}

class Script {
public:
  Script(ScenarioInput& input, bool sdl, CommandsRun& run) : input_(input), sdl_(sdl), run_(run) {}

  // Runs at most one step a frame. A step that returns without Next() is tried again on the next
  // frame, which is how the script waits for windows; one that never gets what it waits for ends
  // at FrameLimit.
  void OnFrame() {
    CMainInterface* face = GetMainInterface();
    // The main interface may be missing in the first two frames; missing later, it means there is
    // no game left to drive.
    if (++frames_ > FrameLimit || (frames_ > 2 && !face)) {
      input_.Close();
      return;
    }
    if (!face) return;
    // Next() sets this to 0, so a step's first frame counts as 1, and a test for less than 3 lets
    // two frames pass and acts on the third.
    ++inStep_;
    HoldArmiesStill();
    CCharacter* king = face->GetRuler();
    CConsole* console = GetConsole();
    CInGameMenu* menu = GetInGameMenu();
    auto* options = menu ? dynamic_cast<COptionsWindow*>(menu->GetOptionsWindow()) : nullptr;
    // Looked up afresh each frame, because the script's own clicks close these windows and a kept
    // pointer would outlive them. Steps 9 and 16 wait for the null.
    CHintWindow* hints = NewestWindowOf<CHintWindow>();
    switch (step_) {
      case 0:
        // Still throughout: both platforms show the same day.
        EventHooks().mainInterfacePause.Set(1);
        PointAt(input_, sdl_, 0, 0);
        if (inStep_ < 5) return;
        // The baseline for step 2, read before the console opens.
        gold_ = king->GetScore().GetGold();
        input_.Key(VirtualKeyF12, SDL_SCANCODE_F12);
        return Next();
      case 1:
        if (!console || !console->IsOpen() || inStep_ < 3) return;
        run_.consoleOpened = true;
        input_.Text("gold");
        input_.Key(VirtualKeyReturn, SDL_SCANCODE_RETURN, 13);
        return Next();
      case 2:
        if (inStep_ < 5) return;
        run_.goldAdded = king->GetScore().GetGold() - gold_;
        input_.Key(VirtualKeyF12, SDL_SCANCODE_F12);
        return Next();
      case 3:
        if (inStep_ < 3) return;
        run_.consoleClosed = !console->IsOpen();
        input_.Text("?");
        return Next();
      case 4:
        if (inStep_ < 3) return;
        run_.gotoOpened = GotoBoxOpen();
        input_.Text("Sweden");
        input_.Key(VirtualKeyReturn, SDL_SCANCODE_RETURN, 13);
        return Next();
      case 5:
        if (inStep_ < 5) return;
        run_.wentToUppsala = CentredOnUppsala() && !GotoBoxOpen();
        EventHooks().mainInterfacePause.Set(1);
        input_.Key(VirtualKeyF1, SDL_SCANCODE_F1);
        return Next();
      case 6:
        if (!hints || inStep_ < 3) return;
        run_.hintsOpened = true;
        // Only a change of page is checked later, so the hints may open on any page.
        page_ = hints->GetPage();
        ClickControl(*hints->GetNext());
        return Next();
      case 7:
        if (!hints || inStep_ < 3) return;
        run_.pageTurned = hints->GetPage() != page_;
        ClickControl(*hints->GetCheckBox());
        return Next();
      case 8:
        if (!hints || inStep_ < 5) return;
        run_.boxChecked = hints->GetCheckBox()->IsDown();
        // Taken while the window still exists, since the test measures the picture after the run.
        // The picture is inset by 16: a window at (100, 80) with a 300 by 200 picture gives {116,
        // 96, 416, 296}.
        if (CGraphicElement* help = hints->GetHelpPicture())
          run_.helpPicture = {hints->GetX() + 16, hints->GetY() + 16, hints->GetX() + 16 + help->GetWidth(),
                              hints->GetY() + 16 + help->GetHeight()};
        MainWindow()->ReadFrame(run_.hints);
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        ClickControl(*hints->GetClose());
        return Next();
      case 9:
        if (hints || inStep_ < 3) return;
        run_.hintsClosed = !CHintWindow::IsOpen();
        ClickControl(*face->GetButtons()->GetButton(MenuButton));
        return Next();
      case 10:
        if (!menu || inStep_ < 3) return;
        ClickControl(*menu->GetButton(CInGameMenu::Options));
        return Next();
      case 11: {
        if (!options || inStep_ < 3) return;
        run_.optionsOpened = true;
        CSliderOption& sound = *options->GetSoundRow();
        Click(sound.x + 4, sound.y + 2);
        return Next();
      }
      case 12: {
        if (!options || inStep_ < 3) return;
        CHSlider& slider = *options->GetSoundRow()->GetSlider();
        const CPoint thumb = slider.thumb->GetScreenPosition();
        // The target lies 30 pixels beyond the slider's right end, so the drag has to stop at the
        // maximum by itself: a slider at 400 and 120 wide gives 550. The height stays at the
        // thumb's middle, which keeps the movement level.
        dragX_ = slider.GetX() + slider.GetWidth() + 30;
        dragY_ = thumb.y + slider.thumb->GetHeight() / 2;
        const int32_t x = thumb.x + slider.thumb->GetWidth() / 2;
        PointAt(input_, sdl_, x, dragY_);
        // The button stays down through steps 13 and 14 and is let go only once the value has
        // followed.
        input_.Press(x, dragY_);
        return Next();
      }
      case 13:
        PointAt(input_, sdl_, dragX_, dragY_);
        return Next();
      case 14:
        // The drag follows the pointer at the clock's ticks.
        if (!options) return;
        // Waits for the full value, but for fewer than 60 frames; after that the button is
        // released anyway and the test reports the value reached.
        if (options->GetSoundRow()->GetValue() < 100 && inStep_ < 60) {
          AdvanceNullTimer(1);
          return;
        }
        input_.Release(dragX_, dragY_);
        return Next();
      case 15:
        if (!options || inStep_ < 5) return;
        run_.soundDragged = options->GetSoundRow()->GetValue();
        // The frame and the screenshot must come before the click on OK, which closes the window.
        MainWindow()->ReadFrame(run_.options);
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        ClickControl(*options->GetOk());
        return Next();
      case 16:
        if (options || inStep_ < 3) return;
        run_.optionsClosed = true;
        input_.Close();
        return;
      default:
        return;
    }
  }

private:
  void Next() {
    ++step_;
    inStep_ = 0;
  }
  void Click(int32_t x, int32_t y) { ClickAt(input_, sdl_, x, y); }
  void ClickControl(CGraphicElement& control) {
    const CPoint at = control.GetScreenPosition();
    Click(at.x + control.GetWidth() / 2, at.y + control.GetHeight() / 2);
  }
  // The camera where the goto box puts it for Uppsala's army position.
  static bool CentredOnUppsala() {
    // Must be read first, because the check scrolls the map itself. Both sides come from
    // GetMapCentre, so any adjustment made by SetMapScroll affects them alike. Once the province
    // is found, the camera is left at its siege position whatever the answer.
    const CPoint centre = CMapCamera::GetMapCentre();
    const CProvince* uppsala = GetProvince(Uppsala);
    // Guards the constant: if the id belonged to another province, the comparison would prove
    // nothing about Uppsala.
    if (!uppsala || std::strcmp(uppsala->GetName(), "Uppsala") != 0) return false;
    const CPoint at = uppsala->GetSiegePosition();
    CMapCamera::SetMapScroll(at.x, at.y);
    const CPoint expected = CMapCamera::GetMapCentre();
    return centre.x == expected.x && centre.y == expected.y;
  }
  static bool GotoBoxOpen() {
    // A missing screen root, no panel and a panel of another type all count as closed.
    const auto* box = GetScreenRoot() ? dynamic_cast<CGotoBox*>(GetScreenRoot()->GetSearchPanel()) : nullptr;
    return box && box->IsOpen();
  }

  ScenarioInput& input_;
  bool sdl_;
  CommandsRun& run_;
  int step_ = 0;
  int inStep_ = 0;
  int frames_ = 0;
  float gold_ = 0;
  int32_t page_ = 0;
  int32_t dragX_ = 0, dragY_ = 0;
};

CommandsRun RunCommands(ScenarioInput& input, bool sdl) {
  StartProgramAsFranLoggingMessages();
  CommandsRun run;
  Script script(input, sdl, run);
  CallEachGameFrame(script);
  RunProgramAndRestore();
  // A fresh object loaded after the program has ended shows what was written to disk, not what the
  // game held in memory.
  CSettings saved;
  saved.Load();
  run.savedSound = saved.record.soundVolume;
  run.savedHints = saved.record.hintsShown;
  return run;
}

using GuiGameCommands = GuiGame;

}  // namespace

TEST_F(GuiGameCommands, GoldGotoHintsAndOptionsOnSdlAsOnTheNullPlatform) {
  const std::array<CommandsRun, 2> runs = RunOnBothPlatforms<CommandsRun>([&](ScenarioInput& input, bool sdl) {
    RemoveScreenshots(dir);
    // Each run from the shipped settings with the hints off.
    CSettings settings;
    settings.SetDefaults();
    // Starting from 0, the single click on the check box must turn the hints on, and the 1 read
    // back can only come from this run.
    settings.record.hintsShown = 0;
    settings.Save();
    return RunCommands(input, sdl);
  });
  for (const CommandsRun& run : runs) {
    // The loop variable refers into the array, so its address tells which run it is; the null
    // platform's comes first.
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.consoleOpened);
    EXPECT_FLOAT_EQ(run.goldAdded, 1000.0f);
    EXPECT_TRUE(run.consoleClosed);
    EXPECT_TRUE(run.gotoOpened) << "'?' after the console";
    EXPECT_TRUE(run.wentToUppsala);
    EXPECT_TRUE(run.hintsOpened) << "F1 after the goto box";
    EXPECT_TRUE(run.pageTurned);
    EXPECT_TRUE(run.boxChecked);
    EXPECT_TRUE(run.hintsClosed);
    EXPECT_TRUE(run.optionsOpened);
    EXPECT_EQ(run.soundDragged, 100) << "dragged past the end";
    EXPECT_TRUE(run.optionsClosed);
    EXPECT_EQ(run.savedSound, 100u) << "kept in config.qz by OK";
    EXPECT_EQ(run.savedHints, 1u) << "kept in config.qz by the hint window";
    // The window's picture shows the game's screen, not an empty sheet.
    EXPECT_GT(run.helpPicture.right - run.helpPicture.left, 0);
    // More than a quarter of the pixels must stand out: over 15,000 of the 60,000 in a 300 by 200
    // picture.
    EXPECT_GT(DrawnShare(run.hints, run.helpPicture), 0.25);
    EXPECT_EQ(run.screenshots, 2);
  }
  ExpectTheSameFramesOnBothPlatforms(runs, {&CommandsRun::hints, &CommandsRun::options}, dir,
                                     {"vordane_hint_window.bmp", "vordane_options_window.bmp"});
}

}  // namespace game_commands_gui_test
}  // namespace
