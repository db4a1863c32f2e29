#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "gfx/DirectSound.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_slots.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {

// The program's entry on the real platform (./test.sh runs it under Xvfb, where there is no audio
// device): the SDL window opens, the sounds load through SDL2_mixer's stand-in, and closing the window
// ends the run.
class GuiShell : public ShellTest {
protected:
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
