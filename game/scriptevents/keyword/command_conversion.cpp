// The commands of a chosen action become game command events, posted as each type asks.
#include "scriptevents/keyword/command_conversion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/object_id.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/annexation_event.h"
#include "events/execute_event_event.h"
#include "events/flag_event.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/title_command_events.h"
#include "events/unit_events.h"
#include "events/value_event.h"
#include "map/province.h"
#include "military/unit.h"
#include "platform/random.h"
#include "scriptevents/keyword/command_events.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

namespace {

// The highest number that IsCountryNumber accepts; 0 is refused there, so the usable range is 1 to
// 1422.
constexpr uint32_t MaxCountryId = 1422;
// A cap of 1000 years, so that a huge which cannot push the date arithmetic of PostModifier out of
// range.
constexpr int32_t MaxModifierMonths = 12000;

// Broadcast, execute and submit, in the field order of CCommandPosting.
CCommandPosting GamePosting() { return {BroadcastEvent, ExecuteEventNow, SubmitEventNow}; }

// These three look the posting up on each call, so a replaced function takes effect with the next
// command. Ownership of the event passes to it, and the answers of executeNow and submitNow are
// dropped.
void Broadcast(std::unique_ptr<CQZEvent> event) { CommandPosting().broadcast(std::move(event)); }
void ExecuteNow(std::unique_ptr<CQZEvent> event) { CommandPosting().executeNow(std::move(event)); }
void SubmitNow(std::unique_ptr<CQZEvent> event) { CommandPosting().submitNow(std::move(event)); }

// The word is set after construction because the constructor is given only the type and the
// target.
std::unique_ptr<CValueEvent> WordEvent(uint32_t type, const CObjectId& target, uint32_t word) {
  auto event = std::make_unique<CValueEvent>(type, target);
  event->GetData().value = word;
  return event;
}

// Both range tests take 64 bits, so signed and unsigned ids compare without wrapping: -1 stays
// negative and is refused.
bool IsProvince(int64_t id) { return id >= 1 && id <= MaxProvinceId; }
bool IsCountryNumber(int64_t id) { return id >= 1 && id <= MaxCountryId; }

// The clamp comes before the cast, as casting an out-of-range float to an integer is undefined. A
// negative keeps its bit pattern in the word: -3 travels as 4294967293.
uint32_t Trunc(float value) { return uint32_t(ClampToInt(value)); }
// To the nearest integer, ties to even.
uint32_t Nearest(float value) { return uint32_t(ClampToInt(std::nearbyint(double(value)))); }

// Table A: one word after the header, target the country, executed at once.
int32_t WordEventType(int32_t type) {
  // Runs of types map onto runs of event numbers, so type 50 gives 354 + 2 = 356. The answer 0
  // means "not in this table" and lets Convert try the next one; the next three tables keep the
  // same rule.
  switch (type) {
    case 47: return 338;
    case 48: case 49: case 50: case 51: return 354 + (type - 48);
    case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59: return 339 + (type - 52);
    case 61: case 62: return 348 + (type - 61);
    case 63: case 64: case 65: case 66: return 350 + (type - 63);
    default: return 0;
  }
}

// Table B: one float after the header, target the country, executed at once (92 by its which).
int32_t FloatEventType(int32_t type, int32_t which) {
  // Type 75 gives 297 + 2 = 299. Type 92 is the one entry that also looks at which: 9 gives 317,
  // and a which outside 8 to 10 gives 0, after which no later branch of Convert takes the type and
  // nothing is posted.
  if (type == 68) return 293;
  if (type >= 73 && type <= 79) return 297 + (type - 73);
  if (type >= 80 && type <= 84) return 305 + (type - 80);
  if (type >= 86 && type <= 90) return 311 + (type - 86);
  if (type == 92) return which >= 8 && which <= 10 ? 316 + (which - 8) : 0;
  if (type >= 95 && type <= 101) return 324 + (type - 95);
  switch (type) {
    case 102: return 377;
    case 113: return 416;
    case 115: return 417;
    case 116: return 418;
    case 117: return 304;
    case 124: return 420;
    default: return 0;
  }
}

// Table C: the country switches.
int32_t SwitchEventType(int32_t type) {
  switch (type) {
    case 60: return 347;
    case 107: return 336;
    case 108: return 337;
    case 118: return 412;
    case 119: return 413;
    case 120: return 414;
    default: return 0;
  }
}

// Table D: the header alone.
int32_t HeaderEventType(int32_t type) {
  switch (type) {
    case 72: return 296;
    case 85: return 310;
    case 122: return 415;
    default: return 0;
  }
}

// Table F: the indexed modifiers; -1 for a type that is not one.
int32_t EfficiencyIndex(int32_t type) {
  // Here 0 is a real index, so a miss is -1 and the caller tests for >= 0. Type 152 is not in the
  // table.
  switch (type) {
    case 150: return 0;
    case 151: return 1;
    case 153: return 2;
    default: return -1;
  }
}
int32_t UnitModifierIndex(int32_t type) {
  // The three left-out types would leave holes in the index, so each one already passed takes one
  // off. Type 159 gives 5, 161 gives 7 - 1 = 6, and 196 gives 42 - 3 = 39, the highest index.
  if (type < 154 || type > 196 || type == 160 || type == 177 || type == 190) return -1;
  return (type - 154) - (type > 160) - (type > 177) - (type > 190);
}

// A random unit of the country, or null when it has none. The empty test guards the modulo and
// also means that no random number is drawn for such a country.
CUnit* RandomUnitOf(CCountry& country) {
  CUnitList& units = country.GetUnits();
  const uint32_t count = units.Count();
  if (count == 0) return nullptr;
  // With three units, a draw of 7 gives position 1, the second node from the head.
  uint32_t position = uint32_t(GameRandom().Next()) % count;
  auto* node = units.GetHeadNode();
  for (; node && position > 0; --position) node = node->next;
  return node ? node->element : nullptr;
}

// Null both when no object has the id and when the object found is not a unit; callers must test
// for it.
CUnit* RunTimeUnit(int32_t id) {
  return dynamic_cast<CUnit*>(FindDynamicObject(CObjectId(ObjectKind::RunTimeBase, id)));
}

// Submits the named event for one country: the given owner first, else the country the event
// itself names, else the country that runs the command. An unknown event posts nothing and draws
// no random number. The draw made here travels inside the event.
void PostTrigger(const CEventCommand& command, CCountry& country, CCountry* owner) {
  CGameEvent* event = FindGameEvent(command.GetWhich());
  if (!event) return;
  const uint32_t countryId = owner                ? owner->GetCountryId()
                             : event->countryId != 0 ? event->countryId
                                                     : country.GetCountryId();
  SubmitNow(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId,
                                                 event->GetEventId(), countryId, uint32_t(GameRandom().Next())));
}

