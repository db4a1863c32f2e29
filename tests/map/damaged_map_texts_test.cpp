// The sample world's colour scales and spread neighbours fed with truncated and corrupted copies: at
// most one box for each copy, positions rising within 0..63, spread lists holding map provinces only.

#include <gtest/gtest.h>

#include <string>

#include "map/map_loading.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace damaged_map_texts_test {

namespace {

class DamagedMapTexts : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    CopySampleWorld(dir);
    random.Seed(20261214);
  }
  CRandom random;
};

TEST_F(DamagedMapTexts, ColourScalesStayInRange) {
  const std::string sample = dir.Read("map/colorscales.csv");
  ASSERT_FALSE(sample.empty());
  // The undamaged file is loaded first to show that it raises no box, so a box later on comes from
  // the damage.
  LoadColourScales();
  ASSERT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    NullPlatformMessageBox().ResetRecord();
    dir.Write("map/colorscales.csv", Damaged(sample, n, random));
    LoadColourScales();
    // No box is allowed as well, since a damaged copy may still be readable.
    ASSERT_LE(NullPlatformMessageBox().ShownCount(), 1);
    // The scales are checked after every load, whether or not a box was shown, so a failed load
    // must leave usable scales behind.
    for (const CColourScale& scale : ColourScales()) {
      ASSERT_GE(scale[0].position, 0);
      ASSERT_LE(scale[3].position, 63);
      // The positions rise strictly, so the bounds on the first and the last also hold the two
      // between them within 0 to 63, and no two neighbouring positions coincide.
      for (int i = 1; i < 4; ++i) ASSERT_GT(scale[i].position, scale[i - 1].position);
    }
  }
}

TEST_F(DamagedMapTexts, SpreadNeighboursNameMapProvincesOnly) {
  const std::string sample = dir.Read("db/spreadneighbours.csv");
  ASSERT_FALSE(sample.empty());
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    NullPlatformMessageBox().ResetRecord();
    dir.Write("db/spreadneighbours.csv", Damaged(sample, n, random));
    LoadSpreadNeighbours();
    ASSERT_LE(NullPlatformMessageBox().ShownCount(), 1);
    for (int32_t id = 0; id < ProvinceRowCount; ++id) {
      for (int32_t other : GetProvince(id)->GetSpreadNeighbours()) {
        ASSERT_TRUE(other >= 1 && other <= MaxProvinceId) << id;
        // The loop starts at row 0, which is not a map province. This line is reached only when a
        // row has a neighbour, so it demands that row 0 has none.
        ASSERT_TRUE(id >= 1) << other;
      }
    }
  }
}

}  // namespace

}  // namespace damaged_map_texts_test
}  // namespace
