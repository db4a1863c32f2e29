// Any bytes as the province picture of the map builders: the id table built from it is "" or one the
// game's reader takes, whatever the headers, counts and run-length codes say.

#include <string>

#include "fuzz_support.h"
#include "map/id_map.h"
#include "map/map_builders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string picture(reinterpret_cast<const char*>(data), size);
  std::string report;
  const std::string table = BuildIdTable(picture, report);
  FUZZ_CHECK(table.empty() || CIdMap().Parse(table));
  FUZZ_CHECK(!table.empty() || !report.empty());
  return 0;
}
