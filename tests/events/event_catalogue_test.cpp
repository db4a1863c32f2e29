/*
 * Checks the table of event types and the lookup functions over it: ids, names, network support,
 * record sizes, shared layouts, default receivers and processing rules. Some tests walk the ids
 * below EventTypeCount and check a rule for each row, others compare chosen rows with literal
 * values. Rows are fetched through Row, which reports an unknown id and still hands back a row to
 * read. A change to the table can therefore call for new totals, id sets or samples here.
 */
#include "events/event_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
namespace event_catalogue_test {

namespace {

// A failed lookup is recorded as a test failure, and a default-made static row is returned so the
// caller can go on reading fields without dereferencing null.
const CEventTypeInfo& Row(uint32_t type) {
  const CEventTypeInfo* info = FindEventType(type);
  EXPECT_NE(info, nullptr) << type;
  static const CEventTypeInfo none;
  return info ? *info : none;
}

// Two null texts compare equal this way and a null differs from a real name; constructing a
// std::string from a null pointer would be undefined.
std::string Str(const char* text) { return text ? text : "(null)"; }

}  // namespace

TEST(EventCatalogue, HoldsEveryIdOnceWithItsNetworkSupport) {
  int withNetwork = 0;
  int without = 0;
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    const CEventTypeInfo& info = Row(type);
    EXPECT_EQ(info.type, type);
    (info.network ? withNetwork : without)++;
    EXPECT_EQ(HasNetworkSupport(type), info.network) << type;
  }
  EXPECT_EQ(EventTypeCount, 505u);
  EXPECT_EQ(withNetwork, 384);
  EXPECT_EQ(without, 121);

  // The first id past the end, one whose low 16 bits are zero, so that cutting it to 16 bits would
  // find type 0, and the largest value, which is -1 when read as signed.
  for (uint32_t type : {505u, 0x10000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FindEventType(type), nullptr) << type;
    EXPECT_FALSE(HasNetworkSupport(type)) << type;
    EXPECT_FALSE(EventSizeRule(type).IsKnown()) << type;
  }
  // Types a receiving machine must refuse; the wake-ups and deletions of run-time objects are local.
  for (uint32_t type : {4u, 16u, 168u, 169u, 364u, 410u}) EXPECT_FALSE(HasNetworkSupport(type)) << type;
}

TEST(EventCatalogue, NamesFollowTheirPrefixesAndSixIdsHaveNone) {
  std::set<uint32_t> unnamed;
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    const char* name = Row(type).name;
    if (!name) {
      unnamed.insert(type);
      continue;
    }
    std::string text = name;
    // rfind with start position 0 can match at the start of the text only, which makes it a prefix
    // test. Ids 0 to 4, 5 to 6 and the rest each have their own prefix.
    if (type <= 4)
      EXPECT_EQ(text.rfind("APPMSG_", 0), 0u) << text;
    else if (type <= 6)
      EXPECT_EQ(text.rfind("APPSET_", 0), 0u) << text;
    else
      EXPECT_TRUE(text.rfind("_CQZEVT_", 0) == 0 && text.back() == '_') << text;
    EXPECT_STREQ(EventTypeName(type), name);
  }
  EXPECT_EQ(unnamed, (std::set<uint32_t>{380, 381, 382, 383, 435, 478}));
}

TEST(EventCatalogue, NamedConstantsMatchTheTable) {
  static_assert(APPMSG_CHATSTRING == 0 && APPSET_OPTIONS == 6 && _CQZEVT_TIMER_DAY_ == 22);
  static_assert(_CQZEVT_UNITMOVEPATH_ == 49 && _CQZEVT_SET_PEACE_ == 504);
  EXPECT_STREQ(EventTypeName(_CQZEVT_MOUSEMBUP_), "_CQZEVT_MOUSEMBUP_");
  EXPECT_EQ(_CQZEVT_MOUSEMBUP_, 16u);
  EXPECT_STREQ(EventTypeName(_CQZEVT_EYR_ADD_ANOTHER_YEAR_), "_CQZEVT_EYR_ADD_ANOTHER_YEAR_");
  EXPECT_STREQ(EventTypeName(_CQZEVT_REQUEST_SUE_FOR_PEACE_), "_CQZEVT_REQUEST_SUE_FOR_PEACE_");
}

