/*
 * Reads the weapon, armor and combat multiplier blocks of an advance and answers their values by
 * troop type. Each record lists its keys with the composition each one fills, and the shared
 * ReadRecord loop does the parsing. The compositions keep their fractions; truncation happens only
 * in the getters, so arithmetic on whole records works with the exact values.
 */
#include "map/advance_combat.h"

#include <cmath>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_format.h"

namespace {

// Drops the fraction toward zero, so -0.5 answers zero where rounding down would give -1.
float Truncated(const CMilitaryComposition& c, int32_t type) { return std::trunc(c.GetValue(type)); }

// One key of a combat record and the composition it reads into.
struct CompositionKey {
  uint32_t keyword;
  // Points into the record being read and owns nothing; the key arrays live only as long as one
  // Read call.
  CMilitaryComposition* target;
};

// The block loop the three records share. An unknown key ends the record: reported, and the rest of
// its block, a block value of the key included, passed over, so the advance reader never sees it.
template <size_t N>
int ReadRecord(CParser& parser, const CompositionKey (&keys)[N], const char* error) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    CMilitaryComposition* target = nullptr;
    for (const CompositionKey& key : keys)
      if (key.keyword == parser.lhs.id) target = key.target;
    if (!target) {
      parser.ReportError(error);
      // The brace of a block value has already been read, so two blocks are open then, the key's
      // and the record's own. With a plain value only the record's is open.
      const uint32_t depth = parser.rhs.id == TOKEN_OPEN_BRACE ? 2 : 1;
      return parser.Lexer().SkipBlocks(depth) ? -2 : -1;
    }
    // A value that is no block sets nothing.
    if (parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    const int answer = target->Read(parser);
    // After -2 the composition's block is still open, so SkipBlock closes it and the record reads
    // on. This differs from the -2 of this function, which is given once the whole record has been
    // passed over.
    if (answer == -1 || (answer == -2 && parser.SkipBlock() != 0)) return -1;
  }
}

}  // namespace

// Only the multipliers are built with true, like shock and morale; attack stays as its default
// constructor leaves it.
CAdvanceWeapon::CAdvanceWeapon() {
  for (CMilitaryComposition& m : multipliers) m = CMilitaryComposition(true);
}

int CAdvanceWeapon::Read(CParser& parser) {
  const CompositionKey keys[] = {
      {KW_ATTACK, &attack},
      {KW_HEAVY_CAV, &multipliers[TroopHeavyCavalry]},
      {KW_LIGHT_CAV, &multipliers[TroopLightCavalry]},
      {KW_ARCHER_CAV, &multipliers[TroopMountedArchers]},
      {KW_PIKEMEN, &multipliers[TroopPikemen]},
      {KW_HEAVY_INF, &multipliers[TroopHeavyInfantry]},
      {KW_ARCHERS, &multipliers[TroopArchers]},
      {KW_MILITIA, &multipliers[TroopMilitia]},
  };
  return ReadRecord(parser, keys, "unknown lhs in advances file (weapon)");
}

float CAdvanceWeapon::GetAttack(int32_t type) const { return Truncated(attack, type); }

// The attacker selects the composition and the target selects the entry within it.
float CAdvanceWeapon::GetAttackMultiplier(int32_t attacker, int32_t target) const {
  return Truncated(multipliers[attacker], target);
}

// Both factors are truncated before they are multiplied. An attack of 2.5 with all seven
// multipliers at 1.5 gives 7 x 1 x 2 = 14, not 26.25.
float CAdvanceWeapon::GetTotalAttack(int32_t attacker) const {
  float total = 0.0f;
  for (int32_t target = 0; target < TroopTypeCount; ++target)
    total += GetAttackMultiplier(attacker, target) * GetAttack(attacker);
  return total;
}

void CAdvanceWeapon::AppendTooltip(std::string& out) const {
  attack.DescribeFactors(TextDatabase().GetText("ADV_ATTACK"), out, false);
  const char* pattern = TextDatabase().GetText("ADV_ATTACKMUL");
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    // Held in a variable so that the pointer passed on the next line stays valid during the call.
    const std::string label = FormatPattern(pattern, {TroopTypeName(type)});
    multipliers[type].DescribeFactors(label.c_str(), out, true);
  }
}

int CAdvanceArmor::Read(CParser& parser) {
  const CompositionKey keys[] = {{KW_DEFENCE, &defence}};
  return ReadRecord(parser, keys, "unknown lhs in advances file (armor)");
}

float CAdvanceArmor::GetDefence(int32_t type) const { return Truncated(defence, type); }

void CAdvanceArmor::AppendTooltip(std::string& out) const {
  defence.DescribeFactors(TextDatabase().GetText("ADV_DEFENCE"), out, false);
}

int CAdvanceCombatMultiplier::Read(CParser& parser) {
  const CompositionKey keys[] = {{KW_SHOCK, &shock}, {KW_MORALE, &morale}};
  return ReadRecord(parser, keys, "unknown lhs in advances file (combat multiplier)");
}

float CAdvanceCombatMultiplier::GetShock(int32_t type) const { return Truncated(shock, type); }

float CAdvanceCombatMultiplier::GetMorale(int32_t type) const { return Truncated(morale, type); }

// Multiplies the stored values, not the truncated ones: 1.5 by 1.5 is kept as 2.25 and reads as 2,
// where truncating first would give 1.
void CAdvanceCombatMultiplier::MultiplyBy(const CAdvanceCombatMultiplier& other) {
  shock.MultiplyBy(other.shock);
  morale.MultiplyBy(other.morale);
}

// Changes the record in place, so repeated calls compound.
void CAdvanceCombatMultiplier::Scale(float factor) {
  shock *= factor;
  morale *= factor;
}

void CAdvanceCombatMultiplier::AppendTooltip(std::string& out) const {
  shock.DescribeFactors(TextDatabase().GetText("ADV_SHOCK"), out, false);
  morale.DescribeFactors(TextDatabase().GetText("ADV_MORALE"), out, false);
}
