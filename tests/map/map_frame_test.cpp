// The sample world's map drawn on the null platform's frame at a fixed camera in the political mode: land
// and water in their ramp columns, and a checksum of the whole frame. The checksum is renewed on purpose
// when the map generator or the renderer changes what the map looks like.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/image_lock.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_renderer.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/terrain.h"
#include "sample_map_start.h"
#include "support/sample_world.h"
#include "support/texts.h"

namespace {
namespace map_frame_test {

namespace {

class MapFrame : public DisplayTest, public testing::WithParamInterface<uint32_t> {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(GetParam(), 1024, 768));
    ASSERT_TRUE(TextDatabase().Load(0));
    StartSampleMap();
  }
  void TearDown() override {
    DeleteMapView();
    FreeMapTables();
    CMapCamera::ResetCamera();
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    DisplayTest::TearDown();
  }

  static uint16_t FramePixel(int32_t x, int32_t y) {
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    CImageLock lock(*frame);
    return reinterpret_cast<const uint16_t*>(lock.Pixels() + y * frame->GetPitch())[x];
  }

  static bool InColumn(uint16_t pixel, int32_t column) {
    for (int32_t row = 0; row < RampRows; ++row)
      if (RampColour(row, column) == pixel) return true;
    return false;
  }

  static uint64_t FrameChecksum() {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the pixels, row by row
    for (int32_t y = 0; y < 768; ++y)
      for (int32_t x = 0; x < 1024; ++x) {
        const uint16_t pixel = FramePixel(x, y);
        hash = (hash ^ (pixel & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (pixel >> 8)) * 1099511628211ull;
      }
    return hash;
  }
};

TEST_P(MapFrame, TheSampleMapInThePoliticalModeAtAFixedCamera) {
  EXPECT_EQ(CurrentMapMode(), 1);
  EXPECT_EQ(MapDisplayOptions(), (std::array<uint8_t, 5>{1, 1, 1, 1, 1}));
  // Everything in sight, as the fog of war leaves it for a player who sees all; 1004 and 1005 stay.
  for (int32_t id = 1; id <= MaxProvinceId; ++id) GetProvince(id)->SetVisible(true);
  ReapplyMapMode();
  CMapCamera::SetMapZoom(2);  // the whole continent
  CMapCamera::SetMapScroll(4700, 2700);
  CMapView* view = GetMapView();
  view->Draw(0);
  view->Draw(2);
  view->Draw(3);

  // Land without owner in column 2, water in 23, at the centres of their boxes.
  struct Case {
    int32_t province;
    int32_t column;
  } cases[] = {{101, 2}, {131, 2}, {901, 23}};
  for (const Case& c : cases) {
    const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(c.province));
    CPoint screen;
    ASSERT_TRUE(CMapCamera::MapToScreenVisible(centre.x, centre.y, screen)) << c.province;
    ASSERT_EQ(CMapCamera::ProvinceAtMapPoint(centre.x, centre.y), c.province);
    EXPECT_TRUE(InColumn(FramePixel(screen.x, screen.y), c.column)) << c.province;
  }
  const uint64_t expected = GetParam() == 0x07E0 ? 0xaeb208baa18a3cafull : 0xe91845a6f28a1272ull;
  EXPECT_EQ(FrameChecksum(), expected) << std::hex << FrameChecksum();
}

INSTANTIATE_TEST_SUITE_P(Rgb, MapFrame, testing::Values(0x07E0u, 0x03E0u));

}  // namespace

}  // namespace map_frame_test
}  // namespace