TEST(EventCatalogue, SampleRows) {
  struct Case {
    uint32_t type;
    const char* name;
    bool network;
    uint16_t size;  // base of a counted size; 0: no class
    const char* className;
    // The type whose record layout this one shares, or the type itself: 383 points to 380, while
    // 380 points to itself.
    uint32_t layoutOf;
  };
  const Case cases[] = {
      {0, "APPMSG_CHATSTRING", true, 30, "CChatEvent", 0},
      {2, "APPMSG_SCENARIO", true, 160, "CScenarioEvent", 2},
      {4, "APPMSG_NETSPEECH", false, 0, nullptr, 4},
      {16, "_CQZEVT_MOUSEMBUP_", false, 0, nullptr, 16},
      {22, "_CQZEVT_TIMER_DAY_", true, 28, "CDateEvent", 22},
      {28, "_CQZEVT_COMBAT_DELETE_", true, 40, "CCombatEvent", 27},
      {104, "_CQZEVT_CREATE_DIVISION_", true, 108, "CCreateDivisionEvent", 104},
      {168, "_CQZEVT_AI_TICK_", false, 24, "CValueEvent", 168},
      {272, "_CQZEVT_PACKET_", true, 2076, "CPacketEvent", 272},
      {336, "_CQZEVT_SOCIAL_ANTHROPOLOGY_", false, 24, nullptr, 336},
      {380, nullptr, true, 36, nullptr, 380},
      {383, nullptr, true, 36, nullptr, 380},
      {435, nullptr, true, 32, "CCharacterValueEvent", 435},
      {478, nullptr, true, 60, nullptr, 477},
      {485, "_CQZEVT_BATTLE_RESULT_EVENT_", true, 120, "CBattleResultEvent", 485},
      {504, "_CQZEVT_SET_PEACE_", true, 36, nullptr, 504},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CEventTypeInfo& info = Row(c.type);
    EXPECT_EQ(Str(info.name), Str(c.name));
    EXPECT_EQ(info.network, c.network);
    EXPECT_EQ(info.size.base, c.size);
    EXPECT_EQ(Str(info.className), Str(c.className));
    EXPECT_EQ(info.layoutOf, c.layoutOf);
  }
}

TEST(EventCatalogue, UnknownNamesShareOneBuffer) {
  // The pointer is kept and the text not copied, as later checks read through it to see what the
  // shared buffer holds by then.
  const char* first = EventTypeName(380);
  EXPECT_STREQ(first, "Uknown event 380");
  EXPECT_STREQ(EventTypeName(505), "Uknown event 505");
  EXPECT_STREQ(first, "Uknown event 505");  // the second call overwrote the first text
  // The id is printed as a signed 32-bit number, so 0xFFFFFFFF comes out as -1.
  EXPECT_STREQ(EventTypeName(0xFFFFFFFFu), "Uknown event -1");
  EXPECT_STREQ(EventTypeName(0x80000000u), "Uknown event -2147483648");
  EXPECT_STREQ(EventTypeName(16), "_CQZEVT_MOUSEMBUP_");
  EXPECT_STREQ(first, "Uknown event -2147483648");  // a named type leaves the buffer alone
}

