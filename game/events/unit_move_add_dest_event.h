#pragma once

#include <cstddef>
#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

struct CUnitMoveAddDestPayload {
  CEventHeader header;
  CObjectId unit;
  uint16_t destination;  // province id
  uint8_t replace;       // 1: a new route from where the unit stands; 0: appended to the route
  uint8_t padding;
  CPayloadDate notBefore;  // the first step leaves no earlier; zero for none
};
static_assert(sizeof(CUnitMoveAddDestPayload) == 40);
static_assert(offsetof(CUnitMoveAddDestPayload, unit) == 20);
static_assert(offsetof(CUnitMoveAddDestPayload, destination) == 28);
static_assert(offsetof(CUnitMoveAddDestPayload, replace) == 30);
static_assert(offsetof(CUnitMoveAddDestPayload, notBefore) + offsetof(CPayloadDate, date) == 36);

// _CQZEVT_UNITMOVE_ADD_DEST_: a unit is ordered on to a province; the movement receiver finds the way.
class CUnitMoveAddDestEvent : public CTypedEvent<CUnitMoveAddDestPayload> {
public:
  static constexpr uint32_t Type = 50;

  CUnitMoveAddDestEvent(const CObjectId& unit, uint16_t destination, uint8_t replace, const CDate& notBefore)
      : CTypedEvent(Type, MovementReceiverId) {
    GetData().unit = unit;
    GetData().destination = destination;
    GetData().replace = replace;
    GetData().notBefore = notBefore;
  }
  // Rebuilt from a network message.
  explicit CUnitMoveAddDestEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
