/*
 * Passes events on to the family receivers through their slots in the event hooks, choosing by the
 * target's id alone. Slots are looked up anew for each event, so a receiver may come or go while
 * the router lives.
 */
#include "events/event_router.h"

#include <cstdint>

#include "core/object_id.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"

namespace {

// The family receiver of a fixed receiver id; null for an id that names none.
const CEventHooks::Handler* FamilyOf(uint32_t id) {
  CEventHooks& hooks = EventHooks();
  switch (id) {
    case 1:
      return &hooks.unitRequestReceiver;
    case 2:
      return &hooks.combatReceiver;
    case 3:
      return &hooks.movementReceiver;
    case 6:
      return &hooks.realmReceiver;
    case 9:
      return &hooks.titleReceiver;
    case 10:
      return &hooks.characterReceiver;
    default:
      return nullptr;
  }
}

constexpr uint32_t FamilyIds[] = {1, 2, 3, 6, 9, 10};

}  // namespace

CEventRouter::CEventRouter() {
  SetId(RouterId);
  ObjectTables().router = this;
  EventHooks().routerHandler = [this](CQZEvent& event) { return HandleEvent(event); };
}

CEventRouter::~CEventRouter() {
  CObjectTables& tables = ObjectTables();
  // A newer router may have taken over both places; they are then left as they are.
  if (tables.router == this) {
    tables.router = nullptr;
    EventHooks().routerHandler = nullptr;
  }
}

int CEventRouter::HandleEvent(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  const uint32_t id = event.GetHeader().target.id;
  if (id == BroadcastObjectId.id) {
    // Answers are dropped, so no family stops the next. Every id listed needs a case in FamilyOf,
    // or a null is dereferenced here.
    for (uint32_t family : FamilyIds) OfferEvent(*FamilyOf(family), event);
    return 0;
  }
  const CEventHooks::Handler* family = FamilyOf(id);
  return family ? OfferEvent(*family, event) : 0;
}