// Changes the event on the spot and posts nothing. The flag is set even while no database exists;
// only the done mark needs one.
void DisableEvent(const CEventCommand& command) {
  CGameEvent* event = FindGameEvent(command.GetWhich());
  if (!event) return;
  event->disabled = true;
  if (CEventDatabase* database = GetEventDatabase()) database->MarkEventDone(*event);
}

// Type 204 raises an amount below 1 to 1, while 205 replaces only an exact 0 and keeps negatives:
// -2 becomes 1 for 204 but stays -2 for 205. Type 206 sends 0 under the same event number as 204.
// The payload holds 16 bits, so 40000 is clamped to 32767 instead of wrapping.
void PostFlag(const CEventCommand& command) {
  const float value = command.GetValue();
  int32_t amount = 0;
  if (command.type == 204) amount = value >= 1.0f ? ClampToInt(value) : 1;
  if (command.type == 205) amount = value != 0.0f ? ClampToInt(value) : 1;
  const int16_t held = int16_t(std::clamp<int32_t>(amount, INT16_MIN, INT16_MAX));
  Broadcast(std::make_unique<CFlagEvent>(command.type == 205 ? 409u : 408u, command.text, held));
}

// A value of exactly -1 picks a random unit of the country, anything else is a unit id. The pick
// comes before the check of which, so the random stream moves on even if the receiving country
// turns out not to exist.
void PostSwitchAllegiance(const CEventCommand& command, CCountry& country) {
  CUnit* unit = command.GetValue() == -1.0f ? RandomUnitOf(country) : RunTimeUnit(ClampToInt(command.GetValue()));
  if (!unit || !IsCountryNumber(command.GetWhich()) || !Countries[uint32_t(command.GetWhich())]) return;
  ExecuteNow(std::make_unique<CUnitEvent>(165u, Countries[uint32_t(command.GetWhich())]->GetId(), unit->GetId(),
                                          uint8_t(1)));
}

// A which of -1 names no unit. The event is addressed to the unit's owner and not to the country
// running the command, so a unit without an owner is left alone.
void PostDeleteUnit(const CEventCommand& command) {
  if (command.GetWhich() == -1) return;
  CUnit* unit = RunTimeUnit(command.GetWhich());
  if (!unit || !unit->GetOwner()) return;
  ExecuteNow(std::make_unique<CUnitEvent>(51u, unit->GetOwner()->GetId(), unit->GetId(), uint8_t(1)));
}

