// The sample map on the real display (./test.sh runs it under Xvfb): drawn in the political mode,
// scrolled by one tile and zoomed out, each frame read back from the window.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_renderer.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/sdl_window.h"
#include "sample_map_start.h"
#include "support/real_window.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace gui_map_test {

namespace {

constexpr int Width = 512;
constexpr int Height = 384;

std::vector<uint16_t> FramePixels() {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  std::vector<uint16_t> pixels(size_t(Width) * Height);
  const uint8_t* bytes = frame->Lock();
  // Copied row by row because the pitch, the distance in bytes between rows, may be larger than
  // the 1024 bytes of 512 pixels.
  for (int y = 0; y < Height; ++y) std::memcpy(&pixels[size_t(y) * Width], bytes + y * frame->GetPitch(), Width * 2);
  frame->Unlock();
  return pixels;
}

// Draws the view's passes, shows the frame and reads it back; it must equal what was drawn.
std::vector<uint16_t> ShowFrame(SdlWindow& window) {
  GetMapView()->Draw(0);
  GetMapView()->Draw(2);
  GetMapView()->Draw(3);
  // The copy is taken before Present, so the comparison below sets what was drawn against what
  // came back from the window.
  const std::vector<uint16_t> drawn = FramePixels();
  CDisplayManager::Present();
  window.PumpEvents();
  Frame565 shown;
  EXPECT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(shown.width, Width);
  EXPECT_TRUE(shown.pixels == drawn);
  return shown.pixels;
}

// Any row of the column will do, so a check fixes the column of a pixel but not the row it came
// from.
bool InColumn(uint16_t pixel, int32_t column) {
  for (int32_t row = 0; row < RampRows; ++row)
    if (RampColour(row, column) == pixel) return true;
  return false;
}

}  // namespace

TEST(GuiMap, TheSampleMapScrollsAndZoomsOnTheWindow) {
  // Declared first and so destroyed last, after the window and the folder.
  const RealWindowLeakPause leaks;
  TempDir dir;
  CopySampleWorld(dir);
  SdlWindow window;
  ASSERT_TRUE(window.Open({"Vordane", Width, Height, false}));
  {
    // The manager holds a pointer to the window, so this inner block ends its life before the
    // window is closed.
    CDisplayManager manager(true, &window);
    ASSERT_TRUE(CDisplayManager::SetMode(Width, Height, 16, true));
    ASSERT_TRUE(TextDatabase().Load(0));
    StartSampleMap();
    for (int32_t id = 1; id <= MaxProvinceId; ++id) GetProvince(id)->SetVisible(true);
    SetMapMode(0, 1);
    CMapCamera::SetMapZoom(1);
    CMapCamera::SetMapScroll(4700, 2700);

    const std::vector<uint16_t> first = ShowFrame(window);
    // Finds the pixel with the camera as it stands now, not as it stood when the frame was drawn.
    // A frame must therefore be looked up before the next scroll or zoom, as the calls below do.
    auto at = [&](const std::vector<uint16_t>& pixels, int32_t province) {
      const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(province));
      CPoint screen;
      EXPECT_TRUE(CMapCamera::MapToScreenVisible(centre.x, centre.y, screen)) << province;
      return pixels[size_t(screen.y) * Width + size_t(screen.x)];
    };
    EXPECT_TRUE(InColumn(at(first, 137), 2)) << "land";
    EXPECT_TRUE(InColumn(at(first, 921), 23)) << "water";

    // One tile east: the picture moves 32 pixels west.
    CMapCamera::ScrollMapBy(64, 0);
    const std::vector<uint16_t> scrolled = ShowFrame(window);
    // Samples every 7th row and every 5th column. The last 32 columns are left out because they
    // show land that the first frame did not hold: the last x is 475, compared with 507.
    for (int y = 0; y < Height; y += 7)
      for (int x = 0; x < Width - 32; x += 5)
        ASSERT_EQ(scrolled[size_t(y) * Width + size_t(x)], first[size_t(y) * Width + size_t(x) + 32]) << x << "," << y;

    ASSERT_TRUE(CMapCamera::ZoomOut());
    const std::vector<uint16_t> out = ShowFrame(window);
    EXPECT_TRUE(InColumn(at(out, 137), 2));
    EXPECT_TRUE(out != scrolled);

    // The view goes before the map tables, and both go while the display manager still exists.
    DeleteMapView();
    FreeMapTables();
    CMapCamera::ResetCamera();
  }
  UnloadTexts(dir);
  // The hooks are global and would otherwise stay set for later tests in the same process.
  SetTagToIdHook(nullptr);
  SetIdToTagHook(nullptr);
  window.Close();
}

}  // namespace gui_map_test
}  // namespace
