/*
 * Keeps one float per troop type and reads, writes, combines and describes the seven values. The
 * values are indexed by type number, and so is the table of text keys and keywords, while the
 * written block and the seven-value constructor use a different order. The same type serves for
 * men and for factors, so values may be fractional; Get makes whole numbers of them, and Total
 * goes through it.
 */
#include "military/military_composition.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"

namespace {

// A row's index is its troop type number, so rows cannot be reordered on their own.
struct TroopTypeRow {
  const char* nameKey;
  const char* descriptionKey;
  uint32_t keyword;
};

constexpr TroopTypeRow kTroopTypes[TroopTypeCount] = {
    {"TTYPE_HEAVCAV", "TTYPE_HEAVCAV_DESC", KW_HEAVY_CAV},  {"TTYPE_LIGHCAV", "TTYPE_LIGHCAV_DESC", KW_LIGHT_CAV},
    {"TTYPE_ARCHCAV", "TTYPE_ARCHCAV_DESC", KW_ARCHER_CAV}, {"TTYPE_PIKEMEN", "TTYPE_PIKEMEN_DESC", KW_PIKEMEN},
    {"TTYPE_HEAVINF", "TTYPE_HEAVINF_DESC", KW_HEAVY_INF},  {"TTYPE_ARCHERS", "TTYPE_ARCHERS_DESC", KW_ARCHERS},
    {"TTYPE_MILITIA", "TTYPE_MILITIA_DESC", KW_MILITIA},
};

// The written order, which differs from the storage order.
constexpr int32_t kWriteOrder[TroopTypeCount] = {TroopHeavyCavalry, TroopLightCavalry,  TroopMountedArchers,
                                                 TroopArchers,      TroopHeavyInfantry, TroopPikemen,
                                                 TroopMilitia};

bool IsCompositionTroopType(int32_t type) { return type >= 0 && type < TroopTypeCount; }

// Answers -1 for a keyword that names no troop type, which Read takes as an error.
int32_t TypeOfKeyword(uint32_t keyword) {
  for (int32_t type = 0; type < TroopTypeCount; ++type)
    if (kTroopTypes[type].keyword == keyword) return type;
  return -1;
}

// Compares the bits, so only exactly 1.0 passes; a factor a hair below 1 is still described,
// rounded to no visible change.
bool IsExactlyOne(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x3F800000u;
}

}  // namespace

const char* TroopTypeName(int32_t type) {
  return IsCompositionTroopType(type) ? TextDatabase().GetText(kTroopTypes[type].nameKey) : "";
}

const char* TroopTypeDescription(int32_t type) {
  return IsCompositionTroopType(type) ? TextDatabase().GetText(kTroopTypes[type].descriptionKey) : "";
}

uint32_t TroopTypeKeyword(int32_t type) { return IsCompositionTroopType(type) ? kTroopTypes[type].keyword : 0; }

CMilitaryComposition::CMilitaryComposition(bool ones) {
  for (float& value : values_) value = ones ? 1.0f : 0.0f;
}

// The arguments follow the written order: archers come fourth and pikemen sixth, but they are
// stored in slots 5 and 3.
CMilitaryComposition::CMilitaryComposition(float heavyCavalry, float lightCavalry, float mountedArchers, float archers,
                                           float heavyInfantry, float pikemen, float militia)
    : values_{heavyCavalry, lightCavalry, mountedArchers, pikemen, heavyInfantry, archers, militia} {}

CSaveBlockNode* CMilitaryComposition::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  // Zero values are left out, so an empty composition becomes an empty block.
  for (int32_t type : kWriteOrder)
    if (values_[type] != 0.0f)
      block->AddChild(new CSavePairNode(kTroopTypes[type].keyword, new CSaveFloatNode(values_[type])));
  return block;
}

