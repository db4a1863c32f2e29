/*
 * Six numbers sit in one array and move between save blocks, dotted text and the game's formulas.
 * The array position ties these together: save keys and text keys follow the order of the enum,
 * while ParseText maps its own order. Sums and scaling pass through one saturating conversion, and
 * the factor methods turn single values into multipliers.
 */
#include "character/attributes.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "core/text_helpers.h"

namespace {

constexpr uint32_t Keys[CAttributes::Count] = {KW_MARTIAL,     KW_DIPLOMACY, KW_INTRIGUE,
                                               KW_STEWARDSHIP, KW_HEALTH,    KW_FERTILITY};
constexpr const char* TextKeys[CAttributes::Count] = {"MARTIAL",     "DIPLOMACY", "INTRIGUE",
                                                      "STEWARDSHIP", "HEALTH",    "FERTILITY"};

int32_t Saturated(double value) {
  if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(value);
}

// The 64-bit sum cannot overflow and a double holds it exactly, so only the final narrowing has to
// be limited.
int32_t SaturatedSum(int32_t a, int32_t b) { return Saturated(double(int64_t(a) + int64_t(b))); }

double HalfTimesPowerOfTwo(int32_t v) { return 0.5 * std::pow(2.0, double(v) * 0.1); }

}  // namespace

const char* AttributeName(int index) {
  return index >= 0 && index < CAttributes::Count ? TextDatabase().GetText(TextKeys[index]) : nullptr;
}

CSaveNode* CAttributes::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  for (int i = 0; i < Count; ++i) block->AddChild(new CSavePairNode(Keys[i], new CSaveIntNode(values_[i])));
  return block;
}

// Keys may come in any order; a repeated one overwrites the earlier value, and an absent one keeps
// what the object held.
int CAttributes::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      int index = 0;
      while (index < Count && Keys[index] != parser.lhs.id) ++index;
      if (index == Count) {
        parser.ReportError("unknown lhs in scenario file (attributes)");
        return -2;
      }
      values_[index] = StringToInt(parser.rhs.text);
      continue;
    }
    // The "}" or the end of input ends the block; a key without "=" is passed over.
    if (parser.EndOfBlock(statement) != 1) return 0;
  }
}

void CAttributes::ParseText(const char* text) {
  int read[Count] = {};
  const int found = std::sscanf(text, "%d.%d.%d.%d.%d.%d", &read[0], &read[1], &read[2], &read[3], &read[4], &read[5]);
  // "1.2.3.4.5.6" therefore stores 5 at index 5 (Fertility) and 6 at index 4 (Health).
  static constexpr int Order[Count] = {Martial, Diplomacy, Intrigue, Stewardship, Fertility, Health};
  // For empty text sscanf answers -1, so nothing is stored.
  for (int i = 0; i < found && i < Count; ++i) values_[Order[i]] = read[i];
}

// The index is not checked here: callers pass an enum constant or a loop counter below Count.
void CAttributes::Add(int index, int32_t amount) { values_[index] = SaturatedSum(values_[index], amount); }

void CAttributes::AddAll(const CAttributes& other) {
  for (int i = 0; i < Count; ++i) Add(i, other.values_[i]);
}

CAttributes CAttributes::Sum(const CAttributes& other) const {
  CAttributes sum = *this;
  sum.AddAll(other);
  return sum;
}

void CAttributes::Scale(float factor) {
  for (int32_t& value : values_) value = Saturated(double(float(value) * factor));
}

// Run after modifiers are summed: base 3 with -5 gives -2, then 0.
void CAttributes::ClampAtZero() {
  for (int32_t& value : values_)
    if (value < 0) value = 0;
}

double CAttributes::GetMartialFactor() const { return HalfTimesPowerOfTwo(GetMartial()); }
double CAttributes::GetDiplomacyFactor() const { return HalfTimesPowerOfTwo(GetDiplomacy()); }
double CAttributes::GetStewardshipFactor() const { return HalfTimesPowerOfTwo(GetStewardship()); }

// Diplomacy 0 gives -0.05, while 20 gives 0.05 halved to 0.025; the cap is reached at 410.
double CAttributes::GetLoyaltyFactor() const {
  double factor = (double(GetDiplomacy()) - 10) * 0.005;
  if (factor > 0) factor *= 0.5;
  return factor < 1.0 ? factor : 1.0;
}
