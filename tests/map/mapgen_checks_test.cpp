// The checks that fail the build of the sample world's map: each rule broken on a small sketched map
// gives a line that names the province.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/province.h"
#include "map/terrain.h"
#include "sample_map.h"

namespace {

// Rectangles of provinces over an outer ocean 990, each framed by a border line of id 0 unless asked.
class CSketch {
public:
  void Rect(int32_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool framed = true) {
    for (int32_t y = y0; y < y1; ++y) {
      const bool edge = framed && (y == y0 || y == y1 - 1);
      spans_[y].push_back({x0, x1, edge ? 0 : id});
      if (framed && !edge) {
        spans_[y].push_back({x0, x0 + 1, 0});
        spans_[y].push_back({x1 - 1, x1, 0});
      }
    }
  }

  CGeneratedMap Map(const std::vector<CMapProvinceRow>& rows) const {
    std::vector<std::vector<CIdRun>> runs(MapHeight, std::vector<CIdRun>{{0, 990}});
    std::vector<uint16_t> line(MapWidth);
    for (const auto& [y, spans] : spans_) {
      std::fill(line.begin(), line.end(), uint16_t(990));
      for (const Span& s : spans) std::fill(line.begin() + s.x0, line.begin() + s.x1, uint16_t(s.id));
      runs[y].clear();
      for (int32_t x = 0; x < MapWidth; ++x)
        if (x == 0 || line[x] != line[x - 1]) runs[y].push_back({uint16_t(x), line[x]});
    }
    CGeneratedMap map;
    map.idTable = EncodeIdTable(runs);
    EXPECT_TRUE(map.ids.Parse(map.idTable));
    map.terrains.assign(MapIdCount, TERRAIN_PLAINS);
    for (const CMapProvinceRow& row : rows) map.terrains[row.id] = row.terrain;
    map.boxes = BuildBoundBoxes(map.ids);
    map.neighbours = BuildAdjacency(map.ids, map.terrains);
    return map;
  }

private:
  struct Span {
    int32_t x0, x1, id;
  };
  std::map<int32_t, std::vector<Span>> spans_;
};

CMapProvinceRow Row(int32_t id, int32_t terrain, int32_t port = 0, CMapPoint town = {}) {
  CMapProvinceRow row;
  row.id = id;
  row.terrain = terrain;
  row.port = port;
  row.points[0] = town;
  return row;
}

// 101 (a port on 901) and 102 side by side above the sea 901; 496 and 741 apart across the ocean.
struct World {
  CSketch sketch;
  std::vector<CMapProvinceRow> rows = {Row(101, TERRAIN_PLAINS, 901, {3050, 2050}),
                                       Row(102, TERRAIN_HILLS, 0, {3150, 2050}),
                                       Row(496, TERRAIN_PLAINS, 0, {3350, 2050}),
                                       Row(741, TERRAIN_PLAINS, 0, {3550, 2050}),
                                       Row(901, TERRAIN_OCEAN),
                                       Row(990, TERRAIN_OCEAN)};
  CMapDescription description;

