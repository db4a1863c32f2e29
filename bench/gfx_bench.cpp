#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "gfx/bitmap_file.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "platform/window.h"

namespace {

// A 1024 x 768 display in a window on the null platform: what Present costs without the upload to the
// screen.
struct Display {
  Display() {
    manager = std::make_unique<CDisplayManager>(true, &window);
    CDisplayManager::SetMode(1024, 768, 16, true);
  }
  NullWindow window;
  std::unique_ptr<CDisplayManager> manager;
};

}  // namespace

// Once a frame: the frame image onto the display surface, and the flip to the window.
static void BM_Present1024(benchmark::State& state) {
  Display display;
  CDisplayManager::GetFrameImage()->Fill(0x1234);
  for (auto _ : state) CDisplayManager::Present();
}
BENCHMARK(BM_Present1024)->Unit(benchmark::kMillisecond);

// The map layers and sprites are 8-bit pictures drawn through their palette onto the frame.
static void BM_BlitIndexed1024(benchmark::State& state) {
  Display display;
  CPalette palette("bench.pal");
  for (int i = 0; i < 256; ++i) palette.colours[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 0};
  palette.BuildColourTables();
  CDrawImage picture(1024, 768, 8, CImageBase::SystemKind);
  picture.SetPalette(&palette);
  uint8_t* pixels = picture.Lock();
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) pixels[y * picture.GetPitch() + x] = uint8_t(x * 31 + y * 17);
  picture.Unlock();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (auto _ : state) picture.Blit(0, 0, frame);
}
BENCHMARK(BM_BlitIndexed1024)->Unit(benchmark::kMillisecond);

// The start picture and every loading screen read a 1024 x 768 24-bit file.
static void BM_ReadStartPicture(benchmark::State& state) {
  Display display;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
  for (auto _ : state) {
    CBitmapFile picture("gfx\\load_1024.bmp");
    benchmark::DoNotOptimize(picture.GetPixelAddress(0, 0));
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_ReadStartPicture)->Unit(benchmark::kMillisecond);