TEST(EventCatalogue, CountedSizesReadTheirCountFromTheRecord) {
  struct Case {
    uint32_t type;
    uint16_t countOffset;
    uint16_t n;
    uint32_t size;
    uint16_t recordSize;
  };
  // The size is the base plus n elements. Type 49 has base 38 and 2-byte elements: n = 3 gives 38
  // + 6 = 44, and n = 65535 gives 131108, which needs more than 16 bits.
  const Case cases[] = {
      {0, 24, 3, 33, 28},     {0, 24, 1, 31, 28},          {49, 30, 0, 38, 36},   {49, 30, 3, 44, 36},
      {113, 24, 2, 50, 40},   {116, 24, 1, 46, 40},        {156, 40, 3, 62, 48},  {195, 76, 2, 106, 88},
      {215, 76, 0, 90, 88},   {276, 20, 5, 31, 24},        {446, 68, 4, 114, 80}, {472, 88, 0, 102, 100},
      {479, 88, 3, 126, 100}, {49, 30, 65535, 131108, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CEventSizeRule rule = EventSizeRule(c.type);
    ASSERT_TRUE(rule.IsCounted());
    EXPECT_EQ(rule.countOffset, c.countOffset);
    EXPECT_EQ(rule.RecordSize(), c.recordSize);
    EXPECT_EQ(rule.SizeFor(c.n), c.size);

    // With this filler a count read at a wrong offset picks up 0xEE bytes and does not match n.
    std::vector<unsigned char> record(128, 0xEE);
    std::memcpy(record.data() + c.countOffset, &c.n, 2);
    EXPECT_EQ(rule.SizeOf(record.data(), record.size()), c.size);
    // A record that ends inside the count has no size.
    EXPECT_EQ(rule.SizeOf(record.data(), c.countOffset + 1u), std::nullopt);
    // The count alone settles the size, so the elements need not be there: type 0 has its count at
    // byte 24, and 26 bytes are enough to learn that the record takes 33.
    EXPECT_EQ(rule.SizeOf(record.data(), c.countOffset + 2u), c.size);
  }
}

TEST(EventCatalogue, FixedSizesAreWholeWordsAndCountedOnesAreTheListedTypes) {
  std::set<uint32_t> counted;
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    const CEventTypeInfo& info = Row(type);
    SCOPED_TRACE(type);
    if (!info.size.IsKnown()) {
      // The program builds nothing for these, so nothing can arrive either.
      EXPECT_FALSE(info.network);
      EXPECT_EQ(info.className, nullptr);
      continue;
    }
    if (info.size.IsCounted()) {
      counted.insert(type);
      continue;
    }
    EXPECT_EQ(info.size.base % 4, 0);
    EXPECT_TRUE((info.size.base >= 20 && info.size.base <= 168) || info.size.base == 2076);
    // A fixed size must come back without a look at the record, as the null pointer and length 0
    // show.
    EXPECT_EQ(info.size.SizeOf(nullptr, 0), info.size.base);
  }
  EXPECT_EQ(counted, (std::set<uint32_t>{0, 49, 113, 114, 115, 116, 156, 195, 215, 276, 408, 409, 446, 472, 479}));
}

TEST(EventCatalogue, SharedLayoutsPointAtTheirFirstTypeWithTheSameShape) {
  int shared = 0;
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    const CEventTypeInfo& info = Row(type);
    if (info.layoutOf == type) continue;
    ++shared;
    SCOPED_TRACE(type);
    ASSERT_LT(info.layoutOf, type);
    const CEventTypeInfo& first = Row(info.layoutOf);
    // The first type must point to itself, so a layout is found in one step and no chain has to be
    // followed.
    EXPECT_EQ(first.layoutOf, first.type);
    EXPECT_EQ(first.size.base, info.size.base);
    EXPECT_EQ(first.size.elementSize, info.size.elementSize);
    EXPECT_EQ(first.size.countOffset, info.size.countOffset);
    EXPECT_EQ(Str(first.className), Str(info.className));
    EXPECT_EQ(first.receiver, info.receiver);
    EXPECT_EQ(first.countryOffset, info.countryOffset);
    EXPECT_EQ(first.process, info.process);
  }
  // Guards against a table in which each type points to itself, where the loop would check
  // nothing.
  EXPECT_GT(shared, 100);
}

