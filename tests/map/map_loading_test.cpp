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
namespace map_loading_test {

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
    dir.Write("db/spreadneighbours.csv", "0;0\r\n");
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

namespace {

TEST_F(MapLoading, ExtraLinksAndSpreadNeighboursComeWithEveryLoad) {
  dir.Write("db/spreadneighbours.csv", "5;7\r\n12;0\r\nid;other\r\n1;2;9\r\n3\r\n2;1004\r\n-4;6\r\n");
  ASSERT_TRUE(LoadMapTables());
  for (int pass = 0; pass < 2; ++pass) {  // a second game meets each pair once, as the first
    EXPECT_EQ(GetProvince(5)->GetSpreadNeighbours(), std::vector<int32_t>{7}) << pass;
    EXPECT_EQ(GetProvince(7)->GetSpreadNeighbours(), std::vector<int32_t>{5}) << pass;
    EXPECT_TRUE(GetProvince(12)->GetSpreadNeighbours().empty()) << pass;
    EXPECT_EQ(GetProvince(1)->GetSpreadNeighbours(), std::vector<int32_t>{2}) << pass;
    EXPECT_EQ(GetProvince(2)->GetSpreadNeighbours(), std::vector<int32_t>{1}) << pass;
    EXPECT_FALSE(GetProvince(5)->IsAdjacent(7)) << pass;

    const CProvince& p741 = *GetProvince(741);
    const CProvince& p496 = *GetProvince(496);
    EXPECT_TRUE(p741.IsAdjacent(496) && p496.IsAdjacent(741) && p496.IsAdjacent(742)) << pass;
    EXPECT_TRUE(GetProvince(744)->IsAdjacent(495) && GetProvince(495)->IsAdjacent(744)) << pass;
    EXPECT_EQ(p496.GetMovementNeighbourCount(), 2) << pass;  // not 4 after the second load
    EXPECT_EQ(p496.GetExtraLinkCount(), 2) << pass;
    LoadProvinces();
  }
  // The extra link goes after the movement neighbours and before the rivers.
  EXPECT_TRUE(GetProvince(1)->IsRiverNeighbour(2));
  EXPECT_FALSE(GetProvince(1)->IsAdjacent(3));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace

}  // namespace map_loading_test
}  // namespace