// Addressed to the country in which, which is also entered as the sender; the country running the
// command goes into the country field.
void PostDiplomatic(const CEventCommand& command, CCountry& country) {
  const int32_t which = command.GetWhich();
  if (!IsCountryNumber(which) || !Countries[uint32_t(which)]) return;
  auto event = std::make_unique<CDiplomaticAnswerEvent>(Countries[uint32_t(which)]->GetId());
  CDiplomaticAnswerPayload& data = event->GetData();
  data.subKind = command.type == 110 ? 17 : 13;
  data.answer = 2;
  data.country = country.GetCountryId();
  data.sender = uint32_t(which);
  data.unused = 1;
  Broadcast(std::move(event));
}

// The roles differ from the other province commands: value holds the province and which the
// country, hence the range check here and not in NamesProvince. Type 22 executes 111 and then 112,
// type 23 only 111.
void PostProvinceChange(const CEventCommand& command, bool alsoOwner) {
  const int32_t province = ClampToInt(command.GetValue());
  if (!IsCountryNumber(command.GetWhich()) || !IsProvince(province)) return;
  const CObjectId target(ObjectKind::Country, command.GetWhich());
  ExecuteNow(std::make_unique<CProvinceHandEvent>(111u, target, uint32_t(province)));
  if (alsoOwner) ExecuteNow(std::make_unique<CProvinceHandEvent>(112u, target, uint32_t(province)));
}

// The date sent is a length of time counted from zero, not a calendar day. A which below 1 means
// 12 months: 0 gives 12, 18 gives 18, and 20000 is cut to 12000.
void PostModifier(const CEventCommand& command, const CObjectId& target) {
  const int32_t which = command.GetWhich();
  CDate until(0, 0, 0);
  until.AddMonths(which < 1 ? 12 : std::min(which, MaxModifierMonths));
  Broadcast(std::make_unique<CModifierEvent>(128u, target, Trunc(command.GetValue()), CPayloadDate(until)));
}

// The commands whose which is a province of the map.
bool NamesProvince(int32_t type) {
  switch (type) {
    case 12: case 13: case 18: case 20: case 21: case 24: case 37: case 38: case 39: case 40: case 41: return true;
    default: return false;
  }
}

