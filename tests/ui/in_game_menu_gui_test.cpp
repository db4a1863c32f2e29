// The in-game menu in the whole program as FRAN, on the null platform and through SDL under Xvfb: the
// menu button stops the clock, SAVE offers France's first-day name and Enter writes it; F12 opens the
// console, where "help" answers; F2 shows the standard game's box, which Enter closes; the menu again,
// QUIT and the question's OK end the game on the defeat screen; from there the main menu, Single player,
// the saved game (France offered) and START continue it as France on the saved day. A headless run of the
// saved game writes it again alike. A second run: the host's word of FRAN's victory shows the end-of-game box, whose button
// ends on the victory screen.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "core/text_database.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/file_dialog.h"
#include "gfx/screen_root.h"
#include "gfx/text_button.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "gui_game.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "net/single_player_screen.h"
#include "net/victory_screen.h"
#include "platform/timer.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "events/posting.h"
#include "events/session_receiver.h"
#include "ui/console.h"
#include "ui/in_game_menu.h"
#include "ui/ranking_boxes.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/message_popups.h"
#include "ui/single_player_rows.h"

namespace {
namespace in_game_menu_gui_test {

namespace {

// Drives the whole program from inside its own drawing hooks and checks what was seen only after
// it has ended. RunScript wraps drawConsole and drawFrontEnd so that each call to them also calls
// the script's OnFrame, then runs WinMain to its end. Script and WinnerScript are step machines:
// step_ says what is awaited, inStep_ counts the frames spent waiting, and each sends input or
// reads the screen when its condition holds. What they find goes into a MenuRun or WinnerRun, one
// for each platform, which the tests check and compare pixel by pixel.
constexpr int FrameLimit = 3000;
constexpr uint32_t MenuButton = 14;
constexpr const char* SavedName = "France_1066_January_1";
// The same name as SavedName, with folder and extension. RunScript removes this file before a run,
// so finding it later proves that this run wrote it.
constexpr const char* SavedGame = "scenarios/save games/France_1066_January_1.qzg";
constexpr uint32_t FRAN = 1278;
constexpr uint32_t VirtualKeyF2 = 0x71, VirtualKeyF12 = 0x7B;

// The flags start false, so a step the script never reaches fails its check instead of passing
// unseen.
struct MenuRun {
  bool clockStopped = false;
  std::string offeredName;
  bool saved = false;
  bool clockRunsAgain = false;
  bool consoleHelp = false;
  bool consoleClosed = false;
  bool standardClosed = false;
  Frame565 standard;
  bool quitAsked = false;
  bool defeatQuit = false;
  int screenshots = 0;
  Frame565 dialog;
  // The saved game continued from the single-player screen.
  int32_t savedDay = -1;
  bool savedGameListed = false;
  bool franceOffered = false;
  bool startEnabled = false;
  bool continuesAsFran = false;
  // Starts at -2 while savedDay starts at -1, so a run that records neither day cannot pass the
  // check that the two are equal.
  int32_t continuedDay = -2;
};

// Steps 0 to 10 play in the running game, 11 waits for the defeat screen, and 12 onwards lead from
// there back into the saved game.
class Script {
public:
  Script(ScenarioInput& input, bool sdl, MenuRun& run) : input_(input), sdl_(sdl), run_(run) {}

