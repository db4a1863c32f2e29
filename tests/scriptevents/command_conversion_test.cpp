// The commands of a chosen action as the game command events they become.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "events/flag_event.h"
#include "events/payload_date.h"
#include "events/qz_event.h"
#include "keyword_world.h"
#include "scriptevents/keyword/command_conversion.h"

namespace {
namespace command_conversion_test {

namespace {

// What the conversion posted, in order.
struct Posted {
  std::string call;
  uint32_t type = 0;
  CObjectId target;
  uint16_t size = 0;
  // The whole payload, header included. Word 0 repeats the type, and an event that is the header
  // alone has 20 bytes, so an event's own fields start at offset 20.
  std::vector<uint8_t> bytes;

  // A read that would pass the end gives 0: in a 24 byte event offset 20 is real and offset 24
  // reads as 0. An expected 0 therefore only means something together with the size check.
  uint32_t Word(size_t offset) const {
    uint32_t word = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&word, bytes.data() + offset, 4);
    return word;
  }
};
// One list for the whole process, so that the posting functions, which capture nothing, can reach
// it. It outlives each test and has to be cleared before it is read.
std::vector<Posted>& Record() {
  static std::vector<Posted> posted;
  return posted;
}
// Copies what the checks need, because the posting function owns the event and destroys it on
// return.
void Keep(const char* call, const CQZEvent& event) {
  Posted posted{call, event.GetType(), event.GetHeader().target, event.GetSize(), {}};
  posted.bytes.assign(event.GetPayload(), event.GetPayload() + event.GetSize());
  Record().push_back(std::move(posted));
}

// The bits of the float, so that a payload word can be compared exactly: 1.5f is 0x3FC00000.
uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

constexpr CObjectId Fran{ObjectKind::Country, KeywordFran};
constexpr CObjectId Norm{ObjectKind::Country, KeywordNorm};
constexpr CObjectId Province5{ObjectKind::Province, 5};

// One command: its type, which, value, token kinds, extra flag and unit word.
struct Spec {
  // The rows fill these fields by position, so their order matters: {103, 3, 0.5f, 2, 0, 0, 1}
  // sets which 3, value 0.5, whichKind 2, no extra flag, no unit word and valueKind 1.
  int32_t type;
  int32_t which = 5;
  float value = 1.5f;
  uint32_t whichKind = 1;
  uint8_t extraFlag = 0;
  uint32_t unitWord = 0;
  uint32_t valueKind = 0;
};

class CommandConversion : public KeywordWorld {
protected:
  // The posting functions are global and set by position. Each keeps its event under its own name,
  // so a command that takes the wrong route shows up in call.
  CommandConversion() {
    Record().clear();
    CommandPosting() = {
        [](std::unique_ptr<CQZEvent> event) { Keep("broadcast", *event); },
        [](std::unique_ptr<CQZEvent> event) -> int32_t { Keep("execute", *event); return 0; },
        [](std::unique_ptr<CQZEvent> event) -> int32_t { Keep("submit", *event); return 0; },
    };
  }
  ~CommandConversion() override { ResetCommandPosting(); }

  // The events posted for one command of FRAN.
  std::vector<Posted> Convert(const Spec& spec, CCountry* owner = nullptr) {
    // Starting from an empty record makes the result the events of this one command. The result is
    // a copy, so a later call leaves it unchanged.
    Record().clear();
    CCommandList list;
    auto command = std::make_unique<CEventCommand>();
    command->type = spec.type;
    command->which = spec.which;
    command->value = spec.value;
    command->whichKind = spec.whichKind;
    command->valueKind = spec.valueKind;
    command->extraFlag = spec.extraFlag;
    command->unitWord = spec.unitWord;
    std::strcpy(command->text, "harvest");
    list.Commands().push_back(std::move(command));
    list.Execute(Country(KeywordFran), owner);
    return Record();
  }
};

// One posted event: its call, type, target, size and the words at the given offsets.
struct Expected {
  Spec spec;
  const char* call;
  uint32_t type;
  CObjectId target;
  uint16_t size;
  std::vector<std::pair<size_t, uint32_t>> words;
};

// The count is asserted because posted[0] is read next. A failed ASSERT leaves only this function,
// so the remaining rows still run.
void Check(const std::vector<Posted>& posted, const Expected& row) {
  SCOPED_TRACE("command type " + std::to_string(row.spec.type) + " which " + std::to_string(row.spec.which));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].call, row.call);
  EXPECT_EQ(posted[0].type, row.type);
  EXPECT_EQ(posted[0].Word(0), row.type);
  EXPECT_EQ(posted[0].target, row.target);
  EXPECT_EQ(posted[0].size, row.size);
  for (const auto& [offset, word] : row.words) EXPECT_EQ(posted[0].Word(offset), word) << "at " << offset;
}

