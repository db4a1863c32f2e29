// The builders that make map tables from source pictures: the id table from the province picture, the
// light-map levels from heights and a border picture, and the blending grid. Development tools run them.

#include "map/map_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "map/id_map.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/random.h"

namespace {

constexpr int32_t Side = 32;
constexpr int32_t IllegalId = MapIdCount;  // ids from here on are no map id

// Reads four bytes in the machine's own byte order, so little-endian files need a little-endian
// machine. Nothing is checked here: the caller has to know that at + 4 bytes exist.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// An 8-bit BMP of exactly width x height read row by row from the top, plain or run-length coded; the
// colour table as given. Every count and offset is checked against the bytes there.
class CBmp8Reader {
public:
  // Checks the headers and fills the colour table; the pixels are decoded later by ForEachSpan.
  // The reader keeps a pointer to bytes, so that string has to outlive it.
  bool Open(const std::string& bytes, int32_t width, int32_t height, std::string& report) {
    bytes_ = &bytes;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return Fail("no BMP", report);
    const uint32_t offset = U32(bytes, 10), info = U32(bytes, 14);
    // Signed, because a negative height marks a picture stored from the top row down.
    int32_t w = 0, h = 0;
    std::memcpy(&w, bytes.data() + 18, 4);
    std::memcpy(&h, bytes.data() + 22, 4);
    const uint16_t bits = U16(bytes, 28);
    compression_ = U32(bytes, 30);
    if (bits != 8 || (compression_ != 0 && compression_ != 1)) return Fail("not an 8-bit picture", report);
    if (w != width || (h != height && h != -height))
      return Fail("the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", not " + std::to_string(width) +
                      " x " + std::to_string(height),
                  report);
    // The sum is made in 64 bits so that a huge header size cannot wrap round and pass the check.
    if (info < 40 || uint64_t(14) + info > bytes.size() || offset > bytes.size())
      return Fail("damaged headers", report);
    width_ = width, height_ = height, bottomUp_ = h > 0, pixels_ = offset;
    const size_t tableAt = 14 + info;
    // The table ends where the pixels begin: with a 40-byte header and pixels at 1078, (1078 - 54)
    // / 4 = 256 entries. With a shorter table the remaining indices stay black, which BuildIdTable
    // reads as id 0.
    const size_t entries = std::min<size_t>(256, (offset > tableAt ? offset - tableAt : 0) / 4);
    table_.assign(256, {0, 0, 0});
    // A table entry is stored as blue, green, red and a spare byte, hence the reversed offsets.
    for (size_t i = 0; i < entries; ++i)
      table_[i] = {uint8_t(bytes[tableAt + i * 4 + 2]), uint8_t(bytes[tableAt + i * 4 + 1]),
                   uint8_t(bytes[tableAt + i * 4])};
    // Plain rows are padded to a multiple of 4 bytes, so 10 pixels take 12. Run-length data has no
    // size known beforehand; ForEachSpan checks its bounds as it reads.
    if (compression_ == 0 && uint64_t(offset) + uint64_t((width + 3) & ~3) * uint64_t(height) > bytes.size())
      return Fail("the pixels are cut short", report);
    return true;
  }