  void OnFrame() {
    // frames_ counts over the whole run and is not reset by a step. A step whose condition never
    // comes true therefore closes the input after 3000 frames instead of waiting for ever.
    if (++frames_ > FrameLimit) {
      input_.Close();
      return;
    }
    ++inStep_;
    CMainInterface* face = GetMainInterface();
    // Asked before the test for a main interface: from step 12 on there is none until the saved
    // game starts, and Finish would put the script back to step 12.
    if (step_ >= 12) return ContinueSavedGame();
    // Also taken while the first game has no interface yet. Finish then finds no defeat screen and
    // only moves the timer on, leaving step_ at 0.
    if (step_ >= 11 || !face) return Finish();
    CInGameMenu* menu = GetInGameMenu();
    switch (step_) {
      case 0:
        HoldArmiesStill();
        PointAt(0, 0);
        if (inStep_ < 5) return;
        ClickControl(*face->GetButtons()->GetButton(MenuButton));
        return Next();
      case 1:
        if (!menu) return;
        if (inStep_ == 3) {
          // The tick count is read on both sides of the timer's advance, so the clock must really
          // stand still and not merely report that it is stopped.
          const uint32_t ticks = GetGameClock()->GetGameTicks();
          AdvanceNullTimer(50);
          run_.clockStopped = !GetGameClock()->IsRunning() && GetGameClock()->GetGameTicks() == ticks;
          ClickControl(*menu->GetButton(CInGameMenu::Save));
          Next();
        }
        return;
      case 2:
        if (!menu || !menu->GetFileDialog() || inStep_ < 5) return;
        run_.offeredName = menu->GetFileDialog()->GetNameField()->GetText();
        // Taken before Enter, while the menu still holds the clock, so it is the day the file will
        // carry; the continued game is compared with it at the end.
        run_.savedDay = EventHooks().Today().ToDayNumber();
        HoldArmiesStill();
        MainWindow()->ReadFrame(run_.dialog);
        // The frame read above serves the pixel comparison; this call writes the bitmap that the
        // test later keeps, and its success is counted, one for each run.
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        input_.Key(0x0D, SDL_SCANCODE_RETURN, 13);
        return Next();
      case 3:
        // Enter closes the menu and only requests the save. The further frames give the game time
        // to write the file before it is looked for.
        if (menu || inStep_ < 5) return;
        run_.saved = std::filesystem::exists(SavedGame);
        run_.clockRunsAgain = GetGameClock()->IsRunning();
        input_.Key(VirtualKeyF12, SDL_SCANCODE_F12);
        return Next();
      case 4:
        if (!GetConsole() || !GetConsole()->IsOpen() || inStep_ < 3) return;
        input_.Text("help");
        input_.Key(0x0D, SDL_SCANCODE_RETURN, 13);
        return Next();
      case 5:
        if (inStep_ < 5) return;
        run_.consoleHelp = std::string(GetConsole()->GetLine(0)) == "%070READY.\n" &&
                           std::string(GetConsole()->GetLine(13)) == "help" && GetConsole()->inputLength == 0;
        input_.Key(VirtualKeyF12, SDL_SCANCODE_F12);
        return Next();
      case 6:
        if (inStep_ < 3) return;
        run_.consoleClosed = !GetConsole()->IsOpen();
        input_.Key(VirtualKeyF2, SDL_SCANCODE_F2);
        return Next();
      case 7:
        if (!GetStandardInfoBox() || inStep_ < 5) return;
        HoldArmiesStill();
        MainWindow()->ReadFrame(run_.standard);
        input_.Key(0x0D, SDL_SCANCODE_RETURN, 13);
        return Next();
      case 8:
        // The box must be gone before the menu button is clicked again; still being here without
        // it is what proves that Enter closed it.
        if (GetStandardInfoBox() || inStep_ < 3) return;
        run_.standardClosed = true;
        ClickControl(*face->GetButtons()->GetButton(MenuButton));
        return Next();
      case 9:
        if (!menu || inStep_ < 3) return;
        ClickControl(*menu->GetButton(CInGameMenu::Quit));
        return Next();
      case 10: {
        // The question is looked up among the windows rather than through the menu, which closes
        // when QUIT is pressed.
        CQuestionBox* question = NewestWindowOf<CQuestionBox>();
        if (!question || inStep_ < 3) return;
        run_.quitAsked = question->GetKey() == "QUIT";
        CTextButton& yes = *question->GetFirstButton();
        Click(yes.GetX() + yes.GetWidth() / 2, yes.GetY() + yes.GetHeight() / 2);
        return Next();
      }
      default:
        return;
    }
  }

private:
  // OnFrame adds one before it looks at the step, so the first frame of a new step sees inStep_ 1.
  // A guard of inStep_ < 5 thus lets the step act on its fifth frame.
  void Next() {
    ++step_;
    inStep_ = 0;
  }
  // Once the defeat screen shows, whether it tells of a quit; until then the null platform's clock moves on.
  void Finish() {
    // The cast gives null both when there is no front-end screen and when another one shows, so
    // both cases keep waiting.
    auto* defeat = dynamic_cast<CDefeatScreen*>(CFrontEnd::Instance().GetScreen());
    if (!defeat) {
      AdvanceNullTimer(60);
      return;
    }
    run_.defeatQuit = defeat->GetText() == TextDatabase().GetText("GAME_END_QUIT");
    // Set outright rather than through Next, because a game that ends early brings the script here
    // from a lower step, and the continuation must still begin at 12.
    step_ = 12;
    inStep_ = 0;
  }
  // From the defeat screen to the main menu, Single player, the saved game and START.
  void ContinueSavedGame() {
    CFrontEndScreen* screen = CFrontEnd::Instance().GetScreen();
    switch (step_) {
      case 12:
        // inStep_ grows by one a frame, so each equality below fires once: the pointer moves on
        // frame 2 and Enter leaves the defeat screen on frame 11.
        if (inStep_ == 2) input_.MoveTo(8, 760);
        if (inStep_ == 11) {
          input_.Key(0x0D, SDL_SCANCODE_RETURN, 13);
          Next();
        }
        return;
      case 13:
        if (auto* menu = dynamic_cast<CMainMenuScreen*>(screen); menu && inStep_ >= 5) {
          CControl& single = *menu->GetButton(0);
          Click(single.GetX() + single.GetWidth() / 2, single.GetY() + 20);
          Next();
        }
        return;
      case 14: {
        auto* single = dynamic_cast<CSinglePlayerScreen*>(screen);
        if (!single || inStep_ < 5) return;
        // The row is clicked on frame 5 only, and the result is read on frame 10, which gives the
        // screen five frames to take up the choice. If the row is not found the script still goes
        // on, and savedGameListed stays false.
        if (inStep_ == 5 &&
            ClickGameFileRow(*single, CSinglePlayerScreen::SavedGames, SavedName, [this](int32_t x, int32_t y) { Click(x, y); }))
          run_.savedGameListed = true;
        if (inStep_ == 10) {
          // No realm has been clicked: choosing the saved game's row alone must have selected
          // FRAN.
          run_.franceOffered = single->GetChosenRealm() == FRAN && single->GetRulerSelection();
          CControl& start = *single->GetButton(CSinglePlayerScreen::Start);
          // Read before the click, because the click on START leaves this screen.
          run_.startEnabled = !start.disabled;
          Click(start.GetX() + 100, start.GetY() + 20);
          Next();
        }
        return;
      }
      // Step 15 waits for the continued game's interface and reads the day on the first frame that
      // has one, before time can move far from the saved day.
      default: {
        CMainInterface* face = GetMainInterface();
        if (!face) return;
        run_.continuesAsFran = face->GetCountryId() == FRAN;
        run_.continuedDay = EventHooks().Today().ToDayNumber();
        input_.Close();
        return;
      }
    }
  }
  void PointAt(int x, int y) { ::PointAt(input_, sdl_, x, y); }
  void Click(int x, int y) { ClickAt(input_, sdl_, x, y); }
  // Takes the centre from GetScreenPosition, whereas the direct calls to Click use a control's
  // GetX and GetY as they stand.
  void ClickControl(CGraphicElement& control) {
    const CPoint at = control.GetScreenPosition();
    Click(at.x + control.GetWidth() / 2, at.y + control.GetHeight() / 2);
  }

