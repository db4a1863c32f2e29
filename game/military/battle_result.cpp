/*
 * Keeps the outcome of one battle, derives a war score and each side's crusade score from it, and
 * saves and reloads it. Scores are worked out from the stored losses and flags at each call, so a
 * change made by ToggleAggressor or Read shows at once. Write puts out the same keys that Read
 * accepts.
 */
#include "military/battle_result.h"

#include <algorithm>

#include "character/block_reading.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "military/military_hooks.h"

namespace {

// Both crusade factors are 32-bit; the defender's gain has the smaller one.
constexpr float kCrusadeFactor = 0.00091996317f;
constexpr float kDefenderGainFactor = 0.00091911765f;

float Men(const CMilitaryComposition& losses) { return float(losses.Total()); }

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CMilitaryHooks g_militaryHooks;

// Answers 0.05 as long as nothing fills the hook's slot.
float CrusadeTargetWeight(uint32_t provinceId) {
  const auto& weight = MilitaryHooks().crusadeTargetWeight;
  return weight ? weight(provinceId) : 0.05f;
}

CBattleResult::CBattleResult(uint32_t province_, const CDate& startDate_, const CDate& endDate_,
                             const CMilitaryComposition& attackerLosses_, const CMilitaryComposition& defenderLosses_,
                             uint8_t aggressorIsAttacker_, uint8_t attackerWon_, int32_t attackers, int32_t defenders)
    : province(province_),
      startDate(startDate_),
      endDate(endDate_),
      attackerLosses(attackerLosses_),
      defenderLosses(defenderLosses_),
      aggressorIsAttacker(aggressorIsAttacker_),
      attackerWon(attackerWon_),
      attackerCount(attackers),
      defenderCount(defenders) {}

// Turns the sign of GetWarScore; the crusade scores do not look at this flag.
uint8_t CBattleResult::ToggleAggressor() {
  aggressorIsAttacker = aggressorIsAttacker ? 0 : 1;
  return aggressorIsAttacker;
}

// Counts only the losing side's dead, 0.002 a man and at most 1, which 500 men reach. With 300
// defenders lost and the attacker winning, the score is 0.6 if the aggressor attacked and -0.6 if
// he defended.
float CBattleResult::GetWarScore() const {
  const float lost = Men(attackerWon ? defenderLosses : attackerLosses);
  const float score = std::min(lost * 0.002f, 1.0f);
  // Both flags are bytes, so they are reduced to true or false before the comparison; two
  // different nonzero values would otherwise count as unequal.
  const bool aggressorWon = (aggressorIsAttacker != 0) == (attackerWon != 0);
  return aggressorWon ? score : -score;
}

float CBattleResult::GetAttackerCrusadeScore() const {
  const float weight = CrusadeTargetWeight(province);
  if (attackerWon) return weight * (5.0f * Men(defenderLosses)) * kCrusadeFactor;
  return weight * Men(attackerLosses) * -kCrusadeFactor;
}

// Mirrors the attacker's score, but only the gain uses the smaller factor; a defeat costs both
// sides the same per man.
float CBattleResult::GetDefenderCrusadeScore() const {
  const float weight = CrusadeTargetWeight(province);
  if (!attackerWon) return weight * (5.0f * Men(attackerLosses)) * kDefenderGainFactor;
  return weight * Men(defenderLosses) * -kCrusadeFactor;
}

CSaveNode* CBattleResult::Write() const {
  auto* block = new CSaveBlockNode();
  auto add = [&](uint32_t key, CSaveNode* value) { block->AddChild(new CSavePairNode(key, value)); };
  add(KW_PROVINCE, new CSaveIntNode(int32_t(province)));
  add(KW_STARTDATE, startDate.Write());
  add(KW_ENDDATE, endDate.Write());
  add(KW_ATTACKER_LOSSES, attackerLosses.Write());
  add(KW_DEFENDER_LOSSES, defenderLosses.Write());
  add(KW_AGGRESSOR_IS_ATTACKER, new CSaveBoolNode(aggressorIsAttacker != 0));
  add(KW_ATTACKER_WON, new CSaveBoolNode(attackerWon != 0));
  add(KW_NO_OF_ATTACKERS, new CSaveIntNode(attackerCount));
  add(KW_NO_OF_DEFENDERS, new CSaveIntNode(defenderCount));
  return block;
}

int CBattleResult::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 means reading goes on; any other ends the record and is passed to the
      // caller.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const uint32_t key = parser.lhs.id;
    const bool takesBlock =
        key == KW_STARTDATE || key == KW_ENDDATE || key == KW_ATTACKER_LOSSES || key == KW_DEFENDER_LOSSES;
    const bool known = takesBlock || key == KW_PROVINCE || key == KW_AGGRESSOR_IS_ATTACKER || key == KW_ATTACKER_WON ||
                       key == KW_NO_OF_ATTACKERS || key == KW_NO_OF_DEFENDERS;
    // An unknown key ends the reading at once, with the fields read so far kept: -2 when its value
    // could be passed over, -1 when not.
    if (!known) {
      parser.ReportError("unknown lhs in scenario file (battle result)");
      return SkipValue(parser) == 0 ? -2 : -1;
    }
    // A block where a single value belongs is passed over, so that its "}" does not end the record.
    if (!takesBlock && OpensBlock(parser)) {
      if (SkipValue(parser) != 0) return -1;
      continue;
    }
    const char* text = parser.rhs.text;
    int answer = 0;
    switch (key) {
      case KW_PROVINCE: {
        const int32_t id = StringToInt(text);
        // LastProvince itself is still accepted. A bad id is reported and stored as 0, and reading
        // continues.
        if (id >= 0 && uint32_t(id) <= LastProvince) {
          province = uint32_t(id);
        } else {
          parser.ReportError("illegal province id (battle result)");
          province = 0;
        }
        break;
      }
      case KW_STARTDATE:
        answer = ReadDateValue(parser, startDate);
        break;
      case KW_ENDDATE:
        answer = ReadDateValue(parser, endDate);
        break;
      case KW_ATTACKER_LOSSES:
        // A single value in place of the block is ignored and the losses stay as they were.
        answer = OpensBlock(parser) ? FinishBlock(parser, attackerLosses.Read(parser)) : 0;
        break;
      case KW_DEFENDER_LOSSES:
        answer = OpensBlock(parser) ? FinishBlock(parser, defenderLosses.Read(parser)) : 0;
        break;
      case KW_AGGRESSOR_IS_ATTACKER:
        aggressorIsAttacker = parser.rhs.id == KW_YES;
        break;
      case KW_ATTACKER_WON:
        attackerWon = parser.rhs.id == KW_YES;
        break;
      case KW_NO_OF_ATTACKERS:
        attackerCount = StringToInt(text);
        break;
      case KW_NO_OF_DEFENDERS:
        defenderCount = StringToInt(text);
        break;
      default:
        break;
    }
    // Only -1 stops the record here; after any other answer the next statement is read.
    if (answer == -1) return -1;
  }
}
