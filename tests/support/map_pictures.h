#pragma once

// Stand-ins for the map pictures of provinces and countries on a small null display: every frame of
// every picture is one flat colour of one shared colour table, so that a test tells from the frame image
// which picture (and frame) was drawn where, plain or shaded.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/image_lock.h"
#include "gfx/palette.h"
#include "map/map_view.h"
#include "platform/window.h"
#include "support/temp_dir.h"

namespace map_pictures {

inline constexpr int Side = 8;  // every frame is Side x Side
inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 240;

// The palette index each picture is painted with.
inline uint8_t CastleIndex(int castle) { return uint8_t(10 + castle); }  // castle 1..5
inline uint8_t HarbourIndex(int frame) { return uint8_t(20 + frame); }
inline uint8_t HammerIndex(int frame) { return uint8_t(30 + frame); }
inline constexpr uint8_t SiegeIndex = 50;

// 24-bit pictures, 16-bit once loaded.
inline constexpr Rgb ShieldColour{200, 40, 40};
inline constexpr Rgb UnderlayColour{40, 40, 200};
inline constexpr Rgb OverlayColour{240, 200, 40};
inline constexpr Rgb Key{0, 255, 0};

// Every index a colour of its own, in the table and in its half form, in both pixel formats.
inline std::string ColourTable() {
  std::string table;
  for (int i = 0; i < 256; ++i) {
    table += char(((i >> 6) & 3) * 64 + 32);  // blue, green, red, spare
    table += char(((i >> 3) & 7) * 32 + 16);
    table += char((i & 7) * 32 + 16);
    table += '\0';
  }
  return table;
}

// frames x Side wide, each frame filled with its index.
inline std::string Strip(int frames, const std::function<uint8_t(int frame)>& index) {
  return BuildBmp({frames * Side, Side, 8, 0, 40, 0, ColourTable(),
                   Rows8(frames * Side, Side, [&](int x, int) { return index(x / Side); })});
}

inline void WriteProvincePictures(const TempDir& dir) {
  for (int castle = 1; castle <= 5; ++castle) {
    const std::string n = std::to_string(castle);
    dir.Write("gfx/map/castle" + n + "_small.bmp", Strip(1, [&](int) { return CastleIndex(castle); }));
    dir.Write("gfx/palette/castle" + n + "_palette.bmp", Strip(1, [](int) { return uint8_t(2); }));
  }
  dir.Write("gfx/map/harbour.bmp", Strip(2, HarbourIndex));
  dir.Write("gfx/map/hammer.bmp", Strip(15, HammerIndex));
  dir.Write("gfx/map/siege_v2_small.bmp", Strip(45, [](int) { return SiegeIndex; }));
  for (const char* palette : {"buildings_palette", "hammer_palette", "siege_v2_palette"})
    dir.Write(std::string("gfx/palette/") + palette + ".bmp", Strip(1, [](int) { return uint8_t(2); }));
  dir.Write("gfx/coa/single.bmp", Picture24(128, 128, [](int, int) { return ShieldColour; }));
}

// The 16-bit colour a palette's index is drawn in, plain or through the half table.
inline uint16_t Drawn(const char* palette, uint8_t index, bool shaded = false) {
  const CPalette* p = GetPalette(palette);
  return uint16_t(shaded ? p->half[index] : p->exact[index]);
}

inline uint16_t Colour16(Rgb c, bool shaded = false) {
  const uint16_t plain = MakeColour16(c.r, c.g, c.b);
  const uint16_t halfMask = CDisplayManager::GetPixelFormat() == CDisplayManager::Rgb555 ? 0x7BDE : 0xF7DE;
  return shaded ? uint16_t((plain & halfMask) >> 1) : plain;
}

// A null display of ScreenWidth x ScreenHeight with the map view filling it, its camera on the point.
class Screen {
public:
  explicit Screen(int32_t centreX, int32_t centreY) {
    window.SetGreenMask(0x07E0);
    manager = std::make_unique<CDisplayManager>(true, &window);
    EXPECT_TRUE(CDisplayManager::SetMode(ScreenWidth, ScreenHeight, 16, true));
    CMapCamera::ResetCamera();
    CMapCamera::ResizeMapView(nullptr, nullptr);
    CMapCamera::SetMapScroll(centreX, centreY);
  }
  ~Screen() {
    CMapCamera::FreeViewBuffers();
    CMapCamera::ResetCamera();
  }

  static void Clear() { CDisplayManager::GetFrameImage()->Fill(0); }
  // The frame's pixel at the screen point of a map point.
  static uint16_t At(int32_t mapX, int32_t mapY) {
    CPoint screen;
    EXPECT_TRUE(CMapCamera::MapToScreenVisible(mapX, mapY, screen));
    return PixelOf(*CDisplayManager::GetFrameImage(), screen.x, screen.y);
  }
  static int Count(uint16_t colour) {
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    CImageLock lock(*frame);
    int count = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(lock.Pixels() + y * frame->GetPitch());
      for (int x = 0; x < ScreenWidth; ++x) count += row[x] == colour;
    }
    return count;
  }

private:
  NullWindow window;
  std::unique_ptr<CDisplayManager> manager;
};

}  // namespace map_pictures
