#pragma once

// What the whole-program tests of the game screens share: the program's slots for a game of the sample
// world, armies held still, and frames compared and kept.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/direct_start.h"
#include "app/game.h"
#include "app/shell_hooks.h"
#include "app/shell_fixture.h"
#include "app/startup.h"
#include "app/test_screen_scenario.h"
#include "core/settings.h"
#include "ui/message_types.h"
#include "gfx/gfx_hooks.h"
#include "core/text_database.h"
#include "character/character_startup.h"
#include "country/country.h"
#include "country/country_startup.h"
#include "country/globals.h"
#include "events/game_clock.h"
#include "gfx/handler_chain.h"
#include "gfx/screen_root.h"
#include "gfx/sprite.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "map/province_pictures.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "net/front_end.h"
#include "net/victory_screen.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "support/sample_world.h"
#include "support/scenario_input.h"
#include "ui/character_sheet.h"
#include "ui/land_province_panel.h"
#include "ui/main_interface.h"

// The display, input and toolkit as start-up fills them, and the world's own slots with its pictures.
inline void FillGameScreenSlots() {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillButtonSkinSlots();
  FillScreenRootSlots();
  FillMapSlots();
  FillCountrySlots();
  FillCharacterSlots();
  FillGlobalSlots();
  FillSpriteSlots();
  FillPercentBarSlots();
  FillCharacterSheetSlots();
}

// The game begun at once as the country by the direct start, with the main interface's and the game's
// slots; the caller fills the screens' slots and any others first. SDL under Xvfb may leave the pointer in
// the window's corner between warps, where it would scroll the map: a held map stays under the clicks.
inline void InstallDirectStartAs(const char* tag, uint32_t country, bool mapHeld = false) {
  FillMainInterfaceSlots();
  if (mapHeld) MapHooks().modalObjectOpen = [] { return true; };
  FillGameSlots();
  CDirectStartOptions direct;
  direct.start = "scenarios\\sample_1066.qzg";
  direct.play = tag;
  EXPECT_TRUE(InstallDirectStart(direct, [country] { PlayerType[country] = Player::LocalHuman; }));
}

inline void InstallDirectStartAsFran(bool mapHeld = false) { InstallDirectStartAs("FRAN", 1278, mapHeld); }

// The whole program from WinMain to its end, the script's steps after every frame the front end draws
// and after every game frame (whose last draw is the console's); both draws are given back as they were
// once the program has ended. Answers WinMain's exit code.
inline int RunProgramThroughFrames(const std::function<void()>& afterFrontEndFrame,
                                   const std::function<void()>& afterGameFrame) {
  CShellHooks& shell = ShellHooks();
  const auto drawFrontEnd = shell.drawFrontEnd;
  const auto drawConsole = shell.drawConsole;
  shell.drawFrontEnd = [&] {
    drawFrontEnd();
    afterFrontEndFrame();
  };
  shell.drawConsole = [&] {
    if (drawConsole) drawConsole();
    afterGameFrame();
  };
  const int exitCode = WinMain("WINDOW");
  shell.drawFrontEnd = drawFrontEnd;
  shell.drawConsole = drawConsole;
  return exitCode;
}

// After a run: the front end, its screens' makers and the player types as a new program finds them.
inline void ForgetProgramRun() {
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers() = {};
  CGlobals::ResetPlayerTypes();
}

// The pointer to a point: SDL under Xvfb may not warp it, so its own motion goes with the warp.
inline void PointAt(ScenarioInput& input, bool sdl, int x, int y) {
  input.MoveTo(x, y);
  if (!sdl) return;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = x;
  motion.motion.y = y;
  if (SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus())
    motion.motion.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&motion);
}

// A click at the point, the pointer brought there first.
inline void ClickAt(ScenarioInput& input, bool sdl, int x, int y) {
  PointAt(input, sdl, x, y);
  input.Press(x, y);
  input.Release(x, y);
}

// The newest window of the type in the screen root's window group, or null.
template <class T>
T* NewestWindowOf() {
  T* found = nullptr;
  if (CScreenRoot* root = GetScreenRoot())
    for (auto* node = root->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* window = dynamic_cast<T*>(node->element); window && !node->deleted) found = window;
  return found;
}

