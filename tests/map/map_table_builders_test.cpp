// The builders that make map tables from source pictures: the id table's nearest-province queries, the
// tile sampling, the light-map levels and the blending grid, and the tool that runs them on the sample
// world's province picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/random.h"
#include "province_picture.h"
#include "sample_map.h"
#include "support/damage.h"
#include "support/temp_dir.h"

namespace {
namespace map_table_builders_test {

namespace {

using Rows = std::vector<std::vector<CIdRun>>;

// Ocean 50 with a band of rows [100, 140) and one of [300, 340):
//   1 | line | 2 | river 7 | ocean, and 3 | line | 4 with a stretch of 1004 beyond.
CIdMap BandMap() {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 50}});
  for (int32_t y = 100; y < 140; ++y) rows[y] = {{0, 50}, {100, 1}, {110, 0}, {111, 2}, {130, 7}, {140, 50}};
  for (int32_t y = 300; y < 340; ++y) rows[y] = {{0, 50}, {190, 3}, {196, 0}, {205, 4}, {220, 1004}, {230, 50}};
  CIdMap ids;
  EXPECT_TRUE(ids.Parse(EncodeIdTable(rows)));
  return ids;
}

std::vector<int32_t> BandTerrains() {
  std::vector<int32_t> terrains(MapIdCount, TERRAIN_PLAINS);
  terrains[50] = TERRAIN_OCEAN;
  terrains[7] = TERRAIN_RIVER;
  return terrains;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An 8-bit BMP of the size whose pixels are the values of the function, plain rows bottom-up.
std::string Picture8(int32_t width, int32_t height, uint8_t (*value)(int32_t x, int32_t y)) {
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
  };
  const int32_t pitch = (width + 3) & ~3;
  std::string out = "BM";
  put(out, 14 + 40 + 1024 + uint32_t(pitch * height), 4);
  put(out, 0, 4);
  put(out, 14 + 40 + 1024, 4);
  put(out, 40, 4);
  put(out, uint32_t(width), 4);
  put(out, uint32_t(height), 4);
  put(out, 1, 2);
  put(out, 8, 2);
  for (int i = 0; i < 6; ++i) put(out, 0, 4);
  out.append(1024, '\0');
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) out += char(value(x, y));
    out.append(size_t(pitch - width), '\0');
  }
  return out;
}

}  // namespace

TEST(MapTableBuilders, TheNearestLandProvinceOfAPoint) {
  const CIdMap ids = BandMap();
  const std::vector<int32_t> terrains = BandTerrains();
  const struct {
    int32_t x, y, id, expected;
  } cases[] = {
      {105, 120, 1, 2},  // the other bank, past the border line
      {112, 120, 2, 1},  // from the other side
      {135, 120, 2, 2},  // river and ocean are no land: its own id
      {60, 120, 1, 1},   // only ocean in reach
      {200, 320, 0, 3},  // 3 and 4 five pixels away each: the first found wins
      {210, 320, 4, 3},  // 1004, nearer, counts as a line
      {105, 99, 1, 2},   // the window reaches into the band from above
  };
  for (const auto& c : cases) EXPECT_EQ(ids.NearestLandId(c.x, c.y, c.id, terrains), c.expected) << c.x << "," << c.y;
}

