// The terrain and province tables fed with truncated and corrupted copies of the sample world's files:
// whatever they make of them, they read to an end and keep every index in range.

#include <gtest/gtest.h>

#include <string>

#include "core/culture.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "map_world.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace damaged_tables_test {

namespace {

class DamagedTables : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    CopySampleWorld(dir);
    // Texts and country tags come from the whole sample files, so in each test only the table
    // under test is damaged.
    ASSERT_TRUE(TextDatabase().Load(0));
    LoadCountryTags();
    random.Seed(20261214);
  }
  CRandom random;
};

}  // namespace

TEST_F(DamagedTables, TerrainTableReadsToAnEnd) {
  // Every copy is made from this first reading, so the damage does not pile up from round to
  // round.
  const std::string sample = dir.Read("db/terrain.csv");
  ASSERT_FALSE(sample.empty());
  for (int n = 0; n < 40; ++n) {
    dir.Write("db/terrain.csv", Damaged(sample, n, random));
    LoadTerrainTable();  // nothing to range: the values are the file's
  }
}

TEST_F(DamagedTables, ProvinceRowsKeepEveryIndexInRange) {
  const std::string sample = dir.Read("db/province.csv");
  ASSERT_FALSE(sample.empty());
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    // The table is closed before its file is rewritten and opened again afterwards, so that
    // LoadProvinces reads the new copy.
    CloseProvinceTable();
    dir.Write("db/province.csv", Damaged(sample, n, random));
    OpenProvinceTable();
    LoadProvinces();
    uint32_t listed = 0;
    for (int32_t area = 0; area < AreaCount; ++area) listed += GetAreaProvinces(area).Count();
    // A province entered in several areas would be counted more than once, so the sum over all
    // areas is held to the number of rows.
    ASSERT_LE(listed, uint32_t(ProvinceRowCount));
    // Records that a truncated file never reached are checked as well, so their values have to be
    // valid indices too.
    for (int32_t id = 0; id < ProvinceRecordCount; ++id) {
      const CProvince& p = *GetProvince(id);
      ASSERT_TRUE(p.GetTerrain() >= 0 && p.GetTerrain() < TerrainCount) << id;
      ASSERT_TRUE(p.GetArea() >= 0 && p.GetArea() < AreaCount) << id;
      ASSERT_TRUE(p.GetRegion() >= 0 && p.GetRegion() < RegionCount) << id;
      ASSERT_TRUE(p.GetCulture() >= 0 && p.GetCulture() < CultureCount) << id;
      for (int i = 0; i < 5; ++i) ASSERT_LT(p.GetHomeTag(i), CountryTagCount) << id;
      ASSERT_TRUE(p.GetBuildingPositionCount() >= 0 && p.GetBuildingPositionCount() <= 4) << id;
      if (const CPort* port = p.GetPort()) {
        ASSERT_GE(port->GetSeaProvince(), 1u) << id;
        ASSERT_LE(port->GetSeaProvince(), uint32_t(MaxProvinceId)) << id;
      }
      // The cast picks the GetId of CIdentifiedObject, which returns the object handle. A null
      // handle is allowed, and only a set one must lie within the rows.
      const CObjectId& handle = static_cast<const CIdentifiedObject&>(p).GetId();
      if (!handle.IsNull()) {
        ASSERT_LT(handle.id, uint32_t(ProvinceRowCount)) << id;
      }
    }
  }
}

}  // namespace damaged_tables_test
}  // namespace
