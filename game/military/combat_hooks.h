#pragma once

#include <cstdint>
#include <functional>

class CAIAgent;
class CCombat;
class CUnit;

// What a battle needs of subsystems built after it. Each owner fills its slots where the program
// starts; an empty slot is the absent service noted beside it.
struct CCombatHooks {
  // --- Battle results: CCombat::RecordResult files the ended battle with the wars, the crusade, the
  // countries and the computer players. Empty: nothing is recorded. ---
  std::function<void(CCombat&)> recordResult;
  // --- Message system. Empty: no message. ---
  // Send1Goto (type, country, first text, province name, goto province): WESLCOM (22).
  std::function<void(int32_t type, uint32_t country, const char* text, const char* province, uint32_t target)>
      send1Goto;
  // Send2Goto (type, country, first text, province name, country name, goto province): THEYSLCOM (23).
  std::function<void(int32_t type, uint32_t country, const char* text, const char* province, const char* name,
                     uint32_t target)>
      send2Goto;
  // --- Computer players: the agent commanding the unit wants it out of the battle. Empty: no. ---
  std::function<bool(CAIAgent*, CUnit*, CCombat*)> agentAsksWithdraw;
  // --- Movement receiver {2, 3}: ResumeUnitMove, a winner marches on to the province a battle
  // interrupted. Empty: it stays. ---
  std::function<void(CUnit*)> resumeUnitMove;
};

extern CCombatHooks g_combatHooks;
inline CCombatHooks& CombatHooks() { return g_combatHooks; }