TEST_F(CommandConversion, EveryConvertedTypeBuildsItsEventTargetPayloadAndPosting) {
  std::vector<Expected> rows;
  // One word: the which, or the value truncated or rounded.
  const std::pair<int32_t, uint32_t> words[] = {{47, 338}, {48, 354}, {49, 355}, {50, 356}, {51, 357}, {52, 339},
                                                {53, 340}, {54, 341}, {55, 342}, {56, 343}, {57, 344}, {58, 345},
                                                {59, 346}, {61, 348}, {62, 349}, {63, 350}, {64, 351}, {65, 352},
                                                {66, 353}};
  for (const auto& [type, event] : words) rows.push_back({{type}, "execute", event, Fran, 24, {{20, 5}}});
  // 67 and 114 truncate, 2.9 to 2 and 7.6 to 7, where rounding would give 3 and 8.
  rows.push_back({{67, 5, 2.9f}, "execute", 292, Fran, 24, {{20, 2}}});
  rows.push_back({{114, 5, 7.6f}, "execute", 411, Fran, 24, {{20, 7}}});
  // 7 rounds halves to the even number: 2.5 gives 2 and 3.5 gives 4. Truncation would give 3 for
  // the second, and rounding halves up 3 for the first.
  rows.push_back({{7, 5, 2.5f}, "broadcast", 96, Fran, 24, {{20, 2}}});
  rows.push_back({{7, 5, 3.5f}, "broadcast", 96, Fran, 24, {{20, 4}}});
  // One float.
  const std::pair<int32_t, uint32_t> floats[] = {
      {68, 293},  {73, 297},  {74, 298},  {75, 299},  {76, 300},  {77, 301},  {78, 302},  {79, 303},  {80, 305},
      {81, 306},  {82, 307},  {83, 308},  {84, 309},  {86, 311},  {87, 312},  {88, 313},  {89, 314},  {90, 315},
      {95, 324},  {96, 325},  {97, 326},  {98, 327},  {99, 328},  {100, 329}, {101, 330}, {102, 377}, {113, 416},
      {115, 417}, {116, 418}, {117, 304}, {124, 420}};
  for (const auto& [type, event] : floats) rows.push_back({{type}, "execute", event, Fran, 24, {{20, F(1.5f)}}});
  // For 92 the which chooses the event, 8, 9 and 10 giving 316, 317 and 318. It is not in the
  // payload, whose 24 bytes end with the value.
  for (int32_t which : {8, 9, 10})
    rows.push_back({{92, which}, "execute", uint32_t(316 + which - 8), Fran, 24, {{20, F(1.5f)}}});
  // The same event 377 as type 102, but broadcast instead of executed.
  rows.push_back({{42}, "broadcast", 377, Fran, 24, {{20, F(1.5f)}}});
  // Switches.
  const std::pair<int32_t, uint32_t> switches[] = {{60, 347}, {107, 336}, {108, 337}, {118, 412}, {119, 413}, {120, 414}};
  // A switch is stored as 0 or 1: the value 2.0 arrives as 1, not 2.
  for (const auto& [type, event] : switches) rows.push_back({{type, 5, 2.0f}, "execute", event, Fran, 24, {{20, 1}}});
  rows.push_back({{60, 5, 0.0f}, "execute", 347, Fran, 24, {{20, 0}}});
  // The header alone.
  for (const auto& [type, event] : {std::pair{72, 296u}, {85, 310u}, {122, 415u}})
    rows.push_back({{type}, "execute", event, Fran, 20, {}});
  // Two fields.
  rows.push_back({{16, 5, 3.5f}, "broadcast", 274, Fran, 28, {{20, F(3.5f)}, {24, 6}}});
  for (const auto& [type, event] : {std::pair{37, 373u}, {38, 374u}, {39, 375u}})
    rows.push_back({{type}, "broadcast", event, Fran, 28, {{20, 5}, {24, F(1.5f)}}});
  rows.push_back({{41, 5, 2.5f}, "broadcast", 376, Fran, 28, {{20, 5}, {24, 2}}});
  rows.push_back({{43, 5, 1.0f}, "broadcast", 378, Fran, 28, {{20, 5}, {24, 1}}});
  rows.push_back({{43, 5, 0.0f}, "broadcast", 378, Fran, 28, {{20, 5}, {24, 0}}});
  rows.push_back({{94}, "execute", 323, Fran, 28, {{20, 5}, {24, F(1.5f)}}});
  rows.push_back({{109, 5, 3.0f}, "broadcast", 82, Fran, 28, {{20, F(3.0f)}, {24, 0}}});
  // 146 to 149 become 389 to 392. The value comes first and the which second, the reverse of 37 to
  // 39 above.
  for (int32_t type = 146; type <= 149; ++type)
    rows.push_back({{type}, "execute", uint32_t(389 + type - 146), Fran, 28, {{20, F(1.5f)}, {24, 5}}});
  // Indexed modifiers: 154 to 196 but 160, 177 and 190 count 0 to 39.
  for (const auto& [type, index] : {std::pair{150, 0u}, {151, 1u}, {153, 2u}})
    rows.push_back({{type}, "execute", 395, Fran, 28, {{20, F(1.5f)}, {24, index}}});
  // Advances only for the types that are posted, so a skipped type leaves no gap: 159 has index 5
  // and 161 has 6, 189 has 33 and 191 has 34, and 196 ends at 39.
  uint32_t index = 0;
  for (int32_t type = 154; type <= 196; ++type)
    if (type != 160 && type != 177 && type != 190)
      rows.push_back({{type}, "execute", 401, Fran, 28, {{20, F(1.5f)}, {24, index++}}});
  EXPECT_EQ(index, 40u);
  // Unit values, of the division or of its extra values.
  for (int32_t type = 125; type <= 143; ++type)
    for (uint8_t extra : {0, 1})
      rows.push_back({{type, 5, 1.5f, 1, extra, 0x0102}, "execute", extra ? 386u : 385u, Fran, 32,
                      {{20, F(1.5f)}, {24, 0x0102}, {28, uint32_t(type - 125)}}});
  // Provinces and cores.
  for (const auto& [type, event] : {std::pair{12, 238u}, {13, 239u}, {24, 241u}})
    rows.push_back({{type}, "broadcast", event, Province5, 24, {{20, F(1.5f)}}});
  rows.push_back({{18}, "broadcast", 242, Province5, 24, {{20, 5}}});
  rows.push_back({{20}, "execute", 248, Fran, 24, {{20, 5}}});
  rows.push_back({{21}, "execute", 249, Fran, 24, {{20, 5}}});
  // Here the which is the country that receives the event and the value is the province, 5.7
  // truncated to 5. The two zero words are the null handle.
  rows.push_back({{23, int32_t(KeywordNorm), 5.7f}, "execute", 111, Norm, 32, {{20, 5}, {24, 0}, {28, 0}}});
  // Their own handling.
  rows.push_back({{6, int32_t(KeywordNorm)}, "broadcast", 203, Fran, 32, {{20, KeywordFran}, {24, KeywordNorm}, {28, 1}}});
  rows.push_back({{9, 42}, "execute", 231, Fran, 28, {{20, 42}, {24, 1}}});
  rows.push_back({{32, 7}, "broadcast", 365, Fran, 24, {{20, 7}}});
  // With whichKind 0 the event carries 0 in place of the which of 7.
  rows.push_back({{32, 7, 1.5f, 0}, "broadcast", 365, Fran, 24, {{20, 0}}});
  // Both kinds and both numbers travel: whichKind 2, valueKind 1, then the which turned into the
  // float 3.0 and the value 0.5.
  for (const auto& [type, event] : {std::pair{103, 332u}, {104, 333u}, {106, 335u}})
    rows.push_back({{type, 3, 0.5f, 2, 0, 0, 1}, "execute", event, Fran, 40,
                    {{20, 2}, {24, 1}, {28, F(3.0f)}, {32, F(0.5f)}, {36, 0}}});
  // 110 and 123 share event 125 and differ in the kind word at 20. The event goes to the named
  // country, and offset 164 is the last word of its 168 bytes.
  for (const auto& [type, kind] : {std::pair{110, 17u}, {123, 13u}})
    rows.push_back({{type, int32_t(KeywordNorm)}, "broadcast", 125, Norm, 168,
                    {{20, kind}, {24, 2}, {28, KeywordFran}, {32, KeywordNorm}, {36, 1}, {40, 0}, {164, 0}}});
  rows.push_back({{197, 4}, "execute", 394, Fran, 24, {{20, 4}}});

  for (const Expected& row : rows) Check(Convert(row.spec), row);
}

