/*
 * Checks the byte layout of CUnitPathEvent by reading it at fixed offsets: the flag at 28, the
 * count at 30 and the provinces from 32, two bytes each.
 */
#include "events/unit_path_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace unit_path_event_test {

TEST(UnitPathEvent, ProvincesFollowTheFlagAndCount) {
  const std::vector<uint16_t> path = {301, 7, 1003};
  CUnitPathEvent event(CObjectId(4712, 40), 1, path);
  EXPECT_EQ(event.GetType(), 49u);
  EXPECT_EQ(event.GetDefaultReceiver(), MovementReceiverId);
  EXPECT_EQ(event.GetHeader().target, CObjectId(4712, 40));
  EXPECT_EQ(FirstNonZero(event, 20, 28), -1);
  EXPECT_EQ(U16At(event, 28), 1u);
  EXPECT_EQ(U16At(event, 30), 3u);
  for (size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(U16At(event, 32 + 2 * i), path[i]);
    EXPECT_EQ(event.GetProvinces()[i], path[i]);
  }
  // 38 bytes for an empty path plus 2 per province: 38 + 6.
  EXPECT_EQ(event.GetSize(), 44);
  // The three provinces end at 32 + 2 * 3 = 38; from there to two bytes past GetSize() nothing may
  // be set.
  EXPECT_EQ(FirstNonZero(event, 38, event.GetSize() + 2u), -1);
}

TEST(UnitPathEvent, EmptyPathGivesSize38) {
  CUnitPathEvent event(CObjectId(4712, 40), 0, {});
  EXPECT_EQ(event.GetSize(), 38);
  EXPECT_EQ(FirstNonZero(event, 20, 40), -1);
}

}  // namespace unit_path_event_test
}  // namespace
