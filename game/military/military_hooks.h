#pragma once

#include <cstdint>
#include <functional>

class CBattleResult;
class CCombat;
class CWar;
template <class T>
class CList;

// What wars and battles need of subsystems built after them, in one place. Each owner fills its slots
// where the program starts; an empty slot is the absent service noted beside it.
struct CMilitaryHooks {
  // --- Crusade (GetCrusade), filled by the crusade and papacy code; whether one is under way is the
  // realm's slot (CountryHooks().crusadeActive) ---
  // CCrusade::GetTargetWeight of a province. Empty: 0.05, the weight without a target.
  std::function<float(uint32_t provinceId)> crusadeTargetWeight;
  // CCrusade::RecordBattle (result, 1 for the attacking side's view, the side's country ids). Empty:
  // the crusade hears of no battle.
  std::function<void(const CBattleResult&, uint8_t attackerSide, const CList<uint32_t>& countries)> recordCrusadeBattle;

  // --- Peace terms: the value (CPeaceTerms::Evaluate) of the war's total-victory terms for the
  // attacker (CWar::BuildTotalVictoryTerms) with gold, prestige and piety set to 0. Empty: 0. ---
  std::function<float(const CWar&)> totalVictoryValue;

  // --- Computer players: NotifyAgentsCombatResult (country id, combat, 0 won / 1 lost / 2 draw, the
  // first notice of the battle). Empty: nobody is told. ---
  std::function<void(uint32_t countryId, CCombat&, int32_t result, bool first)> notifyAgentsCombatResult;
};

extern CMilitaryHooks g_militaryHooks;
inline CMilitaryHooks& MilitaryHooks() { return g_militaryHooks; }

// The crusade weight of the province: the crusade's answer, 0.05 while there is none.
float CrusadeTargetWeight(uint32_t provinceId);
