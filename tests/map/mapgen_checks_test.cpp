// The checks that fail the build of the sample world's map: each rule broken on a small sketched map
// gives a line that names the province.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/random.h"
#include "sample_lightmap.h"
#include "sample_map.h"

namespace {
namespace mapgen_checks_test {

namespace {

// The map of the id runs, its provinces on plains but where the rows say otherwise.
CGeneratedMap MapOfRuns(const std::vector<std::vector<CIdRun>>& runs, const std::vector<CMapProvinceRow>& rows) {
  CGeneratedMap map;
  map.idTable = EncodeIdTable(runs);
  EXPECT_TRUE(map.ids.Parse(map.idTable));
  map.terrains.assign(MapIdCount, TERRAIN_PLAINS);
  for (const CMapProvinceRow& row : rows) map.terrains[row.id] = row.terrain;
  map.boxes = BuildBoundBoxes(map.ids);
  map.neighbours = BuildAdjacency(map.ids, map.terrains);
  return map;
}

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
    return MapOfRuns(runs, rows);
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

namespace {

// Rectangles painted one over another on the outer ocean 990, with a line of id 0 on every pixel whose
// east or south neighbour lies elsewhere, as the map painter draws borders.
class CPaintedSketch {
public:
  void Rect(int32_t id, int32_t x0, int32_t y0, int32_t x1, int32_t y1) { rects_.push_back({x0, y0, x1, y1, id}); }