TEST(MapTableBuilders, TheNearestProvincesOfASquareInOrder) {
  const CIdMap ids = BandMap();
  const std::vector<int32_t> terrains = BandTerrains();
  int32_t distances[5], found[5];
  ids.NearestIds(120, 120, 64, distances, found, 5, terrains);
  // 2 under the point, 1 eleven pixels west, the ocean twenty east; the river never; then none.
  EXPECT_EQ(std::vector<int32_t>(found, found + 5), (std::vector<int32_t>{2, 1, 50, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>(distances, distances + 5), (std::vector<int32_t>{0, 121, 400, 1000000, 1000000}));
  // Equal distances go to the lower id; 1004 counts as an id here.
  ids.NearestIds(200, 320, 16, distances, found, 3, terrains);
  EXPECT_EQ(std::vector<int32_t>(found, found + 3), (std::vector<int32_t>{3, 4, 0}));
  EXPECT_EQ(distances[0], distances[1]);
  ids.NearestIds(225, 320, 4, distances, found, 1, terrains);
  EXPECT_EQ(found[0], NoProvince);
}

TEST(MapTableBuilders, TilesTakeTheMostFrequentIdAndFillTheirLines) {
  const CIdMap ids = BandMap();
  uint16_t tile[32 * 32];
  // Scale 1 from (96, 96): ocean, 1, the line filled from the west, 2.
  SampleTileIds(ids, 96, 96, tile, 1);
  const struct { int32_t i, j, id; } at1[] = {{0, 0, 50}, {4, 4, 1}, {14, 10, 1}, {15, 10, 2}, {31, 31, 2}, {8, 3, 50}};
  for (const auto& c : at1) EXPECT_EQ(tile[c.j * 32 + c.i], c.id) << c.i << "," << c.j;
  // Scale 4 from (192, 288): 3 | line | 4 | 1004 | ocean in blocks of four. The line's blocks take the
  // west, else the north (the ocean above the band); 1004 wins a tie by coming first, then becomes 0.
  SampleTileIds(ids, 192, 288, tile, 4);
  const struct {
    int32_t i, j, id;
  } at4[] = {{0, 0, 50}, {0, 3, 3}, {1, 3, 3}, {2, 3, 50}, {3, 3, 4}, {7, 3, 0}, {9, 3, 0}, {10, 3, 50}, {0, 20, 50}};
  for (const auto& c : at4) EXPECT_EQ(tile[c.j * 32 + c.i], c.id) << c.i << "," << c.j;
}

TEST(MapTableBuilders, AdjacencyReportsItsLargestListButNotProvince716) {
  std::vector<int32_t> terrains(MapIdCount, TERRAIN_PLAINS);
  terrains[50] = TERRAIN_OCEAN;
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 50}});
  // 716 touches 1, 2 and 3; 9 touches 8 and 10.
  for (int32_t y = 100; y < 140; ++y)
    rows[y] = {{0, 50}, {100, 1}, {150, 0}, {151, 716}, {200, 0}, {201, 2}, {250, 50}};
  for (int32_t y = 140; y < 141; ++y) rows[y] = {{0, 50}, {151, 0}, {200, 50}};
  for (int32_t y = 141; y < 180; ++y) rows[y] = {{0, 50}, {151, 3}, {200, 50}};
  for (int32_t y = 500; y < 540; ++y) rows[y] = {{0, 50}, {100, 8}, {150, 0}, {151, 9}, {200, 0}, {201, 10}, {250, 50}};
  CIdMap ids;
  ASSERT_TRUE(ids.Parse(EncodeIdTable(rows)));
  std::string report;
  const auto lists = BuildAdjacency(ids, terrains, &report);
  ASSERT_GE(lists[716].size(), 3u) << report;
  EXPECT_EQ(std::vector<uint32_t>({lists[716][0].neighbour, lists[716][1].neighbour, lists[716][2].neighbour}),
            std::vector<uint32_t>({1, 2, 3}));
  EXPECT_EQ(report, "\nMax adjacencies (prov 9): 2\n");
}

TEST(MapTableBuilders, LightmapTilesDecodeToTheSampledIds) {
  const CIdMap ids = BandMap();
  const std::vector<int32_t> terrains = BandTerrains();
  std::vector<std::vector<CAdjacency>> neighbours(ProvinceRowCount);
  neighbours[1] = {{2, 0, 0}, {7, 0, 0}};
  neighbours[2] = {{1, 0, 0}, {7, 0, 0}};
  // Scale 4: the scaled map is 2368 x 1504; even heights; borders beside the line between 1 and 2.
  const std::string heights(size_t(2368) * 1504, char(100));
  const std::string borders = Picture8(
      2368, 1504, [](int32_t x, int32_t y) -> uint8_t { return y >= 26 && y < 34 && (x == 27 || x == 28) ? 1 : 0; });
  CLightmapSources sources{&heights, &borders, 4};
  std::string report;
  const std::string file = BuildLightmap(ids, neighbours, terrains, sources, report);
  ASSERT_FALSE(file.empty()) << report;
  EXPECT_NE(report.find("\nIDMAX:"), std::string::npos);
  CLightMapLevel level;
  ASSERT_TRUE(ParseLightmap(file, 2, level));
  LightMap().SetLevel(2, level);

  // Tile (0, 0) holds the band's provinces; tile (5, 20) ocean alone, a single leaf.
  uint16_t sampled[32 * 32];
  SampleTileIds(ids, 0, 0, sampled, 4);
  for (int32_t j = 0; j < 32; ++j)
    for (int32_t i = 0; i < 32; ++i) {
      const bool border = j >= 26 && j < 34 && (i == 27 || i == 28);
      if (!border) {
        // Row 0 of the map answers no province.
        ASSERT_EQ(LightMap().MapValueAt(i * 4 + 1, j * 4 + 1, 2), sampled[j * 32 + i]) << i << "," << j;
      }
    }
  int32_t entries = 0;
  const std::string ocean = BuildLightmapTile(ids, neighbours, terrains, sources, 5, 20, entries, report);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(uint8_t(ocean[2]) & 1, 0);  // the first flag: no split
  LightMap().SetLevel(2, {});

  // Sources that do not fit the scaled map build nothing.
  const std::string shortHeights(100, '\0');
  for (const CLightmapSources& bad :
       {CLightmapSources{&shortHeights, &borders, 4}, CLightmapSources{&heights, &heights, 4},
        CLightmapSources{&heights, &borders, 2}, CLightmapSources{&heights, &borders, 3}}) {
    report.clear();
    EXPECT_TRUE(BuildLightmap(ids, neighbours, terrains, bad, report).empty());
    EXPECT_FALSE(report.empty());
  }
}

