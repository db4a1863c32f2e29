/*
 * Checks the bytes of an options event: a 16-bit count at offset 20, then one byte per flag, each
 * kept as given.
 */
#include "events/set_options_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace set_options_event_test {

TEST(SetOptionsEvent, FlagBytesFollowTheCountInListOrder) {
  const std::vector<uint8_t> flags = {1, 0, 0xFF, 1};
  CSetOptionsEvent event(BroadcastObjectId, flags);
  EXPECT_EQ(event.GetType(), 276u);
  EXPECT_EQ(U16At(event, 20), 4u);
  for (size_t i = 0; i < flags.size(); ++i) EXPECT_EQ(U8At(event, 22 + i), flags[i]);
  // The size is 26 plus one per flag: four flags end at 26, leaving four zero bytes up to 30.
  EXPECT_EQ(event.GetSize(), 30);
  EXPECT_EQ(FirstNonZero(event, 26, event.GetSize() + 2u), -1);
}

TEST(SetOptionsEvent, NoFlagsGiveSize26) {
  CSetOptionsEvent event(BroadcastObjectId, {});
  EXPECT_EQ(event.GetSize(), 26);
  EXPECT_EQ(FirstNonZero(event, 20, 28), -1);
}

}  // namespace set_options_event_test
}  // namespace
