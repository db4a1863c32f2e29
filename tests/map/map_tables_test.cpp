// The map tables: the id table and its lookups, boxes, neighbours, the id grid, quadtree tiles, the tile
// index and the colour scales, each written by its encoder and read back, and refused when damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "map/id_map.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace map_tables_test {

namespace {

using Rows = std::vector<std::vector<CIdRun>>;

// Row y: 7 from x 0, 8 from 100, and 9 from 9465 in even rows (10 in odd ones), so a lookup that
// strays into the next row shows.
Rows WrapRows() {
  Rows rows(MapHeight);
  for (int32_t y = 0; y < MapHeight; ++y) rows[y] = {{0, 7}, {100, 8}, {9465, uint16_t(y % 2 ? 10 : 9)}};
  return rows;
}

CIdMap MapOf(const Rows& rows) {
  CIdMap map;
  EXPECT_TRUE(map.Parse(EncodeIdTable(rows)));
  return map;
}

void Put32(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

int BoxesShown() { return NullPlatformMessageBox().ShownCount(); }

TEST(IdMap, LookupsWrapAnyXAndStayInTheirRow) {
  const CIdMap map = MapOf(WrapRows());
  EXPECT_EQ(map.IdAt(9471, 0), 9);
  EXPECT_EQ(map.IdAt(9471, 1), 10);
  EXPECT_EQ(map.IdAt(-1, 0), 9);
  EXPECT_EQ(map.IdAt(9472, 0), 7);
  EXPECT_EQ(map.IdAt(3 * 9472 + 150, 2), 8);  // more than one step of 9472
  EXPECT_EQ(map.IdAt(-2 * 9472 - 1, 2), 9);
  EXPECT_EQ(map.IdAt(50, 6016), 0);
  EXPECT_EQ(map.IdAt(50, -1), 0);

  uint16_t span[40];
  map.RowSpan(9460, 0, span, 40);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(span[i], 8) << i;   // 9460..9464
  for (int i = 5; i < 12; ++i) EXPECT_EQ(span[i], 9) << i;  // 9465..9471
  for (int i = 12; i < 40; ++i) EXPECT_EQ(span[i], 7) << i;
  map.RowSpan(9460 - 9472 * 5, 7000, span, 40);  // y clamps to the last row (odd)
  EXPECT_EQ(span[11], 10);
}

TEST(IdMap, CountsASquareAcrossTheWrapWithEdgeRowsRepeated) {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 1}});
  rows[0] = {{0, 2}, {9470, 3}};
  const CIdMap map = MapOf(rows);
  std::vector<uint32_t> counts(MapIdCount, 99);
  EXPECT_EQ(map.CountIdsInSquare(9466, -2, 8, counts.data()), 3);
  // Rows -2..0 repeat row 0: 9466..9469 and 0..1 are 2, 9470..9471 are 3; rows 1..5 are all 1.
  EXPECT_EQ(counts[3], 3u * 2);
  EXPECT_EQ(counts[2], 3u * 6);
  EXPECT_EQ(counts[1], 5u * 8);
  EXPECT_EQ(counts[0], 0u);
}

TEST(IdMap, MergesRunsAndRefusesDamagedTables) {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 1}, {10, 1}, {20, 2}});
  const std::string sound = EncodeIdTable(rows);
  EXPECT_EQ(sound.size(), 4 + MapHeight * 4 + MapHeight * 3 * 4u);  // 1, 2 and the closing run

  const size_t runs = 4 + MapHeight * 4;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {{"empty", ""}, {"cut", sound.substr(0, sound.size() - 4)}};
  auto with = [&](const char* what, size_t at, uint32_t value) {
    std::string b = sound;
    Put32(b, at, value);
    cases.push_back({what, b});
  };
  with("count", 0, 3 * MapHeight + 1);
  with("row start past the runs", 4 + 5 * 4, 3 * MapHeight);
  with("first run not at 0", runs, 5 | 1u << 16);
  with("no closing run", runs + 8, 30 | 2u << 16);
  with("falling x", runs + 4, 0 | 2u << 16);
  with("id 1007", runs + 4, 20 | 1007u << 16);
  for (const Case& c : cases) {
    CIdMap map;
    EXPECT_FALSE(map.Parse(c.bytes)) << c.what;
    EXPECT_EQ(map.IdAt(25, 0), 0) << c.what;
  }

  TempDir dir;
  dir.Write("map/id.tbl", cases[1].bytes);
  CIdMap map;
  EXPECT_FALSE(map.Load("map\\id.tbl"));
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("damaged map table map\\id.tbl"), std::string::npos);
  dir.Write("map/id.tbl", sound);
  EXPECT_TRUE(map.Load("map\\id.tbl"));
  EXPECT_EQ(map.IdAt(25, 3), 2);
}

