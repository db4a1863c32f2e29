#pragma once

// Screen points on the map of the sample world: inside a province, on a border line, on an army.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/point.h"
#include "gfx/sprite.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"

// A map point of the province whose light-map value is the one asked for (a province id, or 1004 and
// 1005 for the border lines) within the province's box; the search starts at the box's centre and
// spirals out. None when the box holds no such point.
inline std::optional<CPoint> MapPointWhere(int32_t boxOf, int32_t value) {
  const CProvince* province = GetProvince(boxOf);
  if (!province) return std::nullopt;
  const CBoundingBox& box = province->GetBoundingBox();
  const CPoint centre = box.Centre();
  const int32_t reach = std::max(box.right - box.left, box.bottom - box.top);
  for (int32_t r = 0; r <= reach; r += 2)
    for (int32_t dy = -r; dy <= r; dy += 2)
      for (int32_t dx = -r; dx <= r; dx += 2) {
        if (std::abs(dx) != r && std::abs(dy) != r) continue;
        const CPoint at{centre.x + dx, centre.y + dy};
        if (CMapCamera::ProvinceAtMapPoint(at.x, at.y) == value) return at;
      }
  return std::nullopt;
}

// The map centred on the map point, and its screen point.
inline CPoint OnScreen(CPoint mapPoint) {
  CMapCamera::SetMapScroll(mapPoint.x, mapPoint.y);
  return CMapCamera::MapToScreen(mapPoint.x, mapPoint.y);
}

// A screen point inside the province, the map centred there.
inline CPoint ScreenPointIn(int32_t province) {
  const std::optional<CPoint> at = MapPointWhere(province, province);
  EXPECT_TRUE(at.has_value()) << "no point of province " << province;
  return OnScreen(at.value_or(CPoint{}));
}

// A screen point on a border line of the province, the map centred there.
inline CPoint BorderPointOf(int32_t province) {
  std::optional<CPoint> at = MapPointWhere(province, 1004);
  if (!at) at = MapPointWhere(province, 1005);
  EXPECT_TRUE(at.has_value()) << "no border of province " << province;
  return OnScreen(at.value_or(CPoint{}));
}

// The screen point of the army's figure (its hot spot), the map centred on it.
inline CPoint FigureOf(CUnit& army) { return OnScreen(army.GetSprite().GetScreenPosition()); }

// A screen point on the army's flag, the map centred on the army and its province's stack drawn once,
// which places the flags.
inline CPoint FlagOf(CUnit& army) {
  FigureOf(army);
  if (CProvince* here = army.GetLocation()) here->GetUnits().DrawAll(4, false);
  CSprite& flag = army.GetFlag();
  const CPoint hot = flag.GetHotSpot();
  const CPoint corner = CMapCamera::MapToScreen(flag.mapX - hot.x, flag.mapY - hot.y);
  for (int32_t y = 0; y < flag.GetHeight(); ++y)
    for (int32_t x = 0; x < flag.GetWidth(); ++x)
      if (flag.MapHitTest(corner.x + x, corner.y + y, false)) return {corner.x + x, corner.y + y};
  ADD_FAILURE() << "the flag shows no pixel";
  return corner;
}
