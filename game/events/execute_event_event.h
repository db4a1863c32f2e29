#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// The payload of _CQZEVT_EXECUTE_EVENT_ (149) and _CQZEVT_SET_EVENTSELECTION_ (124), the two messages of
// the event-keyword engine's events.
struct CExecuteEventPayload {
  CEventHeader header;
  CObjectId event;    // {7, id}
  CObjectId country;  // {3, country id}
  uint32_t value;     // 149: the seed of the run; 124: the chosen action, 0 = A .. 3 = D
};
static_assert(sizeof(CExecuteEventPayload) == 40);
static_assert(offsetof(CExecuteEventPayload, event) == 20);
static_assert(offsetof(CExecuteEventPayload, country) == 28);
static_assert(offsetof(CExecuteEventPayload, value) == 36);

// 149 goes to the event database {2, 7} (test the event) or to the event itself (run it); 124 always goes
// to the event.
class CExecuteEventEvent : public CTypedEvent<CExecuteEventPayload> {
public:
  static constexpr uint32_t ExecuteType = 149;
  static constexpr uint32_t SelectionType = 124;

  CExecuteEventEvent(uint32_t type, const CObjectId& target) : CTypedEvent(type, target) {}
  CExecuteEventEvent(uint32_t type, const CObjectId& target, uint32_t eventId, uint32_t countryId, uint32_t value)
      : CTypedEvent(type, target) {
    GetData().event = CObjectId(ObjectKind::DatabaseEvent, int64_t(eventId));
    GetData().country = CObjectId(ObjectKind::Country, int64_t(countryId));
    GetData().value = value;
  }
  explicit CExecuteEventEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