// The screen root's last window if it is of the type, or null.
template <class T>
T* TopWindowOf() {
  CScreenRoot* root = GetScreenRoot();
  if (!root || root->GetWindows().IsEmpty()) return nullptr;
  return dynamic_cast<T*>(root->GetWindows().GetTailNode()->element);
}

// Ticks of the game clock's timer, which the script drives on both platforms.
inline void AdvanceNullTimer(int ticks) {
  if (CGameClock* clock = GetGameClock())
    if (auto* timer = dynamic_cast<NullTimer*>(clock->GetTimer())) timer->Advance(ticks);
}

// The last step of a script that quits: once the defeat screen shows, whether it tells of a quit, and the
// input closed; until then the null platform's clock moves on.
inline void FinishOnDefeatScreen(ScenarioInput& input, bool& endedByQuit) {
  auto* screen = dynamic_cast<CDefeatScreen*>(CFrontEnd::Instance().GetScreen());
  if (!screen) {
    AdvanceNullTimer(60);
    return;
  }
  endedByQuit = screen->GetText() == TextDatabase().GetText("GAME_END_QUIT");
  input.Close();
}

// F11, which saves the screen as the next ScreenSave<n>.bmp of the game's folder.
inline constexpr uint32_t VirtualKeyF11 = 0x7A;

inline int CountScreenshots(const TempDir& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    count += entry.path().filename().string().rfind("ScreenSave", 0) == 0;
  return count;
}

// The real clock ticks in real time: the armies are held still so that both platforms show one picture.
// The hammers of constructions under way (Paris has one) and the sieges' pictures held at their first frame,
// on the map and on the land province panel, with the panel's soldier.
inline void HoldProvincePicturesStill() {
  for (int32_t id = 1; id <= MaxProvinceId; ++id)
    if (const CProvince* province = GetProvince(id); province && province->GetPictures())
      for (CSprite* animated : {province->GetPictures()->construction.get(), province->GetPictures()->siege.get()}) {
        animated->ticksPerFrame = 0;
        animated->SetFrame(0);
      }
  CMainInterface* face = GetMainInterface();
  auto* panel = face ? dynamic_cast<CLandProvincePanel*>(face->GetPanel(CPanelOwner::LandProvincePanel)) : nullptr;
  if (!panel) return;
  for (CGraphicElement* animated : {&panel->GetSiegeAnimation(), &panel->GetConstructionAnimation(),
                                    static_cast<CGraphicElement*>(&panel->GetSoldier().GetSprite())}) {
    animated->ticksPerFrame = 0;
    animated->SetFrame(0);
  }
}

inline void HoldArmiesStill() {
  HoldProvincePicturesStill();
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id])
      for (auto* node = country->GetUnits().GetHeadNode(); node; node = node->next) {
        node->element->GetSprite().SetVariant(1);
        for (CGraphicElement* picture : {static_cast<CGraphicElement*>(&node->element->GetSprite().GetSprite()),
                                         static_cast<CGraphicElement*>(&node->element->GetFlag()),
                                         static_cast<CGraphicElement*>(&node->element->GetFlagPole())}) {
          picture->ticksPerFrame = 0;
          picture->SetFrame(0);
        }
      }
}

// The selection's flashing mark and bar held at one frame.
inline void HoldSelectionPictures(CMainInterface& face) {
  for (CGraphicElement* picture : {static_cast<CGraphicElement*>(face.selectionFlash.get()),
                                   static_cast<CGraphicElement*>(face.selectionBar.get())}) {
    picture->ticksPerFrame = 0;
    picture->SetFrame(2);
  }
}

// The order markers and the selection's pictures held at one frame, so that both platforms show one
// picture whatever time passed.
inline bool HoldOrderPictures(CMainInterface& face) {
  bool marker = false;
  for (auto* node = g_handlerChain->GetHeadNode(); node; node = node->next)
    if (auto* sprite = dynamic_cast<CSprite*>(node->element.handler); sprite && node->element.priority == 401) {
      sprite->ticksPerFrame = 0;
      sprite->SetFrame(6);
      marker = true;
    }
  HoldProvincePicturesStill();
  HoldSelectionPictures(face);
  return marker;
}

