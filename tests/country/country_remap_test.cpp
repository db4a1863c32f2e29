/*
 * Checks how an event's country ids are rewritten once one country id has been remapped to
 * another. The fixture sets a single shared old-to-new pair, and each test fills an event's bytes,
 * runs the remap and looks at which words changed. Which words count as ids depends on the event
 * type, with battle results giving their number of ids in the event itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "country/country.h"
#include "support/raw_event.h"

namespace {
namespace country_remap_test {

namespace {

constexpr uint32_t OldId = 1149;
constexpr uint32_t NewId = 1400;
constexpr uint16_t Size = 100;

class CountryRemapTest : public testing::Test {
protected:
  // The pair is shared state outside the fixture, so the destructor empties it again and no later
  // test runs with a remap in force.
  CountryRemapTest() { CountryRemap() = {CObjectId(3, OldId), CObjectId(3, NewId)}; }
  ~CountryRemapTest() override { CountryRemap() = {}; }

  // Every word from offset 20 on holds the old id; answers the offsets that hold the new one after.
  static std::set<uint32_t> Rewritten(RawEvent& event) {
    // Whole words only: with a size of 100 the last one filled starts at 96. The bytes before 20
    // are left alone because they hold the header, type and target among them.
    for (uint32_t offset = 20; offset + 4 <= event.GetSize(); offset += 4) event.PutU32(offset, OldId);
    RemapEventCountryIds(event);
    std::set<uint32_t> offsets;
    for (uint32_t offset = 20; offset + 4 <= event.GetSize(); offset += 4)
      if (event.U32(offset) == NewId)
        offsets.insert(offset);
      else
        EXPECT_EQ(event.U32(offset), OldId) << offset;
    return offsets;
  }
};

TEST_F(CountryRemapTest, EachRowRewritesItsOffsets) {
  struct Case {
    uint32_t type;
    std::set<uint32_t> offsets;
  };
  // An empty set means that a payload full of old ids must come through unchanged, as for type 22
  // or the out-of-range 60000.
  const Case cases[] = {
      {76, {20}},          {494, {20}},         {222, {24}},         {469, {24}},     {94, {28}},
      {367, {28}},         {124, {32}},         {447, {32}},         {156, {20, 24}}, {496, {20, 24}},
      {255, {24, 28}},     {256, {24, 28}},     {125, {28, 32}},     {480, {28, 32}}, {195, {20, 40, 44}},
      {215, {20, 40, 44}}, {186, {20, 48, 52}}, {218, {20, 48, 52}}, {183, {76, 80}}, {22, {}},
      {481, {28, 32}},     {474, {}},           {0, {}},             {497, {}},           {60000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RawEvent event(c.type, Size);
    EXPECT_EQ(Rewritten(event), c.offsets);
  }
}

TEST_F(CountryRemapTest, TheTargetMovesAndOtherIdsStay) {
  RawEvent event(222, Size, CObjectId(3, OldId));
  event.PutU32(24, 1278);
  RemapEventCountryIds(event);
  EXPECT_EQ(event.GetHeader().target, CObjectId(3, NewId));
  EXPECT_EQ(event.U32(24), 1278u);

  RawEvent province(22, 20, CObjectId(4, OldId));
  RemapEventCountryIds(province);
  EXPECT_EQ(province.GetHeader().target, CObjectId(4, OldId)) << "kind and id must both match";
}

TEST_F(CountryRemapTest, BattleResultsRewriteTheirCountedIds) {
  struct Case {
    uint16_t size;
    uint16_t count;
    std::set<uint32_t> offsets;
  };
  // Ids start at 28, four bytes each. With size 40 the one at 36 ends exactly at the end and
  // counts; with size 26 not even the first fits.
  const Case cases[] = {
      {Size, 3, {28, 32, 36}},
      {Size, 0, {}},
      {40, 100, {28, 32, 36}},  // the count runs past the payload: it ends with it
      {42, 9, {28, 32, 36}},    // a partial id at the end is left alone
      {26, 5, {}},
  };
  for (uint32_t type : {113u, 114u, 115u, 116u})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << type << " size " << c.size << " count " << c.count);
      RawEvent event(type, c.size);
      for (uint32_t offset = 20; offset + 4 <= c.size; offset += 4) event.PutU32(offset, OldId);
      // Written after the fill, since it replaces part of the word at 24; the check below
      // therefore starts at 28.
      event.PutU16(24, c.count);
      RemapEventCountryIds(event);
      std::set<uint32_t> offsets;
      for (uint32_t offset = 28; offset + 4 <= c.size; offset += 4)
        if (event.U32(offset) == NewId) offsets.insert(offset);
      EXPECT_EQ(offsets, c.offsets);
      EXPECT_EQ(event.U32(20), OldId) << "the count's own word stays";
    }
}

TEST_F(CountryRemapTest, FieldsBeyondTheSizeAreNeverTouched) {
  // A 22-byte event of a type whose ids lie at 20 and 24: neither fits whole.
  RawEvent event(156, 22);
  event.PutU16(20, 0x1234);
  RemapEventCountryIds(event);
  EXPECT_EQ(event.U32(0), 156u);
  uint16_t kept;
  // Copies two bytes because a four-byte read at 20 would run past the 22-byte event.
  std::memcpy(&kept, event.GetPayload() + 20, 2);
  EXPECT_EQ(kept, 0x1234);
}

}  // namespace

}  // namespace country_remap_test
}  // namespace
