#include "map/map_tables.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/logs.h"
#include "core/table_reader.h"
#include "map/map_file.h"
#include "map/province.h"

namespace {

constexpr size_t BoundBoxBytes = size_t(ProvinceRowCount) * sizeof(CBoundingBox);
constexpr int32_t StartCount = ProvinceRowCount + 1;  // start[0..1004]
constexpr size_t AdjacencyHead = size_t(StartCount) * 4;

template <typename T>
void Append(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

bool IsRiver(uint32_t id) {
  const CProvince* province = GetProvince(int32_t(id));
  return province && province->GetTerrain() == TERRAIN_RIVER;
}

std::vector<uint16_t> g_tileIndex;
std::array<CColourScale, ColourScaleCount> g_scales;

}  // namespace

bool LoadBoundBoxes(const char* name) {
  const auto file = ReadMapFile(name);
  if (!file || !GetProvince(0)) return false;
  const std::string& bytes = *file;
  if (bytes.size() != BoundBoxBytes) {
    ReportDamagedMapTable(name);
    return false;
  }
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    CBoundingBox box;
    std::memcpy(&box, bytes.data() + size_t(id) * sizeof box, sizeof box);
    GetProvince(id)->SetBoundingBox(box);
  }
  return true;
}

std::string EncodeBoundBoxes() {
  std::string bytes;
  for (int32_t id = 0; id < ProvinceRowCount; ++id) Append(bytes, GetProvince(id)->GetBoundingBox());
  return bytes;
}

bool LoadAdjacency(const char* name) {
  const auto file = ReadMapFile(name);
  if (!file || !GetProvince(0)) return false;
  const std::string& bytes = *file;
  bool sound = bytes.size() >= AdjacencyHead;
  std::vector<uint32_t> start(StartCount);
  if (sound) {
    std::memcpy(start.data(), bytes.data(), AdjacencyHead);
    sound = std::is_sorted(start.begin(), start.end()) &&
            bytes.size() == AdjacencyHead + uint64_t(start[ProvinceRowCount]) * sizeof(CAdjacency);
  }
  std::vector<CAdjacency> records;
  if (sound) {
    records.resize(start[ProvinceRowCount]);
    std::memcpy(records.data(), bytes.data() + AdjacencyHead, records.size() * sizeof(CAdjacency));
    for (int32_t id = 0; sound && id < ProvinceRowCount; ++id) {
      for (uint32_t r = start[id]; r < start[id + 1]; ++r) {
        const CAdjacency& record = records[r];
        if (record.neighbour < 1 || record.neighbour > uint32_t(MaxProvinceId) || record.neighbour == uint32_t(id) ||
            record.acrossRiver > 1) {
          sound = false;
          break;
        }
      }
    }
  }
  if (!sound) {
    ReportDamagedMapTable(name);
    return false;
  }
  GetProvince(0)->SetNeighbourCount(0, 0);
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    const uint32_t first = start[id];
    const int32_t count = int32_t(start[id + 1] - first);
    int32_t movement = 0;
    while (movement < count && !IsRiver(records[first + movement].neighbour)) ++movement;
    CProvince* province = GetProvince(id);
    province->SetNeighbourCount(count, movement);
    for (int32_t k = 0; k < count; ++k) province->SetAdjacency(k, records[first + k]);
    if (movement == 0) DebugTrace("#%d have no neighbours!\n", id);
  }
  return true;
}

std::string EncodeAdjacency(const std::vector<std::vector<CAdjacency>>& neighbours) {
  std::string head;
  std::string body;
  uint32_t total = 0;
  for (int32_t id = 0; id < StartCount; ++id) {
    Append(head, total);
    if (id >= 1 && id <= MaxProvinceId && size_t(id) < neighbours.size()) {
      for (const CAdjacency& record : neighbours[id]) Append(body, record);
      total += uint32_t(neighbours[id].size());
    }
  }
  return head + body;
}

CLightMap& LightMap() {
  static CLightMap map;
  return map;
}

bool CLightMap::LoadIdGrid() {
  const char* name = "map\\idgrid.tbl";
  grid_.fill(0);
  const auto bytes = ReadMapFile(name);
  if (!bytes) return false;
  if (bytes->size() != sizeof grid_) {
    ReportDamagedMapTable(name);
    return false;
  }
  std::memcpy(grid_.data(), bytes->data(), sizeof grid_);
  return true;
}

