#include "sample_lightmap.h"

#include <algorithm>
#include <array>
#include <set>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "platform/random.h"
#include "sample_map.h"

namespace {

// The relief: a height 0..255 at every map pixel of a province, its terrain's base height plus octaves of
// value noise (wavelengths 256 down to 8 px; each lattice point hashed into values drawn from the game's
// generator with a fixed seed): the rougher the land, the stronger and finer the octaves; water is
// flat. Higher is darker.
class CRelief {
public:
  explicit CRelief(const std::vector<int32_t>& terrains) : terrains_(terrains) {
    CRandom random;
    random.Seed(20261214);
    for (int16_t& v : values_) v = int16_t(random.Next() % 2049 - 1024);
  }

  bool IsFlat(int32_t id) const { return Amplitude[Terrain(id)][0] == 0; }

  // At map pixel (x, y) (x in 0..9471, y in 0..6015) of province id.
  uint8_t Light(int32_t x, int32_t y, int32_t id) const {
    const int32_t terrain = Terrain(id);
    int32_t height = Base[terrain];
    for (int32_t o = 0; o < Octaves && Amplitude[terrain][o]; ++o)
      height += Amplitude[terrain][o] * Noise(o, x, y) / 1024;
    height = std::clamp(height, 0, 255);
    return uint8_t(63 - std::min(63, (height + 2) >> 2));
  }

private:
  static constexpr int32_t Octaves = 6;
  // By terrain code: forest, hills, marsh, mountain, plains, desert, ocean, river, sea.
  static constexpr int32_t Base[TerrainCount] = {114, 98, 90, 138, 74, 50, 154, 106, 130};
  static constexpr int32_t Amplitude[TerrainCount][Octaves] = {{16, 12, 9, 7, 5, 3},
                                                               {30, 22, 16, 12, 9, 6},
                                                               {8, 6, 4, 3, 2, 0},
                                                               {48, 36, 30, 26, 22, 18},
                                                               {8, 4, 2, 0, 0, 0},
                                                               {12, 9, 7, 5, 3, 2},
                                                               {},
                                                               {},
                                                               {}};

  int32_t Terrain(int32_t id) const {
    const int32_t terrain = id >= 1 && size_t(id) < terrains_.size() ? terrains_[size_t(id)] : TERRAIN_OCEAN;
    return terrain >= 0 && terrain < TerrainCount ? terrain : TERRAIN_OCEAN;
  }

  // -1024..1024, smooth between the lattice points; x wraps with the map. The lattice stands off the
  // tile grid: a node of the quadtree whose corners were lattice points would fit it too well.
  int32_t Noise(int32_t octave, int32_t x, int32_t y) const {
    const int32_t wave = 256 >> octave, across = MapWidth / wave;
    x = WrapMapX(x + wave * 5 / 8);
    y += wave * 3 / 8;
    const int32_t gx = x / wave, gy = y / wave, gx1 = gx + 1 == across ? 0 : gx + 1;
    auto fade = [wave](int32_t f) {
      const int64_t t = int64_t(f) * 65536 / wave;
      return t * t / 65536 * (3 * 65536 - 2 * t) / 65536;
    };
    const int64_t sx = fade(x % wave), sy = fade(y % wave);
    auto at = [&](int32_t i, int32_t j) {
      uint32_t h = uint32_t(i) * 0x9E3779B1u ^ uint32_t(j) * 0x85EBCA77u ^ uint32_t(octave) * 0xC2B2AE3Du;
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      return int64_t(values_[h % values_.size()]);
    };
    const int64_t top = at(gx, gy) + (at(gx1, gy) - at(gx, gy)) * sx / 65536;
    const int64_t bottom = at(gx, gy + 1) + (at(gx1, gy + 1) - at(gx, gy + 1)) * sx / 65536;
    return int32_t(top + (bottom - top) * sy / 65536);
  }