TEST_F(CommandConversion, SecessionPostsControlThenOwnerWithTheNullHandle) {
  // The value is the province, 5.7 truncated to 5. Type 23 posts 111 alone; 22 adds 112 after it
  // with the same fields.
  const auto posted = Convert({22, int32_t(KeywordNorm), 5.7f});
  ASSERT_EQ(posted.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(posted[i].type, 111 + i);
    EXPECT_EQ(posted[i].call, "execute");
    EXPECT_EQ(posted[i].target, Norm);
    EXPECT_EQ(posted[i].size, 32);
    EXPECT_EQ(posted[i].Word(20), 5u);
    EXPECT_EQ(posted[i].Word(24), 0u);
    EXPECT_EQ(posted[i].Word(28), 0u);
  }
}

TEST_F(CommandConversion, ModifierMonthsCountFromTheZeroDate) {
  // A which of 3 gives 3 months, 0 and -3 fall back to 12, and 20000 is cut to 12000.
  for (const auto& [which, months] : {std::pair{3, 3}, {0, 12}, {-3, 12}, {20000, 12000}}) {
    const auto posted = Convert({1, which, 2.7f});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].call, "broadcast");
    EXPECT_EQ(posted[0].type, 128u);
    EXPECT_EQ(posted[0].size, 32);
    EXPECT_EQ(posted[0].Word(20), 2u);
    CPayloadDate until;
    std::memcpy(&until, posted[0].bytes.data() + 24, sizeof until);
    // The expected date comes from the same month arithmetic on the zero date, so the payload
    // holds a length of time and not a calendar day.
    CDate expected(0, 0, 0);
    expected.AddMonths(months);
    EXPECT_EQ(CDate(until), expected) << "which " << which;
  }
}

