// Any bytes as the data of a light-map level whose every tile starts at the first byte: decoding, point
// queries and the leaf walks stay inside the data and answer province ids, 0 or the border records.

#include <string>

#include "fuzz_support.h"
#include "map/map_tables.h"
#include "map/province.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool ready = [] {
    CreateProvinceArray();
    // Province 20 with two movement neighbours and a river, so that border codes resolve.
    CProvince* base = GetProvince(20);
    base->SetNeighbourCount(3, 2);
    const uint32_t ids[3] = {30, 31, 40};
    for (int32_t i = 0; i < 3; ++i) base->SetAdjacency(i, CAdjacency{ids[i], 0, 0});
    return true;
  }();
  (void)ready;
  CLightMapLevel level;
  level.data.assign(data, data + size);
  level.offsets.assign(size_t(TileCount(0)) * 3, 0);
  level.size = uint32_t(size);
  CLightMap& map = LightMap();
  map.SetLevel(0, std::move(level));
  map.DecodeTile(0, 0, 0);
  FUZZ_CHECK(map.PaletteSize() >= 1 && map.PaletteSize() <= 256);
  FUZZ_CHECK(map.LeafCount() >= 1 && map.LeafCount() <= CLightMap::MaxLeaves);
  for (int32_t i = 0; i < map.PaletteSize(); ++i) FUZZ_CHECK(map.PaletteValue(i) <= uint32_t(NoProvince + 1));
  for (int32_t y = 1; y < 32; y += 5)
    for (int32_t x = 0; x < 32; x += 3) {
      const int32_t value = map.MapValueAt(x, y, 0);
      FUZZ_CHECK(value >= 0 && value <= NoProvince + 1);
    }
  map.SetLevel(0, {});
  return 0;
}