  // The pixels as spans of one index: span(row from the top, x, count, index) in file order, and
  // rowDone(row) after each row. What a run-length picture leaves out (skipped by a move or after its
  // end) is index 0, never delivered as a span.
  template <typename Span, typename RowDone>
  void ForEachSpan(Span span, RowDone rowDone) {
    // Converts a row in file order to a row from the top: in a bottom-up picture of height 6016,
    // file row 0 is row 6015.
    auto top = [&](int32_t fileRow) { return bottomUp_ ? height_ - 1 - fileRow : fileRow; };
    const std::string& b = *bytes_;
    if (compression_ == 0) {
      const size_t pitch = size_t((width_ + 3) & ~3);
      for (int32_t r = 0; r < height_; ++r) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(b.data() + pixels_ + size_t(r) * pitch);
        for (int32_t x = 0; x < width_;) {
          int32_t end = x + 1;
          while (end < width_ && row[end] == row[x]) ++end;
          span(top(r), x, end - x, row[x]);
          x = end;
        }
        rowDone(top(r));
      }
      return;
    }
    size_t at = pixels_;
    int32_t r = 0, x = 0;
    // Damaged or truncated data ends the loop instead of failing. The loop after it still finishes
    // the remaining rows, so each row gets exactly one rowDone.
    while (r < height_ && at + 2 <= b.size()) {
      const uint8_t count = uint8_t(b[at]), value = uint8_t(b[at + 1]);
      at += 2;
      if (count) {
        // A run is cut at the right edge; the excess is dropped and does not flow into the next
        // row.
        const int32_t n = std::min<int32_t>(count, width_ - x);
        if (n > 0) span(top(r), x, n, value), x += n;
      } else if (value == 0 || value == 1) {  // end of the row, end of the picture
        rowDone(top(r++));
        x = 0;
        if (value == 1) break;
      } else if (value == 2) {  // a move: the pixels passed stay 0
        if (at + 2 > b.size()) break;
        x = std::min(width_, x + uint8_t(b[at]));
        // Each row left by the move is finished here, while x keeps its new column for the row
        // arrived at.
        for (int32_t down = uint8_t(b[at + 1]); down > 0 && r < height_; --down) rowDone(top(r++));
        at += 2;
      } else {  // literal bytes, padded to a word
        // Literal pixels arrive one at a time, so neighbouring spans can carry the same index and
        // a receiver that wants whole runs must join them.
        for (int32_t i = 0; i < value && at + size_t(i) < b.size() && x < width_; ++i)
          span(top(r), x++, 1, uint8_t(b[at + size_t(i)]));
        // Three literal bytes take four in the file. The full padded length is skipped even when
        // the row was already full, which keeps the next code aligned.
        at += size_t(value + (value & 1));
      }
    }
    while (r < height_) rowDone(top(r++));
  }

  // The rows as whole pixel rows, each handed over with its row counted from the top.
  template <typename Visit>
  void ForEachRow(Visit visit) {
    // One buffer serves all rows and is cleared after each visit, so skipped pixels read as 0. The
    // visitor must copy what it wants to keep.
    std::vector<uint8_t> row(size_t(width_), 0);
    ForEachSpan([&](int32_t, int32_t x, int32_t n, uint8_t index) { std::fill_n(row.begin() + x, n, index); },
                [&](int32_t y) {
                  visit(y, row.data());
                  std::fill(row.begin(), row.end(), 0);
                });
  }

  struct Colour {
    uint8_t r, g, b;
  };
  const std::vector<Colour>& Table() const { return table_; }

private:
  static bool Fail(const std::string& why, std::string& report) {
    report += why + "\n";
    return false;
  }

  const std::string* bytes_ = nullptr;
  uint32_t compression_ = 0;
  int32_t width_ = 0, height_ = 0;
  bool bottomUp_ = true;
  size_t pixels_ = 0;
  std::vector<Colour> table_;
};

// An id outside the list counts as ocean, so the callers need no range check of their own.
int32_t TerrainOf(const std::vector<int32_t>& terrains, int32_t id) {
  return id >= 0 && size_t(id) < terrains.size() ? terrains[size_t(id)] : int32_t(TERRAIN_OCEAN);
}
bool IsRiverId(const std::vector<int32_t>& terrains, int32_t id) { return TerrainOf(terrains, id) == TERRAIN_RIVER; }
bool IsLandId(const std::vector<int32_t>& terrains, int32_t id) {
  return id > 0 && id < NoProvince && !IsWaterTerrain(TerrainOf(terrains, id));
}

// Gives the position of other in the province's list, not an id. EncodeScaledTile packs this
// position into its codes, so the order of the records is part of the result; -1 means no such
// record.
int32_t RecordOf(const std::vector<std::vector<CAdjacency>>& neighbours, int32_t province, int32_t other) {
  if (province < 0 || size_t(province) >= neighbours.size()) return -1;
  const std::vector<CAdjacency>& records = neighbours[size_t(province)];
  for (size_t n = 0; n < records.size(); ++n)
    if (records[n].neighbour == uint32_t(other)) return int32_t(n);
  return -1;
}

// The number of palette entries at the start of an encoded tile (the last has bit 15 set).
int32_t PaletteSizeOf(const std::string& tile) {
  for (size_t at = 0; at + 2 <= tile.size(); at += 2)
    if (U16(tile, at) & 0x8000) return int32_t(at / 2 + 1);
  return 0;
}

}  // namespace

// --- The id table's own queries ---

