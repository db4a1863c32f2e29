/*
 * Unpacks one 32 x 32 tile of the light map and answers the map value of single pixels from it.
 * Decode reads a tile's parts in their stored order: palette, split flags, leaf indices, leaf
 * light. It then rewinds the read positions, and CountLeaves, SkipLeaves and FillLeafIndices walk
 * the same flags again. These positions are shared state, so a walk must follow the stored order.
 * MapValueAt keeps the last tile's picture for further lookups.
 */
#include <cstring>

#include "map/map_hooks.h"
#include "map/map_tables.h"
#include "map/province.h"

void CLightMap::SetLevel(int32_t level, CLightMapLevel data) {
  if (level < 0 || level >= LightmapLevels) return;
  levels_[size_t(level)] = std::move(data);
  // Makes MapValueAt decode again even for the tile it already holds.
  invalidated_ = 1;
}

void CLightMap::Decode(int32_t x, int32_t y, int32_t level, bool indices) {
  ++decodeCount_;
  level = level < 0 ? 0 : (level >= LightmapLevels ? LightmapLevels - 1 : level);
  const CLightMapLevel& source = levels_[size_t(level)];
  const int32_t across = (MapWidth >> level) >> 5;
  // At level 0 a row has 9472 / 32 = 296 tiles, so pixel (100, 70) lies in tile 296 * 2 + 3 = 595.
  const int64_t tile = int64_t(across) * ((y >> level) >> 5) + ((x >> level) >> 5);
  data_ = source.data.data();
  dataSize_ = source.data.size();
  size_t at = dataSize_;  // a point or tile outside the table reads nothing
  if (x >= 0 && x < MapWidth && y >= 0 && y < MapHeight && tile >= 0 && tile < TileCount(level) &&
      size_t(tile) * 3 + 2 < source.offsets.size()) {
    const uint8_t* o = source.offsets.data() + size_t(tile) * 3;
    at = size_t(o[0] | o[1] << 8 | o[2] << 16);
  }
  // Bytes past the end read as 0, so cut-off data still decodes.
  auto byte = [&](size_t i) -> uint32_t { return i < dataSize_ ? data_[i] : 0; };

  // The palette ends with the entry whose top bit is set, at 256 entries, or at the end of the data.
  paletteSize_ = 0;
  // The body runs at least once, so the palette has one entry or more.
  do {
    const uint32_t entry = byte(at) | byte(at + 1) << 8;
    palette_[size_t(paletteSize_++)] = entry & 0x7FFF;
    at += 2;
    if (entry & 0x8000) break;
  } while (paletteSize_ < 256 && at < dataSize_);
  if (indices) ResolveBorderCodes();

  flagsAt_ = at;
  flagByte_ = 0;
  flagMask_ = 1;
  leafCount_ = 0;
  // The flags carry no length: only counting the leaves shows where they end and how many indices
  // and light values follow.
  if (!ReadFlag()) {
    leafCount_ = 1;
  } else {
    for (int32_t q = 0; q < 4; ++q) leafCount_ += CountLeaves(4);
  }
  // A flag byte that has been begun counts whole.
  at = flagsAt_ + flagByte_ + (flagMask_ > 1 ? 1 : 0);

  const int32_t bits = paletteSize_ == 1    ? 0
                       : paletteSize_ == 2  ? 1
                       : paletteSize_ <= 4  ? 2
                       : paletteSize_ <= 16 ? 4
                                            : 8;
  for (int32_t i = 0; i < leafCount_ && indices; ++i) {
    uint32_t index = 0;
    if (bits) {
      const size_t bit = size_t(i) * size_t(bits);
      // The widths divide 8, so no index crosses a byte: at 2 bits, leaf 5 starts at bit 10, which
      // is byte 1, shift 2.
      index = (byte(at + bit / 8) >> (bit % 8)) & ((1u << bits) - 1);
    }
    leafIndex_[size_t(i)] = uint8_t(index < uint32_t(paletteSize_) ? index : 0);
  }
  // Passed over even when no indices are wanted, or the light values would be read from the wrong
  // place.
  at += (size_t(leafCount_) * size_t(bits) + 7) / 8;

  // Four 6-bit values fill three bytes: 65, 32, 12 give 1, 1, 2, 3.
  for (int32_t i = 0; i < leafCount_; i += 4) {
    const uint32_t b0 = byte(at), b1 = byte(at + 1), b2 = byte(at + 2);
    const uint8_t values[4] = {uint8_t(b0 & 63), uint8_t((b0 >> 6) | (b1 & 15) << 2),
                               uint8_t((b1 >> 4) | (b2 & 3) << 4), uint8_t(b2 >> 2)};
    for (int32_t k = 0; k < 4 && i + k < leafCount_; ++k) leafLight_[size_t(i + k)] = values[k];
    at += 3;
  }

  indexRead_ = 0;
  lightRead_ = 0;
  flagByte_ = 0;
  flagMask_ = 1;
}

