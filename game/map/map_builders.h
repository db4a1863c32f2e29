#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CIdMap;
struct CAdjacency;
struct CBoundingBox;

// What the map builders derive from the id table (map\id.tbl) and their source pictures; the encoders of
// map_tables.h write it. Development tools run them (tools/mapbuild, tools/mapgen); the game never does.
// terrains[id] is the terrain code of every id 0..1006.

// The box of each province 0..1003. A province without a pixel gets left 9472, top 6016, right 0,
// bottom 0; one that crosses the x wrap keeps left in the east half and right beyond 9472.
std::vector<CBoundingBox> BuildBoundBoxes(const CIdMap& ids);

// The neighbour records of provinces 0..1003 (index = id) from the border pixels (id 0) of the table:
// two provinces are neighbours when more than 8 pixel pairs at distance 2 across a border join them;
// they join across a river when the pixel 16 px beyond the border on the river's side lies in the
// other, and their records carry the across-river flag when they join in no other way. Each list
// holds the other provinces in ascending id, then the rivers. At most 100,000 records in all. With a
// report, the land province with the most records (716 left out) and an overflow are added to it.
inline constexpr size_t MaxAdjacencyRecords = 100000;
std::vector<std::vector<CAdjacency>> BuildAdjacency(const CIdMap& ids, const std::vector<int32_t>& terrains,
                                                    std::string* report = nullptr);

// --- The province picture: the source of the id table ---
// An 8-bit BMP of 9472 x 6016 (plain or run-length coded), whose colour table names the id of each
// index: red + 256 x green. The bytes of map\id.tbl, or "" with the reason in report when the picture is
// no such BMP; ids past 1006 are reported ("Illegal ID!") and become 0.
std::string BuildIdTable(const std::string& picture, std::string& report);
// The preview of the id table (borderfile.raw): 9472 x 6016 bytes row by row, each (id & 31) x 8, 0 for
// 1004 and 255 for the border lines (0).
void WriteBorderPreview(const CIdMap& ids, std::ostream& out);

// The side x side samples whose corner is map pixel (x, y) at scale 1..4: the id found most often in each
// scale x scale block of the table (the first to get there), the border lines (0) then taking a
// neighbour's id (west, north, east, south as each pass finds them; at most 32 passes).
void SampleIdWindow(const CIdMap& ids, int32_t x, int32_t y, int32_t side, int32_t scale, uint16_t* out);
// The 32 x 32 ids of the tile whose corner is map pixel (x, y) at scale 1, 2 or 4: at scale 1 the
// pixels themselves, above it the id found most often in each scale x scale block (the first to get
// there). Border lines (0) then take a neighbour's id (west, north, east, south; at most 32 passes);
// 1004 becomes 0, and ids past 1006 are reported and become 0.
void SampleTileIds(const CIdMap& ids, int32_t x, int32_t y, uint16_t* out, int32_t scale,
                   std::string* report = nullptr);

// The sources of a light-map level: the scaled map's heights (one byte a pixel, row by row) and its border
// picture (an 8-bit BMP of the scaled map's size: 0 none, 1 or 2 a border pixel of that style).
struct CLightmapSources {
  const std::string* heights = nullptr;
  const std::string* borders = nullptr;
  int32_t scale = 1;  // 1, 2 or 4: lightmap1..3.tbl
};
// One tile (tx, ty) of the level as BuildLightmap makes it; the number of its palette entries in
// paletteSize. neighbours as BuildAdjacency gives them.
std::string BuildLightmapTile(const CIdMap& ids, const std::vector<std::vector<CAdjacency>>& neighbours,
                              const std::vector<int32_t>& terrains, const CLightmapSources& sources, int32_t tx,
                              int32_t ty, int32_t& paletteSize, std::string& report);
// The light-map file of the scale, "" with the reason in report when a source does not fit the scaled
// map or a tile needs more than 256 palette entries. The largest palette is reported as "IDMAX".
std::string BuildLightmap(const CIdMap& ids, const std::vector<std::vector<CAdjacency>>& neighbours,
                          const std::vector<int32_t>& terrains, const CLightmapSources& sources, std::string& report);

// map\incgrid.tbl: 8 bytes for each 32-pixel tile of 296 x 189: the id-grid slots of up to four provinces
// near it and their weights (255 none), with the jitter of the game's generator from a fixed seed.
inline constexpr int32_t IncGridRows = 189;
std::string BuildIncGrid(const CIdMap& ids, const std::vector<int32_t>& terrains);
