#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {
namespace gui_test {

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

namespace {

// Text in proforma12 with its coin, plain and shadowed, drawn into a fresh 128 x 32 frame on the window;
// answers the frame's pixels. Then presents the frame and calls shown while the display lives.
std::vector<uint16_t> DrawSampleText(IWindow& window, const std::function<void()>& shown = {}) {
  std::vector<uint16_t> pixels;
  CDisplayManager manager(true, &window);
  if (!CDisplayManager::SetMode(128, 32, 16, true)) return pixels;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  frame->Fill(0x2945);
  {
    CFont font;
    font.Load("gfx\\fonts\\proforma12.bmp", 14);
    font.SetCharacterPicture("gfx\\fonts\\coin.bmp", '$');
    font.DrawText("\xA7YKing\xA7\xA7 of 12$", 2, 0, frame, 0xFFFF);
    font.DrawTextShadowed("%070Vordane", 2, 16, frame, 0xFFFF);
    font.ClearPictures();
  }
  CPictureCache::DeleteAll();
  const uint8_t* bytes = frame->Lock();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) {
      uint16_t value;
      std::memcpy(&value, bytes + y * frame->GetPitch() + x * 2, 2);
      pixels.push_back(value);
    }
  frame->Unlock();
  CDisplayManager::Present();
  if (shown) shown();
  return pixels;
}

}  // namespace

// Text drawn on the real display reads back exactly as the null platform's frame holds it.
TEST(Gui, FontTextReadsBackAsOnTheNullPlatform) {
  TempDir dir;
  CopySampleWorld(dir);
  NullWindow nullWindow;
  const std::vector<uint16_t> expected = DrawSampleText(nullWindow);
  ASSERT_EQ(expected.size(), 128u * 32u);
  ASSERT_GT(std::count(expected.begin(), expected.end(), uint16_t(0xFFFF)), 20) << "no text drawn";

  SdlWindow window;
  ASSERT_TRUE(window.Open({"Vordane", 128, 32, false}));
  Frame565 shown;
  const std::vector<uint16_t> drawn = DrawSampleText(window, [&] {
    window.PumpEvents();
    EXPECT_TRUE(window.ReadFrame(shown));
  });
  EXPECT_EQ(drawn, expected);
  ASSERT_EQ(shown.width, 128);
  ASSERT_EQ(shown.height, 32);
  EXPECT_EQ(shown.pixels, expected);
  window.Close();
}

}  // namespace gui_test
}  // namespace
