#include <gtest/gtest.h>

#include <memory>

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "platform/sdl_window.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

// The real display in a small window (./test.sh runs it under Xvfb): generated pictures drawn into the
// frame and presented read back from the screen as their RGB565 pixels.
TEST(Gui, RealDisplayShowsGeneratedPictures) {
  TempDir dir;
  CopySampleWorld(dir);
  SdlWindow window;
  ASSERT_TRUE(window.Open({"Vordane", 64, 48, false}));
  {
    CDisplayManager manager(true, &window);
    ASSERT_TRUE(CDisplayManager::SetMode(64, 48, 16, true));
    EXPECT_EQ(CDisplayManager::GetPixelFormat(), CDisplayManager::Rgb565);
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    frame->Fill(0x001F);
    CDrawImage dummy("gfx\\dummy.bmp", CImageBase::SystemKind);
    CDrawImage cursor("gfx\\interface\\cursor_active.bmp", CImageBase::SystemKind);
    dummy.Blit(0, 0, frame);
    cursor.Blit(32, 16, frame);
    CDisplayManager::Present();
    window.PumpEvents();

    Frame565 shown;
    ASSERT_TRUE(window.ReadFrame(shown));
    ASSERT_EQ(shown.width, 64);
    ASSERT_EQ(shown.height, 48);
    auto at = [&](int x, int y) { return shown.pixels[size_t(y) * 64 + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xF81F) << "the placeholder's magenta";
    EXPECT_EQ(at(15, 15), 0xF81F);
    EXPECT_EQ(at(16, 0), 0x001F) << "the background";
    EXPECT_EQ(at(32, 16), 0x0000) << "the cursor's black tip";
    EXPECT_EQ(at(33, 18), 0xFFFF) << "its white inside";
    EXPECT_EQ(at(47, 16), 0x001F) << "its green left out";
  }
  window.Close();
}
