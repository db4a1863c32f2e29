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

  // Replaces one level's tiles (the generator's and the tests' way in).
  void SetLevel(int32_t level, CLightMapLevel data);

  // --- The decoded tile: the last tile decoded, shared by point queries and the renderer. ---
  static constexpr int32_t MaxLeaves = 1024;
  static constexpr int32_t IndexStride = 64;

  // Decodes the tile of the level that holds (x, y) (x in 0..9471, y in 0..6015): its palette with the
  // border codes resolved by the current owners, its leaf indices and light values; the flag reader is
  // rewound for a walk. Reads never leave the level's data: what lies past it counts 0.
  void DecodeTile(int32_t x, int32_t y, int32_t level) { Decode(x, y, level, true); }
  // The same for a walk over the tile's light values alone (the edges of a neighbouring tile): the
  // palette is left unresolved and the leaf indices are not read. Counts as a decode.
  void DecodeTileLights(int32_t x, int32_t y, int32_t level) { Decode(x, y, level, false); }
  // Walks the flags of a node of side 2^n: CountLeaves adds its leaves to the totals, SkipLeaves to the
  // read counters.
  int32_t CountLeaves(int32_t n);
  void SkipLeaves(int32_t n);
  // The palette index of every pixel of the node of side 2^n at tile position (x, y).
  void FillLeafIndices(int32_t x, int32_t y, int32_t n);
  // The resolved palette value (province id, 0, 1004 or 1005) at a map point, through a one-tile cache.
  int32_t MapValueAt(int32_t x, int32_t y, int32_t level);

  // The walks of the renderer over the decoded tile.
  bool ReadFlag() {
    const bool bit = (FlagByte(flagByte_) & flagMask_) != 0;
    flagMask_ = uint8_t(flagMask_ << 1);
    if (!flagMask_) flagMask_ = 1, ++flagByte_;
    return bit;
  }
  uint8_t NextLeafIndex() { return leafIndex_[size_t(indexRead_++ & (MaxLeaves - 1))]; }
  uint8_t NextLeafLight() { return leafLight_[size_t(lightRead_++ & (MaxLeaves - 1))]; }
  uint32_t PaletteValue(int32_t index) const { return palette_[size_t(index & 255)]; }
  int32_t PaletteSize() const { return paletteSize_; }
  int32_t LeafCount() const { return leafCount_; }
  // The light value of the tile's last leaf, its top-left pixel's.
  uint8_t LastLeafLight() const { return leafLight_[size_t((leafCount_ - 1) & (MaxLeaves - 1))]; }
  uint8_t IndexAt(int32_t x, int32_t y) const { return indexPicture_[size_t(y & 31) * IndexStride + size_t(x & 31)]; }
  void ClearIndexPicture() { indexPicture_.fill(0); }
  uint64_t DecodeCount() const { return decodeCount_; }

private:
  void Decode(int32_t x, int32_t y, int32_t level, bool indices);
  uint8_t FlagByte(size_t at) const { return flagsAt_ + at < dataSize_ ? data_[flagsAt_ + at] : 0; }
  void ResolveBorderCodes();

  uint8_t invalidated_ = 0;
  std::array<uint32_t, GridEntries> grid_{};
  std::array<CLightMapLevel, LightmapLevels> levels_;

  std::array<uint32_t, 256> palette_{};
  int32_t paletteSize_ = 0;
  std::array<uint8_t, MaxLeaves> leafIndex_{};
  std::array<uint8_t, MaxLeaves> leafLight_{};
  int32_t leafCount_ = 0;
  int32_t indexRead_ = 0;
  int32_t lightRead_ = 0;
  const uint8_t* data_ = nullptr;  // the decoded level's data
  size_t dataSize_ = 0;
  size_t flagsAt_ = 0;  // the tile's first flag byte
  size_t flagByte_ = 0;
  uint8_t flagMask_ = 1;
  std::array<uint8_t, 32 * IndexStride> indexPicture_{};
  int32_t cachedX_ = -1;
  int32_t cachedY_ = -1;
  int32_t cachedLevel_ = -1;
  uint64_t decodeCount_ = 0;
};

CLightMap& LightMap();

// Parses a light-map file of level L; false when its size or an offset does not fit.
bool ParseLightmap(const std::string& bytes, int32_t level, CLightMapLevel& out);

// The bytes of map\idgrid.tbl from the id table.
std::string EncodeIdGrid(const CIdMap& ids);
// A border's base province whose palette entry lies past the last that a border code can name.
inline constexpr int32_t MaxBorderBase = 59;
struct CTileLateBase {
  int32_t province = 0;  // 0: none
  int32_t entry = 0;
};
// One quadtree tile: ids of its 32 x 32 pixels row by row, and light values 0..63 of a 33 x 33 window
// (the tile and one more column and row, the corners of its last nodes). borders, when given, marks
// the border pixels: b + 2n + 32m (b 1 or 2) of a border of the base province in ids, 0 elsewhere.
// Each border pixel is a leaf of its own, whose palette value is 2047 + that + 512k, with k the base's
// own entry (made at the border's first use when the base has none yet). late receives the first base
// whose entry lies past 59; its codes then name entry 59.
std::string EncodeTile(const uint16_t* ids, const uint8_t* lights, const uint16_t* borders = nullptr,
                       CTileLateBase* late = nullptr);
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
