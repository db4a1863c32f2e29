#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/wire_event.h"

// The fields that every diplomatic request event begins with (_CQZEVT_REQUEST_MOBILIZE_HOST_ (473) to
// _CQZEVT_REQUEST_OFFER_ALLIANCE_ (481)): the request's run-time handle, the two countries and the
// request's date. 473, 475, 476 and 481 are this record alone; the other kinds add their fields after it.
struct CRequestPayload {
  CEventHeader header;
  CObjectId request;
  uint32_t sender;     // country id
  uint32_t recipient;  // country id
  CPayloadDate date;
};
static_assert(sizeof(CRequestPayload) == 44);
static_assert(offsetof(CRequestPayload, request) == 20);
static_assert(offsetof(CRequestPayload, sender) == 28);
static_assert(offsetof(CRequestPayload, recipient) == 32);
static_assert(offsetof(CRequestPayload, date) == 36);
static_assert(offsetof(CRequestPayload, date) + offsetof(CPayloadDate, date) == 40);

// _CQZEVT_RESPONSE_ (471): the answer to a request, named by its handle.
struct CResponsePayload {
  CEventHeader header;
  CObjectId request;
  uint32_t answer;
};
class CResponseEvent : public CWireEvent<CResponsePayload, 471, 32, ArgAt<&CResponsePayload::request, 20>,
                                         ArgAt<&CResponsePayload::answer, 28>> {
public:
  using CWireEvent::CWireEvent;
};
