#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/wire_event.h"

struct CDatePayload {
  CEventHeader header;
  CPayloadDate date;
};

// Carries a date: the day, month and year timer events carry the new current date.
class CDateEvent : public CWireEvent<CDatePayload, TypeGiven, 28, ArgAt<&CDatePayload::date, 20>> {
public:
  using CWireEvent::CWireEvent;
};
