// db\province.csv of any content, read as a new game reads it into the 1,008 records: every record's
// terrain, area, region, culture and home tags stay indices of their tables, a port opens onto a map
// province, only map rows register, and the geography lists hold each row at most once.

#include <string_view>

#include "core/culture.h"
#include "country/country_tag.h"
#include "fuzz_support.h"
#include "map/geography.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool ready = [&run] {
    // The fixed tags, which the home tags name.
    run.Write("db/country.csv", "tag;colour;culture;top;bottom;x\r\nEND;x\r\n");
    LoadCountryTags();
    CreateProvinceArray();
    return true;
  }();
  (void)ready;

  run.Write("db/province.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  OpenProvinceTable();
  LoadProvinces();
  CloseProvinceTable();

  uint32_t inAreas = 0, inRegions = 0;
  for (int32_t area = 0; area < AreaCount; ++area) inAreas += GetAreaProvinces(area).Count();
  for (int32_t region = 0; region < RegionCount; ++region) inRegions += GetRegionProvinces(region).Count();
  FUZZ_CHECK(inAreas <= uint32_t(ProvinceRowCount) && inAreas == inRegions);
  for (int32_t id = 0; id < ProvinceRecordCount; ++id) {
    const CProvince& p = *GetProvince(id);
    FUZZ_CHECK(p.GetTerrain() >= 0 && p.GetTerrain() < TerrainCount);
    FUZZ_CHECK(p.GetArea() >= 0 && p.GetArea() < AreaCount);
    FUZZ_CHECK(p.GetRegion() >= 0 && p.GetRegion() < RegionCount);
    FUZZ_CHECK(p.GetCulture() >= 0 && p.GetCulture() < CultureCount);
    for (int32_t i = 0; i < 5; ++i) FUZZ_CHECK(p.GetHomeTag(i) < CountryTagCount);
    FUZZ_CHECK(p.GetBuildingPositionCount() >= 0 && p.GetBuildingPositionCount() <= 4);
    if (const CPort* port = p.GetPort())
      FUZZ_CHECK(port->GetSeaProvince() >= 1 && port->GetSeaProvince() <= uint32_t(MaxProvinceId));
    const CObjectId& handle = static_cast<const CIdentifiedObject&>(p).GetId();
    FUZZ_CHECK(handle.IsNull() || (handle.kind == ObjectKind::Province && handle.id < uint32_t(ProvinceRowCount)));
  }
  return 0;
}
