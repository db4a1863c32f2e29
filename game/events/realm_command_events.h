#pragma once

#include <cstddef>
#include <cstdint>

#include "events/event_header.h"
#include "events/wire_event.h"

// The records of the realm commands that are not two plain words (those travel as CTwoWordEvent).

// _CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_ (457) and _CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_ (458):
// a province and the shift of its estates' balance (positive towards the nobles or the clergy).
struct CPrivilegeShiftPayload {
  CEventHeader header;
  uint32_t province;
  float shift;
};

class CPrivilegeShiftEvent
    : public CWireEvent<CPrivilegeShiftPayload, TypeGiven, 28, ArgAt<&CPrivilegeShiftPayload::province, 20>,
                        ArgAt<&CPrivilegeShiftPayload::shift, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_CHANGE_BUDGET_ (229): the country and its six budget levels in the country's own order
// (scutage, crown duty, census tax, tolls, upkeep, church).
struct CChangeBudgetPayload {
  CEventHeader header;
  uint32_t country;
  float levels[6];
};

class CChangeBudgetEvent : public CWireEvent<CChangeBudgetPayload, 229, 48, ArgAt<&CChangeBudgetPayload::country, 20>,
                                             FieldAt<&CChangeBudgetPayload::levels, 24>> {
public:
  using CWireEvent::CWireEvent;
};