int32_t CIdMap::NearestLandId(int32_t x, int32_t y, int32_t id, const std::vector<int32_t>& terrains) const {
  uint16_t row[32];
  int32_t best = id, bestDistance = INT32_MAX;
  for (int32_t j = 0; j < 32; ++j) {
    RowSpan(x - 15, y - 15 + j, row, 32);
    for (int32_t i = 0; i < 32; ++i) {
      const int32_t here = row[i] == NoProvince ? 0 : row[i];
      if (here == 0 || here == id || IsWaterTerrain(TerrainOf(terrains, here))) continue;
      const int32_t distance = (i - 15) * (i - 15) + (j - 15) * (j - 15);
      if (distance < bestDistance) best = here, bestDistance = distance;
    }
  }
  return best;
}

// First finds the squared distance of the nearest pixel for each id in the window, then picks the
// count smallest. Unlike NearestLandId it leaves out rivers but keeps seas and NoProvince. For
// size 64, half is 31 and the window runs from -31 to +32.
void CIdMap::NearestIds(int32_t x, int32_t y, int32_t size, int32_t* distances, int32_t* ids, int32_t count,
                        const std::vector<int32_t>& terrains) const {
  std::vector<int32_t> nearest(MapIdCount, -1);
  if (size > 0) {
    const int32_t half = size / 2 - 1;
    std::vector<uint16_t> row(static_cast<size_t>(size));
    for (int32_t j = 0; j < size; ++j) {
      RowSpan(x - half, y - half + j, row.data(), size);
      for (int32_t i = 0; i < size; ++i) {
        const int32_t here = row[size_t(i)];
        if (here < 1 || here > NoProvince || IsRiverId(terrains, here)) continue;
        const int32_t distance = (i - half) * (i - half) + (j - half) * (j - half);
        if (nearest[size_t(here)] < 0 || distance < nearest[size_t(here)]) nearest[size_t(here)] = distance;
      }
    }
  }
  for (int32_t k = 0; k < count; ++k) {
    // When the ids run out, the remaining places get id 0 and distance 1000000, which BuildIncGrid
    // turns into weight 255. Between equal distances the lower id wins.
    int32_t best = 0, bestDistance = 1000000;
    for (int32_t id = 1; id <= NoProvince; ++id)
      if (nearest[size_t(id)] >= 0 && nearest[size_t(id)] < bestDistance) best = id, bestDistance = nearest[size_t(id)];
    // Takes the chosen id out, so that the next round finds the next nearest.
    if (best) nearest[size_t(best)] = -1;
    ids[k] = best;
    distances[k] = bestDistance;
  }
}

// --- The id table from the province picture ---

std::string BuildIdTable(const std::string& picture, std::string& report) {
  CBmp8Reader reader;
  if (!reader.Open(picture, MapWidth, MapHeight, report)) return {};
  std::vector<uint16_t> idOf(256, 0);
  for (size_t i = 0; i < 256; ++i) {
    // Red 3 and green 2 give 3 + 512 = id 515; blue plays no part.
    const int32_t id = reader.Table()[i].r + 256 * reader.Table()[i].g;
    // Tested for each table entry, whether or not a pixel uses it. The index then keeps id 0.
    if (id >= IllegalId) {
      report += "Illegal ID!\n";
      continue;
    }
    idOf[i] = uint16_t(id);
  }
  // Rows are gathered by their number from the top, because a bottom-up picture delivers the last
  // one first.
  std::vector<std::vector<CIdRun>> rows(MapHeight);
  std::vector<int32_t> filled(MapHeight, 0);  // the pixels each row has so far
  // A run stores just its start and lasts until the next one. Spans of the same id are joined,
  // also when two indices share that id.
  auto add = [&](int32_t y, int32_t x, uint16_t id) {
    std::vector<CIdRun>& runs = rows[size_t(y)];
    if (runs.empty() || runs.back().id != id) runs.push_back({uint16_t(x), id});
  };
  reader.ForEachSpan(
      [&](int32_t y, int32_t x, int32_t n, uint8_t index) {
        int32_t& end = filled[size_t(y)];
        if (x > end) add(y, end, 0);  // a gap moved over
        add(y, x, idOf[index]);
        end = std::max(end, x + n);
      },
      [](int32_t) {});
  // A row's tail left out is 0.
  for (int32_t y = 0; y < MapHeight; ++y)
    if (filled[size_t(y)] < MapWidth && !rows[size_t(y)].empty()) add(y, filled[size_t(y)], 0);
  return EncodeIdTable(rows);
}

