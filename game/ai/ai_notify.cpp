// The notification hooks: game logic's news reaches the agents through the global agent lists.
#include "ai/ai_notify.h"

#include "ai/ai_agent.h"
#include "ai/ai_country.h"
#include "ai/ai_king.h"
#include "ai/ai_object.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/combat.h"
#include "military/military_hooks.h"
#include "military/unit.h"
#include "military/unit_hooks.h"

namespace {

// Turns game events into calls on the computer players' agents. FillNotificationSlots installs the
// entry points; most of them end in WalkAgentList, which calls one callback on each agent of a
// numbered global list, and NotifyAgents puts the unit's own agent in front of that walk. Some
// news also goes straight to a country's King, who takes over units without an agent. The lists
// are shared state that callbacks may change in the middle of a walk, so removal is deferred until
// the outermost walk ends.
bool Executes() { return EventHooks().IsHostOrSinglePlayer(); }

// The started King of a computer-played country, or null.
CAIKing* StartedKingOf(CCountry* country) {
  // A null country passes through the cast as null, so callers need not check the owner first.
  auto* computer = dynamic_cast<CAICountry*>(country);
  CAIKing* king = computer && computer->HasKing() ? computer->GetKing() : nullptr;
  return king && king->IsStarted() ? king : nullptr;
}

// The code doubles as the number of the agent list; codes without a case are dropped.
void NotifyCode(int32_t code, CUnit* unit) {
  if (!Executes() || !unit) return;
  switch (code) {
    case 0:
      NotifyAgents(0, unit, [unit](CAIObject& agent) { agent.OnUnitMoved(unit); });
      break;
    case 2:
      NotifyAgents(2, unit, [unit](CAIObject& agent) { agent.OnUnitStopped(unit); });
      break;
    case 10:
      NotifyAgents(10, unit, [unit](CAIObject& agent) { agent.OnUnitCombatStarted(unit); });
      break;
    case 12:
      NotifyAgents(12, unit, [unit](CAIObject& agent) { agent.OnUnitCombatEnded(unit); });
      break;
    default:
      break;
  }
}

// A decided battle's first notice tells the King of the province's computer-played owner; then list 14
// hears the result of each country (the notice comes per country, so without a unit).
void NotifyCombatResult(uint32_t, CCombat& combat, int32_t result, bool first) {
  if (!Executes()) return;
  // The notice repeats for each country, so the first flag keeps the King from hearing of one
  // battle several times. Result 2 means no decision and does not count.
  if (first && result != 2)
    if (CProvince* province = combat.GetProvince())
      if (CAIKing* king = StartedKingOf(province->GetOwner())) king->OnProvinceBattleDecided(province);
  WalkAgentList(14, [&combat, result](CAIObject& agent) { agent.OnCombatResult(nullptr, &combat, result); });
}

// A land block changed: every computer-played country with a King, in id order, hears it go.
void NotifyTerritoryBlockChanged(CTerritoryBlock* block) {
  if (!Executes() || !block || !block->AsLandBlock()) return;
  const auto& removed = AICountryHooks().territoryBlockRemoved;
  if (!removed) return;
  // Unlike StartedKingOf, this asks only that a King exists, so one that has not started hears it
  // too.
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    auto* computer = dynamic_cast<CAICountry*>(Countries[id]);
    if (computer && computer->HasKing()) removed(*computer->GetKing(), block);
  }
}

}  // namespace

void WalkAgentList(int32_t list, const std::function<void(CAIObject&)>& fn) {
  if (list < 0 || list >= AIAgentListCount) return;
  CList<CAIObject*>& agents = AIAgentList(list);
  // A walk inside another walk of the same list leaves the purge to the outer one.
  const bool outermost = !agents.IsIterating();
  // The flag tells nested walks that they are not the outermost. Nodes marked deleted stay in
  // place until the purge, so the iterators of all running walks remain usable.
  if (outermost) agents.SetIterating(true);
  for (auto it = agents.Begin(); !it.IsEnd();) {
    // The iterator moves on before the callback runs, so an agent may leave the list from inside
    // its own call.
    const auto at = it.PostIncrement();
    if (at.GetNode()->deleted) continue;
    CAIObject* agent = at.GetElement();
    if (!agent) {
      agents.RemoveNode(at);
      continue;
    }
    fn(*agent);
  }
  if (outermost) {
    agents.SetIterating(false);
    agents.PurgeDeleted();
  }
}

