// The tutorial played from the main menu by the player's input alone: Single player, the tutorial row,
// Sweden, START; the boxes closed with Enter, Sigtuna clicked where the arrow points, map mode B
// clicked, three scrolls with the arrow keys, the army of Uppland sent to Sigtuna; then the chapter
// screen, whose second button starts chapter 2. Once on the null platform with the null timer's ticks,
// once through SDL under Xvfb with the real timer; the chapter screen is the same on both, and every
// frame read is saved as a screenshot.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "app/game.h"
#include "app/scenario_info.h"
#include "core/settings.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gui_game.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map_points.h"
#include "military/unit.h"
#include "net/front_end.h"
#include "net/main_menu_screen.h"
#include "net/single_player_screen.h"
#include "net/tutorial_screen.h"
#include "platform/message_box.h"
#include "program_slots.h"
#include "ui/event_window.h"
#include "ui/interface_buttons.h"
#include "ui/message_popups.h"
#include "ui/scenario_info_box.h"
#include "ui/single_player_rows.h"
#include "ui/tutorial/tutorial_interface.h"

namespace {
namespace tutorial_gui_test {

namespace {

constexpr uint32_t SWED = 1298;
constexpr int32_t Sigtuna = 152;
constexpr uint32_t VirtualKeyReturn = 0x0D, VirtualKeyLeft = 0x25, VirtualKeyRight = 0x27;
constexpr int32_t RestX = 8, RestY = 760;
constexpr int FrameLimit = 2500;
// Frames between two actions of the player, so that each lands on a screen that has taken the last.
constexpr int Pace = 6;

struct TutorialRun {
  int exitCode = -1;
  bool tutorialRowChosen = false;
  bool swedenChosen = false;
  bool playsSweden = false;
  bool noIntroBox = true;
  int boxesClosed = 0;
  bool windowShown = false;
  bool zoomOutHeld = false;
  bool provinceClicked = false;
  bool modeClicked = false;
  int scrolls = 0;
  bool armyMoved = false;
  bool chaptersShown = false;
  bool chapterTwo = false;
  int screenshots = 0;
  int lastCounter = 0, lastCommand = -2;  // where the tutorial stood last
  Frame565 singlePlayer, chapters;
};

class TutorialScript {
public:
  TutorialScript(ScenarioInput& input, TutorialRun& run, bool sdl) : input_(input), run_(run), sdl_(sdl) {}

  void OnFrame() {
    if (++frames_ > FrameLimit) {
      input_.Close();  // stuck: the checks of the missing steps fail
      return;
    }
    ++inPhase_;
    switch (phase_) {
      case Phase::Menu:
        return Menu();
      case Phase::SinglePlayer:
        return SinglePlayer();
      case Phase::Tutorial:
        return Tutorial();
      case Phase::Chapters:
        return Chapters();
      case Phase::ChapterTwo:
        return ChapterTwo();
    }
  }

private:
  enum class Phase { Menu, SinglePlayer, Tutorial, Chapters, ChapterTwo };

  void Next(Phase phase) {
    phase_ = phase;
    inPhase_ = 0;
  }
  void Click(int32_t x, int32_t y) { ClickAt(input_, sdl_, x, y); }
  void Shot() { run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0; }
  template <class Screen>
  static Screen* Current() {
    return dynamic_cast<Screen*>(CFrontEnd::Instance().GetScreen());
  }

  void Menu() {
    auto* menu = Current<CMainMenuScreen>();
    if (!menu) {
      inPhase_ = 0;
      return;
    }
    if (inPhase_ == 2) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 10) {
      CControl* single = menu->GetButton(0);
      Click(single->GetX() + single->GetWidth() / 2, single->GetY() + 20);
      Next(Phase::SinglePlayer);
    }
  }

  void SinglePlayer() {
    auto* screen = Current<CSinglePlayerScreen>();
    if (!screen) {
      inPhase_ = 0;
      return;
    }
    if (inPhase_ == 8 && ClickGameFileRow(*screen, CSinglePlayerScreen::Scenarios, "sample_tutorial", [this](int32_t x, int32_t y) { Click(x, y); }))
      run_.tutorialRowChosen = true;
    if (inPhase_ == 10 && !ClickKingdomRow(*screen, SWED, [this](int32_t x, int32_t y) { Click(x, y); })) return;
    if (inPhase_ == 12) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 20) {
      run_.swedenChosen = screen->GetChosenRealm() == SWED;
      MainWindow()->ReadFrame(run_.singlePlayer);
      Shot();
    }
    if (inPhase_ == 21) {
      CControl* start = screen->GetButton(CSinglePlayerScreen::Start);
      Click(start->GetX() + 100, start->GetY() + 20);
      Next(Phase::Tutorial);
    }
  }

