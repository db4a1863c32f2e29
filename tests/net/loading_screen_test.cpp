// The loading screen's bar and status line over the frame image, in both pixel formats.

#include "net/loading_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/static_fonts.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/font_support.h"
#include "gfx/gfx_support.h"

namespace {
namespace loading_screen_test {

namespace {

class LoadingScreen : public BothFormats {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartDisplay(GetParam(), 1024, 768));
    frame = CDisplayManager::GetFrameImage();
    ASSERT_NE(frame, nullptr);
    // A picture under the bar that no fill colour equals.
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) SetPixelOf(*frame, x, y, uint16_t(0x0841 + (x + y) % 7));
    before = Snapshot();
  }

  std::vector<uint16_t> Snapshot() {
    std::vector<uint16_t> pixels(1024 * 768);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) pixels[size_t(y) * 1024 + size_t(x)] = PixelOf(*frame, x, y);
    return pixels;
  }
  uint16_t Green() const { return Is565() ? 0x1B20 : 0x0D80; }
  // The columns of rows 621..633 in the bar's colour; -1 when a row differs from the first.
  int FilledColumns(const std::vector<uint16_t>& pixels) const {
    int columns = -1;
    for (int y = 621; y <= 633; ++y) {
      int n = 0;
      while (n < 1024 && pixels[size_t(y) * 1024 + size_t(n)] == Green()) ++n;
      if (columns >= 0 && n != columns) return -1;
      columns = n;
    }
    return columns;
  }

  CDrawImage* frame = nullptr;
  std::vector<uint16_t> before;
};

TEST_P(LoadingScreen, TheBarFillsItsShareOfTheBottomStripOnly) {
  struct Case {
    int32_t progress;
    int columns;
  };
  const Case cases[] = {{50, 512}, {150, 1024}, {100, 1024}, {1, 11}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    CLoadingScreen screen(300);
    screen.Open();
    screen.progress = c.progress;
    screen.Paint();
    const std::vector<uint16_t> after = Snapshot();
    EXPECT_EQ(FilledColumns(after), c.columns);
    size_t changed = 0, outside = 0;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const size_t i = size_t(y) * 1024 + size_t(x);
        if (after[i] == before[i]) continue;
        ++changed;
        outside += y < 621 || y > 633 || x >= c.columns;
      }
    EXPECT_EQ(changed, size_t(c.columns) * 13);
    EXPECT_EQ(outside, 0u);
    // Each draw starts from the saved strip: a smaller value leaves no trace of a larger one.
    screen.progress = 0;
    screen.Paint();
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_P(LoadingScreen, ABarOfItsOwnWidthFillsExactlyItsColumns) {
  CProgressBar bar(100, 150, 26, 101, 0);
  bar.border = 0;
  bar.showNumber = 0;
  bar.height = 12;
  bar.SetPosition(0, 621);
  bar.current = 100;
  bar.number = 100;
  bar.Draw(0);
  EXPECT_EQ(FilledColumns(Snapshot()), 150);
  // The bevel stays around the bar, and a number of 0 draws no fill.
  CProgressBar framed(100, 100, 26, 101, 0);
  framed.SetPosition(200, 100);
  framed.current = 50;
  framed.showNumber = 0;
  framed.Draw(0);
  EXPECT_EQ(PixelOf(*frame, 198, 98), Is565() ? 0xAD75 : 0x56B5);
  EXPECT_EQ(PixelOf(*frame, 199, 99), Is565() ? 0x4208 : 0x2108);
  EXPECT_NE(PixelOf(*frame, 210, 105), Green());
}

// The status line is drawn centred on (512, 621) in white with its shadow, over the bar.
TEST_P(LoadingScreen, TheStatusTextIsCentredOnTheBar) {
  dir.Write("gfx/fonts/proforma12.bmp", FontPicture());
  g_fontRegistry = new CFontRegistry;
  {
    CFont status;
    ASSERT_TRUE(status.Load("gfx\\fonts\\proforma12.bmp", kBand));
    CLoadingScreen screen(300);
    screen.Open();
    screen.progress = 40;
    screen.SetStatusText("Loading");
    screen.Paint();
    const std::vector<uint16_t> withText = Snapshot();

    screen.SetStatusText(nullptr);
    screen.Paint();
    status.DrawTextCentredShadowed("Loading", 512, 621, frame, Is565() ? 0xFFFF : 0x7FFF);
    EXPECT_EQ(Snapshot(), withText);
    EXPECT_NE(withText, before);
  }
  delete g_fontRegistry;
  g_fontRegistry = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadingScreen, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace

}  // namespace loading_screen_test
}  // namespace
