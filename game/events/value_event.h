#pragma once

#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

struct CValuePayload {
  CEventHeader header;
  uint32_t value;
};

// One word after the header (days to advance, a ping's value); the caller sets it before posting.
class CValueEvent : public CWireEvent<CValuePayload, TypeGiven, 24, FieldAt<&CValuePayload::value, 20>> {
public:
  using CWireEvent::CWireEvent;
};
