/*
 * Pins the payload layout of CInheritEvent by reading its bytes at fixed offsets: two handles, the
 * summary's values, three list counts with their total, then the listed handles packed from offset
 * 72. An empty summary gives the base size, and a filled one shows it growing by 8 bytes per
 * handle.
 */
#include "events/inherit_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace inherit_event_test {

namespace {

constexpr uint32_t Inherit = 446;

}  // namespace

TEST(InheritEvent, EmptySummaryGivesSize82) {
  CInheritEvent event(Inherit, CharacterReceiverId, CObjectId(6, 1), CObjectId(6, 2), {});
  EXPECT_EQ(event.GetSize(), 82);
  EXPECT_EQ(FirstNonZero(event, 36, 84), -1);
}

TEST(InheritEvent, FieldsAndHandlesSitAtTheirOffsets) {
  const std::vector<CObjectId> titles = {CObjectId(11, 10), CObjectId(11, 11)};
  // 4712 needs both bytes of the 16-bit kind, so a kind cut to one byte would fail the handle
  // check below.
  const std::vector<CObjectId> wars = {CObjectId(4712, 5)};
  CInheritEvent::Summary summary;
  summary.formOfGovernment = 2;
  summary.gold = 12.5f;
  summary.prestige = 7.0f;
  summary.piety = -1.5f;
  summary.titles = titles;
  summary.wars = wars;
  const CObjectId heir(10, 1001), testator(10, 1002);
  CInheritEvent event(Inherit, CharacterReceiverId, heir, testator, summary);

  EXPECT_EQ(event.GetType(), Inherit);
  EXPECT_TRUE(HandleAt(event, 20, 10, 1001)) << "the heir";
  EXPECT_TRUE(HandleAt(event, 28, 10, 1002)) << "who left the share";
  EXPECT_EQ(event.GetData().heir, heir);
  EXPECT_EQ(event.GetData().testator, testator);
  EXPECT_EQ(U32At(event, 36), 2u);
  EXPECT_EQ(F32At(event, 44), 12.5f);
  EXPECT_EQ(F32At(event, 48), 7.0f);
  EXPECT_EQ(F32At(event, 52), -1.5f);
  EXPECT_EQ(U32At(event, 56), 2u);
  EXPECT_EQ(U32At(event, 60), 0u);
  EXPECT_EQ(U32At(event, 64), 1u);
  // The total of the three counts before it: 2 titles + 0 claims + 1 war.
  EXPECT_EQ(U16At(event, 68), 3u);
  EXPECT_EQ(event.GetSize(), 82 + 8 * 3);

  // Titles, then claims (none), then wars.
  const std::vector<CObjectId> expected = {titles[0], titles[1], wars[0]};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(HandleAt(event, 72 + 8 * i, expected[i].kind, expected[i].id));
    EXPECT_EQ(event.GetHandles()[i], expected[i]);
  }

  EXPECT_EQ(FirstNonZero(event, 40, 44), -1);
  EXPECT_EQ(FirstNonZero(event, 70, 72), -1);
  // Three handles end at 72 + 24 = 96, and with a size of 106 the bytes from there up to 108 must
  // be zero.
  EXPECT_EQ(FirstNonZero(event, 72 + 8 * 3, event.GetSize() + 2u), -1);
}

}  // namespace inherit_event_test
}  // namespace
