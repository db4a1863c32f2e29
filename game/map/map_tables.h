#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map/id_map.h"

struct CAdjacency;
struct CBoundingBox;

// Tiles of 32 x 32 map pixels: 296 across, 188 down; level L halves both counts L times.
inline constexpr int32_t TilesAcross = 296;
inline constexpr int32_t TilesDown = 188;
inline constexpr int32_t LightmapLevels = 3;
inline constexpr int32_t TileCount(int32_t level) { return (TilesAcross >> level) * (TilesDown >> level); }

// map\boundbox.tbl: the box of each province 0..1003. A damaged table is reported and leaves the boxes.
bool LoadBoundBoxes(const char* name);
std::string EncodeBoundBoxes();
// The same from boxes of provinces 0..1003 (index = id); missing ones are written as boxes of no pixel.
std::string EncodeBoundBoxes(const std::vector<CBoundingBox>& boxes);

// map\adjacent.tbl into the province records: each province's records, movement neighbours (the leading
// records that name no river) first. A damaged table is reported and changes no province.
bool LoadAdjacency(const char* name);
// The bytes of map\adjacent.tbl for the neighbour records of provinces 1..1003 (index = province id).
std::string EncodeAdjacency(const std::vector<std::vector<CAdjacency>>& neighbours);

// One level of the light map: tile offsets (3 bytes each), the data size, the tile data.
struct CLightMapLevel {
  std::vector<uint8_t> offsets;
  std::vector<uint8_t> data;
  uint32_t size = 0;
};

// The id grid (which provinces stand near each 2048-pixel cell) and the three levels of quadtree tiles.
class CLightMap {
public:
  static constexpr int32_t GridEntries = 40 * 256;

  // map\idgrid.tbl and map\lightmap1..3.tbl; a damaged file is reported and leaves its part empty.
  bool LoadIdGrid();
  bool LoadLightmaps();
  void Free();

  // The slot 0..255 of id in the cell of (x, y); ids of 1004 and above are looked up as 0; an id
  // not in the cell answers 0.
  int32_t Slot(int32_t x, int32_t y, int32_t id) const;
  int32_t IdAtSlot(int32_t x, int32_t y, int32_t slot) const;

  const CLightMapLevel& Level(int32_t level) const { return levels_[level]; }
  std::array<uint32_t, GridEntries>& Grid() { return grid_; }
  bool IsInvalidated() const { return invalidated_ != 0; }
  void SetInvalidated(bool on) { invalidated_ = on ? 1 : 0; }

  // The cell of a map point: x wraps, y is clamped.
  static int32_t Cell(int32_t x, int32_t y) { return ClampMapY(y) / 2048 + WrapMapX(x) / 2048 * 4; }

private:
  uint8_t invalidated_ = 0;
  std::array<uint32_t, GridEntries> grid_{};
  std::array<CLightMapLevel, LightmapLevels> levels_;
};

CLightMap& LightMap();

// Parses a light-map file of level L; false when its size or an offset does not fit.
bool ParseLightmap(const std::string& bytes, int32_t level, CLightMapLevel& out);

// The bytes of map\idgrid.tbl from the id table.
std::string EncodeIdGrid(const CIdMap& ids);
// One quadtree tile: ids of its 32 x 32 pixels row by row, and light values 0..63 of a 33 x 33 window
// (the tile and one more column and row, the corners of its last nodes).
std::string EncodeTile(const uint16_t* ids, const uint8_t* lights);
// A light-map file of level L from its tiles in row-major order.
std::string EncodeLightmap(int32_t level, const std::vector<std::string>& tiles);

// map\index.tbl: the texture frame of each tile, column by column.
inline constexpr uint32_t TileIndexBytes = uint32_t(TilesAcross) * TilesDown * 2;
bool LoadTileIndex(const char* name);
const std::vector<uint16_t>& TileIndex();
void FreeTileIndex();

// map\colorscales.csv: 26 scales of four rows.
inline constexpr int32_t ColourScaleCount = 26;
struct CColourScaleRow {
  double red = 0;
  double green = 0;
  double blue = 0;
  int32_t position = 0;
};
using CColourScale = std::array<CColourScaleRow, 4>;
// Reads the scales, each component brightened as the ramps expect. Positions that do not rise within
// 0..63 are reported once for the file and become 0, 21, 42, 63.
void LoadColourScales();
const std::array<CColourScale, ColourScaleCount>& ColourScales();