void NotifyAgents(int32_t list, CUnit* unit, const std::function<void(CAIObject&)>& fn) {
  if (!Executes()) return;
  // The own agent is not filtered out of the list, so if it also stands there it is called twice.
  if (unit)
    if (CAIAgent* own = unit->GetAgent()) fn(*own);
  WalkAgentList(list, fn);
}

void NotifyUnitFinished(CUnit* unit) {
  if (!Executes() || !unit) return;
  if (CAIAgent* agent = unit->GetAgent()) agent->AssignUnit(unit);
  NotifyAgents(4, unit, [unit](CAIObject& agent) { agent.OnUnitArrived(unit); });
  // Asked again after the walk, because the agents called above may have taken the unit or let it
  // go.
  if (!unit->GetAgent())
    if (CAIKing* king = StartedKingOf(unit->GetOwner())) king->AssignUnit(unit);
}

void NotifyUnitDeleted(CUnit* unit) {
  if (!Executes() || !unit) return;
  if (CAIAgent* agent = unit->GetAgent()) {
    // Cleared before the release, so that the agent sees the unit as already free and NotifyAgents
    // below does not address it as the commanding agent again.
    unit->SetAgent(nullptr);
    agent->ReleaseUnit(unit);
  }
  NotifyAgents(6, unit, [unit](CAIObject& agent) { agent.OnUnitDeleted(unit); });
}

void FillNotificationSlots() {
  UnitHooks().notifyAgents = NotifyCode;
  UnitHooks().notifyAgentsUnitReady = NotifyUnitFinished;
  // An object that is not a unit becomes null in the cast and is ignored.
  CountryHooks().forgetUnit = [](CDynamicObject* object) { NotifyUnitDeleted(dynamic_cast<CUnit*>(object)); };
  MilitaryHooks().notifyAgentsCombatResult = NotifyCombatResult;
  // Three kinds of province news use separate lists: 19 for an occupation told with the owner, 20
  // for a rebel army, 18 for a change of control told with the former controller.
  MapHooks().tellOccupation = [](CCountry* owner, CProvince* province) {
    if (!Executes()) return;
    WalkAgentList(19, [owner, province](CAIObject& agent) { agent.OnProvinceTaken(owner, province); });
  };
  MapHooks().territoryBlockRemoved = NotifyTerritoryBlockChanged;
  CCountryHandlerHooks& handler = CountryHandlerHooks();
  handler.notifyRebelProvince = [](CProvince& province) {
    if (!Executes()) return;
    WalkAgentList(20, [&province](CAIObject& agent) { agent.OnRebelArmyCreated(&province); });
  };
  handler.provinceTaken = [](CCountry& formerController, CProvince& province) {
    if (!Executes()) return;
    WalkAgentList(18, [&](CAIObject& agent) { agent.OnProvinceControlChanged(&formerController, &province); });
  };
  // Gives null when the id belongs to an object that is not an agent.
  handler.findAgent = [](const CObjectId& id) { return dynamic_cast<CAIAgent*>(FindDynamicObject(id)); };
  // Without a started King the unit simply stays as it is.
  handler.adoptUnit = [](CCountry& country, CUnit& unit) {
    if (!Executes()) return;
    if (CAIKing* king = StartedKingOf(&country)) king->AssignUnit(&unit);
  };
  handler.releaseUnit = [](CAIAgent& agent, CUnit& unit) { agent.ReleaseUnit(&unit); };
}
