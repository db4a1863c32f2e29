#pragma once

#include <cstdint>
#include <functional>

class CAIAgent;
class CProvince;
class CUnit;
struct CSpriteKey;

// What a unit needs of subsystems built after the military one. Each owner fills its slots where the
// program starts; an empty slot is the absent service noted beside it.
struct CUnitHooks {
  // --- Computer players ---
  // NotifyAgents: the unit's agent and the agents listening for the code hear of the unit (0 it
  // entered a province or was made, 2 it stopped, 10 its battle started, 12 its battle ended).
  // Empty: nobody hears.
  std::function<void(int32_t code, CUnit*)> notifyAgents;
  // NotifyAgentsUnitReady: the unit's agent, the agents of list 4 and, for a unit without agent of a
  // computer-played owner, that country's player take note of the new unit. Empty: nobody.
  std::function<void(CUnit*)> notifyAgentsUnitReady;
  // CAIAgent::OnUnitGone: a watching agent hears that the unit goes away. Empty: nobody hears.
  std::function<void(CAIAgent*, CUnit*)> agentUnitGone;
  // The query SetAgent asks of a new agent (its answer is not used). Empty: not asked.
  std::function<void(CAIAgent*)> agentQuery;
  // --- Messages ---
  // Message 21 (Send2Goto) to this machine's player: the unit stopped in the province. Empty: none.
  std::function<void(CProvince*, CUnit*)> unitArrived;
  // --- Pictures ---
  // The sprite table holds a sprite for the key. Empty: every key has one.
  std::function<bool(const CSpriteKey&)> hasSprite;
};

CUnitHooks& UnitHooks();