  ScenarioInput& input_;
  bool sdl_;
  MenuRun& run_;
  int step_ = 0;
  int inStep_ = 0;
  int frames_ = 0;
};

// The host's word that FRAN has won, then the end-of-game box's button.
struct WinnerRun {
  bool clockStopped = false;
  bool endGood = false;
  bool victory = false;
  Frame565 box;
  // The right and bottom edges lie just outside the box, as BoxPart's loops expect.
  CRect boxPlace;
};

// The pixels of the run's frame inside the end-of-game box.
Frame565 BoxPart(const WinnerRun& run) {
  Frame565 part;
  const CRect& r = run.boxPlace;
  // A box not wholly inside the frame, or with no area, gives an empty part, so the loops below
  // never index outside the pixels. A run that never saw the box ends here too.
  if (r.left < 0 || r.top < 0 || r.right > run.box.width || r.bottom > run.box.height || r.right <= r.left ||
      r.bottom <= r.top)
    return part;
  part.width = r.right - r.left;
  part.height = r.bottom - r.top;
  // Pixels are stored row by row. In a frame 1024 wide, the pixel at x 474 of row 10 is number 10
  // * 1024 + 474 = 10714.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) part.pixels.push_back(run.box.pixels[size_t(y * run.box.width + x)]);
  return part;
}

// Step 0 posts the notice, step 1 records the box and presses its button, and step 2 waits for the
// victory screen.
class WinnerScript {
public:
  WinnerScript(ScenarioInput& input, bool sdl, WinnerRun& run) : input_(input), sdl_(sdl), run_(run) {}