void CLightMap::ResolveBorderCodes() {
  for (int32_t i = 0; i < paletteSize_; ++i) {
    const uint32_t value = palette_[size_t(i)];
    // Larger values are packed codes. 3045 holds 5 in the top field, so its base is palette entry
    // 1; neighbour 2; position 15, which keeps the base; and low bit 1, which gives NoProvince
    // when the owners differ.
    if (value <= uint32_t(NoProvince)) continue;
    // A base entry outside the palette resolves to no province.
    const int32_t k = int32_t((value >> 9) & 63);
    int32_t base = k >= 4 && k - 4 < paletteSize_ ? int32_t(palette_[size_t(k - 4)]) : 0;
    if (base > NoProvince) base = 0;
    const CProvince* province = base >= 1 && base <= MaxProvinceId ? GetProvince(base) : nullptr;
    int32_t n = int32_t((value >> 1) & 15);
    // A province without such neighbours gives n = -1, caught by the next test.
    if (province && n >= province->GetMovementNeighbourCount()) n = province->GetMovementNeighbourCount() - 1;
    if (!province || n < 0) {
      palette_[size_t(i)] = uint32_t(base);
      continue;
    }
    const CProvince* neighbour = GetProvince(int32_t(province->GetNeighbourRecord(n).neighbour));
    if (HookProvinceOwner(neighbour) == HookProvinceOwner(province)) {
      const int32_t m = int32_t((value >> 5) & 15);
      int32_t resolved = base;
      const int32_t position = province->GetExtraLinkCount() + m;
      // A river position past the base's list keeps the base.
      if (m != 15 && position < province->GetNeighbourCount()) {
        const uint32_t id = province->GetNeighbourRecord(position).neighbour;
        resolved = int32_t(id > uint32_t(MaxProvinceId) ? MaxProvinceId : id);
      }
      palette_[size_t(i)] = uint32_t(resolved);
    } else {
      palette_[size_t(i)] = uint32_t(NoProvince + 1 - int32_t(value & 1));
    }
  }
}

// The side is 2 to the power n. For n = 2, a set flag followed by 0, 1, 0, 0 gives 1 + 4 + 1 + 1 =
// 7 leaves.
int32_t CLightMap::CountLeaves(int32_t n) {
  if (!ReadFlag()) return 1;
  if (n < 2) return 4;
  int32_t leaves = 0;
  if (n == 2) {
    // The four side-2 children without a call each: one flag, then one leaf or four pixels.
    for (int32_t q = 0; q < 4; ++q) leaves += ReadFlag() ? 4 : 1;
    return leaves;
  }
  for (int32_t q = 0; q < 4; ++q) leaves += CountLeaves(n - 1);
  return leaves;
}

void CLightMap::SkipLeaves(int32_t n) {
  const int32_t leaves = CountLeaves(n);
  indexRead_ += leaves;
  lightRead_ += leaves;
}

void CLightMap::FillLeafIndices(int32_t x, int32_t y, int32_t n) {
  const int32_t side = 1 << n;
  if (!ReadFlag()) {
    const uint8_t index = NextLeafIndex();
    // Light is not used here, but its position must keep step with the index.
    ++lightRead_;
    for (int32_t r = 0; r < side; ++r)
      std::memset(&indexPicture_[size_t(y + r) * IndexStride + size_t(x)], index, size_t(side));
    return;
  }
  if (n < 2) {
    const int32_t pixels[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const auto& p : pixels) {
      indexPicture_[size_t(y + p[1]) * IndexStride + size_t(x + p[0])] = NextLeafIndex();
      ++lightRead_;
    }
    return;
  }
  const int32_t h = side / 2;
  // The quarters are stored from the south-east to the north-west, like the pixels above.
  FillLeafIndices(x + h, y + h, n - 1);
  FillLeafIndices(x, y + h, n - 1);
  FillLeafIndices(x + h, y, n - 1);
  FillLeafIndices(x, y, n - 1);
}

int32_t CLightMap::MapValueAt(int32_t x, int32_t y, int32_t level) {
  level = level < 0 ? 0 : (level >= LightmapLevels ? LightmapLevels - 1 : level);
  // At level 1 a tile covers 64 pixels: x = 100 lies in the one starting at 64, at column (100 &
  // 63) >> 1 = 18.
  const int32_t mask = ~31 * (1 << level);
  const int32_t sub = (32 << level) - 1;
  auto answer = [&] { return int32_t(palette_[IndexAt((x & sub) >> level, (y & sub) >> level)]); };
  if ((x & mask) == (cachedX_ & mask) && (y & mask) == (cachedY_ & mask) && level == cachedLevel_ && !invalidated_)
    return answer();
  if (y < 1 || y >= MapHeight) return 0;
  cachedX_ = x;
  cachedY_ = y;
  cachedLevel_ = level;
  invalidated_ = 0;
  // Brings x back by one map width at most.
  const int32_t wrapped = x < 0 ? x + MapWidth : (x >= MapWidth ? x - MapWidth : x);
  DecodeTile(wrapped, y, level);
  FillLeafIndices(0, 0, 5);
  return answer();
}
