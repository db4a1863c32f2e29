#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/qz_event.h"
#include "gfx/DirectSound.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/gfx_support.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/input_translator.h"
#include "gfx/window.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "shell_fixture.h"
#include "support/real_window.h"
#include "support/sample_world.h"
#include "test_screen_scenario.h"

namespace {
namespace gui_test {

namespace {

// The program's entry on the real platform (./test.sh runs it under Xvfb, where there is no audio
// device): the SDL window opens, the sounds load through SDL2_mixer's stand-in, and closing the window
// ends the run.
class GuiShell : public ShellTest {
protected:
  const RealWindowLeakPause leaks;
  GuiShell() {
    CopySampleWorld(dir);
    InitPlatform(PlatformKind::Real);
  }
  ~GuiShell() override { InitPlatform(PlatformKind::Null); }
};

}  // namespace

TEST_F(GuiShell, StartsOnSdlAndEndsWhenTheWindowCloses) {
  int frames = 0;
  int loadedSounds = 0;
  ShellHooks().drawFrontEnd = [&] {
    if (++frames > 1) return;
    if (const auto* sound = dynamic_cast<const CSoundDevice*>(GetSoundDevice())) loadedSounds = sound->GetSlotCount();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(loadedSounds, 36);
  EXPECT_EQ(MainWindow(), nullptr);
}

// With the display in its slots, as the program runs: the start picture shows in the window.
TEST_F(GuiShell, ShowsTheStartPictureInAWindow) {
  FillDisplaySlots();
  int frames = 0;
  int width = 0;
  bool matches = false;
  ShellHooks().drawFrontEnd = [&] {
    if (++frames > 1) return;
    Frame565 shown;
    if (MainWindow()->ReadFrame(shown)) {
      width = shown.width;
      CBitmapFile start("gfx\\load_1024.bmp");
      matches = shown.width == 1024 && shown.height == 768;
      for (int y = 0; matches && y < 768; ++y)
        matches = std::memcmp(&shown.pixels[size_t(y) * 1024], start.GetPixelAddress(0, y), 1024 * 2) == 0;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  EXPECT_EQ(width, 1024);
  EXPECT_TRUE(matches);
}

// Two overlapping elements on the handler chain, drawn by the frame's draw pass into the window: the
// higher priority lies on top.
TEST_F(GuiShell, TheDrawPassPaintsHigherPrioritiesOnTop) {
  dir.Write("gfx/red.bmp", Picture24(64, 64, [](int, int) { return Rgb{255, 0, 0}; }));
  dir.Write("gfx/blue.bmp", Picture24(64, 64, [](int, int) { return Rgb{0, 0, 255}; }));
  FillDisplaySlots();
  FillDrawSlots();
  CGraphicElement* low = nullptr;
  CGraphicElement* high = nullptr;
  int frames = 0;
  uint16_t under = 0, over = 0, overlap = 0;
  ShellHooks().drawFrontEnd = [&] {
    if (++frames == 1) {
      // Made in the reverse order, so that only the priorities order them.
      high = new CGraphicElement("gfx\\blue.bmp");
      high->SetPosition(132, 132);
      low = new CGraphicElement("gfx\\red.bmp");
      low->SetPosition(100, 100);
      g_handlerChain->Insert(high, 200, 0);
      g_handlerChain->Insert(low, 100, 0);
      return;
    }
    if (frames > 2) return;
    Frame565 shown;
    if (MainWindow()->ReadFrame(shown) && shown.width == 1024) {
      under = shown.pixels[size_t(110) * 1024 + 110];
      overlap = shown.pixels[size_t(150) * 1024 + 150];
      over = shown.pixels[size_t(190) * 1024 + 190];
    }
    // The cache goes at shut-down: the elements leave before.
    g_handlerChain->Remove(low);
    g_handlerChain->Remove(high);
    delete low;
    delete high;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  EXPECT_EQ(under, 0xF800);
  EXPECT_EQ(overlap, 0x001F);
  EXPECT_EQ(over, 0x001F);
}

// The input object in its slots: F1 pushed into SDL reaches the input list as its game code, and the
// click sound plays through SDL2_mixer and stops.
TEST_F(GuiShell, AKeyReachesTheInputListAndTheClickPlays) {
  FillInputSlots();
  std::vector<uint32_t> keys;
  EventHooks().screenRootInput = [&](CQZEvent& event) {
    if (event.GetType() == _CQZEVT_KEYUP_) keys.push_back(static_cast<CScreenInputEvent&>(event).GetData().key);
    return 0;
  };
  int frames = 0;
  bool played = false;
  bool stopped = false;
  ShellHooks().drawFrontEnd = [&] {
    if (++frames == 1) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.scancode = SDL_SCANCODE_F1;
      key.key.keysym.sym = SDLK_F1;
      key.key.state = SDL_PRESSED;
      if (SDL_Window* window = SDL_GetKeyboardFocus()) key.key.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&key);
      return;
    }
    if (frames > 2) return;
    if (CSoundInterface* sound = GetSoundDevice()) {
      sound->Play(32, true, 10000, 0);  // looping, so that its end cannot come first
      played = sound->IsPlaying(32);
      sound->Stop(32);
      stopped = !sound->IsPlaying(32);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  EXPECT_EQ(keys, std::vector<uint32_t>{255});
  EXPECT_TRUE(played);
  EXPECT_TRUE(stopped);
}

// The test screen driven through SDL as a player would: the same steps give the same frame as on the null
// platform.
TEST_F(GuiShell, TheTestScreenOnSdlShowsWhatTheNullRunShows) {
  InitPlatform(PlatformKind::Null);
  NullScenarioInput nullInput;
  const ScenarioResult null = RunTestScreenScenario(nullInput);
  ASSERT_EQ(null.lastFrame.width, 1024);
  Reset();
  InputState() = CInputState();
  ResetWindowPlacement();

  InitPlatform(PlatformKind::Real);
  SdlInput sdlInput;
  const ScenarioResult sdl = RunTestScreenScenario(sdlInput);
  EXPECT_EQ(sdl.firstAtEnd.x, 200);
  EXPECT_EQ(sdl.firstAtEnd.y, 100);
  EXPECT_TRUE(sdl.frameShowsMovedWindow);
  EXPECT_EQ(sdl.rowAfterWheel, 1);
  EXPECT_EQ(sdl.rowAfterArrow, 2);
  EXPECT_EQ(sdl.clicks, 1);
  EXPECT_TRUE(sdl.frameShowsEachStep);
  ASSERT_EQ(sdl.lastFrame.width, 1024);
  ASSERT_EQ(sdl.lastFrame.height, 768);
  size_t differing = 0;
  for (size_t i = 0; i < sdl.lastFrame.pixels.size(); ++i)
    differing += sdl.lastFrame.pixels[i] != null.lastFrame.pixels[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace gui_test
}  // namespace
