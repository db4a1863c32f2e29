/*
 * Pins the byte layout of a peace offer's payload by building offers through one helper and
 * reading the raw bytes back at fixed offsets. The first test takes empty terms as the smallest
 * case; the second fills most of the terms and then scans the gaps for stray bytes. A moved field,
 * a wrong count or a dirty padding byte makes these checks fail.
 */
#include "events/peace_offer_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace peace_offer_event_test {

namespace {

constexpr uint32_t SueForPeace = 479;

CPeaceOfferEvent MakeOffer(const CPeaceOfferEvent::Terms& terms) {
  return CPeaceOfferEvent(SueForPeace, TitleReceiverId, CObjectId(4713, 77), 12, 345, CDate(3, 10, 1071), terms);
}

}  // namespace

TEST(PeaceOfferEvent, EmptyTermsGiveSize102) {
  CPeaceOfferEvent event = MakeOffer({});
  // The size is 102 plus 8 for each handle, so no handles leaves 102.
  EXPECT_EQ(event.GetSize(), 102);
  EXPECT_EQ(U16At(event, 88), 0u);
  EXPECT_EQ(FirstNonZero(event, 44, 84), -1);
  // This scan runs two bytes past the reported size, so the buffer must be at least 104 bytes
  // long.
  EXPECT_EQ(FirstNonZero(event, 88, 104), -1);
}

TEST(PeaceOfferEvent, FieldsAndHandlesSitAtTheirOffsets) {
  const std::vector<CObjectId> theyYield = {CObjectId(11, 1), CObjectId(11, 2)};
  const std::vector<CObjectId> weYield = {CObjectId(4, 300)};
  const std::vector<CObjectId> weClaim = {CObjectId(11, 3), CObjectId(11, 4), CObjectId(3, 0xFFFFFFFF)};
  CPeaceOfferEvent::Terms terms;
  terms.war = CObjectId(4712, 9);
  terms.theyYield = theyYield;
  terms.weYield = weYield;
  terms.weClaim = weClaim;
  terms.gold = 150.5f;
  terms.prestige = -20.25f;
  terms.piety = 3.0f;
  terms.outcomeSign = 0xFFFFFFFF;
  CPeaceOfferEvent event = MakeOffer(terms);

  EXPECT_EQ(event.GetType(), SueForPeace);
  EXPECT_EQ(event.GetHeader().target, TitleReceiverId);
  EXPECT_TRUE(HandleAt(event, 20, 4713, 77));
  EXPECT_EQ(U32At(event, 28), 12u);
  EXPECT_EQ(U32At(event, 32), 345u);
  EXPECT_EQ(U8At(event, 40), 3u);
  EXPECT_EQ(U8At(event, 41), 10u);
  EXPECT_EQ(I16At(event, 42), 1071);
  EXPECT_TRUE(HandleAt(event, 44, 4712, 9));
  // The four counts are 2, 0, 1 and 3, all different, so two of them swapped would fail. Their
  // sum, 6, is stored again at 88.
  EXPECT_EQ(U32At(event, 52), 2u);
  EXPECT_EQ(U32At(event, 56), 0u);
  EXPECT_EQ(U32At(event, 60), 1u);
  EXPECT_EQ(U32At(event, 64), 3u);
  // Exact comparison works because 150.5, -20.25 and 3 have exact binary forms.
  EXPECT_EQ(F32At(event, 72), 150.5f);
  EXPECT_EQ(F32At(event, 76), -20.25f);
  EXPECT_EQ(F32At(event, 80), 3.0f);
  EXPECT_EQ(U32At(event, 84), 0xFFFFFFFFu);
  EXPECT_EQ(U16At(event, 88), 6u);

  // List A, then B (empty), C, D, each in list order.
  const std::vector<CObjectId> expected = {theyYield[0], theyYield[1], weYield[0], weClaim[0], weClaim[1], weClaim[2]};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(HandleAt(event, 92 + 8 * i, expected[i].kind, expected[i].id));
    EXPECT_EQ(event.GetHandles()[i], expected[i]);
  }
  EXPECT_EQ(event.GetSize(), 102 + 8 * 6);

  // The bytes that carry nothing: the date's and the score's first halves, the pad after n, the spare bytes.
  EXPECT_EQ(FirstNonZero(event, 36, 40), -1);
  EXPECT_EQ(FirstNonZero(event, 68, 72), -1);
  EXPECT_EQ(FirstNonZero(event, 90, 92), -1);
  EXPECT_EQ(FirstNonZero(event, 92 + 8 * 6, event.GetSize() + 2u), -1);
}

}  // namespace peace_offer_event_test
}  // namespace