TEST_F(CommandConversion, FlagsCarryTheirNameAndAmount) {
  // The amount is the truncated value, 3.9 giving 3, but a result of 0 becomes 1, as with 0.5 for
  // 204 and 0.0 for 205. Negative amounts stay, as -2 does. 206 posts the event of 204 with amount
  // 0, even for the value 9.0.
  const struct {
    int32_t type;
    float value;
    uint32_t event;
    int16_t amount;
  } cases[] = {{204, 0.5f, 408, 1}, {204, 3.9f, 408, 3}, {205, 0.0f, 409, 1}, {205, -2.0f, 409, -2}, {206, 9.0f, 408, 0}};
  for (const auto& c : cases) {
    Record().clear();
    CCommandList list;
    auto command = std::make_unique<CEventCommand>();
    command->type = c.type;
    command->value = c.value;
    std::strcpy(command->text, "crusade_called");
    list.Commands().push_back(std::move(command));
    list.Execute(Country(KeywordFran), nullptr);
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].call, "broadcast");
    EXPECT_EQ(Record()[0].type, c.event);
    EXPECT_EQ(Record()[0].target, BroadcastObjectId);
    // Rebuilding the event from the recorded bytes and reading it back checks the name and amount
    // without fixing their offsets.
    CFlagEvent rebuilt({Record()[0].bytes.data(), Record()[0].size});
    std::string name;
    int16_t amount = 0;
    ASSERT_TRUE(ReadFlagEvent(rebuilt, name, amount));
    EXPECT_EQ(name, "crusade_called");
    EXPECT_EQ(amount, c.amount) << c.type << " with " << c.value;
  }
}

TEST_F(CommandConversion, CommandsWithoutConversionOrObjectPostNothing) {
  // Several rows spoil one field of a command that otherwise converts: 22 posts with NORM and 5.0,
  // but not with province 1004 or country 1423. 45 with -1.0 asks for a random unit, and here FRAN
  // has none.
  const Spec skipped[] = {
      // No conversion.
      {0}, {2}, {3}, {4}, {5}, {8}, {10}, {11}, {14}, {17}, {19}, {25}, {26}, {28}, {30}, {31}, {33}, {34}, {35},
      {36}, {40}, {44}, {69}, {70}, {71}, {91}, {93}, {105}, {111}, {112}, {121}, {144}, {145}, {152}, {160},
      {177}, {190}, {199}, {200}, {201}, {202}, {203}, {207}, {-1},
      // Nothing to act on.
      {92, 7}, {109, 5, 0.0f}, {109, 5, -1.0f}, {45, int32_t(KeywordNorm), -1.0f}, {45, int32_t(KeywordNorm), 999.0f},
      {46, -1}, {46, 999}, {15, 4242}, {27, 4242}, {110, 1423}, {123, 1300},
      // Provinces and countries outside the map's numbers.
      {12, 0}, {13, 1004}, {18, -2}, {20, 0}, {21, 2000}, {24, 1004}, {37, 0}, {38, 1004}, {39, -1}, {41, 0},
      {22, int32_t(KeywordNorm), 1004.0f}, {23, int32_t(KeywordNorm), 0.0f}, {22, 1423, 5.0f}, {6, 0},
      {45, 1423, -1.0f}};
  for (const Spec& spec : skipped) EXPECT_TRUE(Convert(spec).empty()) << "type " << spec.type << " which " << spec.which;

  Record().clear();
  CCommandList list;
  list.Commands().push_back(std::make_unique<CEventCommand>());
  // 47 posts for FRAN in the table above. Without a country it posts nothing, and the owner NORM
  // does not stand in.
  list.Commands().back()->type = 47;
  list.Execute(nullptr, Country(KeywordNorm));
  EXPECT_TRUE(Record().empty());
}