class MapTablesTest : public MapTest {
protected:
  // 1 and 2 plains, 3 a river, 4 ocean, 5 plains, 6 a lake.
  void LoadRows() {
    WriteProvinceTable(ProvinceRow(0, "-", "-", "ocean") + ProvinceRow(1, "france", "seine", "plains") +
                       ProvinceRow(2, "france", "seine", "plains") + ProvinceRow(3, "-", "-", "river") +
                       ProvinceRow(4, "-", "-", "ocean") + ProvinceRow(5, "france", "loire", "plains") +
                       ProvinceRow(6, "-", "-", "sea"));
    dir.Write("db/spreadneighbours.csv", "0;0\r\n");
    OpenProvinceTable();
    LoadProvinces();
  }
};

TEST_F(MapTablesTest, AdjacencyPutsMovementNeighboursFirstAndRefusesDamage) {
  LoadRows();
  std::vector<std::vector<CAdjacency>> lists(7);
  lists[1] = {{2, 1, 0}, {4, 0, 0}, {3, 0, 0}};
  lists[2] = {{1, 1, 0}, {6, 0, 0}, {3, 0, 0}};
  lists[5] = {{3, 0, 0}, {2, 0, 0}};  // a river first: no movement neighbour, records kept
  const std::string sound = EncodeAdjacency(lists);
  EXPECT_EQ(sound.size(), 4020 + 12 * 8u);
  dir.Write("map/adjacent.tbl", sound);
  ASSERT_TRUE(LoadAdjacency("map\\adjacent.tbl"));
  EXPECT_EQ(GetProvince(1)->GetMovementNeighbourCount(), 2);
  EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 3);
  EXPECT_EQ(GetProvince(1)->GetNeighbourRecord(0).acrossRiver, 1u);
  EXPECT_EQ(GetProvince(5)->GetMovementNeighbourCount(), 0);
  EXPECT_EQ(GetProvince(5)->GetNeighbourCount(), 2);
  EXPECT_EQ(GetProvince(5)->GetNeighbourRecord(1).neighbour, 2u);
  EXPECT_TRUE(GetProvince(1)->IsCoastal());
  EXPECT_EQ(GetProvince(0)->GetNeighbourCount(), 0);
  ASSERT_TRUE(LoadAdjacency("map\\adjacent.tbl"));  // again: the same records, not twice as many
  EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 3);

  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const size_t record1 = 4020;  // province 1's first record
  const Case cases[] = {
      {"start falling", 2 * 4, 0},       {"total beyond the file", 1004 * 4, 9}, {"neighbour 0", record1, 0},
      {"neighbour 1004", record1, 1004}, {"neighbour itself", record1, 1},       {"flag 2", record1 + 4, 2},
  };
  int boxes = 0;
  for (const Case& c : cases) {
    std::string bytes = sound;
    Put32(bytes, c.at, c.value);
    dir.Write("map/adjacent.tbl", bytes);
    EXPECT_FALSE(LoadAdjacency("map\\adjacent.tbl")) << c.what;
    EXPECT_EQ(BoxesShown(), ++boxes) << c.what;
    EXPECT_EQ(GetProvince(1)->GetNeighbourCount(), 3) << c.what;
  }
  dir.Write("map/adjacent.tbl", sound.substr(0, 4019));
  EXPECT_FALSE(LoadAdjacency("map\\adjacent.tbl"));
  EXPECT_EQ(BoxesShown(), ++boxes);
}

TEST_F(MapTablesTest, BoundBoxesRoundTripAndRefuseAnotherSize) {
  GetProvince(7)->SetBoundingBox({9300, 10, 9500, 40});
  const std::string bytes = EncodeBoundBoxes();
  ASSERT_EQ(bytes.size(), 16064u);
  GetProvince(7)->SetBoundingBox({});
  dir.Write("map/boundbox.tbl", bytes);
  ASSERT_TRUE(LoadBoundBoxes("map\\boundbox.tbl"));
  EXPECT_EQ(GetProvince(7)->GetBoundingBox().right, 9500);
  EXPECT_EQ(GetProvince(7)->GetBoundingBox().Centre().x, 9400);  // not wrapped back
  dir.Write("map/boundbox.tbl", bytes + "x");
  EXPECT_FALSE(LoadBoundBoxes("map\\boundbox.tbl"));
  EXPECT_EQ(BoxesShown(), 1);
  EXPECT_EQ(GetProvince(7)->GetBoundingBox().left, 9300);
}