  World() {
    sketch.Rect(101, 3000, 2000, 3100, 2100);
    sketch.Rect(102, 3100, 2000, 3200, 2100);
    sketch.Rect(901, 3000, 2100, 3200, 2200);
    sketch.Rect(496, 3300, 2000, 3400, 2100);
    sketch.Rect(741, 3500, 2000, 3600, 2100);
    description.seeds.push_back({901, {3100, 2150}});
    description.neighbours = SoundNeighbours();
  }
  // The neighbours as the unchanged sketch gives them.
  std::map<int32_t, std::vector<int32_t>> SoundNeighbours() const {
    static const std::map<int32_t, std::vector<int32_t>> sound = [this] {
      std::map<int32_t, std::vector<int32_t>> lists;
      const CGeneratedMap map = sketch.Map(rows);
      for (int32_t id : {101, 102, 496, 741, 901, 990})
        for (const CAdjacency& r : map.neighbours[id]) lists[id].push_back(int32_t(r.neighbour));
      return lists;
    }();
    return sound;
  }
  std::vector<std::string> Check() const { return CheckMap(sketch.Map(rows), description, rows); }
};

TEST(MapgenChecks, TheSketchPassesAndEachBrokenRuleNamesItsProvince) {
  ASSERT_EQ(World().Check(), std::vector<std::string>{});
  ASSERT_EQ(World().description.neighbours.at(101), (std::vector<int32_t>{102, 901, 990}));

  struct Case {
    const char* what;
    std::function<void(World&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"a neighbour missing from the description", [](World& w) { w.description.neighbours[102].pop_back(); },
       "province 102: neighbours 101 901 990, described 101 901"},
      {"a province without a description",
       [](World& w) {
         w.sketch.Rect(103, 3700, 2000, 3800, 2100);
         w.rows.push_back(Row(103, TERRAIN_FOREST, 0, {3750, 2050}));
       },
       "province 103: neighbours 990, described none"},
      {"a described province off the map",
       [](World& w) {
         w.description.seeds.push_back({777, {10, 10}});
       },
       "province 777: no pixel on the map"},
      {"a town point in another province",
       [](World& w) {
         w.rows[0].points[0] = {3150, 2050};
       },
       "province 101: its town point 3150,2050 lies in province 102"},
      {"a box centre outside the province", [](World& w) { w.sketch.Rect(102, 3700, 2000, 3800, 2100); },
       "province 102: its siege point 3450,2049 (the box centre) lies in province 990"},
      {"a port on a sea it does not touch", [](World& w) { w.rows[2].port = 901; },
       "province 496: its port's sea zone 901 is no neighbour"},
      {"741 beside 496", [](World& w) { w.sketch.Rect(741, 3400, 2000, 3600, 2100); },
       "province 741 touches 496, which an extra link joins"},
      {"land across x = 0",
       [](World& w) {
         w.sketch.Rect(102, 0, 3000, 50, 3100, false);
         w.sketch.Rect(102, 9400, 3000, MapWidth, 3100, false);
       },
       "province 102: crosses x = 0"},
      {"256 ids near one cell",
       [](World& w) {
         for (int32_t i = 0; i < 256; ++i)
           w.sketch.Rect(300 + i, 100 + (i % 16) * 8, 100 + (i / 16) * 8, 108 + (i % 16) * 8, 108 + (i / 16) * 8,
                         false);
       },
       "province 300 and 256 more in the 2560-px square at -256,-256: over 255 ids"},
  };
  for (const Case& c : cases) {
    World world;
    c.change(world);
    const std::vector<std::string> errors = world.Check();
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
        << c.what << ": " << (errors.empty() ? std::string("no error") : errors.front());
  }
}

TEST(MapgenChecks, TheDescriptionIsReadOrRefusedByLine) {
  CMapDescription d;
  std::string error;
  ASSERT_TRUE(
      ParseMapDescription("# seas\nseed 901 10,20 30,40\n\nriver 931 7 5,5 9,9 # the Maas\n"
                          "neighbours 101: 102 931\n",
                          d, error))
      << error;
  ASSERT_EQ(d.seeds.size(), 2u);
  EXPECT_EQ(d.seeds[1].at.y, 40);
  ASSERT_EQ(d.rivers.size(), 1u);
  EXPECT_EQ(d.rivers[0].points.size(), 2u);
  EXPECT_EQ(d.neighbours.at(101), (std::vector<int32_t>{102, 931}));

  const struct {
    const char* text;
    const char* error;
  } bad[] = {{"seed 901\n", "line 1: seed: a point x,y expected"},
             {"\nseed 1004 1,1\n", "line 2: a province id 1..1003 expected"},
             {"seed 901 1,6016\n", "line 1: seed: points are x,y inside the map"},
             {"river 931 7 5,5\n", "line 1: river: a width 1..15 and two points or more expected"},
             {"river 931 16 5,5 6,6\n", "line 1: river: a width 1..15 and two points or more expected"},
             {"neighbours 101 x\n", "line 1: neighbours: province ids 1..1003 expected"},
             {"lake 921 1,1\n", "line 1: seed, river or neighbours expected"}};
  for (const auto& b : bad) {
    EXPECT_FALSE(ParseMapDescription(b.text, d, error)) << b.text;
    EXPECT_EQ(error, b.error) << b.text;
  }
}

}  // namespace
