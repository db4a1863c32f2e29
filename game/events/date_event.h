#pragma once

#include <cstddef>
#include <cstdint>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

struct CDatePayload {
  CEventHeader header;
  CPayloadDate date;
};
static_assert(sizeof(CDatePayload) == 28);
static_assert(offsetof(CDatePayload, date) + offsetof(CPayloadDate, date) == 24);

// Carries a date: the day, month and year timer events carry the new current date.
class CDateEvent : public CTypedEvent<CDatePayload> {
public:
  CDateEvent(uint32_t type, const CObjectId& target, CDate date) : CTypedEvent(type, target) { GetData().date = date; }
  // Rebuilt from a network message.
  explicit CDateEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
