#pragma once

#include <cstddef>
#include <cstring>

#include "core/object_id.h"
#include "core/registry.h"
#include "events/qz_event.h"
#include "military/combat.h"
#include "military/unit.h"

// The look-ups the handlers of units, combats, countries' armies and the receivers share.

// The payload bytes of an event at the offset; false when the event is too short for them.
template <typename T>
bool PayloadValue(const CQZEvent& event, size_t offset, T& out) {
  if (event.GetSize() < offset + sizeof(T)) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof(T));
  return true;
}

inline CUnit* FindUnit(const CObjectId& id) { return dynamic_cast<CUnit*>(FindDynamicObject(id)); }

// The combat the unit stands in: its pointer, or a combat read back only by its handle.
inline CCombat* CombatOf(const CUnit* unit) {
  if (CCombat* combat = unit->GetCombat()) return combat;
  return unit->GetCombatId().IsNull() ? nullptr : CCombat::Find(unit->GetCombatId());
}