// Tries the tables and ranges in turn, then the switch. Their types do not overlap, so a command
// takes one path at most; a new type must be added in one place only, since an earlier match
// returns before the switch is reached.
void Convert(const CEventCommand& command, CCountry& country, CCountry* owner) {
  const int32_t type = command.type;
  const int32_t which = command.GetWhich();
  const float value = command.GetValue();
  const CObjectId& self = country.GetId();
  // Checked once for all these types, because the branches below use which as a province id
  // without looking again.
  if (NamesProvince(type) && !IsProvince(which)) return;

  if (const int32_t event = WordEventType(type)) {
    ExecuteNow(WordEvent(uint32_t(event), self, uint32_t(which)));
    return;
  }
  if (const int32_t event = FloatEventType(type, which)) {
    ExecuteNow(std::make_unique<CFloatEvent>(uint32_t(event), self, value));
    return;
  }
  if (const int32_t event = SwitchEventType(type)) {
    // A negative value also switches on; only 0 is off.
    ExecuteNow(std::make_unique<CSwitchEvent>(uint32_t(event), self, uint8_t(value != 0.0f)));
    return;
  }
  if (const int32_t event = HeaderEventType(type)) {
    ExecuteNow(std::make_unique<CSimpleEvent>(uint32_t(event), self));
    return;
  }
  if (const int32_t index = EfficiencyIndex(type); index >= 0) {
    ExecuteNow(std::make_unique<CFloatWordEvent>(395u, self, value, uint32_t(index)));
    return;
  }
  if (const int32_t index = UnitModifierIndex(type); index >= 0) {
    ExecuteNow(std::make_unique<CFloatWordEvent>(401u, self, value, uint32_t(index)));
    return;
  }
  // The index counts from 125, so type 135 sends index 10 and the last, 143, sends 18.
  if (type >= 125 && type <= 143) {
    IssueUnitValueCommand(country, command, uint32_t(type - 125));
    return;
  }
  // Four events in a row, 389 to 392, with which as the second word: type 147 becomes 390.
  if (type >= 146 && type <= 149) {
    ExecuteNow(std::make_unique<CFloatWordEvent>(uint32_t(389 + (type - 146)), self, value, uint32_t(which)));
    return;
  }
  if (type >= 204 && type <= 206) {
    PostFlag(command);
    return;
  }

  switch (type) {
    case 1: PostModifier(command, self); break;
    case 6:
      // Only the range of which is tested, not whether a country exists under that number.
      if (IsCountryNumber(which))
        Broadcast(std::make_unique<CAnnexationEvent>(CObjectId(ObjectKind::Country, country.GetCountryId()),
                                                     country.GetCountryId(), uint32_t(which), uint8_t(1)));
      break;
    // Rounded where types 67 and 114 truncate: 3.5 is sent as 4 here.
    case 7: Broadcast(WordEvent(96u, self, Nearest(value))); break;
    case 9: ExecuteNow(std::make_unique<CWordPairEvent>(231u, self, uint32_t(which), 1u)); break;
    case 12: case 13: case 24: {
      const uint32_t event = type == 12 ? 238 : type == 13 ? 239 : 241;
      Broadcast(std::make_unique<CFloatEvent>(event, CObjectId(ObjectKind::Province, which), value));
      break;
    }
    case 15: PostTrigger(command, country, owner); break;
    case 16: Broadcast(std::make_unique<CFloatWordEvent>(274u, self, value, 6u)); break;
    case 18:
      // The province is both target and payload. Types 20 and 21 below target the country instead
      // and carry the province only in the payload.
      Broadcast(WordEvent(242u, CObjectId(ObjectKind::Province, which), uint32_t(which)));
      break;
    case 20: case 21: ExecuteNow(WordEvent(type == 20 ? 248u : 249u, self, uint32_t(which))); break;
    case 22: case 23: PostProvinceChange(command, type == 22); break;
    case 27: DisableEvent(command); break;
    // The flag is inverted: a value of 0 or less passes 1, a positive one 0. The country is called
    // directly, without the posting functions.
    case 29: country.IssueLiberateVassal(uint32_t(which), uint8_t(value <= 0.0f)); break;
    case 32: Broadcast(WordEvent(365u, self, command.whichKind != 0 ? uint32_t(which) : 0u)); break;
    case 37: case 38: case 39:
      Broadcast(std::make_unique<CWordFloatEvent>(uint32_t(373 + (type - 37)), self, uint32_t(which), value));
      break;
    case 41: Broadcast(std::make_unique<CWordPairEvent>(376u, self, uint32_t(which), Nearest(value))); break;
    // The same event number as type 102 in table B, but broadcast and not executed at once.
    case 42: Broadcast(std::make_unique<CFloatEvent>(377u, self, value)); break;
    // Only a positive value sends 1; a negative gives 0, unlike the country switches.
    case 43: Broadcast(std::make_unique<CWordPairEvent>(378u, self, uint32_t(which), uint32_t(value > 0.0f))); break;
    case 45: PostSwitchAllegiance(command, country); break;
    case 46: PostDeleteUnit(command); break;
    case 67: ExecuteNow(WordEvent(292u, self, Trunc(value))); break;
    case 94: ExecuteNow(std::make_unique<CWordFloatEvent>(323u, self, uint32_t(which), value)); break;
    case 103: case 104: case 106: {
      const uint32_t event = type == 103 ? 332 : type == 104 ? 333 : 335;
      // The token kinds travel with the numbers. As a float, which is exact only up to 16777216.
      ExecuteNow(std::make_unique<CPopulationEvent>(event, self, command.whichKind, command.valueKind, float(which), value));
      break;
    }
    case 109:
      if (value > 0.0f) Broadcast(std::make_unique<CFloatWordEvent>(82u, self, value, 0u));
      break;
    case 110: case 123: PostDiplomatic(command, country); break;
    case 114: ExecuteNow(WordEvent(411u, self, Trunc(value))); break;
    case 197: ExecuteNow(WordEvent(394u, self, uint32_t(which))); break;
    case 198:
      // Countries that are not computer-played ignore the command.
      if (country.IsComputerPlayed()) country.LoadAiFile(command.text);
      break;
    default: break;  // no conversion
  }
}

}  // namespace

// Returned by reference so that a caller can replace the functions in place. The set is built on
// first use and so does not depend on the start-up order of other files.
CCommandPosting& CommandPosting() {
  static CCommandPosting posting = GamePosting();
  return posting;
}

void ResetCommandPosting() { CommandPosting() = GamePosting(); }

void IssueUnitValueCommand(CCountry& country, const CEventCommand& command, uint32_t index) {
  const uint32_t type = command.extraFlag ? 386 : 385;
  ExecuteNow(std::make_unique<CUnitValueEvent>(type, country.GetId(), command.GetValue(), command.unitWord, index));
}

// The province owner may be null and matters only to the trigger command, where it takes
// precedence over the other countries.
void CCommandList::Execute(CCountry* country, CCountry* provinceOwner) {
  if (!country) return;
  // Each command runs before the next is looked at; the list itself stays as it is.
  for (const auto& command : commands_) Convert(*command, *country, provinceOwner);
}

void FillCommandConversionSlot() {
  KeywordEngineHooks().executeCommands = [](CCommandList& list, CCountry* country, CCountry* owner) {
    list.Execute(country, owner);
  };
}