// The last entry of a row's runs serves as the end mark: its x closes the run before it and its id
// is not drawn. The buffer is carried over between rows, so the runs have to cover the full width.
void WriteBorderPreview(const CIdMap& ids, std::ostream& out) {
  std::string row(size_t(MapWidth), '\0');
  for (int32_t y = 0; y < MapHeight; ++y) {
    const std::vector<CIdRun> runs = ids.RowRuns(y);
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      const int32_t id = runs[i].id;
      // Id 37 gives (37 & 31) * 8 = 40. Ids that differ by a multiple of 32 share a shade.
      const char value = id == 0 ? char(255) : id == NoProvince ? char(0) : char((id & 31) * 8);
      std::fill(row.begin() + runs[i].x, row.begin() + std::min<int32_t>(runs[i + 1].x, MapWidth), value);
    }
    if (runs.empty()) std::fill(row.begin(), row.end(), char(255));
    out.write(row.data(), std::streamsize(row.size()));
  }
}

// --- Light maps ---

void SampleTileIds(const CIdMap& ids, int32_t x, int32_t y, uint16_t* out, int32_t scale, std::string* report) {
  SampleIdWindow(ids, x, y, Side, scale == 2 || scale == 4 ? scale : 1, out);
  for (int32_t at = 0; at < Side * Side; ++at) {
    if (out[at] >= IllegalId) {
      if (report) *report += "Illegal ID!\n";
      out[at] = 0;
    } else if (out[at] == NoProvince) {
      out[at] = 0;
    }
  }
}

namespace {

// The scaled map of a light-map level and its sources, checked against its size.
struct CScaledMap {
  int32_t scale = 1, width = 0, height = 0;
  const std::string* heights = nullptr;
  std::vector<uint8_t> borders;

