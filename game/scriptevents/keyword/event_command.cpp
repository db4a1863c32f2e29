/*
 * Reads one command of an event's action from the parser and later renders it as the line of text
 * that describes its effect. Reading fills type, which and value one statement at a time, and the
 * type already read decides how a which or value that is not a country tag is treated. Describing
 * changes nothing in the command: it looks up names and patterns, picks a layout by type and
 * copies the result into the caller's buffer. The same field can mean a province, a country or a
 * plain number, so the type has to be known before any other field is interpreted.
 */
#include "scriptevents/keyword/event_command.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "military/division.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"

// One value shared by the whole program, handed out by reference so that callers can read and set
// it; -1 until it is first set.
int32_t& LastCommandPick() {
  static int32_t pick = -1;
  return pick;
}

int32_t LookupCommandType(CParser& parser, const CToken&) {
  parser.ReportError("Illegal Command Type");
  return CommandType::Vp;
}

namespace {

// Types whose which or value may be a word without a report.
bool TakesAnyWord(int32_t type) {
  // For these types a word still reads as 0; only the report is left out.
  for (int32_t quiet : {53, 93, 198, 204, 205, 206})
    if (type == quiet) return true;
  return false;
}

// A which or value: a country tag, else a number, else 0 (reported unless the type takes words).
double ReadWhichOrValue(CParser& parser, int32_t type) {
  // The tag test comes first, so a text that is a country tag becomes the country's number
  // whatever its token kind. For AiDecision everything else gives 0, even a number.
  if (const uint32_t id = TagToId(parser.rhs.text)) return double(id);
  if (type == CommandType::AiDecision) return 0.0;
  if (parser.rhs.id == TOKEN_NUMBER) return StringToDouble(parser.rhs.text);
  if (!TakesAnyWord(type)) parser.ReportError("Unrecognisable which or value");
  return 0.0;
}

}  // namespace

// Starts from a fresh command, so a key missing from the block leaves its default and nothing
// survives from an earlier read. When a key is repeated, the last one wins.
int CEventCommand::Read(CParser& parser) {
  *this = CEventCommand();
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // Only an answer of 1 goes on with the next statement; any other ends the command with the
      // fields read so far.
      if (parser.EndOfBlock(statement) == 1) continue;
      return 0;
    }
    switch (parser.lhs.id) {
      case KW_TYPE:
        // The type should stand before which and value in the block: both are read with the type
        // known at that moment, which is the default one if the type comes later.
        type = LookupCommandType(parser, parser.rhs);
        typeKind = parser.rhs.id;
        break;
      case KW_WHICH:
        which = readWhich = ClampToInt(ReadWhichOrValue(parser, type));
        whichKind = parser.rhs.id;
        break;
      case KW_VALUE: {
        // Kept within the int range, as every number of these files.
        const double read = ReadWhichOrValue(parser, type);
        // NaN is caught first because fmax would pass over it and yield INT32_MIN. The narrowing
        // to float may still round the upper bound up to 2147483648, so the integer conversions
        // further down go through ClampToInt.
        value = readValue =
            float(std::isnan(read) ? 0.0 : std::fmin(std::fmax(read, double(INT32_MIN)), double(INT32_MAX)));
        valueKind = parser.rhs.id;
        break;
      }
      default:
        return RejectStatement(parser, "unknown lhs in command");
    }
    if (!parser.SkipValueBlock()) return 0;
  }
}

