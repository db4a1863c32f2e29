#pragma once

#include <cstdint>

#include "military/military_composition.h"

class CParser;

// The fighting values of the troop types from db\combat.txt: one composition a key, all zero until the
// file is read, alive for the whole run.
struct CCombatStats {
  CMilitaryComposition attack;   // base weapon value
  CMilitaryComposition defence;  // base armour value
  CMilitaryComposition size;     // the most men of one type in one troop block
  CMilitaryComposition upkeep;   // per man, in hundredths
  CMilitaryComposition shock;
  CMilitaryComposition morale;
};
CCombatStats& CombatStats();

// Reads db\combat.txt into CombatStats() at start-up: statements key = { composition } for the six
// keys, each block overwriting the types it names. Another key is reported and passed over; anything
// but a statement ends the file. A size or defence below 1 is reported once, after the file.
void LoadCombatStats();
void ReadCombatStatsFile(CParser& parser);
// Fills the start-up slot with LoadCombatStats.
void FillCombatStatsSlots();

// Each getter takes a troop type 0..6 and answers its value truncated toward zero; 0 outside.
float GetBaseAttack(int32_t type);
float GetBaseDefence(int32_t type);
float GetBaseUpkeep(int32_t type);
float GetBaseShock(int32_t type);
float GetBaseMorale(int32_t type);
// At least 1, so that cutting a type into blocks always ends.
int32_t GetTroopBlockSize(int32_t type);
// The texts of <TYPE>_BASE_WEAPON_NAME and <TYPE>_BASE_ARMOR_NAME; "" outside 0..6.
const char* GetBaseWeaponName(int32_t type);
const char* GetBaseArmourName(int32_t type);