TEST(MapTableBuilders, TheBlendingGridCoversEveryTileAndKeepsItsEdgeRowsEmpty) {
  const CIdMap ids = BandMap();
  const std::string grid = BuildIncGrid(ids, BandTerrains());
  ASSERT_EQ(grid.size(), size_t(296) * 189 * 8);
  auto record = [&](int32_t column, int32_t row) {
    const size_t at = (size_t(row) * 296 + size_t(column)) * 8;
    return std::vector<uint8_t>(grid.begin() + long(at), grid.begin() + long(at + 8));
  };
  const std::vector<uint8_t> empty{0, 0, 0, 0, 0, 255, 255, 255};
  EXPECT_EQ(record(3, 0), empty);
  EXPECT_EQ(record(100, 188), empty);
  // Open ocean: one id in the square, its own slot and no other.
  const std::vector<uint8_t> sea = record(150, 100);
  EXPECT_NE(sea[0], 0);
  EXPECT_EQ(std::vector<uint8_t>(sea.begin() + 1, sea.end()), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255}));
  // By the band: several slots; the weights of missing ones are 255.
  const std::vector<uint8_t> shore = record(3, 3);
  EXPECT_NE(shore[0], 0);
  EXPECT_NE(shore[1], 0);
  EXPECT_EQ(BuildIncGrid(ids, BandTerrains()), grid);  // the same jitter every run
}

TEST(MapTableBuilders, DamagedSourcesBuildNothingOrSomethingButNeverCrash) {
  const CIdMap ids = BandMap();
  CGeneratedMap map;
  map.ids = BandMap();
  const std::string picture = BuildProvincePicture(map);
  ASSERT_FALSE(picture.empty());
  std::string report;
  CIdMap back;
  ASSERT_TRUE(back.Parse(BuildIdTable(picture, report))) << report;
  for (int32_t y : {0, 120, 320}) {
    const std::vector<CIdRun> a = back.RowRuns(y), b = ids.RowRuns(y);
    ASSERT_EQ(a.size(), b.size()) << y;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].x == b[i].x && a[i].id == b[i].id) << y;
  }
  CRandom random;
  random.Seed(83);
  const std::string heights(size_t(2368) * 1504, char(7));
  const std::string borders = Picture8(2368, 1504, [](int32_t x, int32_t) -> uint8_t { return x % 3 == 0 ? 2 : 0; });
  for (int n = 0; n < 6; ++n) {
    report.clear();
    const std::string table = BuildIdTable(Damaged(picture, n, random), report);
    EXPECT_TRUE(table.empty() || CIdMap().Parse(table)) << n;
    const std::string damagedBorders = Damaged(borders, n, random);
    CLightmapSources sources{&heights, &damagedBorders, 4};
    int32_t entries = 0;
    BuildLightmapTile(ids, {}, BandTerrains(), sources, 0, 0, entries, report);
  }
}

TEST(MapTableBuilders, MapbuildOnTheProvincePictureMakesTheSampleWorldsTables) {
  const std::filesystem::path world = VORDANE_SAMPLE_WORLD;
  CGeneratedMap map;
  ASSERT_TRUE(map.ids.Parse(ReadAll(world / "map" / "id.tbl")));
  TempDir dir;
  {
    std::ofstream out(dir.Path() / "province.bmp", std::ios::binary);
    const std::string picture = BuildProvincePicture(map);
    ASSERT_FALSE(picture.empty());
    out << picture;
  }
  const std::string command = std::string(VORDANE_MAPBUILD) + " province.bmp " + world.string() + " out > report.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir.Path() / "report.txt");
  for (const char* table : {"id.tbl", "boundbox.tbl", "adjacent.tbl", "idgrid.tbl"})
    EXPECT_TRUE(ReadAll(dir.Path() / "out" / table) == ReadAll(world / "map" / table)) << table;
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "out" / "borderfile.raw"), uint64_t(MapWidth) * MapHeight);
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "out" / "incgrid.tbl"), uint64_t(296) * 189 * 8);
  EXPECT_NE(ReadAll(dir.Path() / "report.txt").find("\nMax adjacencies (prov "), std::string::npos);
}

}  // namespace map_table_builders_test
}  // namespace