TEST(EventCatalogue, DefaultReceivers) {
  std::vector<unsigned char> record(64, 0);
  auto put = [&](size_t offset, uint32_t value) { std::memcpy(record.data() + offset, &value, 4); };
  // Each value is its offset plus 100: a receiver of 128 was read at byte 28, so a wrong
  // countryOffset shows in the result.
  put(20, 120);
  put(28, 128);
  put(32, 132);

  struct Case {
    uint32_t type;
    CObjectId receiver;
  };
  const Case cases[] = {
      {49, CObjectId(2, 3)},    {184, CObjectId(3, 128)}, {216, CObjectId(3, 128)}, {190, CObjectId(3, 120)},
      {204, CObjectId(3, 120)}, {189, CObjectId(3, 132)}, {214, CObjectId(3, 132)}, {22, NullObjectId},
      {186, NullObjectId},      {479, NullObjectId},      {505, NullObjectId},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventDefaultReceiver(c.type, record.data(), record.size()), c.receiver) << c.type;

  // Fixed receivers need no record; a country id the record does not hold gives none.
  EXPECT_EQ(EventDefaultReceiver(49, nullptr, 0), MovementReceiverId);
  // The id fills bytes 32 to 35, so 35 bytes cut off its last byte and 36 hold it whole.
  EXPECT_EQ(EventDefaultReceiver(189, record.data(), 35), NullObjectId);
  EXPECT_EQ(EventDefaultReceiver(189, record.data(), 36), CObjectId(3, 132));
}

TEST(EventCatalogue, OwnProcessingAndExtraMembers) {
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    const CEventTypeInfo& info = Row(type);
    // Standard holds unless one of the two exceptions below applies; _CQZEVT_MOUSEMBUP_ counts as
    // an input event but keeps the standard rule.
    EventProcessRule expected = EventProcessRule::Standard;
    if (type == _CQZEVT_TICK_ANIMATIONS_)
      expected = EventProcessRule::HandlerChain;
    else if (IsInputEvent(type) && type != _CQZEVT_MOUSEMBUP_)
      expected = EventProcessRule::ScreenRoot;
    EXPECT_EQ(info.process, expected) << type;
    EXPECT_EQ(info.holdsObjectId, type == _CQZEVT_CREATE_DIVISION_) << type;
  }
}

TEST(EventCatalogue, SmallerRecordsSomeCodeAlsoBuilds) {
  struct Case {
    uint32_t type;
    uint16_t size;
    const char* className;
  };
  const Case cases[] = {{69, 24, nullptr},  {92, 32, "CCharacterValueEvent"}, {112, 24, "CProvinceOwnerEvent"},
                        {114, 28, nullptr}, {171, 20, "CSimpleEvent"},        {377, 24, nullptr}};
  int listed = 0;
  for (uint32_t type = 0; type < EventTypeCount; ++type) listed += Row(type).alsoBuiltSize != 0;
  EXPECT_EQ(listed, 6);
  for (const Case& c : cases) {
    const CEventTypeInfo& info = Row(c.type);
    EXPECT_EQ(info.alsoBuiltSize, c.size) << c.type;
    EXPECT_EQ(Str(info.alsoBuiltClass), Str(c.className)) << c.type;
    // RecordSize is used and not base, because type 114 has a counted size.
    EXPECT_LT(info.alsoBuiltSize, info.size.RecordSize()) << c.type;
  }
}

TEST(EventCatalogue, InputEventsAreTheMouseAndKeyTypes) {
  // The samples sit at the edges: 11 and 22 are refused, 12 and 21 accepted.
  for (uint32_t type : {11u, 22u, 0u, 505u, 0xFFFFFFFFu}) EXPECT_FALSE(IsInputEvent(type)) << type;
  for (uint32_t type : {12u, 16u, 21u}) EXPECT_TRUE(IsInputEvent(type)) << type;
}

}  // namespace event_catalogue_test
}  // namespace
