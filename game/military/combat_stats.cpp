/*
 * Holds the single table of troop values and reads it from a parsed file of keyed blocks. The
 * parse loop turns each key into one composition of the table and lets that composition read its
 * own block in place, so whatever was read before a stop stays. The getters read the same table by
 * troop type and check the index first, which makes a call before loading harmless: it finds
 * zeros, or a block size of 1.
 */
#include "military/combat_stats.h"

#include <algorithm>

#include "app/shell_hooks.h"
#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/text_database.h"

namespace {

bool IsTroopType(int32_t type) { return type >= 0 && type < TroopTypeCount; }

float ValueOf(const CMilitaryComposition& c, int32_t type) { return IsTroopType(type) ? float(c.Get(type)) : 0.0f; }

// Indexed by troop type, so the order must match that of the compositions and of kTypeKeywords. An
// entry left out at the end would compile and be a null key.
constexpr const char* kWeaponKeys[TroopTypeCount] = {"HEAVY_CAV_BASE_WEAPON_NAME",   "LIGHT_CAV_BASE_WEAPON_NAME",
                                                     "ARCHERS_CAV_BASE_WEAPON_NAME", "PIKEMEN_BASE_WEAPON_NAME",
                                                     "HEAVY_INF_BASE_WEAPON_NAME",   "ARCHERS_BASE_WEAPON_NAME",
                                                     "MILITIA_BASE_WEAPON_NAME"};
constexpr const char* kArmourKeys[TroopTypeCount] = {
    "HEAVY_CAV_BASE_ARMOR_NAME", "LIGHT_CAV_BASE_ARMOR_NAME", "ARCHERS_CAV_BASE_ARMOR_NAME", "PIKEMEN_BASE_ARMOR_NAME",
    "HEAVY_INF_BASE_ARMOR_NAME", "ARCHERS_BASE_ARMOR_NAME",   "MILITIA_BASE_ARMOR_NAME"};

}  // namespace

CCombatStats& CombatStats() {
  static CCombatStats stats;
  return stats;
}

float GetBaseAttack(int32_t type) { return ValueOf(CombatStats().attack, type); }
float GetBaseDefence(int32_t type) { return ValueOf(CombatStats().defence, type); }
float GetBaseUpkeep(int32_t type) { return ValueOf(CombatStats().upkeep, type); }
float GetBaseShock(int32_t type) { return ValueOf(CombatStats().shock, type); }
float GetBaseMorale(int32_t type) { return ValueOf(CombatStats().morale, type); }
// The floor is applied here and the table keeps what was read: a stored 0 gives 1, a stored 250
// gives 250, and type 7 gives 1 without touching the table.
int32_t GetTroopBlockSize(int32_t type) { return IsTroopType(type) ? std::max(1, CombatStats().size.Get(type)) : 1; }

const char* GetBaseWeaponName(int32_t type) {
  return IsTroopType(type) ? TextDatabase().GetText(kWeaponKeys[type]) : "";
}
const char* GetBaseArmourName(int32_t type) {
  return IsTroopType(type) ? TextDatabase().GetText(kArmourKeys[type]) : "";
}

namespace {

constexpr const char* kTypeKeywords[TroopTypeCount] = {"heavy_cav", "light_cav", "archer_cav", "pikemen",
                                                       "heavy_inf", "archers",   "militia"};

// The pointer leads into the shared table itself, so reading through it changes the values the
// getters return.
CMilitaryComposition* CompositionOf(uint32_t key) {
  CCombatStats& stats = CombatStats();
  switch (key) {
    case KW_ATTACK:
      return &stats.attack;
    case KW_DEFENCE:
      return &stats.defence;
    case KW_SIZE:
      return &stats.size;
    case KW_UPKEEP:
      return &stats.upkeep;
    case KW_SHOCK:
      return &stats.shock;
    case KW_MORALE:
      return &stats.morale;
    default:
      return nullptr;
  }
}

// Sizes below 1 would cut blocks that never end a type, defences below 1 divide the fire step by zero:
// both are mended where they are used, and the file is named once.
void ReportValuesBelowOne() {
  // A type the file never named still has size 0 and is reported too. The first match ends the
  // loop: with types 3 and 6 both at 0, only pikemen is named.
  const CCombatStats& stats = CombatStats();
  for (int32_t type = 0; type < TroopTypeCount; ++type)
    if (stats.size.Get(type) < 1 || stats.defence.Get(type) < 1) {
      CriticalError("db\\combat.txt: a size or defence below 1 (%s); 1 is used\n", kTypeKeywords[type]);
      return;
    }
}

}  // namespace

void ReadCombatStatsFile(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (statement == STATEMENT_BLOCK_END) parser.Lexer().NextToken();
      return;
    }
    CMilitaryComposition* composition = CompositionOf(parser.lhs.id);
    if (!composition) {
      parser.ReportError("unknown lhs in combatstats file");
      if (!parser.SkipValueBlock()) return;
      continue;
    }
    // A known key with a plain value instead of a block is passed over without a report, and its
    // composition keeps its values.
    if (parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    // A key the composition does not know ends its block here, so the rest of it is passed over.
    int answer = composition->Read(parser);
    // The skip's own answer replaces the -2, so a failed skip ends the reading through the test
    // below, as other negative answers do at once.
    if (answer == -2) answer = parser.SkipBlock();
    if (answer < 0) return;
  }
}

void LoadCombatStats() {
  CParser parser("db\\combat.txt", "r");
  // Without the file the table stays as it was, and the check for values below 1 is not run.
  if (!parser.Lexer().IsOpen()) return;
  ReadCombatStatsFile(parser);
  ReportValuesBelowOne();
}

void FillCombatStatsSlots() { ShellHooks().loadCombatStats = LoadCombatStats; }
