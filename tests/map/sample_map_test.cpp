// The sample world's generated map loaded as start-up loads it: the straits, the rivers, the coasts,
// the island, the fixed records, and a second game that finds the same neighbours.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_loading.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/province_flags.h"
#include "map/terrain.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"

namespace {
namespace sample_map_test {

namespace {

class SampleMap : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    CopySampleWorld(dir);
    dir.Write("map/index.tbl", std::string(TileIndexBytes, '\x01'));  // but no tiles.bmp
    ASSERT_TRUE(TextDatabase().Load(0));
    LoadTerrainTable();
    LoadCountryTags();
    ASSERT_TRUE(LoadMapTables());
  }
  void TearDown() override {
    FreeMapTables();
    MapTest::TearDown();
  }

  static const CProvince& P(int32_t id) { return *GetProvince(id); }
  static bool IsRiver(uint32_t id) { return P(int32_t(id)).GetTerrain() == TERRAIN_RIVER; }
};

// Every record of every province, the movement count first, and the spread lists.
std::vector<std::vector<uint32_t>> Snapshot() {
  std::vector<std::vector<uint32_t>> all;
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    const CProvince& p = *GetProvince(id);
    std::vector<uint32_t> v = {uint32_t(p.GetMovementNeighbourCount()), uint32_t(p.GetExtraLinkCount())};
    for (int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
      v.push_back(p.GetNeighbourRecord(i).neighbour);
      v.push_back(p.GetNeighbourRecord(i).acrossRiver);
    }
    v.push_back(0xFFFF);
    for (int32_t other : p.GetSpreadNeighbours()) v.push_back(uint32_t(other));
    all.push_back(v);
  }
  return all;
}

TEST_F(SampleMap, EveryTableLoadsWithoutABox) {
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  for (int32_t level = 0; level < LightmapLevels; ++level) EXPECT_GT(LightMap().Level(level).size, 0u) << level;
  EXPECT_EQ(LightMap().IdAtSlot(4700, 2500, LightMap().Slot(4700, 2500, 137)), 137);
  EXPECT_EQ(TileIndex().size(), size_t(TilesAcross) * TilesDown);  // with tiles.bmp beside it

  const struct {
    int32_t id;
    uint32_t colour;
    bool visible;
  } fixed[] = {{1004, 24, true}, {1005, 25, true}, {1006, 24 + 32, false}, {1007, 25 + 32, false}, {0, 32, false}};
  for (const auto& f : fixed) {
    EXPECT_EQ(P(f.id).GetMapColour(), f.colour) << f.id;
    EXPECT_EQ(P(f.id).IsVisible(), f.visible) << f.id;
  }
  // Town points were given for every land province; the boxes hold them.
  const CBoundingBox& box = P(155).GetBoundingBox();
  const CPoint town = P(155).GetTownPosition();
  EXPECT_TRUE(town.x >= box.left && town.x < box.right && town.y >= box.top && town.y <= box.bottom);
}

TEST_F(SampleMap, TheStraitsAreCrossedOnlyByTheExtraLinks) {
  const std::pair<int32_t, int32_t> links[] = {{741, 496}, {742, 496}, {744, 495}};
  for (const auto& [a, b] : links) {
    EXPECT_TRUE(P(a).IsAdjacent(b) && P(b).IsAdjacent(a)) << a << " " << b;
    // Added after the map's own records, which do not name the other side.
    const int32_t extra = P(a).GetMovementNeighbourCount() - P(a).GetExtraLinkCount();
    for (int32_t i = 0; i < extra; ++i) EXPECT_NE(P(a).GetNeighbourRecord(i).neighbour, uint32_t(b)) << a;
  }
  EXPECT_EQ(P(496).GetExtraLinkCount(), 2);
  EXPECT_EQ(P(495).GetExtraLinkCount(), 1);
  EXPECT_TRUE(P(496).IsAdjacent(947) && P(744).IsAdjacent(947));
}

TEST_F(SampleMap, RiversPartTheirBanksAndAreNoMovementNeighbours) {
  for (const auto& [a, b] : {std::pair{103, 132}, std::pair{132, 103}}) {
    EXPECT_TRUE(P(a).IsRiverNeighbour(b)) << a;
    const int32_t movement = P(a).GetMovementNeighbourCount();
    std::vector<uint32_t> rivers;
    for (int32_t i = movement; i < P(a).GetNeighbourCount(); ++i)
      rivers.push_back(P(a).GetNeighbourRecord(i).neighbour);
    EXPECT_EQ(rivers, std::vector<uint32_t>{931}) << a;
    EXPECT_TRUE(P(a).HasRiverCrossing());
  }
  EXPECT_FALSE(P(103).IsRiverNeighbour(102));  // a plain border
  EXPECT_TRUE(P(102).IsAdjacent(103));

  int32_t riverRecords = 0;
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    const CProvince& p = P(id);
    for (int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
      const CAdjacency& r = p.GetNeighbourRecord(i);
      if (i < p.GetMovementNeighbourCount()) {
        EXPECT_FALSE(IsRiver(r.neighbour)) << id << " moves into " << r.neighbour;
      } else {
        EXPECT_TRUE(IsRiver(r.neighbour)) << id;
        ++riverRecords;
      }
      if (IsRiver(r.neighbour) || IsRiver(uint32_t(id))) {
        EXPECT_EQ(r.acrossRiver, 0u) << id << " " << r.neighbour;
      }
    }
  }
  EXPECT_GT(riverRecords, 6 * 2);
  EXPECT_FALSE(P(931).IsCoastal() || P(931).IsShore());
}

TEST_F(SampleMap, CoastsShoresAndTheIsland) {
  EXPECT_TRUE(P(101).IsCoastal());  // on the Bay of Biscay
  EXPECT_TRUE(P(141).IsAdjacent(921));
  EXPECT_FALSE(P(141).IsCoastal());  // the lake alone makes no coast
  EXPECT_TRUE(P(903).IsShore());
  EXPECT_TRUE(P(921).IsShore());
  EXPECT_FALSE(P(992).IsShore());  // the ocean across x = 0 touches no land
  EXPECT_FALSE(P(101).IsShore());

  EXPECT_TRUE(P(155).IsIsland());
  EXPECT_TRUE(P(155).IsCoastal());

  // The flags side by side answer as the records do, and no for an id without a record.
  for (int32_t id = -1; id <= ProvinceRecordCount; ++id)
    EXPECT_EQ(IsCoastalProvince(id), GetProvince(id) && GetProvince(id)->IsCoastal()) << id;
  for (int32_t id : {151, 496, 741, 774}) EXPECT_FALSE(P(id).IsIsland()) << id;
}

TEST_F(SampleMap, ASecondGameFindsTheSameNeighboursAndSpreadLists) {
  const auto first = Snapshot();
  LoadProvinces();
  EXPECT_EQ(Snapshot(), first);
  // The spread pairs of the sample are land provinces that do not touch.
  int32_t pairs = 0;
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    for (int32_t other : P(id).GetSpreadNeighbours()) {
      EXPECT_FALSE(P(id).IsAdjacent(other)) << id << " " << other;
      EXPECT_FALSE(IsWaterTerrain(P(other).GetTerrain())) << other;
      ++pairs;
    }
  }
  EXPECT_GE(pairs, 2 * 4);
  EXPECT_LE(pairs, 2 * 6);
}

}  // namespace

}  // namespace sample_map_test
}  // namespace
