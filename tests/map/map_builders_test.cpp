// The tables built from the id table: neighbours from the pixel pairs across border lines, rivers
// between two provinces, and boxes that cross the x wrap.

#include "map/map_builders.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/id_map.h"
#include "map/province.h"
#include "map/terrain.h"

namespace {
namespace map_builders_test {

namespace {

using Rows = std::vector<std::vector<CIdRun>>;

struct Record {
  uint32_t id, flag;
  bool operator==(const Record&) const = default;
};

std::vector<Record> Records(const std::vector<CAdjacency>& list) {
  std::vector<Record> out;
  for (const CAdjacency& r : list) out.push_back({r.neighbour, r.acrossRiver});
  return out;
}

// Ocean 50 everywhere; a row band [y0, y0 + height) holds runs of its own.
Rows OceanWith(std::initializer_list<std::pair<int32_t, std::vector<CIdRun>>> bands, int32_t height) {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 50}});
  for (const auto& [y0, runs] : bands)
    for (int32_t y = y0; y < y0 + height; ++y) rows[y] = runs;
  return rows;
}

TEST(MapBuilders, NeighboursNeedMoreThanEightPairsAndJoinAcrossRivers) {
  std::vector<int32_t> terrains(MapIdCount, TERRAIN_PLAINS);
  terrains[50] = TERRAIN_OCEAN;
  terrains[7] = TERRAIN_RIVER;
  // A border line x = 150 between 1 and 2 over 5 rows (7 pairs: 5 across, one on each diagonal) and
  // between 3 and 4 over 6 rows (10 pairs).
  struct Case {
    int32_t rows;
    bool neighbours;
  } cases[] = {{5, false}, {6, true}};
  for (const Case& c : cases) {
    Rows rows = OceanWith({{100, {{0, 50}, {100, 1}, {150, 0}, {151, 2}, {200, 50}}}}, c.rows);
    CIdMap ids;
    ASSERT_TRUE(ids.Parse(EncodeIdTable(rows)));
    const auto lists = BuildAdjacency(ids, terrains);
    EXPECT_EQ(!lists[1].empty(), c.neighbours) << c.rows;
    EXPECT_EQ(!lists[2].empty(), c.neighbours) << c.rows;
    EXPECT_TRUE(lists[50].empty());  // no border line parts the ocean from them
  }

  // 6 | river 7 (x 151..156, lines at 150 and 157) | 8: across the river with the flag; the river after.
  Rows rows = OceanWith({{500, {{0, 50}, {100, 6}, {150, 0}, {151, 7}, {157, 0}, {158, 8}, {200, 50}}}}, 100);
  // 9 and 10 also touch without the river, below it: no flag.
  for (int32_t y = 800; y < 900; ++y) rows[y] = {{0, 50}, {100, 9}, {150, 0}, {151, 7}, {157, 0}, {158, 10}, {200, 50}};
  for (int32_t y = 900; y < 920; ++y) rows[y] = {{0, 50}, {100, 9}, {150, 0}, {151, 10}, {200, 50}};
  CIdMap ids;
  ASSERT_TRUE(ids.Parse(EncodeIdTable(rows)));
  const auto lists = BuildAdjacency(ids, terrains);
  EXPECT_EQ(Records(lists[6]), (std::vector<Record>{{8, 1}, {7, 0}}));
  EXPECT_EQ(Records(lists[8]), (std::vector<Record>{{6, 1}, {7, 0}}));
  // The river's own list: both banks of both bands, and the ocean at its ends; no flags.
  EXPECT_EQ(Records(lists[7]), (std::vector<Record>{{6, 0}, {8, 0}, {9, 0}, {10, 0}, {50, 0}}));
  EXPECT_EQ(Records(lists[9]), (std::vector<Record>{{10, 0}, {7, 0}}));
}

TEST(MapBuilders, BoxesKeepTheirLeftInTheEastAcrossTheWrap) {
  Rows rows(MapHeight, std::vector<CIdRun>{{0, 50}});
  for (int32_t y = 700; y < 710; ++y) rows[y] = {{0, 9}, {100, 50}, {9300, 9}};
  for (int32_t y = 20; y < 30; ++y) rows[y] = {{0, 50}, {40, 3}, {90, 50}};
  CIdMap ids;
  ASSERT_TRUE(ids.Parse(EncodeIdTable(rows)));
  const std::vector<CBoundingBox> boxes = BuildBoundBoxes(ids);
  ASSERT_EQ(boxes.size(), size_t(ProvinceRowCount));
  const struct {
    int32_t id;
    CBoundingBox box;
  } cases[] = {{9, {9300, 700, 9572, 709}}, {3, {40, 20, 90, 29}}, {4, {9472, 6016, 0, 0}}, {0, {9472, 6016, 0, 0}}};
  for (const auto& c : cases) {
    const CBoundingBox& box = boxes[c.id];
    EXPECT_EQ(std::vector<int32_t>({box.left, box.top, box.right, box.bottom}),
              std::vector<int32_t>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
        << c.id;
  }
  EXPECT_EQ(boxes[9].Centre().x, 9436);
}

}  // namespace

}  // namespace map_builders_test
}  // namespace
