#pragma once

#include <cstdint>
#include <functional>

class CAIAgent;
class CProvince;
class CUnit;
struct CSpriteTableKey;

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
  // The sprite table holds a sprite for the key (FillSpriteSlots). Empty: every key has one.
  std::function<bool(const CSpriteTableKey&)> hasSprite;
  // Main interface: its selection marker drawn on the layer at the map point of a selected unit's
  // strength bar. Empty: no marker.
  std::function<void(CUnit*, int32_t x, int32_t y, int32_t layer)> drawSelectionMarker;
  // Province pictures: the province drew its units as a stack this frame (its drawn mark), so their bars
  // are taken from its list. Empty: no province did.
  std::function<bool(const CProvince*)> drawnAsStack;
};

extern CUnitHooks g_unitHooks;
inline CUnitHooks& UnitHooks() { return g_unitHooks; }
