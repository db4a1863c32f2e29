// The start-up load of the map: its order, the fixed records, the later subsystems' steps, the texture
// overlay only with its picture, and the province rows read again for a new game.

#include "map/map_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_hooks.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {

class MapLoading : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteProvinceTable(ProvinceRow(0, "-", "-", "ocean") + ProvinceRow(1, "france", "seine", "plains") +
                       ProvinceRow(2, "france", "seine", "plains") + ProvinceRow(3, "-", "-", "river"));
    std::string scales;
    for (int g = 0; g < ColourScaleCount; ++g) scales += "t\r\nh\r\n1;2;3;0\r\n1;2;3;1\r\n1;2;3;2\r\n1;2;3;3\r\n";
    dir.Write("map/colorscales.csv", scales);
    std::vector<std::vector<CAdjacency>> lists(4);
    lists[1] = {{2, 1, 0}, {3, 0, 0}};
    lists[2] = {{1, 1, 0}, {3, 0, 0}};
    dir.Write("map/adjacent.tbl", EncodeAdjacency(lists));
    CMapHooks& hooks = MapHooks();
    auto record = [this](const char* step) { return [this, step] { steps.push_back(step); }; };
    hooks.setDrawingTargets = record("targets");
    hooks.createMinimap = record("minimap");
    hooks.setStartMapMode = record("mode");
    hooks.buildColourRamps = record("ramps");
    hooks.loadTexturePicture = record("texture");
    hooks.setTexturePalette = [this](int id) { palettes.push_back(id); };
  }
  void TearDown() override {
    FreeMapTables();
    MapHooks() = {};
    MapTest::TearDown();
  }

  std::vector<std::string> steps;
  std::vector<int> palettes;
};

TEST_F(MapLoading, LoadsInOrderAndSetsUpTheFixedRecords) {
  dir.Write("map/index.tbl", std::string(TileIndexBytes, '\x01'));
  ASSERT_TRUE(LoadMapTables());
  // No tiles.bmp: no texture picture and no index, although index.tbl is there.
  EXPECT_EQ(steps, (std::vector<std::string>{"targets", "minimap", "mode", "ramps"}));
  EXPECT_TRUE(TileIndex().empty());
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);  // missing tables are only traced

  EXPECT_EQ(GetProvince(1004)->GetMapColour(), 24u);
  EXPECT_TRUE(GetProvince(1004)->IsVisible());
  EXPECT_EQ(GetProvince(1005)->GetMapColour(), 25u);
  EXPECT_EQ(GetProvince(1006)->GetMapColour(), 24u + 32);
  EXPECT_FALSE(GetProvince(1007)->IsVisible());
  EXPECT_EQ(GetProvince(0)->GetMapColour(), 32u);
  EXPECT_FALSE(GetProvince(0)->HasDetails());
  EXPECT_EQ(palettes, (std::vector<int>{1004, 1005, 1006, 1007}));

  // Terrains were known for the second read of the neighbours: the river is no movement neighbour.
  EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 2);
  EXPECT_EQ(GetProvince(1)->GetMovementNeighbourCount(), 1);
  EXPECT_TRUE(GetProvince(1)->HasRiverCrossing());
  LoadProvinces();  // a new game
  EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 2);
  EXPECT_EQ(GetProvince(1)->GetMovementNeighbourCount(), 1);

  MarkAllProvincesForMap();
  EXPECT_TRUE(GetProvince(0)->HasDetails());
  EXPECT_TRUE(GetProvince(1003)->HasDetails());
}

TEST_F(MapLoading, TheTexturePictureBringsTheTileIndex) {
  dir.Write("map/tiles.bmp", "BM");
  dir.Write("map/index.tbl", std::string(TileIndexBytes, '\x01'));
  ASSERT_TRUE(LoadMapTables());
  EXPECT_EQ(steps.back(), "texture");
  ASSERT_EQ(TileIndex().size(), TileIndexBytes / 2);
  EXPECT_EQ(TileIndex()[7], 0x0101);
}

}  // namespace