bool ParseLightmap(const std::string& bytes, int32_t level, CLightMapLevel& out) {
  out = {};
  const size_t offsetBytes = size_t(TileCount(level)) * 3;
  if (bytes.size() < offsetBytes + 4) return false;
  const uint32_t size = U32At(bytes, offsetBytes);
  if (bytes.size() != offsetBytes + 4 + uint64_t(size)) return false;
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t t = 0; t < offsetBytes; t += 3) {
    if ((raw[t] | raw[t + 1] << 8 | raw[t + 2] << 16) >= int32_t(size)) return false;
  }
  out.offsets.assign(raw, raw + offsetBytes);
  out.data.assign(raw + offsetBytes + 4, raw + bytes.size());
  out.size = size;
  return true;
}

bool CLightMap::LoadLightmaps() {
  bool all = true;
  for (int32_t level = 0; level < LightmapLevels; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "map\\lightmap%d.tbl", level + 1);
    const auto bytes = ReadMapFile(name);
    if (!bytes || !ParseLightmap(*bytes, level, levels_[level])) {
      if (bytes) ReportDamagedMapTable(name);
      all = false;
    }
  }
  invalidated_ = 1;
  return all;
}

void CLightMap::Free() {
  for (CLightMapLevel& level : levels_) level = {};
}

int32_t CLightMap::Slot(int32_t x, int32_t y, int32_t id) const {
  if (id >= NoProvince || id < 0) id = 0;
  const uint32_t* cell = grid_.data() + Cell(x, y) * 256;
  for (int32_t slot = 0; slot < 256; ++slot) {
    if (cell[slot] == uint32_t(id)) return slot;
  }
  return 0;
}

int32_t CLightMap::IdAtSlot(int32_t x, int32_t y, int32_t slot) const {
  if (slot < 0 || slot > 255) return 0;
  return int32_t(grid_[size_t(Cell(x, y)) * 256 + size_t(slot)]);
}

std::string EncodeIdGrid(const CIdMap& ids) {
  std::vector<uint32_t> grid(CLightMap::GridEntries, 0);
  std::vector<uint32_t> counts(MapIdCount);
  for (int32_t x = 0; x < MapWidth; x += 2048) {
    for (int32_t y = 0; y < MapHeight; y += 2048) {
      ids.CountIdsInSquare(x - 256, y - 256, 2560, counts.data());
      uint32_t* cell = grid.data() + CLightMap::Cell(x, y) * 256;
      int32_t slot = 1;
      for (int32_t id = 1; id <= MaxProvinceId && slot < 256; ++id) {
        if (counts[id]) cell[slot++] = uint32_t(id);
      }
    }
  }
  return std::string(reinterpret_cast<const char*>(grid.data()), grid.size() * 4);
}

namespace {

// Builds one tile's quadtree: flags, leaves in visiting order.
class CTileEncoder {
public:
  CTileEncoder(const uint16_t* ids, const uint8_t* lights) : ids_(ids), lights_(lights) {}

  std::string Encode() {
    Node(0, 0, 32);
    std::vector<uint16_t> palette;
    std::vector<uint8_t> indices;
    for (uint16_t id : leafIds_) {
      auto at = std::find(palette.begin(), palette.end(), id);
      if (at == palette.end()) at = palette.insert(palette.end(), id);
      indices.push_back(uint8_t(at - palette.begin()));
    }
    std::string out;
    for (size_t i = 0; i < palette.size(); ++i) {
      const uint16_t entry = uint16_t((palette[i] & 0x7FFF) | (i + 1 == palette.size() ? 0x8000 : 0));
      Append(out, entry);
    }
    out += Pack(flags_, 1);
    const size_t p = palette.size();
    if (p >= 2) out += Pack(indices, p == 2 ? 1 : p <= 4 ? 2 : p <= 16 ? 4 : 8);
    for (size_t i = 0; i < leafLights_.size(); i += 4) {
      uint8_t v[4] = {};
      for (size_t k = 0; k < 4 && i + k < leafLights_.size(); ++k) v[k] = leafLights_[i + k] & 63;
      out += char(v[0] | v[1] << 6);
      out += char(v[1] >> 2 | v[2] << 4);
      out += char(v[2] >> 4 | v[3] << 2);
    }
    return out;
  }

private:
  uint16_t Id(int32_t x, int32_t y) const { return ids_[y * 32 + x]; }
  int32_t Light(int32_t x, int32_t y) const { return lights_[y * 33 + x]; }

  static int32_t Threshold(int32_t side) {
    switch (side) {
      case 32:
        return 1;
      case 16:
        return 2;
      case 8:
        return 3;
      case 4:
        return 4;
      default:
        return 6;
    }
  }

