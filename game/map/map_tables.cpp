/*
 * Loads the map's data files into memory: bounding boxes and neighbour lists go into the province
 * records, the id grid and light-map levels into the shared CLightMap, and the tile index and
 * colour scales into globals here. Each binary table is checked by its exact size, and where it
 * holds offsets by those too, before its contents are used. LoadAdjacency asks the provinces for
 * their terrain, so terrain has to be set before it runs.
 */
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
// One entry more than there are provinces, so that start[id + 1] is a valid end for the last id
// too.
constexpr int32_t StartCount = ProvinceRowCount + 1;  // start[0..1004]
constexpr size_t AdjacencyHead = size_t(StartCount) * 4;

// Copies instead of casting the pointer, because the offset need not be aligned. The caller checks
// that four bytes are there.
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
  // Checked before the first SetBoundingBox, so a damaged table leaves every box as it was.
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
  std::vector<CBoundingBox> boxes;
  for (int32_t id = 0; id < ProvinceRowCount; ++id) boxes.push_back(GetProvince(id)->GetBoundingBox());
  return EncodeBoundBoxes(boxes);
}

bool LoadAdjacency(const char* name) {
  const auto file = ReadMapFile(name);
  if (!file || !GetProvince(0)) return false;
  const std::string& bytes = *file;
  bool sound = bytes.size() >= AdjacencyHead;
  std::vector<uint32_t> start(StartCount);
  if (sound) {
    std::memcpy(start.data(), bytes.data(), AdjacencyHead);
    // Rising starts, with the last one matching the file size, keep every province's range inside
    // the records. The 64-bit product cannot wrap round to a size that happens to fit.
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
  // Province 0 gets no neighbours, though any records the file lists for it have been checked
  // above.
  GetProvince(0)->SetNeighbourCount(0, 0);
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    const uint32_t first = start[id];
    const int32_t count = int32_t(start[id + 1] - first);
    // Counts the records before the first river. With five neighbours and a river third, count is
    // 5 and movement is 2, even if the last two are land.
    int32_t movement = 0;
    while (movement < count && !IsRiver(records[first + movement].neighbour)) ++movement;
    CProvince* province = GetProvince(id);
    province->SetNeighbourCount(count, movement);
    for (int32_t k = 0; k < count; ++k) province->SetAdjacency(k, records[first + k]);
    if (movement == 0) DebugTrace("#%d have no neighbours!\n", id);
  }
  return true;
}

CLightMap& LightMap() {
  static CLightMap map;
  return map;
}

bool CLightMap::LoadIdGrid() {
  const char* name = "map\\idgrid.tbl";
  // Cleared first, so after a failed load IdAtSlot answers 0 everywhere.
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

// The layout is three offset bytes per tile, a four-byte data size, then the data. Level 0 has 296
// x 188 = 55648 tiles, so its size field stands at byte 166944.
bool ParseLightmap(const std::string& bytes, int32_t level, CLightMapLevel& out) {
  out = {};
  const size_t offsetBytes = size_t(TileCount(level)) * 3;
  if (bytes.size() < offsetBytes + 4) return false;
  const uint32_t size = U32At(bytes, offsetBytes);
  if (bytes.size() != offsetBytes + 4 + uint64_t(size)) return false;
  const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t t = 0; t < offsetBytes; t += 3) {
    // Offsets are 24-bit, low byte first, and must point inside the data, so a level with no data
    // is refused.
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
  // Set even when a level failed, since the others may have changed.
  invalidated_ = 1;
  return all;
}

void CLightMap::Free() {
  for (CLightMapLevel& level : levels_) level = {};
}

int32_t CLightMap::Slot(int32_t x, int32_t y, int32_t id) const {
  if (id >= NoProvince || id < 0) id = 0;
  // Each cell owns 256 entries. Point (5000, 3000) is in cell 1 + 2 * 4 = 9, whose entries start
  // at 2304.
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

bool LoadTileIndex(const char* name) {
  const auto file = ReadMapFile(name);
  // Emptied before the size check, so a failed load leaves no old index behind.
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
    // Two lines stand before the four rows of each scale.
    reader.SkipLines(2);
    for (CColourScaleRow& row : scale) {
      double* parts[3] = {&row.red, &row.green, &row.blue};
      for (double* c : parts) {
        *c = 0;
        // The value is then brightened: 200 becomes 0.9 * 200 * (0.5 + 0.46875) = 174.375.
        reader.ReadDouble(*c);
        *c = std::min(255.0, 0.9 * *c * (0.5 + 0.00234375 * *c));
      }
      row.position = 0;
      reader.ReadInt(row.position);
    }
    // Testing the two ends is enough, because the strict rise checked next holds the middle
    // positions between them. Positions 0, 10, 10, 40 fail and become 0, 21, 42, 63.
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
