#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The records of a unit's movement and life. Each carries the unit's handle, a province or dates at
// fixed offsets; the movement receiver and the units read them there.

// _CQZEVT_UNITMOVE_ (44): the unit enters the province.
struct CUnitMovePayload {
  CEventHeader header;
  uint16_t province;
  uint16_t padding;
  CObjectId spare;  // the null handle
};

// Addressed to the unit.
class CUnitMoveEvent : public CWireEvent<CUnitMovePayload, 44, 32, ArgAt<&CUnitMovePayload::province, 20>,
                                         FieldAt<&CUnitMovePayload::spare, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_UNITMOVEDATE_ (45): the departure and arrival of the current step.
struct CMoveDatesPayload {
  CEventHeader header;
  CPayloadDate departure;
  CPayloadDate arrival;
};

// Addressed to the unit.
class CMoveDatesEvent : public CWireEvent<CMoveDatesPayload, 45, 36, ArgAt<&CMoveDatesPayload::departure, 20>,
                                          ArgAt<&CMoveDatesPayload::arrival, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// A unit's handle and one flag byte: _CQZEVT_UNITMOVECANCEL_ (46), _CQZEVT_UNITDELETE_ (51).
struct CUnitEventPayload {
  CEventHeader header;
  CObjectId unit;
  uint8_t flag;
  uint8_t padding[3];
};

class CUnitEvent : public CWireEvent<CUnitEventPayload, TypeGiven, 32, ArgAt<&CUnitEventPayload::unit, 20>,
                                     ArgAt<&CUnitEventPayload::flag, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_UNIT_FINISH_ (69), addressed to the unit: its flag is the first byte after the header, where
// the records above hold a handle. 1 marks a unit its country has just made, which another army of his
// standing in the province must not have disbanded; 0 has it disbanded into such an army.
struct CUnitFinishPayload {
  CEventHeader header;
  uint8_t made;
  uint8_t padding[11];
};

class CUnitFinishEvent : public CWireEvent<CUnitFinishPayload, 69, 32, ArgAt<&CUnitFinishPayload::made, 20>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_UNITSERVERUPDATE_ (57): the end of a step, addressed to the movement receiver; it stays on
// the host.
struct CArrivalPayload {
  CEventHeader header;
  CObjectId unit;
  uint16_t province;
  uint16_t padding;
};

class CArrivalEvent : public CWireEvent<CArrivalPayload, 57, 32, ArgAt<&CArrivalPayload::unit, 20>,
                                        ArgAt<&CArrivalPayload::province, 28>> {
public:
  CArrivalEvent(const CObjectId& unit, uint16_t province) : CWireEvent(MovementReceiverId, unit, province) {}
  explicit CArrivalEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};
