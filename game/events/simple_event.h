#pragma once

#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CSimplePayload {
  CEventHeader header;
};
static_assert(sizeof(CSimplePayload) == 20);

// A header and nothing else: timer loop ticks, game start and end, the added year, ...
class CSimpleEvent : public CTypedEvent<CSimplePayload> {
public:
  CSimpleEvent(uint32_t type, const CObjectId& target) : CTypedEvent(type, target) {}
  // Rebuilt from a network message.
  explicit CSimpleEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
