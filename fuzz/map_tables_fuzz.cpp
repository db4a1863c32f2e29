// Any bytes as the map's binary tables: the id table, a light-map level and the neighbour table are
// either refused whole or give lookups that stay in their rows and records that name map provinces.

#include <string>

#include "fuzz_support.h"
#include "map/id_map.h"
#include "map/map_tables.h"
#include "map/province.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool ready = [] {
    CreateProvinceArray();
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  CIdMap ids;
  if (ids.Parse(bytes)) {
    for (int32_t y : {0, 3000, 6015}) {
      FUZZ_CHECK(ids.IdAt(9471, y) < MapIdCount);
      FUZZ_CHECK(ids.IdAt(-1, y) == ids.IdAt(9471, y));
    }
  }

  CLightMapLevel level;
  if (ParseLightmap(bytes, 2, level)) FUZZ_CHECK(level.data.size() == level.size && level.size > 0);

  run.Write("map/adjacent.tbl", bytes);
  if (LoadAdjacency("map\\adjacent.tbl")) {
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      const CProvince& p = *GetProvince(id);
      FUZZ_CHECK(p.GetMovementNeighbourCount() <= p.GetNeighbourCount());
      for (int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
        const uint32_t n = p.GetNeighbourRecord(i).neighbour;
        FUZZ_CHECK(n >= 1 && n <= uint32_t(MaxProvinceId) && n != uint32_t(id));
      }
    }
  }
  return 0;
}
