#pragma once

// The sample world's map: seeds and rivers from a hand-written description and the province rows,
// drawn onto the map raster and turned into the map tables, with the checks that keep it consistent.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "map/id_map.h"

struct CAdjacency;
struct CBoundingBox;

struct CMapPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A Voronoi seed: the pixels nearer to it than to any other seed belong to its province.
struct CMapSeed {
  int32_t id = 0;
  CMapPoint at;
};

// A river province: a polyline of the given width, drawn over land.
struct CMapRiver {
  int32_t id = 0;
  int32_t width = 0;
  std::vector<CMapPoint> points;
};

struct CMapDescription {
  std::vector<CMapSeed> seeds;
  std::vector<CMapRiver> rivers;
  // Each province's neighbour records as the map must give them, in any order.
  std::map<int32_t, std::vector<int32_t>> neighbours;
};

// Reads the description (format at the top of sample_map.txt); false with the line's number and the
// reason in error.
bool ParseMapDescription(const std::string& text, CMapDescription& out, std::string& error);

// What the map takes of a row of db\province.csv.
struct CMapProvinceRow {
  int32_t id = 0;
  int32_t terrain = 0;
  int32_t port = 0;
  // Town, siege, port and manufactory points.
  std::array<CMapPoint, 4> points{};
};

// Rows by position, as the game reads them.
std::vector<CMapProvinceRow> ParseProvinceRows(const std::string& csv);

struct CGeneratedMap {
  std::string idTable;  // the bytes of map\id.tbl
  CIdMap ids;
  std::vector<int32_t> terrains;  // of ids 0..1006
  std::vector<CBoundingBox> boxes;
  std::vector<std::vector<CAdjacency>> neighbours;
};

// Draws the map: each land row's town point and the description's seeds as Voronoi seeds (x wraps),
// the rivers over land with each bank taken from the seeds on its side, and one-pixel border lines
// of id 0 between provinces; then derives the boxes and neighbour records.
CGeneratedMap GenerateMap(const CMapDescription& description, const std::vector<CMapProvinceRow>& rows);

// Everything that makes the map unfit for the game, one line each, naming the province.
std::vector<std::string> CheckMap(const CGeneratedMap& map, const CMapDescription& description,
                                  const std::vector<CMapProvinceRow>& rows);
