#pragma once

#include <cstddef>
#include <cstdint>

#include "events/event_header.h"
#include "events/wire_event.h"

struct CTwoWordPayload {
  CEventHeader header;
  uint32_t first;
  uint32_t second;
};

// Two words after the header: a levy raised in a province {province, source} or a host called
// {country, level}.
class CTwoWordEvent : public CWireEvent<CTwoWordPayload, TypeGiven, 28, ArgAt<&CTwoWordPayload::first, 20>,
                                        ArgAt<&CTwoWordPayload::second, 24>> {
public:
  using CWireEvent::CWireEvent;
};
