/*
 * Holds the map's province ids as runs along each row and answers which id lies at a point, along
 * a span or within a square. A run gives its first x and its id and reaches to the next run's x; a
 * closing run at the map's width ends every row. Parse checks this shape before keeping a table,
 * and the look-ups rely on it, since they walk the runs without testing for the end.
 */
#include "map/id_map.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t RowTableBytes = 4 + size_t(MapHeight) * 4;

// Copied byte by byte because the position in the string need not be aligned for a 32-bit read.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

}  // namespace

bool CIdMap::Parse(const std::string& bytes) {
  runs_.clear();
  rowStarts_.clear();
  if (bytes.size() < RowTableBytes) return false;
  const uint32_t count = U32At(bytes, 0);
  // The product is taken in 64 bits: in 32, a count of 0x40000000 times 4 would wrap to 0 and
  // match a file with no runs.
  if (bytes.size() != RowTableBytes + uint64_t(count) * 4) return false;
  std::vector<uint32_t> starts(MapHeight);
  std::memcpy(starts.data(), bytes.data() + 4, starts.size() * 4);
  std::vector<CIdRun> runs(count);
  std::memcpy(runs.data(), bytes.data() + RowTableBytes, size_t(count) * 4);
  // Every row starts at x = 0, rises, and closes at x = 9472 before the next row begins.
  for (int32_t y = 0; y < MapHeight; ++y) {
    const uint32_t end = y + 1 < MapHeight ? starts[y + 1] : count;
    // The bounds are tested first, so that runs is indexed only inside the table.
    if (starts[y] >= end || end > count || runs[starts[y]].x != 0) return false;
    uint32_t i = starts[y];
    for (; i < end && runs[i].x < MapWidth; ++i) {
      if (runs[i].id >= MapIdCount) return false;
      if (i > starts[y] && runs[i].x <= runs[i - 1].x) return false;
    }
    if (i == end || runs[i].x != MapWidth) return false;
  }
  // Stored only once every row has passed; a table refused earlier leaves the map empty.
  runs_ = std::move(runs);
  rowStarts_ = std::move(starts);
  return true;
}

// With runs starting at 0, 100 and 9472, x = 99 falls in the first and x = 100 in the second.
int32_t CIdMap::IdAt(int32_t x, int32_t y) const {
  if (y < 0 || y >= MapHeight || runs_.empty()) return 0;
  x = WrapMapX(x);
  uint32_t i = rowStarts_[y];
  while (runs_[i + 1].x <= x) ++i;
  return runs_[i].id;
}

void CIdMap::RowSpan(int32_t x, int32_t y, uint16_t* out, int32_t n) const {
  if (runs_.empty()) {
    std::fill(out, out + std::max(n, 0), uint16_t(0));
    return;
  }
  y = ClampMapY(y);
  x = WrapMapX(x);
  const uint32_t first = rowStarts_[y];
  uint32_t i = first;
  while (runs_[i + 1].x <= x) ++i;
  while (n > 0) {
    const int32_t runEnd = runs_[i + 1].x;
    const int32_t take = std::min(n, runEnd - x);
    std::fill(out, out + take, runs_[i].id);
    out += take;
    n -= take;
    x += take;
    if (x >= runEnd) {
      ++i;
      // On the closing run the span goes on at the row's start: from x = 9470, five pixels take
      // two here and three from x = 0.
      if (runs_[i].x >= MapWidth) i = first, x = 0;
    }
  }
}

// counts must have room for MapIdCount entries. Rows above or below the map repeat the edge row,
// so the counts always add up to size x size when size is positive.
int32_t CIdMap::CountIdsInSquare(int32_t x, int32_t y, int32_t size, uint32_t* counts) const {
  std::fill(counts, counts + MapIdCount, 0u);
  if (size <= 0) return 0;
  if (runs_.empty()) {
    counts[0] = uint32_t(size) * uint32_t(size);
    return 0;
  }
  // Whole runs at a time: the same counts as a pixel-by-pixel RowSpan.
  x = WrapMapX(x);
  for (int32_t row = 0; row < size; ++row) {
    const uint32_t first = rowStarts_[ClampMapY(y + row)];
    uint32_t i = first;
    while (runs_[i + 1].x <= x) ++i;
    int32_t at = x;
    for (int32_t left = size; left > 0;) {
      const int32_t take = std::min(left, runs_[i + 1].x - at);
      counts[runs_[i].id] += uint32_t(take);
      left -= take;
      at += take;
      if (at >= runs_[i + 1].x) {
        ++i;
        if (runs_[i].x >= MapWidth) i = first, at = 0;
      }
    }
  }
  int32_t present = 0;
  // Id 0 is counted in counts but not among the ids present.
  for (int32_t id = 1; id <= 1004; ++id) present += counts[id] != 0;
  return present;
}

std::vector<CIdRun> CIdMap::RowRuns(int32_t y) const {
  if (runs_.empty() || y < 0 || y >= MapHeight) return {};
  uint32_t end = rowStarts_[y];
  while (runs_[end].x < MapWidth) ++end;
  // The extra 1 includes the closing run.
  return std::vector<CIdRun>(runs_.begin() + rowStarts_[y], runs_.begin() + end + 1);
}

std::string EncodeIdTable(const std::vector<std::vector<CIdRun>>& rows) {
  std::vector<uint32_t> starts;
  std::vector<CIdRun> runs;
  for (int32_t y = 0; y < MapHeight; ++y) {
    starts.push_back(uint32_t(runs.size()));
    const size_t rowFirst = runs.size();
    if (size_t(y) < rows.size()) {
      for (const CIdRun& run : rows[y]) {
        // A run that repeats the id before it adds nothing and is merged.
        if (runs.size() > rowFirst && runs.back().id == run.id) continue;
        // Two runs at the same x would leave the first without width, which Parse refuses, so the
        // later one replaces it.
        if (runs.size() > rowFirst && runs.back().x == run.x) runs.pop_back();
        runs.push_back(run);
      }
    }
    // A row without runs becomes id 0 across the whole width.
    if (runs.size() == rowFirst) runs.push_back({0, 0});
    runs.push_back({uint16_t(MapWidth), 0});
  }
  std::string bytes(RowTableBytes + runs.size() * 4, '\0');
  const uint32_t count = uint32_t(runs.size());
  std::memcpy(bytes.data(), &count, 4);
  std::memcpy(bytes.data() + 4, starts.data(), starts.size() * 4);
  std::memcpy(bytes.data() + RowTableBytes, runs.data(), runs.size() * 4);
  return bytes;
}
