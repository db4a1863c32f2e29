#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/point.h"
#include "map/id_map.h"

// The square of the straight-line distance of two siege positions in map pixels, the map wrapping round
// east to west.
inline int64_t SiegePointSpan(const CPoint& a, const CPoint& b) {
  int64_t dx = std::llabs(int64_t(a.x) - b.x);
  if (dx > MapWidth / 2) dx = MapWidth - dx;
  const int64_t dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The straight-line distance of two siege positions in hundreds of map pixels, the map wrapping round
// east to west (CCountry::SiegeDistance). Inline for the walks that measure every realm.
inline float SiegePointDistance(const CPoint& a, const CPoint& b) {
  return float(std::sqrt(double(SiegePointSpan(a, b)))) * 0.01f;
}
