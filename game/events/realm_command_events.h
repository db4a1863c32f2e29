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

// _CQZEVT_SENDGIFT_ (222), addressed to the receiving country: the gold given and the giving country's
// id. Run at once where the player gives it and sent to every other player.
struct CSendGiftPayload {
  CEventHeader header;
  float amount;
  uint32_t sender;
};
static_assert(sizeof(CSendGiftPayload) == 28 && offsetof(CSendGiftPayload, amount) == 20 &&
              offsetof(CSendGiftPayload, sender) == 24);

class CSendGiftEvent : public CWireEvent<CSendGiftPayload, 222, 28, ArgAt<&CSendGiftPayload::amount, 20>,
                                         ArgAt<&CSendGiftPayload::sender, 24>> {
public:
  using CWireEvent::CWireEvent;
};
