#include <SDL.h>
#include <gtest/gtest.h>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "gfx/DirectSound.h"
#include "platform/platform.h"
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
