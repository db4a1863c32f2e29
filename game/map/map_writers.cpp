// The encoders of the map tables and the builders that derive tables from the id table. Nothing here
// touches the province records or files, so the map generator links this alone.

#include <algorithm>
#include <cstring>

#include "map/id_map.h"
#include "map/map_builders.h"
#include "map/map_tables.h"
#include "map/province.h"

namespace {

// One start more than there are rows, so the records of each id, the last one too, lie between
// start[id] and start[id + 1].
constexpr int32_t WrittenStartCount = ProvinceRowCount + 1;  // start[0..1004]

template <typename T>
void Append(std::string& bytes, const T& value) {
  // The value goes out as it lies in memory, so the byte order is the machine's and T must be a
  // plain type without pointers.
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// A missing box is written as the inverted empty one, so the table has the same size for any
// input.
std::string EncodeBoundBoxes(const std::vector<CBoundingBox>& boxes) {
  std::string bytes;
  for (int32_t id = 0; id < ProvinceRowCount; ++id)
    Append(bytes, size_t(id) < boxes.size() ? boxes[id] : CBoundingBox{MapWidth, MapHeight, 0, 0});
  return bytes;
}

// Each box starts inverted, so the first run sets all its sides and an id without pixels keeps the
// empty box. The right side is exclusive, being the start of the next run, while the bottom is the
// last row itself: a province at x 5 to 9 in row 7 alone gets left 5, top 7, right 10, bottom 7.
std::vector<CBoundingBox> BuildBoundBoxes(const CIdMap& ids) {
  std::vector<CBoundingBox> boxes(ProvinceRowCount, CBoundingBox{MapWidth, MapHeight, 0, 0});
  for (int32_t y = 0; y < MapHeight; ++y) {
    const std::vector<CIdRun> runs = ids.RowRuns(y);
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      const int32_t id = runs[i].id, start = runs[i].x, end = runs[i + 1].x;
      if (id == 0 || id >= ProvinceRowCount) continue;
      CBoundingBox& box = boxes[id];
      if (start >= MapWidth / 2 && box.left < 2) {
        // Already at the west edge: the province runs on across the wrap.
        box.left = std::min(box.left, start - MapWidth);
      } else {
        box.left = std::min(box.left, start);
        box.right = std::max(box.right, end);
      }
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  // A box across the wrap has a negative left here. With map width W, runs 0 to 40 and then W - 60
  // to W give left -60 and right 40, which become W - 60 and W + 40: the right side may pass the
  // map's width.
  for (CBoundingBox& box : boxes) {
    if (box.left < 0) box.left += MapWidth, box.right += MapWidth;
  }
  return boxes;
}

// Scans the border pixels (id 0), counts in touch how often two ids face each other across one,
// and in river how many of those contacts ran over a river. Pairs with more than 8 contacts become
// records. An id beyond the terrain list counts as plains.
std::vector<std::vector<CAdjacency>> BuildAdjacency(const CIdMap& ids, const std::vector<int32_t>& terrains,
                                                    std::string* report) {
  auto terrain = [&](int32_t id) { return size_t(id) < terrains.size() ? terrains[id] : TERRAIN_PLAINS; };
  auto isRiver = [&](int32_t id) { return terrain(id) == TERRAIN_RIVER; };
  // Counts over the ids of the table only (a full square of 1,005 ids would be 8 MB to clear).
  std::vector<int32_t> slot(MapIdCount, -1);
  std::vector<int32_t> present;
  for (int32_t y = 0; y < MapHeight; ++y) {
    for (const CIdRun& run : ids.RowRuns(y)) {
      if (run.x < MapWidth && slot[run.id] < 0) slot[run.id] = 0, present.push_back(run.id);
    }
  }
  // Sorted, so that slots follow the ids and each neighbour list comes out in ascending order
  // within its land and river parts.
  std::sort(present.begin(), present.end());
  for (size_t i = 0; i < present.size(); ++i) slot[present[i]] = int32_t(i);
  const size_t n = present.size();
  std::vector<uint32_t> touch(n * n, 0), river(n * n, 0);
  auto at = [n](std::vector<uint32_t>& table, int32_t a, int32_t b) -> uint32_t& { return table[a * n + b]; };

  // Pairs across each border pixel: west-east, north-south and the two diagonals (b east or south).
  // Pixels off the map's rows are id 0, like the border lines.
  static constexpr int32_t Steps[4][2] = {{2, 0}, {0, 2}, {2, 2}, {-2, 2}};
  // Only pixels of id 0 are scanned, so a map without that id has no contacts and slot[0] stays
  // unset.
  for (int32_t y = 0; y < MapHeight && slot[0] >= 0; ++y) {
    const std::vector<CIdRun> runs = ids.RowRuns(y);
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      if (runs[i].id != 0) continue;
      for (int32_t x = runs[i].x; x < runs[i + 1].x; ++x) {
        for (const auto& d : Steps) {
          const int32_t a = ids.IdAt(x - d[0], y - d[1]);
          const int32_t b = ids.IdAt(x + d[0], y + d[1]);
          // A river to the east or south is counted in a's row alone. The look 16 pixels along the
          // same step finds land on the far bank, and that pair counts both as touching and as
          // touching over a river.
          if (isRiver(b)) {
            ++at(touch, slot[a], slot[b]);
            const int32_t beyond = ids.IdAt(x + d[0] * 8, y + d[1] * 8);
            if (beyond != 0 && beyond < NoProvince && !IsWaterTerrain(terrain(beyond))) {
              ++at(touch, slot[a], slot[beyond]);
              ++at(touch, slot[beyond], slot[a]);
              ++at(river, slot[a], slot[beyond]);
              ++at(river, slot[beyond], slot[a]);
            }
          } else {
            ++at(touch, slot[a], slot[b]);
            ++at(touch, slot[b], slot[a]);
          }
        }
      }
    }
  }

  std::vector<std::vector<CAdjacency>> lists(ProvinceRowCount);
  size_t total = 0;
  bool overflow = false;
  // The cap holds for all lists together: once it is reached, further records are dropped and the
  // report says so.
  auto add = [&](int32_t p, const CAdjacency& record) {
    if (total >= MaxAdjacencyRecords) return void(overflow = true);
    lists[p].push_back(record);
    ++total;
  };
  for (int32_t p : present) {
    if (p < 1 || p > MaxProvinceId) continue;
    for (int32_t q : present) {
      // The flag is 1 when all contacts of the pair ran over a river: 12 of 12 give 1, while 11 of
      // 12 give 0 because one spot touches directly.
      if (q < 1 || q > MaxProvinceId || q == p || isRiver(q) || at(touch, slot[q], slot[p]) <= 8) continue;
      add(p, {uint32_t(q), at(river, slot[q], slot[p]) == at(touch, slot[q], slot[p]) ? 1u : 0u, 0});
    }
    // Rivers come after the land neighbours. Their count is read from p's row, since the scan's
    // river branch leaves the mirrored one alone.
    for (int32_t q : present) {
      if (q >= 1 && q <= MaxProvinceId && q != p && isRiver(q) && at(touch, slot[p], slot[q]) > 8)
        add(p, {uint32_t(q), 0, 0});
    }
  }
  if (report) {
    // Province 716 stays out of the report, as it always has.
    size_t most = 0;
    int32_t which = 0;
    for (int32_t p = 1; p <= MaxProvinceId; ++p)
      if (p != 716 && !IsWaterTerrain(terrain(p)) && lists[p].size() > most) most = lists[p].size(), which = p;
    *report += "\nMax adjacencies (prov " + std::to_string(which) + "): " + std::to_string(most) + "\n";
    if (overflow) *report += "\nBuild error: Adjacency overflow!\n";
  }
  return lists;
}

// The starts count records, not bytes, and come before all records. With 3 neighbours for id 1 and
// 2 for id 2, they begin 0, 0, 3, 5. A list at index 0 or past MaxProvinceId is ignored, and its
// start repeats the total.
std::string EncodeAdjacency(const std::vector<std::vector<CAdjacency>>& neighbours) {
  std::string head;
  std::string body;
  uint32_t total = 0;
  for (int32_t id = 0; id < WrittenStartCount; ++id) {
    Append(head, total);
    if (id >= 1 && id <= MaxProvinceId && size_t(id) < neighbours.size()) {
      for (const CAdjacency& record : neighbours[id]) Append(body, record);
      total += uint32_t(neighbours[id].size());
    }
  }
  return head + body;
}

// Fills side * side ids, each the commonest id in a block of scale * scale map pixels, then closes
// the border lines by spreading the ids beside them.
void SampleIdWindow(const CIdMap& ids, int32_t x, int32_t y, int32_t side, int32_t scale, uint16_t* out) {
  // The upper limit also bounds seen and count below: a block of 4 by 4 pixels holds at most 16
  // different ids.
  scale = std::clamp(scale, 1, 4);
  const int32_t width = side * scale;
  std::vector<uint16_t> span(size_t(width) * size_t(scale));
  for (int32_t j = 0; j < side; ++j) {
    for (int32_t r = 0; r < scale; ++r) ids.RowSpan(x, y + j * scale + r, &span[size_t(r) * size_t(width)], width);
    for (int32_t i = 0; i < side; ++i) {
      uint16_t seen[16], count[16];
      int32_t kinds = 0, best = 0;
      for (int32_t b = 0; b < scale * scale; ++b) {
        const uint16_t id = span[size_t(b / scale) * size_t(width) + size_t(i * scale + b % scale)];
        int32_t k = 0;
        while (k < kinds && seen[k] != id) ++k;
        if (k == kinds) seen[kinds] = id, count[kinds++] = 0;
        // On a tie the id that reached the count first stays: a block read as A, B, B, A gives B.
        if (++count[k] > count[best]) best = k;
      }
      out[j * side + i] = seen[best];
    }
  }
  // Each pass fills from the ids as the pass found them, so a line takes the province beside it rather
  // than whatever lies at its end.
  std::vector<std::pair<int32_t, uint16_t>> fills;
  // An id spreads one pixel a pass, so zeros more than 32 steps from any id remain. With no ids
  // above or below, a row 5, 0, 0, 7 becomes 5, 5, 7, 7; filling in place would give 5, 5, 5, 7.
  for (int32_t pass = 0; pass < 32; ++pass) {
    fills.clear();
    for (int32_t at = 0; at < side * side; ++at) {
      if (out[at]) continue;
      const int32_t i = at % side, j = at / side;
      uint16_t id = 0;
      if (i > 0) id = out[at - 1];
      if (!id && j > 0) id = out[at - side];
      if (!id && i + 1 < side) id = out[at + 1];
      if (!id && j + 1 < side) id = out[at + side];
      fills.push_back({at, id});
    }
    for (const auto& [at, id] : fills) out[at] = id;
    if (std::none_of(fills.begin(), fills.end(), [](const auto& f) { return f.second == 0; })) break;
  }
}

std::string EncodeIdGrid(const CIdMap& ids) {
  std::vector<uint32_t> grid(CLightMap::GridEntries, 0);
  std::vector<uint32_t> counts(MapIdCount);
  for (int32_t x = 0; x < MapWidth; x += 2048) {
    for (int32_t y = 0; y < MapHeight; y += 2048) {
      // The square reaches 256 pixels past the cell on each side (2048 + 2 * 256), so a province
      // just outside is listed as well.
      ids.CountIdsInSquare(x - 256, y - 256, 2560, counts.data());
      uint32_t* cell = grid.data() + CLightMap::Cell(x, y) * 256;
      // Entry 0 of a cell stays 0, and so do the unused ones at its end, which leaves room for 255
      // ids. Ids 12 and 40 give 0, 12, 40, 0 and so on.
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
  CTileEncoder(const uint16_t* ids, const uint8_t* lights, const uint16_t* borders)
      : ids_(ids), lights_(lights), borders_(borders) {}

  // Node must run first, as it fills the flags and leaf lists. The result is the palette, the
  // flags, the palette indices and the lights, in that order. The lists are not cleared, so one
  // encoder serves one tile.
  std::string Encode(CTileLateBase* late) {
    Node(0, 0, 32);
    std::vector<uint16_t> palette;
    std::vector<uint8_t> indices;
    auto entry = [&](uint16_t value) {
      auto at = std::find(palette.begin(), palette.end(), value);
      if (at == palette.end()) at = palette.insert(palette.end(), value);
      return int32_t(at - palette.begin());
    };
    for (size_t i = 0; i < leafIds_.size(); ++i) {
      uint16_t value = leafIds_[i];
      if (leafBorders_[i]) {
        // The base needs an entry of its own, which the code names.
        const int32_t k = entry(value);
        // A code is 2047 + border + 512 * base index: border 3 on base 2 gives 3074. A base past
        // MaxBorderBase can't be named, so the code carries the limit instead and the first such
        // base is reported through late.
        if (k > MaxBorderBase && late && !late->province) *late = {value, k};
        value = uint16_t(2047 + leafBorders_[i] + 512 * std::min(k, MaxBorderBase));
      }
      indices.push_back(uint8_t(entry(value)));
    }
    std::string out;
    for (size_t i = 0; i < palette.size(); ++i) {
      // No palette length is stored; the top bit marks the last entry, so values have 15 bits.
      const uint16_t entry = uint16_t((palette[i] & 0x7FFF) | (i + 1 == palette.size() ? 0x8000 : 0));
      Append(out, entry);
    }
    out += Pack(flags_, 1);
    const size_t p = palette.size();
    // One entry needs no indices. Otherwise the width is the smallest of 1, 2, 4 or 8 bits that
    // can count the palette: 5 entries take 4 bits.
    if (p >= 2) out += Pack(indices, p == 2 ? 1 : p <= 4 ? 2 : p <= 16 ? 4 : 8);
    // Four 6-bit lights fill three bytes, low bits first: 1, 2, 3, 4 become 129, 48, 16. A short
    // last group is padded with 0 and still takes three bytes.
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
  uint16_t Border(int32_t x, int32_t y) const { return borders_ ? borders_[y * 32 + x] : 0; }
  // Lights have 33 values a row: the extra column and row supply the corners at x or y 32 that
  // IsLeaf reads.
  int32_t Light(int32_t x, int32_t y) const { return lights_[y * 33 + x]; }

  // The difference must stay below this, so a 32-pixel square has to match exactly while a 2-pixel
  // one may be off by 5.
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

  // A square is a leaf if it has one id, no border pixel, and lights close to a blend of its four
  // corners. For side 4 with left corners 10 and right corners 18, the pixel at i 2, j 0 expects
  // (224 + 8) / 16 = 14, so 11 to 17 pass.
  bool IsLeaf(int32_t x0, int32_t y0, int32_t side) const {
    const int64_t tl = Light(x0, y0), tr = Light(x0 + side, y0);
    const int64_t bl = Light(x0, y0 + side), br = Light(x0 + side, y0 + side);
    const int64_t area = int64_t(side) * side;
    for (int32_t j = 0; j < side; ++j) {
      for (int32_t i = 0; i < side; ++i) {
        if (Id(x0 + i, y0 + j) != Id(x0, y0) || Border(x0 + i, y0 + j)) return false;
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
    leafBorders_.push_back(Border(x, y));
    leafLights_.push_back(uint8_t(Light(x, y)));
  }

  // Writes a node's flag before its children's, 1 for split. The pixels of a split 2-pixel square
  // get no flag, as they can't split further: a fully split tile has 341 flags and 1024 leaves.
  void Node(int32_t x, int32_t y, int32_t side) {
    const bool leaf = IsLeaf(x, y, side);
    flags_.push_back(leaf ? 0 : 1);
    if (leaf) return Leaf(x, y);
    const int32_t h = side / 2;
    // No positions are stored, so this order is part of the format.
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
      // The widths used divide 8, so no value straddles two bytes. With 2 bits, 1, 2, 3 pack into
      // 1 + 8 + 48 = 57.
      const size_t bit = i * size_t(bits);
      out[bit / 8] = char(uint8_t(out[bit / 8]) | uint8_t(values[i] << (bit % 8)));
    }
    return out;
  }

  const uint16_t* ids_;
  const uint8_t* lights_;
  const uint16_t* borders_;
  std::vector<uint8_t> flags_;
  // The three leaf lists run in step: entry i of each describes the same leaf.
  std::vector<uint16_t> leafIds_;
  std::vector<uint16_t> leafBorders_;
  std::vector<uint8_t> leafLights_;
};

}  // namespace

std::string EncodeTile(const uint16_t* ids, const uint8_t* lights, const uint16_t* borders, CTileLateBase* late) {
  if (late) *late = {};
  return CTileEncoder(ids, lights, borders).Encode(late);
}

// Writes a 3-byte offset for each tile, counted from the start of the data and low byte first,
// then the data's size in 4 bytes, then the data. Tiles of 300 and 20 bytes get offsets 0 and 300
// and size 320. A missing tile adds no data, so its offset equals the next one's.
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