  CGeneratedMap Map(const std::vector<CMapProvinceRow>& rows) const {
    auto line = [&](int32_t y) {
      std::vector<uint16_t> ids(MapWidth, 990);
      for (const Rect_& r : rects_)
        if (y >= r.y0 && y < r.y1) std::fill(ids.begin() + r.x0, ids.begin() + r.x1, uint16_t(r.id));
      return ids;
    };
    std::vector<std::vector<CIdRun>> runs(MapHeight, std::vector<CIdRun>{{0, 990}});
    std::set<int32_t> touched;
    for (const Rect_& r : rects_)
      for (int32_t y = r.y0 - 1; y < r.y1; ++y) touched.insert(y);
    for (int32_t y : touched) {
      const std::vector<uint16_t> here = line(y), below = line(y + 1);
      runs[y].clear();
      uint16_t last = 0xFFFF;
      for (int32_t x = 0; x < MapWidth; ++x) {
        const uint16_t id = here[(x + 1) % MapWidth] != here[x] || below[x] != here[x] ? 0 : here[x];
        if (id != last) runs[y].push_back({uint16_t(x), id});
        last = id;
      }
    }
    return MapOfRuns(runs, rows);
  }

private:
  struct Rect_ {
    int32_t x0, y0, x1, y1, id;
  };
  std::vector<Rect_> rects_;
};

// The palette of a level-0 tile with its border codes spelled out: "401" plain; "401:1>402" a border
// pixel of style 1 on 401 towards 402; "931@401:2>403" one of style 2 on the river 931, based on 401.
std::set<std::string> TilePalette(const CGeneratedMap& map, int32_t tx, int32_t ty) {
  std::vector<std::string> errors;
  const std::string tile = BuildLightmapTile(map, 0, tx, ty, errors);
  EXPECT_EQ(errors, std::vector<std::string>{});
  std::vector<uint32_t> palette;
  for (size_t at = 0; at + 1 < tile.size(); at += 2) {
    const uint32_t entry = uint8_t(tile[at]) | uint8_t(tile[at + 1]) << 8;
    palette.push_back(entry & 0x7FFF);
    if (entry & 0x8000) break;
  }
  std::set<std::string> spelled;
  for (uint32_t value : palette) {
    if (value <= 1004) {
      spelled.insert(std::to_string(value));
      continue;
    }
    const uint32_t base = palette.at((value >> 9) - 4), m = (value >> 5) & 15;
    const auto& records = map.neighbours.at(base);
    std::string code = std::to_string(base) + ":" + std::to_string((value & 1) + 1) + ">" +
                       std::to_string(records.at((value >> 1) & 15).neighbour);
    if (m != 15) code = std::to_string(records.at(m).neighbour) + "@" + code;
    spelled.insert(code);
  }
  return spelled;
}

// 401 (plains) beside 402 (hills), the river 931 below both, 403 (plains) below it; ocean around.
struct BorderWorld {
  CPaintedSketch sketch;
  std::vector<CMapProvinceRow> rows = {Row(401, TERRAIN_PLAINS), Row(402, TERRAIN_HILLS), Row(403, TERRAIN_PLAINS),
                                       Row(931, TERRAIN_RIVER), Row(990, TERRAIN_OCEAN)};
  BorderWorld() {
    sketch.Rect(401, 3920, 1920, 4008, 2040);
    sketch.Rect(402, 4008, 1920, 4112, 2040);
    sketch.Rect(931, 3920, 2040, 4112, 2046);
    sketch.Rect(403, 3920, 2046, 4112, 2144);
  }
  void Add(int32_t id, int32_t terrain, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    sketch.Rect(id, x0, y0, x1, y1);
    rows.push_back(Row(id, terrain));
  }
};

TEST(MapgenLightmap, BorderPixelsAreCodedByTheirBaseAndTheProvinceAcross) {
  BorderWorld world;
  const CGeneratedMap map = world.sketch.Map(world.rows);
  // Two lines on each side of the land border; each pixel codes its own province against the other.
  EXPECT_EQ(TilePalette(map, 125, 61),
            (std::set<std::string>{"401", "402", "401:1>402", "401:2>402", "402:1>401", "402:2>401"}));
  // Along the river the banks code the land across it; the river's own lines carry their base, the
  // nearer bank, and the river's record there; its middle stays plain.
  EXPECT_EQ(TilePalette(map, 123, 63),
            (std::set<std::string>{"401", "403", "931", "401:1>403", "401:2>403", "403:1>401", "403:2>401",
                                   "931@401:1>403", "931@401:2>403", "931@403:1>401", "931@403:2>401"}));
  // Land on the ocean has no border line.
  EXPECT_EQ(TilePalette(map, 122, 62), (std::set<std::string>{"990", "401"}));
}

TEST(MapgenLightmap, BordersThatCannotBeCodedNameTheirTile) {
  struct Case {
    const char* what;
    std::function<void(BorderWorld&)> change;
    int32_t tx, ty;
    const char* error;
  };
  const Case cases[] = {
      {"a neighbour past record 15",
       [](BorderWorld& w) {
         w.Add(450, TERRAIN_PLAINS, 5000, 3000, 5204, 3100);
         for (int32_t k = 0; k < 17; ++k) w.Add(460 + k, TERRAIN_PLAINS, 5000 + 12 * k, 2950, 5012 + 12 * k, 3000);
       },
       162, 93, "lightmap1.tbl tile 162,93: province 450 borders 476, its neighbour record 16, past 15"},
      {"a river past record 14",
       [](BorderWorld& w) {
         w.Add(500, TERRAIN_PLAINS, 6000, 3000, 6180, 3100);
         for (int32_t k = 0; k < 14; ++k) w.Add(510 + k, TERRAIN_PLAINS, 6000 + 12 * k, 2950, 6012 + 12 * k, 3000);
         w.Add(940, TERRAIN_RIVER, 6000, 3100, 6180, 3106);
         w.Add(530, TERRAIN_PLAINS, 6000, 3106, 6180, 3200);
       },
       188, 96, "lightmap1.tbl tile 188,96: river 940 is neighbour record 16 of province 500, past 14"},
      {"a base past palette entry 59",
       [](BorderWorld& w) {
         // 64 specks of sea fill the tile's first quadrant; 691's border comes later.
         for (int32_t k = 0; k < 64; ++k)
           w.Add(600 + k, TERRAIN_SEA, 7024 + k % 8 * 2, 2000 + k / 8 * 2, 7026 + k % 8 * 2, 2002 + k / 8 * 2);
         w.Add(690, TERRAIN_PLAINS, 6912, 1888, 7016, 1992);
         w.Add(691, TERRAIN_PLAINS, 7016, 1888, 7024, 1992);
       },
       219, 62, "lightmap1.tbl tile 219,62: province 691 is palette entry 65, past 59"},
  };
  for (const Case& c : cases) {
    BorderWorld world;
    c.change(world);
    std::vector<std::string> errors;
    BuildLightmapTile(world.sketch.Map(world.rows), 0, c.tx, c.ty, errors);
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
        << c.what << ": " << (errors.empty() ? std::string("no error") : errors.front());
  }
}

TEST(MapgenLightmap, TheReliefRoughensFromPlainsToMountainsAndWaterIsFlat) {
  // One province of 6 x 6 tiles a terrain, in the order of their roughness; water beside them.
  const int32_t terrains[] = {TERRAIN_PLAINS, TERRAIN_MARSH,    TERRAIN_DESERT, TERRAIN_FOREST,
                              TERRAIN_HILLS,  TERRAIN_MOUNTAIN, TERRAIN_SEA,    TERRAIN_RIVER};
  BorderWorld world;
  for (int32_t k = 0; k < 8; ++k) world.Add(701 + k, terrains[k], 3200 + 224 * k, 3200, 3392 + 224 * k, 3392);
  const CGeneratedMap map = world.sketch.Map(world.rows);
  // The bytes of the tiles that no border reaches, which grow with the leaves the relief needs.
  std::vector<size_t> bytes;
  std::set<int32_t> plainsLights;  // of the one leaf of each plains tile
  for (int32_t k = 0; k < 8; ++k) {
    size_t sum = 0;
    for (int32_t ty = 101; ty <= 104; ++ty) {
      for (int32_t tx = 101 + 7 * k; tx <= 104 + 7 * k; ++tx) {
        std::vector<std::string> errors;
        const std::string tile = BuildLightmapTile(map, 0, tx, ty, errors);
        sum += tile.size();
        if (k == 0 && tile.size() == 6) plainsLights.insert(tile[3] & 63);
      }
    }
    bytes.push_back(sum);
  }
  for (int32_t k = 1; k < 6; ++k) EXPECT_LE(bytes[k - 1], bytes[k]) << terrains[k];
  EXPECT_GT(bytes[3], bytes[0]);
  EXPECT_GT(bytes[4], bytes[3]);
  EXPECT_GT(bytes[5], bytes[4]);
  EXPECT_GT(plainsLights.size(), 1u);  // even the plains are not flat
  // Water is one leaf a tile: a palette entry, a flag byte, one light value.
  EXPECT_EQ(bytes[6], 16 * 6u);
  EXPECT_EQ(bytes[7], 16 * 6u);

  // The same bytes whatever the game's generator holds.
  std::vector<std::string> errors;
  GameRandom().Seed(1);
  const std::string first = BuildLightmapTile(map, 1, 50, 51, errors);
  GameRandom().Seed(2);
  EXPECT_EQ(BuildLightmapTile(map, 1, 50, 51, errors), first);
}

}  // namespace

}  // namespace mapgen_checks_test
}  // namespace