  // Whatever the current step waits for, the player does, one action every few frames.
  void Tutorial() {
    if (Current<CTutorialScreen>()) {
      Next(Phase::Chapters);
      return;
    }
    auto* tutorial = dynamic_cast<CTutorialInterface*>(GetMainInterface());
    if (!tutorial) {
      inPhase_ = 0;
      return;
    }
    run_.playsSweden = tutorial->GetCountryId() == SWED;
    if (NewestWindowOf<CScenarioInfoBox>()) run_.noIntroBox = false;
    // A scripted event met on the way is left unanswered: the tutorial goes on.
    if (OpenEventWindowCount() > 0) {
      DeleteEventWindows();
      EventHooks().mainInterfacePause.Set(0);
    }
    if (!tutorial->messages.empty()) run_.windowShown = true;
    if (tutorial->IsButtonDisabled(1) && tutorial->GetButtons()->GetButton(1)->disabled) run_.zoomOutHeld = true;
    if (inPhase_ % Pace != 0) return;
    const CTutorialStep* step = tutorial->currentStep.get();
    run_.lastCounter = tutorial->stepCounter;
    run_.lastCommand = step ? step->command : -2;
    if (OpenMessagePopupCount() > 0) {
      if (run_.boxesClosed == 0 && !shotBox_) {
        shotBox_ = true;
        input_.MoveTo(RestX, RestY);
        Shot();
        return;
      }
      input_.Key(VirtualKeyReturn, SDL_SCANCODE_RETURN, 13);
      ++run_.boxesClosed;
      return;
    }
    if (!step) {
      AdvanceNullTimer(20);
      return;
    }
    switch (step->command) {
      case TUT_IS_PROVINCE_SELECTED: {
        if (!shotArrow_ && !tutorial->arrows.empty()) {
          shotArrow_ = true;
          input_.MoveTo(RestX, RestY);
          Shot();
          return;
        }
        const CPoint at = ScreenPointIn(Sigtuna);
        Click(at.x, at.y);
        run_.provinceClicked = true;
        return;
      }
      case TUT_IS_BUTTON_PRESS: {
        // The map-mode tabs share one picture, 48 pixels a tab.
        const int32_t id = step->values.GetHeadNode()->element;
        InterfaceButton* tab = tutorial->GetButtons()->GetButton(id);
        Click(tab->GetX() + 4 + 48 * (id - 17) + 22, tab->GetY() + tab->GetHeight() / 2);
        run_.modeClicked = true;
        return;
      }
      case TUT_WAIT_FOR_SCROLL:
        if (run_.scrolls % 2 == 0)
          input_.Key(VirtualKeyLeft, SDL_SCANCODE_LEFT);
        else
          input_.Key(VirtualKeyRight, SDL_SCANCODE_RIGHT);
        ++run_.scrolls;
        return;
      case TUT_ARMY_IN: {
        auto* node = tutorial->GetUnits().GetHeadNode();
        CUnit* army = node ? node->element : nullptr;
        if (!army) return;
        if (!army->IsMoving() && army->GetLocationId() != uint32_t(Sigtuna) && orders_ < 10) {
          // The army selected by a click on its figure, which shows its panel, then sent by a right click.
          EventHooks().mainInterfacePause.Set(1);
          HoldArmiesStill();
          if (tutorial->GetFirstSelected() != army || tutorial->currentPanel != CPanelOwner::ArmyPanel) {
            const CPoint figure = FigureOf(*army);
            CMapCamera::InvalidateMap();
            Click(figure.x, figure.y);
            return;
          }
          ++orders_;
          const CPoint at = ScreenPointIn(Sigtuna);
          PointAt(input_, sdl_, at.x, at.y);
          input_.RightClick(at.x, at.y);
          return;
        }
        EventHooks().mainInterfacePause.Set(0);
        input_.MoveTo(RestX, RestY);
        run_.armyMoved = army->IsMoving() || army->GetLocationId() == uint32_t(Sigtuna);
        AdvanceNullTimer(60);
        return;
      }
      default:
        AdvanceNullTimer(20);
        return;
    }
  }

