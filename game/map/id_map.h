#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Map pixels: x runs east 0..9471 and wraps, y runs south 0..6015 and does not.
inline constexpr int32_t MapWidth = 9472;
inline constexpr int32_t MapHeight = 6016;
// Ids found in the map tables: 0..1006 (0 and 1004 both mean no province).
inline constexpr int32_t MapIdCount = 1007;

// x brought into 0..9471, however far outside it lies.
inline int32_t WrapMapX(int32_t x) {
  const int32_t r = x % MapWidth;
  return r < 0 ? r + MapWidth : r;
}
inline int32_t ClampMapY(int32_t y) { return y < 0 ? 0 : (y >= MapHeight ? MapHeight - 1 : y); }

// One run of map\id.tbl: the pixels from x up to the next run's x belong to id.
struct CIdRun {
  uint16_t x = 0;
  uint16_t id = 0;
};
static_assert(sizeof(CIdRun) == 4);

// The province of every map pixel, read from map\id.tbl (run-length rows). A damaged table is reported
// and leaves the map empty: every lookup then answers 0.
class CIdMap {
public:
  CIdMap() = default;
  virtual ~CIdMap() = default;

  // Reads the table; false (after one critical error naming the file) when it is damaged or missing.
  bool Load(const char* name);
  // The same from the file's bytes; false without a report when they do not hold a sound table.
  bool Parse(const std::string& bytes);
  bool IsEmpty() const { return runs_.empty(); }

  // The id of pixel (x, y); 0 outside the map's rows. x wraps.
  int32_t IdAt(int32_t x, int32_t y) const;
  // The ids of n pixels from (x, y) going east, continuing at x = 0 past the east edge; y is clamped.
  void RowSpan(int32_t x, int32_t y, uint16_t* out, int32_t n) const;
  // Counts the ids of the size x size square from (x, y) into counts[0..1006] (zeroed first); rows
  // outside the map repeat the nearest edge row. Answers the number of ids 1..1004 present.
  int32_t CountIdsInSquare(int32_t x, int32_t y, int32_t size, uint32_t* counts) const;
  // The nearest land pixel's id in the 32 x 32 window from (x - 15, y - 15) (squared distance from the
  // window's point (15, 15), the first found row by row on ties), other than id and the border lines
  // (1004 counts as one); id when there is none. terrains[id] is the terrain code of every id.
  int32_t NearestLandId(int32_t x, int32_t y, int32_t id, const std::vector<int32_t>& terrains) const;
  // The count nearest ids 1..1004 that are no river in the size x size square round (x, y) (corner
  // (x - (size / 2 - 1), y - (size / 2 - 1))), nearest first and the lowest id on ties, with their squared
  // distances; id 0 and distance 1,000,000 once none is left.
  void NearestIds(int32_t x, int32_t y, int32_t size, int32_t* distances, int32_t* ids, int32_t count,
                  const std::vector<int32_t>& terrains) const;
  // The runs of row y (0..6015) up to its closing run at x = 9472; none when the map is empty.
  std::vector<CIdRun> RowRuns(int32_t y) const;

private:
  std::vector<CIdRun> runs_;
  std::vector<uint32_t> rowStarts_;
};

// The bytes of map\id.tbl for 6016 rows of runs; each row's first run starts at x = 0 and its closing
// run (x = 9472) is added here. Runs of one id that follow each other are merged.
std::string EncodeIdTable(const std::vector<std::vector<CIdRun>>& rows);