  bool Open(const CLightmapSources& sources, std::string& report) {
    scale = sources.scale;
    if (scale != 1 && scale != 2 && scale != 4) {
      report += "scale " + std::to_string(scale) + " is none of 1, 2 and 4\n";
      return false;
    }
    // Scale 4 gives 2368 x 1504; both sources must have exactly this size.
    width = MapWidth / scale, height = MapHeight / scale;
    heights = sources.heights;
    if (!heights || heights->size() != size_t(width) * size_t(height)) {
      report += "the height file does not hold " + std::to_string(width) + " x " + std::to_string(height) + " bytes\n";
      return false;
    }
    CBmp8Reader reader;
    if (!sources.borders || !reader.Open(*sources.borders, width, height, report)) return false;
    borders.assign(size_t(width) * size_t(height), 0);
    reader.ForEachRow([&](int32_t y, const uint8_t* row) {
      std::memcpy(borders.data() + size_t(y) * size_t(width), row, size_t(width));
    });
    return true;
  }
  // x wraps, y is clamped.
  uint8_t Light(int32_t x, int32_t y) const {
    // The remainder keeps the sign in C++: -1 stays -1 and becomes width - 1 by the added width.
    x %= width;
    if (x < 0) x += width;
    y = std::clamp(y, 0, height - 1);
    const int32_t h = uint8_t((*heights)[size_t(y) * size_t(width) + size_t(x)]);
    // Heights are rounded to quarters and inverted: 0 gives 63, 100 gives 63 - 25 = 38. Heights
    // 254 and 255 round to 64, and the inner minimum keeps them from going below 0.
    return uint8_t(63 - std::min(63, (h + 2) >> 2));
  }
  // Neither wraps nor clamps, unlike Light: x and y must lie inside the scaled map.
  uint8_t Border(int32_t x, int32_t y) const { return borders[size_t(y) * size_t(width) + size_t(x)]; }
};

// Gathers ids, lights and border codes for one tile and encodes them. A border pixel's code names
// its neighbour by position in the base province's record list, so neighbours must be the same
// lists that readers of the tile use.
std::string EncodeScaledTile(const CIdMap& ids, const std::vector<std::vector<CAdjacency>>& neighbours,
                             const std::vector<int32_t>& terrains, const CScaledMap& map, int32_t tx, int32_t ty,
                             int32_t& paletteSize, std::string& report) {
  const int32_t sx = tx * Side, sy = ty * Side;  // scaled pixels
  uint16_t tileIds[Side * Side];
  SampleTileIds(ids, sx * map.scale, sy * map.scale, tileIds, map.scale, &report);
  // One more column and row than the tile has pixels: the extra ones are the first of the next
  // tiles, so adjoining tiles agree along their shared edge. At the map's rim Light wraps or
  // clamps them.
  uint8_t lights[33 * 33];
  for (int32_t j = 0; j <= Side; ++j)
    for (int32_t i = 0; i <= Side; ++i) lights[j * 33 + i] = map.Light(sx + i, sy + j);
  uint16_t codes[Side * Side] = {};
  for (int32_t j = 0; j < Side; ++j) {
    for (int32_t i = 0; i < Side; ++i) {
      const int32_t at = j * Side + i;
      const uint8_t b = map.Border(sx + i, sy + j);
      const int32_t own = tileIds[at];
      const int32_t terrain = TerrainOf(terrains, own);
      if ((b != 1 && b != 2) || own == 0 || terrain == TERRAIN_OCEAN || terrain == TERRAIN_SEA) continue;
      // The id table is searched in full-size map pixels, so the scaled position is multiplied
      // back.
      const int32_t mx = (sx + i) * map.scale, my = (sy + j) * map.scale;
      const bool river = terrain == TERRAIN_RIVER;
      // A river pixel is given to the nearest land, and other is then the nearest land besides
      // that. On land the pixel's own province is the base.
      const int32_t base = river ? ids.NearestLandId(mx, my, own, terrains) : own;
      const int32_t other = ids.NearestLandId(mx, my, base, terrains);
      const int32_t n = RecordOf(neighbours, base, other);
      // Set before the checks below, so a river pixel with a border style becomes land even when
      // no code follows.
      tileIds[at] = uint16_t(base);
      if (other == base || other == own || !IsLandId(terrains, other) || n < 0) continue;
      int32_t m = 15;
      if (river) {
        m = RecordOf(neighbours, base, own);
        // The base has no record of this river, so the pixel goes back to being river, without a
        // code.
        if (m < 0) {
          tileIds[at] = uint16_t(own);
          continue;
        }
      }
      // Positions are limited to 0..15 so that the parts of the code cannot overlap.
      if (n > 15 || m > 15) {
        report += "tile " + std::to_string(tx) + "," + std::to_string(ty) + ": province " + std::to_string(base) +
                  " cannot name its neighbour " + std::to_string(other) + "\n";
        continue;
      }
      // Style 2, neighbour 3 and m 15 give 2 + 6 + 480 = 488. The styles start at 1, so codes run
      // from 1 to 512 without clashes and 0 is left to mean no border.
      codes[at] = uint16_t(b + 2 * n + 32 * m);
    }
  }
  CTileLateBase late;
  std::string tile = EncodeTile(tileIds, lights, codes, &late);
  if (late.province)
    report += "tile " + std::to_string(tx) + "," + std::to_string(ty) + ": province " + std::to_string(late.province) +
              " is palette entry " + std::to_string(late.entry) + ", past " + std::to_string(MaxBorderBase) + "\n";
  paletteSize = PaletteSizeOf(tile);
  return tile;
}

}  // namespace

// Each call checks and decodes the sources anew; BuildLightmap does so once for its whole level.
// On failure paletteSize is 0.
std::string BuildLightmapTile(const CIdMap& ids, const std::vector<std::vector<CAdjacency>>& neighbours,
                              const std::vector<int32_t>& terrains, const CLightmapSources& sources, int32_t tx,
                              int32_t ty, int32_t& paletteSize, std::string& report) {
  CScaledMap map;
  paletteSize = 0;
  if (!map.Open(sources, report)) return {};
  return EncodeScaledTile(ids, neighbours, terrains, map, tx, ty, paletteSize, report);
}

