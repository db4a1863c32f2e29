// The sample map's terrain texture as the generator makes it, and the loader and renderer fed with
// truncated and corrupted copies of it and of the light maps.

#include <gtest/gtest.h>

#include <string>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "gfx/gfx_support.h"
#include "map/map_loading.h"
#include "map/map_modes.h"
#include "map/map_renderer.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace map_texture_test {

namespace {

class MapTexture : public DisplayTest {
protected:
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
    FillMapSlots();
    CMapCamera::ResetCamera();
    CreateMapView();
    CMapCamera::ResizeMapView(nullptr, nullptr);
  }
  void TearDown() override {
    DeleteMapView();
    FreeMapTables();
    CMapCamera::ResetCamera();
    DisplayTest::TearDown();
  }

  // A terrain-mode frame over the whole continent.
  static void Draw() {
    SetMapMode(0, 0);
    CMapCamera::SetMapZoom(2);
    CMapCamera::SetMapScroll(4700, 2700);
    CMapCamera::InvalidateMap();
    GetMapView()->Draw(0);
    GetMapView()->Draw(2);
    GetMapView()->Draw(3);
  }
};

TEST_F(MapTexture, EveryTileShowsTheFrameOfTheTerrainAtItsCentre) {
  LoadMapTables();
  ASSERT_TRUE(GetTexturePicture());
  EXPECT_EQ(GetTexturePicture()->GetWidth(), 8 * 32);
  EXPECT_EQ(GetTexturePicture()->GetBitsPerPixel(), 8);
  const std::vector<uint16_t>& index = TileIndex();
  ASSERT_EQ(index.size(), size_t(TilesAcross) * TilesDown);
  // Frames: blank, forest, hills, marsh, mountain, plains, desert, water.
  const int32_t frames[TerrainCount] = {1, 2, 3, 4, 5, 6, 7, 7, 7};
  int checked = 0;
  for (int32_t tx = 0; tx < TilesAcross; tx += 5) {
    for (int32_t ty = 0; ty < TilesDown; ty += 3) {
      const int32_t id = CMapCamera::ProvinceAtMapPoint(tx * 32 + 16, ty * 32 + 16);
      if (id < 1 || id > MaxProvinceId) continue;
      EXPECT_EQ(index[size_t(tx) * TilesDown + size_t(ty)], frames[GetProvince(id)->GetTerrain()]) << tx << "," << ty;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST_F(MapTexture, DamagedCopiesDrawWithoutHarm) {
  LoadMapTables();
  // Each file read again the way start-up reads it.
  const struct {
    const char* name;
    void (*reload)();
  } files[] = {{"map/tiles.bmp", [] { LoadTexturePicture(); }},
               {"map/index.tbl", [] { LoadTileIndex("map\\index.tbl"); }},
               {"map/lightmap1.tbl", [] { LightMap().LoadLightmaps(); }},
               {"map/lightmap3.tbl", [] { LightMap().LoadLightmaps(); }}};
  CRandom random;
  random.Seed(34);
  for (const auto& file : files) {
    const std::string sound = dir.Read(file.name);
    for (int n = 0; n < 4; ++n) {
      dir.Write(file.name, Damaged(sound, n, random));
      file.reload();
      Draw();
    }
    dir.Write(file.name, sound);
    file.reload();
  }
}

}  // namespace

}  // namespace map_texture_test
}  // namespace
