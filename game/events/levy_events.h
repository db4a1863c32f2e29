#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CTwoWordPayload {
  CEventHeader header;
  uint32_t first;
  uint32_t second;
};
static_assert(sizeof(CTwoWordPayload) == 28);
static_assert(offsetof(CTwoWordPayload, second) == 24);

// Two words after the header: a levy raised in a province {province, source} or a host called
// {country, level}.
class CTwoWordEvent : public CTypedEvent<CTwoWordPayload> {
public:
  CTwoWordEvent(uint32_t type, const CObjectId& target, uint32_t first, uint32_t second) : CTypedEvent(type, target) {
    GetData().first = first;
    GetData().second = second;
  }
};
