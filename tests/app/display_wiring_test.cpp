/*
 * Runs WinMain with the display slots filled and looks at what the null window was shown. The
 * tests hook drawFrontEnd, which the run calls once a frame, so that lambda can sample the window,
 * inject activation input for later frames and at last ask the window to close. The samples are
 * kept in locals and compared after WinMain has returned, when shut-down has already released the
 * display. The second test makes the display mode fail through DisplayFaults and expects the run
 * to end without a frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell.h"
#include "app/startup.h"
#include "gfx/DirectDraw.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_manager.h"
#include "gfx/display_slots.h"
#include "gfx/palette.h"
#include "platform/display_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace display_wiring_test {

namespace {

// The program's entry with the display in its slots, in-process on the null platform in a copy of the
// sample world.
class DisplayWiring : public ShellTest {
protected:
  // The slots must be filled before a test calls WinMain, because start-up reaches the display
  // through them.
  DisplayWiring() {
    CopySampleWorld(dir);
    FillDisplaySlots();
  }
  // The faults are shared state, so one left armed here would strike in the next test.
  ~DisplayWiring() override { DisplayFaults().Clear(); }

  static WindowInput Activation(bool active) {
    WindowInput input;
    input.kind = WindowInputKind::Activate;
    input.active = active;
    return input;
  }
};

}  // namespace

TEST_F(DisplayWiring, StartUpShowsTheStartPictureAndEveryFramePresents) {
  int frames = 0;
  int presents[4] = {};
  Frame565 startShown, cursorShown;
  bool startMatches = false;
  int cursor = 0;
  CPalette* defaultPalette = nullptr;
  ShellHooks().drawFrontEnd = [&] {
    NullWindow& window = NullMainWindow();
    // Read before this frame's own Present, so presents[n] counts those of start-up and of the n
    // frames before it.
    presents[frames] = window.PresentCount();
    switch (frames++) {
      case 0: {
        // What start-up's last Present showed: the start picture, as the file reads in the display's format.
        ASSERT_TRUE(window.ReadFrame(startShown));
        CBitmapFile start("gfx\\load_1024.bmp");
        ASSERT_EQ(startShown.width, start.GetWidth());
        ASSERT_EQ(startShown.height, start.GetHeight());
        startMatches = true;
        // Compared row by row, 1024 pixels of two bytes each, so nothing is assumed about how the
        // bitmap's rows follow each other in memory.
        for (int y = 0; y < start.GetHeight(); ++y)
          startMatches = startMatches &&
                         std::memcmp(&startShown.pixels[size_t(y) * 1024], start.GetPixelAddress(0, y), 1024 * 2) == 0;
        cursor = CDisplayManager::GetCurrentCursor();
        defaultPalette = CDisplayManager::GetDefaultPalette();
        // Too late for this frame, which still presents (5 becomes 6); frame 1 is the one that
        // does not.
        window.Inject(Activation(false));
        break;
      }
      case 1:
        // The first frame drew the active cursor at the pointer, full screen.
        ASSERT_TRUE(window.ReadFrame(cursorShown));
        window.Inject(Activation(true));
        break;
      // Gives the reactivated window one whole frame to present in, so that case 3 reads 7.
      case 2:
        break;
      default:
        window.RequestClose();
    }
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_TRUE(startMatches);
  EXPECT_EQ(presents[0], 5) << "the start picture three times, then twice more";
  EXPECT_EQ(presents[1], 6) << "one Present a frame";
  EXPECT_EQ(presents[2], 6) << "none while the application is not active";
  EXPECT_EQ(presents[3], 7) << "and again once it is";
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(cursorShown.pixels[0], 0x0000) << "the cursor's black tip at the pointer";
  EXPECT_EQ(cursorShown.pixels[15], startShown.pixels[15]) << "its green left out";
  EXPECT_EQ(defaultPalette, GetPalette("palette.act"));
  EXPECT_EQ(CDisplayManager::GetFrameImage(), nullptr) << "released at shut-down";
  EXPECT_EQ(CDisplayManager::GetWrapper(), nullptr);
}

TEST_F(DisplayWiring, ADisplayModeThatCannotBeSetEndsTheRun) {
  // Armed for ModeTries failures, so trying again does not get start-up past this step.
  DisplayFaults().Fail(DisplayStep::DisplayMode, CDirectDrawDisplay::ModeTries);
  int frames = 0;
  ShellHooks().drawFrontEnd = [&] { ++frames; };
  EXPECT_NE(WinMain(""), 0);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2) << "the video box, then the timer's at shut-down";
  CloseLogs();
  EXPECT_NE(dir.Read("savedebug.txt").find("Failed to initialize video."), std::string::npos);
  EXPECT_EQ(CDisplayManager::GetFrameImage(), nullptr);
}

}  // namespace display_wiring_test
}  // namespace
