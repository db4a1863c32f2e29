#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CValuePayload {
  CEventHeader header;
  uint32_t value;
};
static_assert(sizeof(CValuePayload) == 24);
static_assert(offsetof(CValuePayload, value) == 20);

// One word after the header (days to advance, a ping's value); the caller sets it before posting.
class CValueEvent : public CTypedEvent<CValuePayload> {
public:
  CValueEvent(uint32_t type, const CObjectId& target) : CTypedEvent(type, target) {}
  // Rebuilt from a network message.
  explicit CValueEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