  const std::vector<int32_t>& terrains_;
  std::array<int16_t, 4096> values_;
};

// The window offsets of the nearest-land search, nearest first, row by row on ties: a 32 x 32 square
// from (-15, -15).
struct COffset {
  int8_t dx, dy;
};
const std::vector<COffset>& NearestFirst() {
  static const std::vector<COffset> offsets = [] {
    std::vector<COffset> all;
    for (int32_t dy = -15; dy <= 16; ++dy)
      for (int32_t dx = -15; dx <= 16; ++dx) all.push_back({int8_t(dx), int8_t(dy)});
    std::stable_sort(all.begin(), all.end(),
                     [](COffset a, COffset b) { return a.dx * a.dx + a.dy * a.dy < b.dx * b.dx + b.dy * b.dy; });
    return all;
  }();
  return offsets;
}

class CLightmapBuilder {
public:
  CLightmapBuilder(const CGeneratedMap& map, int32_t level)
      : map_(map),
        level_(level),
        scale_(1 << level),
        relief_(map.terrains),
        span_(size_t(Window) * size_t(scale_)),
        lights_(33 * 33) {}

  std::string Tile(int32_t tx, int32_t ty, std::vector<std::string>& errors) {
    const int32_t mx = tx * Side * scale_, my = ty * Side * scale_;
    std::array<uint16_t, Side * Side> ids;
    uint16_t only = 0;
    if (IsUniform(mx, my, only)) {
      ids.fill(only);
      const bool flat = relief_.IsFlat(only);
      for (int32_t j = 0; j <= Side; ++j)
        for (int32_t i = 0; i <= Side; ++i)
          lights_[size_t(j * 33 + i)] = flat && (i | j) ? lights_[0] : LightAt(mx, my, i, j, only);
      return EncodeTile(ids.data(), lights_.data());
    }

    SampleWindow(mx, my);
    std::set<std::string> problems;
    const std::string name =
        "lightmap" + std::to_string(level_ + 1) + ".tbl tile " + std::to_string(tx) + "," + std::to_string(ty);
    std::array<uint16_t, Side * Side> borders{};
    for (int32_t j = 0; j < Side; ++j) {
      for (int32_t i = 0; i < Side; ++i) {
        const size_t at = size_t(j * Side + i);
        ids[at] = Id(i, j);
        const int32_t style = BorderStyle(i, j);
        if (style) borders[at] = BorderCode(i, j, style, ids[at], name, problems);
      }
    }
    for (int32_t j = 0; j <= Side; ++j)
      for (int32_t i = 0; i <= Side; ++i) lights_[size_t(j * 33 + i)] = LightAt(mx, my, i, j, Id(i, j));
    CTileLateBase late;
    std::string tile = EncodeTile(ids.data(), lights_.data(), borders.data(), &late);
    if (late.province)
      problems.insert(name + ": province " + std::to_string(late.province) + " is palette entry " +
                      std::to_string(late.entry) + ", past " + std::to_string(MaxBorderBase));
    errors.insert(errors.end(), problems.begin(), problems.end());
    return tile;
  }

private:
  // The samples kept around a tile: the reach of the nearest-land search.
  static constexpr int32_t Side = 32, Margin = 16, Window = Side + 2 * Margin;

  uint8_t LightAt(int32_t mx, int32_t my, int32_t i, int32_t j, int32_t id) const {
    return relief_.Light(WrapMapX(mx + i * scale_), ClampMapY(my + j * scale_), id);
  }

  // One id in the map pixels of the tile's samples and two samples around it (no border can reach in).
  bool IsUniform(int32_t mx, int32_t my, uint16_t& id) {
    const int32_t width = (Side + 4) * scale_;
    span_.resize(size_t(width));
    for (int32_t r = -2 * scale_; r < (Side + 2) * scale_; ++r) {
      map_.ids.RowSpan(mx - 2 * scale_, my + r, span_.data(), width);
      if (r == -2 * scale_) id = span_[0];
      for (uint16_t v : span_)
        if (v != id) return false;
    }
    if (id >= NoProvince) id = 0;
    return true;
  }

  // The samples of the window (SampleIdWindow); 1004 and above become 0.
  void SampleWindow(int32_t mx, int32_t my) {
    SampleIdWindow(map_.ids, mx - Margin * scale_, my - Margin * scale_, Window, scale_, window_.data());
    for (uint16_t& id : window_)
      if (id >= NoProvince) id = 0;
  }

  // Sample (i, j) of the tile, i and j in -16..47.
  uint16_t Id(int32_t i, int32_t j) const { return window_[size_t((j + Margin) * Window + i + Margin)]; }

