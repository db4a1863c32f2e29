#pragma once

#include <cstddef>
#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

struct CUnitMoveAddDestPayload {
  CEventHeader header;
  CObjectId unit;
  uint16_t destination;  // province id
  uint8_t replace;       // 1: a new route from where the unit stands; 0: appended to the route
  uint8_t padding;
  CPayloadDate notBefore;  // the first step leaves no earlier; zero for none
};

// _CQZEVT_UNITMOVE_ADD_DEST_: a unit is ordered on to a province; the movement receiver finds the way.
class CUnitMoveAddDestEvent
    : public CWireEvent<CUnitMoveAddDestPayload, 50, 40, ArgAt<&CUnitMoveAddDestPayload::unit, 20>,
                        ArgAt<&CUnitMoveAddDestPayload::destination, 28>, ArgAt<&CUnitMoveAddDestPayload::replace, 30>,
                        ArgAt<&CUnitMoveAddDestPayload::notBefore, 32>> {
public:
  CUnitMoveAddDestEvent(const CObjectId& unit, uint16_t destination, uint8_t replace, const CDate& notBefore)
      : CWireEvent(MovementReceiverId, unit, destination, replace, notBefore) {}
  explicit CUnitMoveAddDestEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};