std::string BuildLightmap(const CIdMap& ids, const std::vector<std::vector<CAdjacency>>& neighbours,
                          const std::vector<int32_t>& terrains, const CLightmapSources& sources, std::string& report) {
  CScaledMap map;
  if (!map.Open(sources, report)) return {};
  const int32_t level = map.scale == 1 ? 0 : map.scale == 2 ? 1 : 2;
  std::vector<std::string> tiles;
  int32_t largest = 0;
  bool fits = true;
  // Tiles go in row by row. Each level halves the counts, matching the scaled map: at level 2, 296
  // >> 2 = 74 tiles of 32 cover 2368 pixels.
  for (int32_t ty = 0; ty < TilesDown >> level; ++ty) {
    for (int32_t tx = 0; tx < TilesAcross >> level; ++tx) {
      int32_t entries = 0;
      tiles.push_back(EncodeScaledTile(ids, neighbours, terrains, map, tx, ty, entries, report));
      largest = std::max(largest, entries);
      // The leaf indices are bytes: a tile past 256 entries cannot be drawn.
      if (entries > 256) {
        report += "tile " + std::to_string(tx) + "," + std::to_string(ty) + ": " + std::to_string(entries) +
                  " palette entries, past 256\n";
        fits = false;
      }
    }
  }
  // Written on success too, so a report with text in it is no sign of failure; the empty result
  // is. An oversized tile does not stop the loop, so one run reports them all.
  report += "\nIDMAX:" + std::to_string(largest) + "\n";
  return fits ? EncodeLightmap(level, tiles) : std::string();
}

// --- The blending grid ---

std::string BuildIncGrid(const CIdMap& ids, const std::vector<int32_t>& terrains) {
  const std::string gridBytes = EncodeIdGrid(ids);
  std::vector<uint32_t> grid(CLightMap::GridEntries, 0);
  std::memcpy(grid.data(), gridBytes.data(), std::min(gridBytes.size(), grid.size() * 4));
  // Finds the id's slot in the grid cell of the point. The search starts at 1 because 0 is the
  // answer for no slot, and it ends at 255 so that the result fits a byte.
  auto slotOf = [&](int32_t x, int32_t y, int32_t id) -> uint8_t {
    if (id <= 0 || id >= NoProvince) return 0;
    const uint32_t* cell = grid.data() + CLightMap::Cell(x, y) * 256;
    for (int32_t s = 1; s < 256; ++s)
      if (cell[s] == uint32_t(id)) return uint8_t(s);
    return 0;
  };
  CRandom random;
  // The fixed seed makes the table repeatable. Numbers are drawn in tile order, four for each
  // mixed tile, so a tile that changes kind shifts the jitter of those after it.
  random.Seed(4711);
  static constexpr uint8_t Empty[8] = {0, 0, 0, 0, 0, 255, 255, 255};
  std::string out;
  out.reserve(size_t(TilesAcross) * IncGridRows * 8);
  std::vector<uint32_t> counts(MapIdCount);
  // Scales distances so that the farthest corner of the 64-pixel window, 32 across and 32 down,
  // comes to 256: sqrt(2048) is about 45.25 and unit about 5.66.
  const double unit = 256.0 / std::sqrt(2048.0);
  for (int32_t row = 0; row < IncGridRows; ++row) {
    for (int32_t column = 0; column < TilesAcross; ++column) {
      const int32_t x = column * Side, y = row * Side;
      // The windows of these rows would reach past the map: row 0 starts at y -32, and row 188 has
      // its corner at 6016, just below the last pixel row.
      if (row == 0 || row == IncGridRows - 1) {
        out.append(reinterpret_cast<const char*>(Empty), 8);
        continue;
      }
      // Bytes 0..3 are slots and 4..7 their weights. With a single province the first weight stays
      // 0 and the others 255.
      uint8_t record[8] = {0, 0, 0, 0, 0, 255, 255, 255};
      if (ids.CountIdsInSquare(x - 32, y - 32, 64, counts.data()) < 2) {
        int32_t own = 0;
        for (int32_t id = 1; id <= NoProvince && !own; ++id)
          if (counts[size_t(id)]) own = id;
        record[0] = slotOf(x, y, own);
      } else {
        int32_t distances[4], near[4];
        // With size 64 the search starts 31 before its centre, so x - 1 gives x - 32: the same
        // square that was just counted.
        ids.NearestIds(x - 1, y - 1, 64, distances, near, 4, terrains);
        for (int32_t i = 0; i < 4; ++i) {
          record[i] = slotOf(x, y, near[i]);
          // A squared distance of 1024 gives 32 * unit = 181, and the jitter of -15..16 makes it
          // 166..197. The clamp catches negative results near distance 0 and the large value of a
          // missing province.
          const int32_t weight = int32_t(std::sqrt(double(distances[i])) * unit) - 15 + (random.Next() & 31);
          record[4 + i] = uint8_t(std::clamp(weight, 0, 255));
        }
      }
      out.append(reinterpret_cast<const char*>(record), 8);
    }
  }
  return out;
}