TEST_F(CommandConversion, UnitsSwitchAllegianceOrAreDeleted) {
  // The only unit of FRAN, so the random choice asked for by -1.0 can only find this one.
  CUnit* unit = Unit(KeywordFran, 1, 1);
  // A random unit of the country, or the unit by its handle.
  for (float value : {-1.0f, float(unit->GetId().id)}) {
    const auto posted = Convert({45, int32_t(KeywordNorm), value});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].call, "execute");
    EXPECT_EQ(posted[0].type, 165u);
    EXPECT_EQ(posted[0].target, Norm);
    EXPECT_EQ(posted[0].size, 32);
    CObjectId carried;
    std::memcpy(&carried, posted[0].bytes.data() + 20, sizeof carried);
    EXPECT_EQ(carried, unit->GetId());
    EXPECT_EQ(posted[0].bytes[28], 1);
  }
  // 46 takes the handle from the which, where 45 takes it from the value.
  const auto deleted = Convert({46, int32_t(unit->GetId().id)});
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].type, 51u);
  EXPECT_EQ(deleted[0].target, Fran);
  EXPECT_EQ(deleted[0].bytes[28], 1);
}

TEST_F(CommandConversion, TriggerSubmitsTheEventForTheOwnerTheEventsCountryOrTheCountry) {
  ReadEvents("event = { id = 31 country = NORM } event = { id = 32 }");
  // 31 names NORM, so that is the country when no owner is passed. 32 names none and falls back to
  // FRAN, the converting country, unless an owner is passed, who then takes its place.
  const struct {
    int32_t which;
    CCountry* owner;
    uint32_t country;
  } cases[] = {{31, nullptr, KeywordNorm}, {32, nullptr, KeywordFran}, {32, Country(KeywordNorm), KeywordNorm}};
  for (const auto& c : cases) {
    const auto posted = Convert({15, c.which}, c.owner);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].call, "submit");
    EXPECT_EQ(posted[0].type, 149u);
    EXPECT_EQ(posted[0].target, SessionEventTargetId);
    EXPECT_EQ(posted[0].size, 40);
    CExecuteEventPayload payload;
    std::memcpy(&payload, posted[0].bytes.data(), sizeof payload);
    EXPECT_EQ(payload.event, CObjectId(ObjectKind::DatabaseEvent, c.which));
    EXPECT_EQ(payload.country, CObjectId(ObjectKind::Country, c.country));
  }
}

TEST_F(CommandConversion, DisablingMarksTheEventDoneWithoutPosting) {
  CGameEvent* event = ReadEvents("event = { id = 33 }");
  // 27 acts on the event itself instead of posting: the event is flagged and entered in both the
  // disabled and the happened list.
  EXPECT_TRUE(Convert({27, 33}).empty());
  EXPECT_TRUE(event->disabled);
  EXPECT_EQ(Database().GetDisabledList(), std::vector<CObjectId>{event->GetId()});
  EXPECT_EQ(Database().GetHappenedList(), std::vector<CObjectId>{event->GetId()});
}

TEST_F(CommandConversion, ListRunsInOrderThroughTheEnginesSlot) {
  FillCommandConversionSlot();
  CCommandList list;
  for (int32_t type : {47, 22, 72}) {
    list.Commands().push_back(std::make_unique<CEventCommand>());
    list.Commands().back()->type = type;
    // 22 needs a country in its which and a province in its value, here 5.0, or it would post
    // nothing.
    list.Commands().back()->which = type == 22 ? int32_t(KeywordNorm) : 5;
    list.Commands().back()->value = 5.0f;
  }
  Record().clear();
  KeywordEngineHooks().executeCommands(list, Country(KeywordFran), nullptr);
  std::vector<uint32_t> types;
  for (const Posted& posted : Record()) types.push_back(posted.type);
  // Three commands give four events, since 22 posts both 111 and 112 before 72 runs.
  EXPECT_EQ(types, (std::vector<uint32_t>{338, 111, 112, 296}));
}

}  // namespace

}  // namespace command_conversion_test
}  // namespace
