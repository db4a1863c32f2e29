#include "military/combat_stats.h"

#include "core/text_database.h"

namespace {

bool IsTroopType(int32_t type) { return type >= 0 && type < TroopTypeCount; }

float ValueOf(const CMilitaryComposition& c, int32_t type) { return IsTroopType(type) ? float(c.Get(type)) : 0.0f; }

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
int32_t GetTroopBlockSize(int32_t type) { return IsTroopType(type) ? CombatStats().size.Get(type) : 0; }

const char* GetBaseWeaponName(int32_t type) {
  return IsTroopType(type) ? TextDatabase().GetText(kWeaponKeys[type]) : "";
}
const char* GetBaseArmourName(int32_t type) {
  return IsTroopType(type) ? TextDatabase().GetText(kArmourKeys[type]) : "";
}