  void OnFrame() {
    if (++frames_ > FrameLimit) {
      input_.Close();
      return;
    }
    ++inStep_;
    // As in Script, a game without an interface yet also comes here, where Finish only moves the
    // timer on.
    if (step_ == 2 || !GetMainInterface()) return Finish();
    if (step_ == 0) {
      HoldArmiesStill();
      ::PointAt(input_, sdl_, 0, 0);
      if (inStep_ < 5) return;
      // The victory arrives as a queued event naming realm 1278, so nothing has to be won on the
      // map. The queue takes ownership of the event.
      QueueEvent(std::make_unique<CWinnerNoticeEvent>(1278, 2));
      Next();
      return;
    }
    CGameEndBox* box = NewestWindowOf<CGameEndBox>();
    if (!box || inStep_ < 5) return;
    run_.clockStopped = !GetGameClock()->IsRunning();
    // header is null when the column's first element is no text line; the check below then stops
    // before using it and records false.
    const auto* header = dynamic_cast<CTextLine*>(box->GetColumn(0)->GetHeadNode()->element);
    run_.endGood = box->GetWinner() == 1278 && header && header->GetFullText() == std::string("Victory");
    HoldArmiesStill();
    MainWindow()->ReadFrame(run_.box);
    run_.boxPlace = {box->GetX(), box->GetY(), box->GetX() + box->GetWidth(), box->GetY() + box->GetHeight()};
    // Saved before the button is pressed, since the press closes the box that the kept picture is
    // meant to show.
    CDisplayManager::SaveScreenshot();
    CTextButton& button = *box->GetButton();
    ClickAt(input_, sdl_, button.GetX() + button.GetWidth() / 2, button.GetY() + button.GetHeight() / 2);
    Next();
  }

private:
  void Next() {
    ++step_;
    inStep_ = 0;
  }
  void Finish() {
    if (!dynamic_cast<CVictoryScreen*>(CFrontEnd::Instance().GetScreen())) {
      AdvanceNullTimer(60);
      return;
    }
    run_.victory = true;
    input_.Close();
  }

  ScenarioInput& input_;
  bool sdl_;
  WinnerRun& run_;
  int step_ = 0;
  int inStep_ = 0;
  int frames_ = 0;
};

template <class ScriptType, class RunType>
RunType RunScript(ScenarioInput& input, bool sdl) {
  // Without this, a file from an earlier run would satisfy the check that SAVE wrote one.
  std::filesystem::remove(SavedGame);
  FillProgramSlots();
  InstallDirectStartAsFran(true);
  RunType run;
  ScriptType script(input, sdl, run);
  CShellHooks& shell = ShellHooks();
  // The hooks are copied after the slots are filled, and the wrappers call the copies, so the
  // program still draws as before. drawFrontEnd is called without a test and so must be filled by
  // now.
  const auto drawConsole = shell.drawConsole;
  // script is a local captured by reference, so it must live as long as WinMain runs. The old
  // drawing goes first, and the script then acts on the result.
  shell.drawConsole = [&script, drawConsole] {
    if (drawConsole) drawConsole();
    script.OnFrame();
  };
  const auto drawFrontEnd = shell.drawFrontEnd;
  shell.drawFrontEnd = [&script, drawFrontEnd] {
    drawFrontEnd();
    script.OnFrame();
  };
  // An EXPECT, since gtest's ASSERT cannot return from a function with a result; the resets below
  // also have to run after a failure.
  EXPECT_EQ(WinMain("WINDOW"), 0);
  // The front end, its makers and the player types outlive WinMain, and the next run in this
  // process must not inherit them.
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers() = {};
  CGlobals::ResetPlayerTypes();
  return run;
}

// Read as binary, so that bytes are compared unchanged. A missing file gives an empty string,
// which is why the test asserts that the menu's save is not empty.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text without its lines naming the mouse.
std::string WithoutPointer(const std::string& text) {
  std::istringstream lines(text);
  std::string kept, line;
  // Each kept line gets a newline, the last one too, so "a", "mouse=1", "b" becomes "a\nb\n". Both
  // texts compared go through here and are altered alike.
  while (std::getline(lines, line))
    if (line.find("mouse") == std::string::npos) kept += line + "\n";
  return kept;
}

using GuiMenu = GuiGame;

}  // namespace

TEST_F(GuiMenu, TheMenuButtonSaveAndEnterWriteFranceAndQuitEndsOnTheDefeatScreenOnSdlAsOnTheNullPlatform) {
  // Old pictures are removed before each run, because the test later fetches ScreenSave0.bmp by
  // that fixed name.
  const std::array<MenuRun, 2> runs = RunOnBothPlatforms<MenuRun>([&](ScenarioInput& input, bool sdl) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
    return RunScript<Script, MenuRun>(input, sdl);
  });
  for (const MenuRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.clockStopped);
    EXPECT_EQ(run.offeredName, "France_1066_January_1");
    EXPECT_TRUE(run.saved);
    EXPECT_TRUE(run.clockRunsAgain);
    EXPECT_TRUE(run.consoleHelp);
    EXPECT_TRUE(run.consoleClosed);
    EXPECT_TRUE(run.standardClosed);
    EXPECT_EQ(run.standard.width, 1024);
    EXPECT_TRUE(run.quitAsked);
    EXPECT_TRUE(run.defeatQuit);
    EXPECT_EQ(run.screenshots, 1);
    EXPECT_TRUE(run.savedGameListed);
    EXPECT_TRUE(run.franceOffered);
    EXPECT_TRUE(run.startEnabled);
    EXPECT_TRUE(run.continuesAsFran);
    EXPECT_EQ(run.continuedDay, run.savedDay) << "France goes on from the saved day";
    // The sizes are asserted before the pixel comparison, so two runs that never read a frame
    // cannot count as alike.
    ASSERT_EQ(run.dialog.width, 1024);
    ASSERT_EQ(run.dialog.height, 768);
  }
  EXPECT_EQ(DifferingPixels(runs[1].dialog, runs[0].dialog), 0u);
  EXPECT_EQ(DifferingPixels(runs[1].standard, runs[0].standard), 0u);
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_in_game_menu_save.bmp");

