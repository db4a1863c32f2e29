// db\terrain.csv of any content: the table reads to its end, and codes outside the table have no value.

#include <string_view>

#include "fuzz_support.h"
#include "map/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/terrain.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadTerrainTable();
  for (int32_t code = 0; code < TerrainCount; ++code) (void)GetTerrainValue(code);
  FUZZ_CHECK(GetTerrainValue(-1) == 0.0 && GetTerrainValue(TerrainCount) == 0.0);
  return 0;
}
