#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl_window.h"

namespace {
namespace gui_test {

// Runs the real window under a display (./test.sh starts it under Xvfb).
TEST(Gui, RealWindowShowsAFrameOfAKnownColour) {
  SdlWindow window;
  ASSERT_TRUE(window.Open({"Vordane", 64, 48, false}));
  const uint16_t colour = 0xF81F;  // magenta in RGB565
  std::vector<uint16_t> pixels(64 * 48, colour);
  window.Present(pixels.data(), 64, 48, 64);
  window.PumpEvents();
  Frame565 frame;
  ASSERT_TRUE(window.ReadFrame(frame));
  ASSERT_EQ(frame.pixels.size(), size_t(frame.width) * size_t(frame.height));
  ASSERT_FALSE(frame.pixels.empty());
  EXPECT_EQ(frame.pixels[0], colour);
  EXPECT_EQ(frame.pixels[frame.pixels.size() / 2], colour);
  EXPECT_FALSE(window.IsCloseRequested());
  window.Close();
}

}  // namespace gui_test
}  // namespace