TEST(IdGrid, CellsHoldTheIdsNearThemAndSlotsLookThemUp) {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 1}});
  for (int32_t y = 100; y < 200; ++y) rows[y] = {{0, 1}, {9400, 5}};  // near the east edge, top
  for (int32_t y = 4000; y < 4100; ++y) rows[y] = {{0, 1}, {2100, 6}, {2200, 1}};
  const CIdMap map = MapOf(rows);
  const std::string bytes = EncodeIdGrid(map);
  ASSERT_EQ(bytes.size(), 40960u);
  CLightMap grid;
  std::memcpy(grid.Grid().data(), bytes.data(), bytes.size());

  EXPECT_EQ(grid.IdAtSlot(10, 10, 1), 1);
  EXPECT_EQ(grid.IdAtSlot(10, 10, 2), 5);  // cell 0's square starts at x -256: 9216 and on
  EXPECT_EQ(grid.IdAtSlot(9471, 10, 2), 5);
  EXPECT_EQ(grid.IdAtSlot(-1, 10, 2), 5);  // x -1 is the cell of 9471
  EXPECT_EQ(grid.Slot(2100, 4000, 6), 2);
  EXPECT_EQ(grid.Slot(2100, 1900, 6), 0);  // cell row 0 reaches y 2303 only
  EXPECT_EQ(grid.Slot(2100, 4000, 5), 0);  // absent
  EXPECT_EQ(grid.Slot(2100, 4000, 1004), grid.Slot(2100, 4000, 0));
  EXPECT_EQ(grid.IdAtSlot(2100, 9000, 2), 6);  // y clamps to the last cell row
  EXPECT_EQ(grid.IdAtSlot(2100, 4000, 256), 0);
}