namespace {

// Province 0 is let through here, whereas the conversion to events refuses it. The name helpers
// below turn a miss into an empty string, never null, so Describe can call them for any which.
CProvince* EventProvinceOf(int32_t id) { return id >= 0 && id <= MaxProvinceId ? GetProvince(id) : nullptr; }

const char* ProvinceName(int32_t id) {
  const CProvince* province = EventProvinceOf(id);
  return province ? province->GetName() : "";
}

const char* LiveCountryName(int32_t id) {
  // The sign is tested before the cast, as -1 would become a huge index.
  const CCountry* country = id >= 0 ? Countries[uint32_t(id)] : nullptr;
  return country ? country->GetName() : "";
}

// Takes the name from the tag table, so it works for a country that has no live object;
// LiveCountryName needs one.
const char* TagName(int32_t id) {
  return id >= 0 && uint32_t(id) < CountryTagCount ? GetCountryName(uint32_t(id)) : "";
}

// Wider than the 125 to 143 that are sent as unit values: the research and efficiency types up to
// 153 are rounded and signed in the same way.
bool IsUnitValueType(int32_t type) { return type >= 125 && type <= 153; }

// Halves go away from zero, so 2.5 shows as 3, while the conversion to events rounds ties to even
// and sends 2.
int32_t Rounded(float value) { return ClampToInt(std::round(double(value))); }

// The value as the description shows it: rounded for the building and unit-value types, else truncated.
int32_t ShownValue(int32_t type, float value) {
  // A value of 2.6 shows as 3 for type 37 but as 2 for type 7.
  if ((type >= 37 && type <= 41) || IsUnitValueType(type)) return Rounded(value);
  return ClampToInt(double(value));
}

// Bit i stands for the i-th key. For bits 5, which is 1 + 4, the list holds the texts of the first
// and third keys with one comma between them.
std::string ResourceList(uint32_t bits) {
  static constexpr const char* Keys[] = {"RESOURCE_OIL", "RESOURCE_STEEL", "RESOURCE_COAL", "RESOURCE_RUBBER",
                                         "RESOURCE_SUPPLIES"};
  std::string list;
  for (uint32_t i = 0; i < 5; ++i)
    if (bits & (1u << i)) list.append(Text(Keys[i])).append(", ");
  // Drops the two characters of the last separator; without the test an empty list would wrap the
  // size.
  if (!list.empty()) list.resize(list.size() - 2);
  return list;
}

// The types that share the plain layout at the end of Describe. Null means no such text, and the
// description then stays empty.
const char* UnitValueKey(int32_t type) {
  switch (type) {
    case 125:
      return "EE_SHOCK_ATTACK";
    case 126:
      return "EE_FIRE_ATTACK";
    case 127:
      return "EE_DEFENSE";
    case 130:
      return "EE_REQ_MANPOWER";
    case 135:
      return "EE_GUN_ATTACK";
    case 136:
      return "EE_TORPEDO_ATTACK";
    case 137:
      return "EE_SHORE_BOMBARDMENT";
    case 138:
      return "EE_RANGE";
    case 139:
      return "EE_VISIBILITY";
    case 141:
      return "EE_TRANSPORT_CAPACITY";
    default:
      return nullptr;
  }
}

const char* ImprovementText(int32_t which) {
  switch (which) {
    case 1:
      return Text("HPROV_COALING_STATION");
    case 2:
      return Text("HPROV_MISSION");
    case 3:
      return Text("HPROV_FORT");
    case 4:
      return Text("HPROV_TRADE_POST");
    default:
      return "";
  }
}

// For patterns that come from the text database; Printed below is for layouts fixed in the code.
std::string Keyed(const char* key, std::initializer_list<CFormatArg> args) { return FormatPattern(Text(key), args); }

// Declared apart from its definition to carry the attribute, which makes the compiler check the
// arguments against the pattern.
std::string Printed(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* pattern, ...) {
  char buffer[CEventCommand::DescriptionSize];
  va_list args;
  va_start(args, pattern);
  // Longer text is cut to DescriptionSize - 1 characters, the same limit Describe applies at its
  // end.
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

}  // namespace

// The caller's buffer must hold DescriptionSize bytes. A type without a text yields an empty
// string.
void CEventCommand::Describe(char* out) const {
  const int32_t shown = ShownValue(type, value);
  // A minus comes with the number itself, so only the plus is added. Unit values are tested after
  // rounding: 0.4 shows as 0 and gets no plus.
  const char* sign = (IsUnitValueType(type) ? Rounded(value) > 0 : value > 0.0f) ? "+" : "";
  const char* timing = Text(unitWord == 1 ? "TE_ON_UPGRADE" : "TE_NOW");
  const char* province = ProvinceName(which);
  const char* country = LiveCountryName(which);
  const char* tagName = TagName(which);
  const char* unit = GetInfantryName();
  const int32_t truncatedValue = ClampToInt(double(value));
  const std::string valueText = std::to_string(shown);
  std::string text;
  switch (type) {
    case 0:
      text = Keyed("EE_N_REVOLT", {province});
      break;
    case 1:
      // The same default as in the conversion: a which below 1 lasts 12 months.
      text = Keyed("EE_RRISK", {sign, shown, which >= 1 ? which : 12});
      break;
    case 6:
      text = Keyed("EE_INHERIT", {country});
      break;
    case 7:
      text = Keyed("EE_MANPOWER", {sign, shown});
      break;
    case 9:
      text = Keyed("EE_TAG", {tagName});
      break;
    case 10:
      text = Keyed("EE_RELATION", {tagName, sign, shown});
      break;
    case 11:
      text = Keyed("EE_POP", {province, sign, shown});
      break;
    case 12:
      text = Keyed("EE_P_MAN", {province, sign, shown});
      break;
    case 13:
      text = Keyed("EE_P_MINE", {province, sign, shown});
      break;
    case 15: {
      const CGameEvent* event = FindGameEvent(which);
      // An event that is not found leaves the description empty.
      if (event) text = Keyed("EE_TRIGGER", {event->GetName()});
      break;
    }
    case 16:
      text = Keyed("EE_VP", {sign, shown});
      break;
    case 17:
      text = Keyed("EE_CB", {country, double(value)});
      break;
    case 18:
      text = Keyed("EE_CAPITAL", {province});
      break;
    case 20:
      text = Keyed("EE_ADDCORE", {province});
      break;
    case 21:
      text = Keyed("EE_REMCORE", {province});
      break;
    case 22:
    case 23:
      // The province comes from value and the country from which, as when the command is carried
      // out.
      text = Keyed("EE_SECEDE", {ProvinceName(truncatedValue), country});
      break;
    case 24:
      text = Keyed("EE_P_RR", {province, sign, shown});
      break;
    case 28:
      text = Keyed("EE_WAR", {tagName});
      break;
    case 29:
      text = Keyed("EE_INDY", {tagName});
      break;
    case 32:
      text = Keyed("EE_CIVIL_WAR", {});
      break;
    case 33:
      text = Keyed("EE_ELECTION", {});
      break;
    case 37:
      text = Keyed("EE_INFRA", {province, shown});
      break;
    case 38:
      text = Keyed("EE_COASTAL_FORT", {province, shown});
      break;
    case 39:
      text = Keyed("EE_LAND_FORT", {province, shown});
      break;
    case 40:
      // For this type the unit word is a set of resource bits, not the upgrade timing, and value
      // is the second province.
      text = Keyed("EE_N_CONVOY", {ResourceList(unitWord), province, ProvinceName(truncatedValue)});
      break;
    case 41:
      text = Keyed("EE_KEYPOINTS", {province, shown});
      break;
    case 43:
      text = Keyed("EE_PEACE", {tagName});
      break;
    case 44:
      text = Keyed("EE_COUP_NATION", {tagName});
      break;
    case 45:
      text = Keyed("EE_SWITCH_ALLEGIANCE", {"-1", tagName});
      break;
    case 46:
      text = Keyed("EE_DELETE_UNIT", {"-1"});
      break;
    case 128:
      text = Printed("%s: %s %s%d %s %s", unit, Text("EE_BUILD_COST"), sign, shown, Text("T_IC"), timing);
      break;
    case 129:
      text = Printed("%s: %s %s%d %s %s", unit, Text("EE_BUILD_TIME"), sign, shown, Text("T_DAYS"), timing);
      break;
    case 131:
    case 134:
      text = Printed("%s: %s %s%s %s", unit, Text(type == 131 ? "EE_SPEED" : "EE_RELIABILITY"), sign, valueText.c_str(),
                     timing);
      break;
    case 132:
    case 133:
      text = Printed("%s: %s %s%d(%%) %s", unit, Text(type == 132 ? "EE_MAX_ORG" : "EE_MAX_ELAN"), sign, shown, timing);
      break;
    case 140:
      text = Printed("%s: %s %s%s %s", unit, Text("EE_SURFACE_DETECTION"), sign, valueText.c_str(), timing);
      break;
    case 142:
    case 143:
      if (!extraFlag) text = Printed("%s: %s", Text(type == 142 ? "EE_MINE_SWEEPER" : "EE_MINE_LAYER"), unit);
      break;
    case 145:
      text = Printed("%s: %s", Text("EE_ACTIVATE_UNIT_TYPE"), unit);
      break;
    case 146:
    case 147:
      text = Printed("%s %s %s%d(%%)", Text(which == 5 ? "EE_APPLICATION" : "EE_THEORETICAL"),
                     Text(type == 146 ? "EE_RESEARCH_COST" : "EE_RESEARCH_TIME"), sign, shown);
      break;
    case 153:
      text = Printed("%s: %s%d%%", Text("EE_GROUND_DEF_EFF"), sign, shown);
      break;
    case 199:
      text = Keyed("EE_BUILD_DIVISION", {"VQTODO - what to type here?"});
      break;
    case 200:
      text = Keyed("EE_BUILD_IMPROVEMENT", {ImprovementText(which), ProvinceName(Rounded(value))});
      break;
    case 201:
      text = Keyed("EE_ADD_DIVISION", {"VQTODO - what to type here?"});
      // Here the unit word is a province id, and any value but 0 replaces the text above.
      if (unitWord != 0) text = Printed("-> %s\r\n", ProvinceName(ClampToInt(double(unitWord))));
      break;
    default:
      if (const char* key = UnitValueKey(type)) text = Printed("%s: %s %s%d %s", unit, Text(key), sign, shown, timing);
      break;
  }
  // Cut to leave room for the terminator, since texts from Keyed have not passed through the fixed
  // buffer of Printed.
  const size_t n = text.size() < size_t(DescriptionSize - 1) ? text.size() : size_t(DescriptionSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}
