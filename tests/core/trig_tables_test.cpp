/*
 * Checks the sine and arcsine tables at chosen indexes, then the integer point rotation against
 * worked cases. The tables are filled once, before the first test of the suite, and the tests only
 * read them.
 */
#include "core/trig_tables.h"

#include <gtest/gtest.h>

namespace {
namespace trig_tables_test {

namespace {

class TrigTables : public testing::Test {
protected:
  static void SetUpTestSuite() { BuildTrigTables(); }
};

}  // namespace

TEST_F(TrigTables, QuarterTurnsAreExactWhereTheGameReliesOnThem) {
  // Indexed by whole degrees. The table runs a quarter turn past 360, so a cosine can be read as
  // the sine 90 entries on: 359 + 90 = 449.
  const auto& sine = SineTable();
  EXPECT_EQ(sine[0], 0.0f);
  EXPECT_EQ(sine[90], 1.0f);  // cosine of 0 degrees
  EXPECT_EQ(sine[270], -1.0f);
  // Pi cut to 3.1415926535 leaves the half and full turns a hair short.
  EXPECT_GT(sine[180], 0.0f);
  EXPECT_LT(sine[360], 0.0f);
  EXPECT_NEAR(sine[360], -1.79586e-10f, 1e-14f);
  EXPECT_NEAR(sine[449], sine[89], 1e-7f);
}

TEST_F(TrigTables, ArcsinesAreInDegrees) {
  const auto& arcsine = ArcsineTable();
  EXPECT_FLOAT_EQ(arcsine[0], -90.0f);
  EXPECT_EQ(arcsine[kArcsineSteps], 0.0f);
  // Entry k holds the arcsine of (k - kArcsineSteps) / kArcsineSteps, so this one is asin(0.5), 30
  // degrees.
  EXPECT_FLOAT_EQ(arcsine[kArcsineSteps + kArcsineSteps / 2], 30.0f);
  EXPECT_FLOAT_EQ(arcsine[2 * kArcsineSteps], 90.0f);
}

TEST_F(TrigTables, RotatePointTurnsClockwiseAndTruncates) {
  struct Case {
    int16_t x, y, angle;
    int32_t originX, originY;
    int32_t wantX, wantY;
  } cases[] = {
      {10, 0, 90, 100, 100, 100, 110},  {10, 0, 450, 100, 100, 100, 110},
      {10, 0, 270, 100, 100, 99, 90},  // x comes to 99.9999999982
      {10, 0, -90, 100, 100, 99, 90},   {10, 0, 0, 100, 100, 110, 100},
      {10, 0, 360, 100, 100, 110, 100}, {10, 0, 180, 100, 100, 90, 100},
      {10, 0, 90, -100, 0, -99, 10},                                 // -99.9999999991 truncates toward zero
      {0, -32, 180, 0, 0, 0, 32},       {3, 4, -32768, 0, 0, 3, 3},  // -32768 degrees is 352: (3.53, 3.54)
      {100, 0, 0, 39900, 0, -25536, 0},                              // 40000 keeps its low 16 bits
      {0, 100, 0, 0, 65436, 0, 0},                                   // 65536 cut to 16 bits
  };
  for (const Case& c : cases) {
    // No case expects 12345, so an output left unwritten fails.
    int32_t x = 12345, y = 12345;
    RotatePoint(x, y, c.x, c.y, c.angle, c.originX, c.originY);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y << " by " << c.angle;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y << " by " << c.angle;
  }
}

}  // namespace trig_tables_test
}  // namespace