  bool IsLeaf(int32_t x0, int32_t y0, int32_t side) const {
    const int64_t tl = Light(x0, y0), tr = Light(x0 + side, y0);
    const int64_t bl = Light(x0, y0 + side), br = Light(x0 + side, y0 + side);
    const int64_t area = int64_t(side) * side;
    for (int32_t j = 0; j < side; ++j) {
      for (int32_t i = 0; i < side; ++i) {
        if (Id(x0 + i, y0 + j) != Id(x0, y0)) return false;
        const int64_t sum = tl * (side - i) * (side - j) + tr * i * (side - j) + bl * (side - i) * j + br * i * j;
        const int64_t expected = (sum + area / 2) / area;
        const int64_t diff = Light(x0 + i, y0 + j) - expected;
        if ((diff < 0 ? -diff : diff) >= Threshold(side)) return false;
      }
    }
    return true;
  }

  void Leaf(int32_t x, int32_t y) {
    leafIds_.push_back(Id(x, y));
    leafLights_.push_back(uint8_t(Light(x, y)));
  }

  void Node(int32_t x, int32_t y, int32_t side) {
    const bool leaf = IsLeaf(x, y, side);
    flags_.push_back(leaf ? 0 : 1);
    if (leaf) return Leaf(x, y);
    const int32_t h = side / 2;
    const int32_t order[4][2] = {{h, h}, {0, h}, {h, 0}, {0, 0}};  // BR, BL, TR, TL
    for (const auto& o : order) {
      if (side == 2) {
        Leaf(x + o[0], y + o[1]);
      } else {
        Node(x + o[0], y + o[1], h);
      }
    }
  }

  // Values of `bits` bits each, least significant first.
  static std::string Pack(const std::vector<uint8_t>& values, int32_t bits) {
    std::string out((values.size() * size_t(bits) + 7) / 8, '\0');
    for (size_t i = 0; i < values.size(); ++i) {
      const size_t bit = i * size_t(bits);
      out[bit / 8] = char(uint8_t(out[bit / 8]) | uint8_t(values[i] << (bit % 8)));
    }
    return out;
  }

  const uint16_t* ids_;
  const uint8_t* lights_;
  std::vector<uint8_t> flags_;
  std::vector<uint16_t> leafIds_;
  std::vector<uint8_t> leafLights_;
};

}  // namespace

std::string EncodeTile(const uint16_t* ids, const uint8_t* lights) { return CTileEncoder(ids, lights).Encode(); }

std::string EncodeLightmap(int32_t level, const std::vector<std::string>& tiles) {
  std::string offsets;
  std::string data;
  for (int32_t t = 0; t < TileCount(level); ++t) {
    const uint32_t at = uint32_t(data.size());
    offsets += char(at & 0xFF);
    offsets += char(at >> 8 & 0xFF);
    offsets += char(at >> 16 & 0xFF);
    if (size_t(t) < tiles.size()) data += tiles[t];
  }
  const uint32_t size = uint32_t(data.size());
  Append(offsets, size);
  return offsets + data;
}

bool LoadTileIndex(const char* name) {
  const auto file = ReadMapFile(name);
  g_tileIndex.clear();
  if (!file) return false;
  const std::string& bytes = *file;
  if (bytes.size() != TileIndexBytes) {
    ReportDamagedMapTable(name);
    return false;
  }
  g_tileIndex.resize(TileIndexBytes / 2);
  std::memcpy(g_tileIndex.data(), bytes.data(), TileIndexBytes);
  return true;
}

const std::vector<uint16_t>& TileIndex() { return g_tileIndex; }
void FreeTileIndex() { g_tileIndex = {}; }

void LoadColourScales() {
  const char* name = "map\\colorscales.csv";
  // A file the reader cannot open (or shorter than two bytes) has shown the reader's own error.
  const auto file = ReadMapFile(name);
  const bool present = file && file->size() >= 2;
  CTableReader reader(name);
  bool mended = false;
  for (CColourScale& scale : g_scales) {
    reader.SkipLines(2);
    for (CColourScaleRow& row : scale) {
      double* parts[3] = {&row.red, &row.green, &row.blue};
      for (double* c : parts) {
        *c = 0;
        reader.ReadDouble(*c);
        *c = std::min(255.0, 0.9 * *c * (0.5 + 0.00234375 * *c));
      }
      row.position = 0;
      reader.ReadInt(row.position);
    }
    bool rising = scale[0].position >= 0 && scale[3].position <= 63;
    for (int32_t i = 1; i < 4; ++i) rising = rising && scale[i].position > scale[i - 1].position;
    if (!rising) {
      mended = true;
      for (int32_t i = 0; i < 4; ++i) scale[i].position = 21 * i;
    }
  }
  if (mended && present) CriticalError("colour scale positions outside 0..63 or not rising in %s\n", name);
}

const std::array<CColourScale, ColourScaleCount>& ColourScales() { return g_scales; }