  int32_t TerrainOf(int32_t id) const {
    return id >= 1 && id <= MaxProvinceId && size_t(id) < map_.terrains.size() ? map_.terrains[size_t(id)] : -1;
  }
  bool IsLand(int32_t id) const {
    const int32_t terrain = TerrainOf(id);
    return terrain >= 0 && !IsWaterTerrain(terrain);
  }
  bool IsRiver(int32_t id) const { return TerrainOf(id) == TERRAIN_RIVER; }

  // 1 next to a province across a boundary between land provinces or land and a river, 2 one sample
  // further in; 0 elsewhere.
  int32_t BorderStyle(int32_t i, int32_t j) const {
    const int32_t own = Id(i, j);
    const bool land = IsLand(own);
    if (!land && !IsRiver(own)) return 0;
    auto across = [&](int32_t other) { return other != own && (IsLand(other) || (land && IsRiver(other))); };
    for (int32_t ring = 1; ring <= 2; ++ring) {
      for (int32_t dy = -ring; dy <= ring; ++dy) {
        const int32_t step = dy == -ring || dy == ring ? 1 : 2 * ring;
        for (int32_t dx = -ring; dx <= ring; dx += step)
          if (across(Id(i + dx, j + dy))) return ring;
      }
    }
    return 0;
  }

  // The nearest land province to sample (i, j) other than id; id when none lies in the square.
  int32_t NearestLand(int32_t i, int32_t j, int32_t id) const {
    for (const COffset& o : NearestFirst()) {
      const int32_t there = Id(i + o.dx, j + o.dy);
      if (there != id && IsLand(there)) return there;
    }
    return id;
  }

  int32_t RecordOf(int32_t province, int32_t other) const {
    if (size_t(province) >= map_.neighbours.size()) return -1;
    const std::vector<CAdjacency>& records = map_.neighbours[size_t(province)];
    for (size_t n = 0; n < records.size(); ++n)
      if (records[n].neighbour == uint32_t(other)) return int32_t(n);
    return -1;
  }

  // The border code b + 2n + 32m of the sample, with its base province left in id; 0 where it is plain
  // (id then holds the province it shows).
  uint16_t BorderCode(int32_t i, int32_t j, int32_t style, uint16_t& id, const std::string& name,
                      std::set<std::string>& problems) const {
    const int32_t own = id;
    const int32_t base = IsRiver(own) ? NearestLand(i, j, own) : own;
    const int32_t other = NearestLand(i, j, base);
    const int32_t n = other == base ? -1 : RecordOf(base, other);
    id = uint16_t(base);
    if (n < 0) return 0;
    int32_t m = 15;
    if (IsRiver(own)) {
      m = RecordOf(base, own);
      if (m < 0) {
        id = uint16_t(own);
        return 0;
      }
      if (m > 14)
        problems.insert(name + ": river " + std::to_string(own) + " is neighbour record " + std::to_string(m) +
                        " of province " + std::to_string(base) + ", past 14");
    }
    if (n > 15)
      problems.insert(name + ": province " + std::to_string(base) + " borders " + std::to_string(other) +
                      ", its neighbour record " + std::to_string(n) + ", past 15");
    return uint16_t(style + 2 * std::min(n, 15) + 32 * std::min(m, 15));
  }

  const CGeneratedMap& map_;
  const int32_t level_;
  const int32_t scale_;
  const CRelief relief_;
  std::vector<uint16_t> span_;
  std::vector<uint8_t> lights_;
  std::array<uint16_t, Window * Window> window_{};
};

}  // namespace

std::string BuildLightmap(const CGeneratedMap& map, int32_t level, std::vector<std::string>& errors) {
  CLightmapBuilder builder(map, level);
  std::vector<std::string> tiles;
  tiles.reserve(size_t(TileCount(level)));
  for (int32_t ty = 0; ty < TilesDown >> level; ++ty)
    for (int32_t tx = 0; tx < TilesAcross >> level; ++tx) tiles.push_back(builder.Tile(tx, ty, errors));
  return EncodeLightmap(level, tiles);
}

std::string BuildLightmapTile(const CGeneratedMap& map, int32_t level, int32_t tx, int32_t ty,
                              std::vector<std::string>& errors) {
  return CLightmapBuilder(map, level).Tile(tx, ty, errors);
}