  // A headless run of the menu's save writes it again alike, but for the pointer its interface block keeps.
  const std::string menuSave = WithoutPointer(ReadAll(SavedGame));
  ASSERT_FALSE(menuSave.empty());
  // The program loads the save, plays 0 days and writes to the same name, so the menu's text had
  // to be read before this. The single quotes keep the shell from splitting the path at its space
  // and from eating the backslashes.
  const std::string command = std::string("env VORDANE_PLATFORM=null VORDANE_PLAY=FRAN "
                                          "'VORDANE_RUN=scenarios\\save games\\France_1066_January_1.qzg' "
                                          "VORDANE_RUN_DAYS=0 VORDANE_RUN_SAVE=France_1066_January_1.qzg ") +
                              VORDANE_PROGRAM + " > run.out 2> run.err";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll("run.out") << ReadAll("run.err");
  const std::string again = WithoutPointer(ReadAll(SavedGame));
  // Compared inside EXPECT_TRUE so that a failure prints one offset instead of two whole saved
  // games. The four-iterator mismatch stops at the end of the shorter text.
  EXPECT_TRUE(again == menuSave) << "they part at byte "
                                 << std::mismatch(again.begin(), again.end(), menuSave.begin(), menuSave.end()).first -
                                        again.begin();
}

TEST_F(GuiMenu, TheHostsWordOfFrancesVictoryShowsTheEndBoxWhoseButtonEndsOnTheVictoryScreen) {
  const std::array<WinnerRun, 2> runs = RunOnBothPlatforms<WinnerRun>([&](ScenarioInput& input, bool sdl) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
    return RunScript<WinnerScript, WinnerRun>(input, sdl);
  });
  for (const WinnerRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.clockStopped);
    EXPECT_TRUE(run.endGood);
    EXPECT_TRUE(run.victory);
    ASSERT_EQ(run.box.width, 1024);
    // Each run cuts its own rectangle out of its frame; the fixed left edge makes sure that both
    // cuts start at the same column.
    EXPECT_EQ(run.boxPlace.left, 474);
  }
  // The box alike on both; the pop-ups of the first day below it stand where the real-time clock put them.
  EXPECT_EQ(DifferingPixels(BoxPart(runs[1]), BoxPart(runs[0])), 0u);
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_end_of_game_box.bmp");
}

}  // namespace in_game_menu_gui_test
}  // namespace
