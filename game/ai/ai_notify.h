#pragma once

#include <cstdint>
#include <functional>

class CAIObject;
class CUnit;

// How game logic tells the computer players' agents about armies, battles and provinces: each piece of
// news goes to the unit's own commanding agent (where there is one) and to the agents of the global list
// that belongs to that kind of news. Nothing is told on a multiplayer client.

// Walks the agent list from head to tail, calling fn on each agent; blank entries (agents that left the
// list) are dropped on the way, and fn may make agents leave during the walk.
void WalkAgentList(int32_t list, const std::function<void(CAIObject&)>& fn);
// The unit's commanding agent, then every agent of the list.
void NotifyAgents(int32_t list, CUnit* unit, const std::function<void(CAIObject&)>& fn);
// The movement of the unit ended: its agent takes it again, list 4 hears of it, and a unit left
// without agent goes to the started King of its computer-played owner.
void NotifyUnitFinished(CUnit* unit);
// The owner deletes the army: its agent lets it go, then list 6 hears of it.
void NotifyUnitDeleted(CUnit* unit);

// Fills the unit, country, military and map slots through which the hooks above are reached.
void FillNotificationSlots();