// Nothing is cleared first: a type the block does not name keeps its value, and of a repeated key
// the last one stands.
int CMilitaryComposition::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 means the block goes on; any other ends the reading and is passed to the
      // caller.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const int32_t type = TypeOfKeyword(parser.lhs.id);
    if (type < 0) {
      parser.ReportError("unknown lhs in scenario file (military composition)");
      // The unknown key's own block is skipped first, so its closing brace is not taken for this
      // one's. Then -2 leaves the rest of this block unread.
      if (parser.rhs.id == TOKEN_OPEN_BRACE && parser.SkipBlock() != 0) return -1;
      return -2;
    }
    values_[type] = float(StringToDouble(parser.rhs.text));
  }
}

// Cuts toward zero, 12.9 to 12 and -12.9 to -12. The type is not checked, so it must be a valid
// index.
int32_t CMilitaryComposition::Get(int32_t type) const {
  const float value = values_[type];
  // Only NaN differs from itself, and it counts as 0.
  if (!(value == value)) return 0;
  // Converting a float outside the int range is undefined, so such values stop at the limits: 3e9
  // gives INT32_MAX. As a float this bound rounds to 2147483648, the first value that does not
  // fit.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

CMilitaryComposition& CMilitaryComposition::operator+=(const CMilitaryComposition& other) {
  for (int32_t i = 0; i < TroopTypeCount; ++i) values_[i] += other.values_[i];
  return *this;
}

CMilitaryComposition& CMilitaryComposition::operator-=(const CMilitaryComposition& other) {
  for (int32_t i = 0; i < TroopTypeCount; ++i) {
    values_[i] -= other.values_[i];
    // Written as a negated test so that NaN becomes 0 too; 5 less 8 also gives 0.
    if (!(values_[i] >= 0.0f)) values_[i] = 0.0f;
  }
  return *this;
}

CMilitaryComposition& CMilitaryComposition::MultiplyBy(const CMilitaryComposition& other) {
  for (int32_t i = 0; i < TroopTypeCount; ++i) values_[i] *= other.values_[i];
  return *this;
}

CMilitaryComposition& CMilitaryComposition::MinWith(const CMilitaryComposition& other) {
  for (int32_t i = 0; i < TroopTypeCount; ++i)
    if (values_[i] > other.values_[i]) values_[i] = other.values_[i];
  return *this;
}

CMilitaryComposition CMilitaryComposition::Scaled(float factor) const {
  CMilitaryComposition result(*this);
  for (float& value : result.values_) value *= factor;
  return result;
}

CMilitaryComposition CMilitaryComposition::operator*=(float factor) {
  for (float& value : values_) value *= factor;
  return *this;
}

void CMilitaryComposition::Floor() {
  for (float& value : values_) value = std::floor(value);
}

// Summed in a slot of a scratch composition so that Get applies its limits. The fraction is
// dropped once, at the end: 10.6 and 5.6 give 16.
int32_t CMilitaryComposition::Total() const {
  CMilitaryComposition sum;
  for (float value : values_) sum.values_[0] += value;
  return sum.Get(0);
}

void CMilitaryComposition::Describe(std::string& out, bool compact) const {
  bool first = true;
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // The long form lists all seven types, zeros included; the compact one takes only those above
    // 0 and puts commas between them.
    if (!compact) {
      AppendFormatted(out, "%s: %.0f\n", TroopTypeName(type), double(values_[type]));
    } else if (values_[type] > 0.0f) {
      AppendFormatted(out, "%s%s: %.0f", first ? "" : ", ", TroopTypeName(type), double(values_[type]));
      first = false;
    }
  }
}

void CMilitaryComposition::DescribeFactors(const char* label, std::string& out, bool asPercent) const {
  if (!label) label = "";
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    const float value = values_[type];
    if (asPercent) {
      // A factor of 1 changes nothing and is left out; 1.25 shows as +25 and 0.9 as -10. In the
      // other form the values are additions, so there 0 is the one left out.
      if (!IsExactlyOne(value))
        AppendFormatted(out, "%s %s %+.0f\\%% \n", label, TroopTypeName(type), double((value - 1.0f) * 100.0f));
    } else if (value != 0.0f) {
      AppendFormatted(out, "%s %s %+.0f\n", TroopTypeName(type), label, double(value));
    }
  }
}
