#pragma once

#include <cstdint>
#include <vector>

#include "character/title.h"
#include "core/list.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/unit.h"

// The two hordes the computer's choices know by their country ids: the Golden Horde and the Ilkhanate.
inline constexpr uint32_t GoldenHordeId = 1347, IlkhanateId = 1351;

// The live elements of a list, copied first: the agents' walks change the lists they read. The second
// form copies into `found`, emptied first, for a daily walk that keeps its list.
template <typename T>
void LiveItems(const CList<T>& list, std::vector<T>& found) {
  found.clear();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && it.GetElement()) found.push_back(it.GetElement());
}
template <typename T>
std::vector<T> LiveItems(const CList<T>& list) {
  std::vector<T> found;
  LiveItems(list, found);
  return found;
}

// The province's movement neighbours (strait links included), in their stored order.
inline std::vector<CProvince*> MovementNeighbours(const CProvince& province) {
  std::vector<CProvince*> found;
  for (int32_t i = 0; i < province.GetMovementNeighbourCount(); ++i)
    if (CProvince* q = GetProvince(int32_t(province.GetNeighbourRecord(i).neighbour))) found.push_back(q);
  return found;
}

// Neither ocean, river nor sea.
inline bool IsLandProvince(const CProvince& province) {
  const TerrainType terrain = province.GetTerrain();
  return terrain != TERRAIN_OCEAN && terrain != TERRAIN_RIVER && terrain != TERRAIN_SEA;
}

// An army that can still be counted, merged or handed over: neither on its way out nor empty.
inline bool IsUsableArmy(const CUnit& unit) { return !unit.IsDeleted() && unit.GetDivisionCount() > 0; }

// The squared distance between two provinces' town positions on the map, as f32.
inline float SquaredMapDistance(const CProvince& a, const CProvince& b) {
  const CPoint pa = a.GetTownPosition(), pb = b.GetTownPosition();
  const float dx = float(pa.x - pb.x), dy = float(pa.y - pb.y);
  return dx * dx + dy * dy;
}

// The title a province names as its de jure duchy or kingdom; none for an id outside 1..1422.
inline CTitle* DeJureTitle(uint32_t id) { return id >= 1 && id < CountryTagCount ? CTitle::Get(id) : nullptr; }