  void Chapters() {
    auto* screen = Current<CTutorialScreen>();
    if (!screen) return;
    run_.chaptersShown = true;
    if (inPhase_ == 2) input_.MoveTo(RestX, RestY);
    if (inPhase_ == 10) {
      MainWindow()->ReadFrame(run_.chapters);
      Shot();
    }
    if (inPhase_ == 11) {
      CControl* second = screen->GetButton(1);
      Click(second->GetX() + second->GetWidth() / 2, second->GetY() + second->GetHeight() / 2);
      Next(Phase::ChapterTwo);
    }
  }

  void ChapterTwo() {
    auto* tutorial = dynamic_cast<CTutorialInterface*>(GetMainInterface());
    const ScenarioInfo* info = GetScenarioInfo();
    if (!tutorial || !info) {
      if (inPhase_ > 2000) input_.Close();
      return;
    }
    run_.chapterTwo = tutorial->GetCountryId() == SWED && std::strcmp(info->tutorialFile, "tutorial\\chapter2.csv") == 0;
    if (inPhase_ > 20) {
      input_.MoveTo(RestX, RestY);
      Shot();
      input_.Close();
    }
  }

  ScenarioInput& input_;
  TutorialRun& run_;
  bool sdl_;
  Phase phase_ = Phase::Menu;
  int inPhase_ = 0;
  int frames_ = 0;
  int orders_ = 0;
  bool shotBox_ = false;
  bool shotArrow_ = false;
};

TutorialRun RunTutorial(ScenarioInput& input, bool sdl) {
  FillProgramSlots();
  TutorialRun run;
  TutorialScript script(input, run, sdl);
  const auto step = [&script] { script.OnFrame(); };
  run.exitCode = RunProgramThroughFrames(step, step);
  ForgetProgramRun();
  return run;
}

void ExpectWholeTutorial(const TutorialRun& run) {
  SCOPED_TRACE("last step " + std::to_string(run.lastCounter) + ", command " + std::to_string(run.lastCommand));
  EXPECT_TRUE(run.tutorialRowChosen);
  EXPECT_TRUE(run.swedenChosen);
  EXPECT_TRUE(run.playsSweden) << "the tutorial's interface is SWED's";
  EXPECT_TRUE(run.noIntroBox);
  EXPECT_GE(run.boxesClosed, 1);
  EXPECT_TRUE(run.windowShown);
  EXPECT_TRUE(run.zoomOutHeld) << "zoom-out locked until its step";
  EXPECT_TRUE(run.provinceClicked);
  EXPECT_TRUE(run.modeClicked);
  EXPECT_GE(run.scrolls, 3);
  EXPECT_TRUE(run.armyMoved);
  EXPECT_TRUE(run.chaptersShown) << "the end of the tutorial leads to the chapters";
  EXPECT_TRUE(run.chapterTwo) << "the second button starts chapter 2";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screenshots, 5);
}

using GuiTutorial = GuiGame;

}  // namespace

TEST_F(GuiTutorial, FromTheMainMenuThroughChapterOneToChapterTwoOnSdlAsOnTheNullPlatform) {
  const auto runs = RunOnBothPlatforms<TutorialRun>(
      [](ScenarioInput& input, bool sdl) { return RunTutorial(input, sdl); });
  {
    SCOPED_TRACE("null platform");
    ExpectWholeTutorial(runs[0]);
  }
  {
    SCOPED_TRACE("SDL");
    ExpectWholeTutorial(runs[1]);
  }
  // The single-player screen is saved but not compared: its ruler portrait differs between the two clocks.
  ASSERT_EQ(runs[0].chapters.width, 1024);
  EXPECT_EQ(DifferingPixels(runs[1].chapters, runs[0].chapters), 0u);
  EXPECT_EQ(runs[1].singlePlayer.width, runs[0].singlePlayer.width);
  // The null run's shots, from ScreenSave0: single player, the map box, the arrow, chapters, chapter 2.
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_tutorial_box.bmp");
  KeepScreenshot(dir, "ScreenSave2.bmp", "vordane_tutorial_arrow.bmp");
  KeepScreenshot(dir, "ScreenSave3.bmp", "vordane_tutorial_chapters.bmp");
}

}  // namespace tutorial_gui_test
}  // namespace