// A tile of 8 x 8 blocks, block b (row-major) of id first + b, with one light value throughout.
std::vector<uint16_t> BlockTile(uint16_t first) {
  std::vector<uint16_t> ids(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ids[y * 32 + x] = uint16_t(first + (y / 8) * 4 + x / 8);
  return ids;
}

TEST(LightmapTiles, PaletteSizeChoosesTheIndexWidth) {
  std::vector<uint8_t> flat(33 * 33, 63);
  const std::vector<uint16_t> solid(32 * 32, 300);
  EXPECT_EQ(EncodeTile(solid.data(), flat.data()), std::string("\x2C\x81\x00\x3F\x00\x00", 6));

  // 16 ids: root and four 16-blocks split, 16 leaves; indices 0..15 as nibbles in leaf order.
  const std::string sixteen = EncodeTile(BlockTile(1).data(), flat.data());
  ASSERT_EQ(sixteen.size(), 32 + 3 + 8 + 12u);
  EXPECT_EQ(uint8_t(sixteen[0]), 16);  // bottom-right block first
  EXPECT_EQ(uint8_t(sixteen[31]), 0x80 | 0);
  EXPECT_EQ(sixteen.substr(35, 8), std::string("\x10\x32\x54\x76\x98\xBA\xDC\xFE", 8));
  EXPECT_EQ(sixteen.substr(43, 3), std::string("\xFF\xFF\xFF", 3));

  // A 17th id in one 4 x 4 corner splits that block: 19 leaves, one byte each.
  std::vector<uint16_t> ids = BlockTile(1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ids[y * 32 + x] = 40;
  const std::string seventeen = EncodeTile(ids.data(), flat.data());
  ASSERT_EQ(seventeen.size(), 34 + 4 + 19 + 15u);
  EXPECT_EQ(uint8_t(seventeen[38 + 18]), 16);  // the top-left 4 x 4 is the last leaf, id 40 the last entry

  // A light slope that a node's corners do not explain splits it.
  std::vector<uint8_t> bump = flat;
  bump[5 * 33 + 5] = 50;
  EXPECT_GT(EncodeTile(solid.data(), bump.data()).size(), 6u);
}

TEST(LightmapTiles, BorderPixelsAreLeavesOfTheirOwnCodedByTheirBase) {
  std::vector<uint8_t> flat(33 * 33, 63);
  std::vector<uint16_t> ids(32 * 32, 300);
  std::vector<uint16_t> borders(32 * 32, 0);
  borders[0] = 1 + 2 * 3 + 32 * 15;  // style 1, neighbour 3, a land border
  CTileLateBase late{7, 7};
  const std::string tile = EncodeTile(ids.data(), flat.data(), borders.data(), &late);
  EXPECT_EQ(late.province, 0);
  // Entries 300 and 2047 + 487 + 512 * 0; the path to (0, 0) splits down to its side-2 node: 17 flags,
  // 16 leaves, the border pixel last.
  ASSERT_EQ(tile.size(), 4 + 3 + 2 + 12u);
  EXPECT_EQ(tile.substr(0, 4), std::string("\x2C\x01\xE6\x89", 4));
  EXPECT_EQ(tile.substr(4, 3), std::string("\x11\x11\x01", 3));
  EXPECT_EQ(tile.substr(7, 2), std::string("\x00\x80", 2));

  // 64 ids of 2 x 2 blocks in the bottom-right quadrant come first: the base 700 of a border in the
  // top-left corner gets entry 65 (after 500), past the last that a code can name.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 32; ++x) ids[y * 32 + x] = uint16_t(1 + (y - 16) / 2 * 8 + (x - 16) / 2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ids[y * 32 + x] = 500;
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 16; ++x) ids[y * 32 + x] = 500;
  ids[0] = 700;
  EncodeTile(ids.data(), flat.data(), borders.data(), &late);
  EXPECT_EQ(late.province, 700);
  EXPECT_EQ(late.entry, 65);
  ids[0] = 500;  // an entry of its own already: 64
  EncodeTile(ids.data(), flat.data(), borders.data(), &late);
  EXPECT_EQ(late.province, 500);
  EXPECT_EQ(late.entry, 64);
  borders[0] = 0;
  EncodeTile(ids.data(), flat.data(), borders.data(), &late);
  EXPECT_EQ(late.province, 0);
}

TEST(LightmapTiles, FilesCarryOffsetsAndRefuseBadSizes) {
  std::vector<uint8_t> flat(33 * 33, 1);
  const std::vector<uint16_t> solid(32 * 32, 2);
  const std::string tile = EncodeTile(solid.data(), flat.data());
  const std::string file = EncodeLightmap(2, std::vector<std::string>(TileCount(2), tile));
  ASSERT_EQ(file.size(), 3478 * 3 + 4 + 3478 * 6u);
  CLightMapLevel level;
  ASSERT_TRUE(ParseLightmap(file, 2, level));
  EXPECT_EQ(level.size, 3478 * 6u);
  EXPECT_EQ(level.offsets[3] | level.offsets[4] << 8, 6);
  EXPECT_FALSE(ParseLightmap(file, 1, level));
  EXPECT_TRUE(level.data.empty());
  EXPECT_FALSE(ParseLightmap(file.substr(0, file.size() - 1), 2, level));
  std::string farOffset = file;
  farOffset[3 * 5 + 2] = char(0x7F);
  EXPECT_FALSE(ParseLightmap(farOffset, 2, level));
}

class ColourScalesTest : public MapTest {
protected:
  static std::string Group(int p0, int p1, int p2, int p3) {
    return "scale\r\nr;g;b;pos\r\n200;0;255;" + std::to_string(p0) + "\r\n10;10;10;" + std::to_string(p1) +
           "\r\n10;10;10;" + std::to_string(p2) + "\r\n10;10;10;" + std::to_string(p3) + "\r\n";
  }
};

TEST_F(ColourScalesTest, ComponentsBrightenAndBadPositionsAreMendedOnce) {
  std::string csv;
  for (int g = 0; g < ColourScaleCount; ++g)
    csv += g == 3 ? Group(0, 30, 20, 63) : g == 7 ? Group(0, 1, 2, 64) : Group(0, 20, 40, 63);
  dir.Write("map/colorscales.csv", csv);
  LoadColourScales();
  const CColourScale& first = ColourScales()[0];
  EXPECT_DOUBLE_EQ(first[0].red, 0.9 * 200 * (0.5 + 0.00234375 * 200));
  EXPECT_DOUBLE_EQ(first[0].green, 0);
  EXPECT_LE(first[0].blue, 255.0);
  EXPECT_EQ(first[1].position, 20);
  for (int g : {3, 7}) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ColourScales()[g][i].position, 21 * i) << g;
  }
  EXPECT_EQ(ColourScales()[25][3].position, 63);
  EXPECT_EQ(BoxesShown(), 1);

  dir.Write("map/colorscales.csv", "");
  LoadColourScales();  // the reader's own error, nothing more
  EXPECT_EQ(BoxesShown(), 2);
}

TEST_F(MapTablesTest, TileIndexIsReadWholeOrNotAtAll) {
  std::string bytes(TileIndexBytes, '\0');
  bytes[2] = 5;  // tile (0, 1)
  dir.Write("map/index.tbl", bytes);
  ASSERT_TRUE(LoadTileIndex("map\\index.tbl"));
  EXPECT_EQ(TileIndex()[1], 5);
  dir.Write("map/index.tbl", bytes.substr(1));
  EXPECT_FALSE(LoadTileIndex("map\\index.tbl"));
  EXPECT_TRUE(TileIndex().empty());
  EXPECT_EQ(BoxesShown(), 1);
  FreeTileIndex();
}

}  // namespace

}  // namespace map_tables_test
}  // namespace
