#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

// The records of a unit's movement and life. Each carries the unit's handle, a province or dates at
// fixed offsets; the movement receiver and the units read them there.

// _CQZEVT_UNITMOVE_ (44): the unit enters the province.
struct CUnitMovePayload {
  CEventHeader header;
  uint16_t province;
  uint16_t padding;
  CObjectId spare;  // the null handle
};
static_assert(sizeof(CUnitMovePayload) == 32);
static_assert(offsetof(CUnitMovePayload, province) == 20);
static_assert(offsetof(CUnitMovePayload, spare) == 24);

class CUnitMoveEvent : public CTypedEvent<CUnitMovePayload> {
public:
  static constexpr uint32_t Type = 44;
  CUnitMoveEvent(const CObjectId& unit, uint16_t province) : CTypedEvent(Type, unit) { GetData().province = province; }
  explicit CUnitMoveEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// _CQZEVT_UNITMOVEDATE_ (45): the departure and arrival of the current step.
struct CMoveDatesPayload {
  CEventHeader header;
  CPayloadDate departure;
  CPayloadDate arrival;
};
static_assert(sizeof(CMoveDatesPayload) == 36);
static_assert(offsetof(CMoveDatesPayload, departure) + offsetof(CPayloadDate, date) == 24);
static_assert(offsetof(CMoveDatesPayload, arrival) + offsetof(CPayloadDate, date) == 32);

class CMoveDatesEvent : public CTypedEvent<CMoveDatesPayload> {
public:
  static constexpr uint32_t Type = 45;
  CMoveDatesEvent(const CObjectId& unit, const CDate& departure, const CDate& arrival) : CTypedEvent(Type, unit) {
    GetData().departure = departure;
    GetData().arrival = arrival;
  }
  explicit CMoveDatesEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A unit's handle and one flag byte: _CQZEVT_UNITMOVECANCEL_ (46), _CQZEVT_UNITDELETE_ (51),
// _CQZEVT_UNIT_FINISH_ (69).
struct CUnitEventPayload {
  CEventHeader header;
  CObjectId unit;
  uint8_t flag;
  uint8_t padding[3];
};
static_assert(sizeof(CUnitEventPayload) == 32);
static_assert(offsetof(CUnitEventPayload, unit) == 20);
static_assert(offsetof(CUnitEventPayload, flag) == 28);

class CUnitEvent : public CTypedEvent<CUnitEventPayload> {
public:
  CUnitEvent(uint32_t type, const CObjectId& target, const CObjectId& unit, uint8_t flag) : CTypedEvent(type, target) {
    GetData().unit = unit;
    GetData().flag = flag;
  }
  explicit CUnitEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// _CQZEVT_UNITSERVERUPDATE_ (57): the end of a step, addressed to the movement receiver; it stays on
// the host.
struct CArrivalPayload {
  CEventHeader header;
  CObjectId unit;
  uint16_t province;
  uint16_t padding;
};
static_assert(sizeof(CArrivalPayload) == 32);
static_assert(offsetof(CArrivalPayload, unit) == 20);
static_assert(offsetof(CArrivalPayload, province) == 28);

class CArrivalEvent : public CTypedEvent<CArrivalPayload> {
public:
  static constexpr uint32_t Type = 57;
  CArrivalEvent(const CObjectId& unit, uint16_t province) : CTypedEvent(Type, MovementReceiverId) {
    GetData().unit = unit;
    GetData().province = province;
  }
  explicit CArrivalEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
