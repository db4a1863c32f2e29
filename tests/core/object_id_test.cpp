#include "core/object_id.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(ObjectId, EqualityNeedsKindAndId) {
  EXPECT_TRUE(CObjectId().IsNull());
  EXPECT_EQ(CObjectId(), NullObjectId);
  EXPECT_FALSE(CObjectId(0, 5).IsNull());
  EXPECT_FALSE(CObjectId(0, 5) == NullObjectId);
  EXPECT_FALSE(CObjectId(3, 5) == CObjectId(4, 5));
  EXPECT_TRUE(CObjectId(3, 5) == CObjectId(3, 5));
}

TEST(ObjectId, FixedHandlesAndSignedIds) {
  EXPECT_EQ(BroadcastObjectId.kind, 0xFFFF);
  EXPECT_EQ(BroadcastObjectId.id, 0xFFFFFFFFu);
  EXPECT_EQ(int32_t(BroadcastObjectId.id), -1);
  EXPECT_EQ(CObjectId(0xFFFF, 0xFFFFFFFFu), BroadcastObjectId);
  EXPECT_EQ(SessionReceiverId, CObjectId(8, 1));
  EXPECT_EQ(CrusadeId, CObjectId(14, 13));
}

TEST(ObjectId, WireLayoutHasKindAtZeroAndIdAtFour) {
  EXPECT_EQ(offsetof(CObjectId, kind), 0u);
  EXPECT_EQ(offsetof(CObjectId, id), 4u);
  CObjectId copy = CObjectId(11, 7);
  EXPECT_EQ(copy.reserved, 0);
}
