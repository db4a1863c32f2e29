// The loading screen and the front end in the whole program, on the null platform and through SDL under
// Xvfb.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/shell_fixture.h"
#include "app/startup.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_slots.h"
#include "gfx/draw_slots.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/text_button.h"
#include "net/front_end.h"
#include "platform/platform.h"
#include "support/sample_world.h"

namespace {
namespace front_end_gui_test {

namespace {

struct FrontEndRun {
  Frame565 atProgress45;
  Frame565 firstFrontEndFrame;
  bool screenshotSaved = false;
  bool startAbove = false;  // the start picture in the rows above the loading screen's strip
};

// Start-up with the program's front-end slots: the frame is read back when the bar shows 45, and after
// the first front-end frame has been presented; then the window closes.
FrontEndRun RunFrontEnd() {
  FillDisplaySlots();
  FillDrawSlots();
  FillFontSlots();
  FillInputSlots();
  FillScreenRootSlots();
  FillButtonSkinSlots();
  FillFrontEndSlots();
  FrontEndRun run;
  CShellHooks& hooks = ShellHooks();
  const auto update = hooks.updateLoadingScreen;
  hooks.updateLoadingScreen = [&, update](int32_t progress, const char* text) {
    update(progress, text);
    if (progress != 45 || !MainWindow()->ReadFrame(run.atProgress45) || run.atProgress45.width != 1024) return;
    // Read while the display is there, in its pixel format.
    CBitmapFile start("gfx\\load_1024.bmp");
    run.startAbove = start.GetWidth() == 1024;
    for (int y = 0; run.startAbove && y < 518; ++y)
      run.startAbove =
          std::memcmp(&run.atProgress45.pixels[size_t(y) * 1024], start.GetPixelAddress(0, y), 1024 * 2) == 0;
  };
  const auto draw = hooks.drawFrontEnd;
  int frames = 0;
  hooks.drawFrontEnd = [&, draw] {
    draw();
    if (++frames != 2) return;
    MainWindow()->ReadFrame(run.firstFrontEndFrame);
    run.screenshotSaved = CDisplayManager::SaveScreenshot();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    if (auto* window = dynamic_cast<NullWindow*>(MainWindow())) window->RequestClose();
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  return run;
}

class GuiFrontEnd : public ShellTest {
protected:
  GuiFrontEnd() { CopySampleWorld(dir); }
  ~GuiFrontEnd() override {
    CFrontEnd::Instance().Reset();
    InitPlatform(PlatformKind::Null);
  }
};

}  // namespace

TEST_F(GuiFrontEnd, TheLoadingBarAndTheFrontEndOnSdlShowWhatTheNullRunShows) {
  InitPlatform(PlatformKind::Null);
  const FrontEndRun null = RunFrontEnd();
  ASSERT_EQ(null.firstFrontEndFrame.width, 1024);
  Reset();
  InputState() = CInputState();

  InitPlatform(PlatformKind::Real);
  const FrontEndRun sdl = RunFrontEnd();
  ASSERT_EQ(sdl.atProgress45.width, 1024);
  ASSERT_EQ(sdl.atProgress45.height, 768);
  EXPECT_EQ(sdl.atProgress45.pixels[627 * 1024 + 100], 0x1B20);
  EXPECT_NE(sdl.atProgress45.pixels[627 * 1024 + 700], 0x1B20) << "45 % of the width only";
  EXPECT_TRUE(sdl.startAbove);
  EXPECT_TRUE(null.startAbove);

  EXPECT_TRUE(sdl.screenshotSaved);
  ASSERT_EQ(sdl.firstFrontEndFrame.width, 1024);
  ASSERT_EQ(sdl.firstFrontEndFrame.height, 768);
  size_t differing = 0;
  for (size_t i = 0; i < sdl.firstFrontEndFrame.pixels.size(); ++i)
    differing += sdl.firstFrontEndFrame.pixels[i] != null.firstFrontEndFrame.pixels[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_NE(sdl.firstFrontEndFrame.pixels, sdl.atProgress45.pixels) << "the front end's own picture";
  // Kept for a look after the run.
  std::error_code ignored;
  for (const char* name : {"ScreenSave0.bmp", "ScreenSave1.bmp"})
    if (std::filesystem::exists(dir.Path() / name))
      std::filesystem::copy_file(dir.Path() / name, std::filesystem::temp_directory_path() / "vordane_front_end.bmp",
                                 std::filesystem::copy_options::overwrite_existing, ignored);
}

}  // namespace front_end_gui_test
}  // namespace