inline size_t DifferingPixels(const Frame565& a, const Frame565& b) {
  if (a.pixels.size() != b.pixels.size()) return std::max(a.pixels.size(), b.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  return differing;
}

// A copy of the run's screenshot in the temporary folder, for a look after the run.
inline void KeepScreenshot(const TempDir& dir, const char* shot, const char* name) {
  std::error_code ignored;
  std::filesystem::copy_file(dir.Path() / shot, std::filesystem::temp_directory_path() / name,
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

// Both runs ended on a whole 1024 x 768 frame, the same on both platforms; the screenshot the run took is
// kept under the name for a look.
template <typename Run>
void ExpectTheSameScreenOnBothPlatforms(const std::array<Run, 2>& runs, const TempDir& dir, const char* kept) {
  for (const Run& run : runs) {
    ASSERT_EQ(run.frame.width, 1024);
    ASSERT_EQ(run.frame.height, 768);
  }
  EXPECT_EQ(DifferingPixels(runs[1].frame, runs[0].frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", kept);
}

// The screenshots an earlier run left in the game's folder, removed.
inline void RemoveScreenshots(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
}

// Each of the runs' frames whole at 1024 x 768 and the same on both platforms; the screenshots the
// second run saved, ScreenSave0.bmp on, kept in that order under the names.
template <typename Run, size_t N>
void ExpectTheSameFramesOnBothPlatforms(const std::array<Run, 2>& runs, Frame565 Run::*const (&frames)[N],
                                        const TempDir& dir, const char* const (&kept)[N]) {
  for (size_t i = 0; i < N; ++i) {
    for (const Run& run : runs) {
      ASSERT_EQ((run.*frames[i]).width, 1024) << kept[i];
      ASSERT_EQ((run.*frames[i]).height, 768) << kept[i];
    }
    EXPECT_EQ(DifferingPixels(runs[1].*frames[i], runs[0].*frames[i]), 0u) << kept[i];
    KeepScreenshot(dir, ("ScreenSave" + std::to_string(i) + ".bmp").c_str(), kept[i]);
  }
}

// The program in a copy of the sample world, the null platform first and SDL second, both runs starting
// their generators alike so that the armies' flags start at the same frames.
class GuiGame : public ShellTest {
protected:
  GuiGame() {
    CopySampleWorld(dir);
    setenv("VORDANE_SEED", "1066", 1);
    // No hint window at the game's start: the scenarios play the screens it would cover, and the first
    // run would leave the second its next page.
    FillMessageTypeSlots();  // the messages' own defaults go into the record
    CSettings settings;
    settings.SetDefaults();
    settings.record.hintsShown = 0;
    settings.Save();
    // The runs fill the message slots themselves.
    SetMessageSettingsHooks(nullptr, nullptr);
    GfxHooks().messagePauseFlag = nullptr;
    // Both runs' clocks move by the script's ticks alone, so that a busy machine shows the same frames.
    SetTimerDrivenByCaller(true);
  }
  ~GuiGame() override {
    SetTimerDrivenByCaller(false);
    unsetenv("VORDANE_SEED");
    InitPlatform(PlatformKind::Null);
  }
  // Between the two runs: the shell and the input as a new program finds them.
  static void NextRun() {
    Reset();
    InputState() = CInputState();
    ResetWindowPlacement();
  }
  // The scenario run on the null platform with injected input, then through SDL under Xvfb; the runs'
  // results in that order. The scenario learns whether it runs on SDL.
  template <typename Run, typename Scenario>
  static std::array<Run, 2> RunOnBothPlatforms(Scenario scenario) {
    std::array<Run, 2> runs;
    InitPlatform(PlatformKind::Null);
    NullScenarioInput nullInput;
    runs[0] = scenario(static_cast<ScenarioInput&>(nullInput), false);
    NextRun();
    InitPlatform(PlatformKind::Real);
    SdlInput sdlInput;
    runs[1] = scenario(static_cast<ScenarioInput&>(sdlInput), true);
    return runs;
  }
};
