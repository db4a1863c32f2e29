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

// The 44-byte requests (473, 475, 476, 481) as this machine builds them.
class CRequestEvent
    : public CWireEvent<CRequestPayload, TypeGiven, 44, ArgAt<&CRequestPayload::request, 20>,
                        ArgAt<&CRequestPayload::sender, 28>, ArgAt<&CRequestPayload::recipient, 32>,
                        ArgAt<&CRequestPayload::date, 36>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_REQUEST_REVOKE_TITLE_ (480): the common fields and the title demanded.
struct CTitleRequestPayload {
  CEventHeader header;
  CObjectId request;
  uint32_t sender;
  uint32_t recipient;
  CPayloadDate date;
  CObjectId title;
};
static_assert(sizeof(CTitleRequestPayload) == 52);
static_assert(offsetof(CTitleRequestPayload, title) == 44);
class CTitleRequestEvent
    : public CWireEvent<CTitleRequestPayload, 480, 52, ArgAt<&CTitleRequestPayload::request, 20>,
                        ArgAt<&CTitleRequestPayload::sender, 28>, ArgAt<&CTitleRequestPayload::recipient, 32>,
                        ArgAt<&CTitleRequestPayload::date, 36>, ArgAt<&CTitleRequestPayload::title, 44>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_REQUEST_OFFER_MARRIGE_ (477) and the fosterling (478): the common fields and two characters,
// the second the null handle for a fosterling.
struct CCharacterRequestPayload {
  CEventHeader header;
  CObjectId request;
  uint32_t sender;
  uint32_t recipient;
  CPayloadDate date;
  CObjectId first;
  CObjectId second;
};
static_assert(sizeof(CCharacterRequestPayload) == 60);
static_assert(offsetof(CCharacterRequestPayload, first) == 44);
static_assert(offsetof(CCharacterRequestPayload, second) == 52);
class CCharacterRequestEvent
    : public CWireEvent<CCharacterRequestPayload, TypeGiven, 60, ArgAt<&CCharacterRequestPayload::request, 20>,
                        ArgAt<&CCharacterRequestPayload::sender, 28>, ArgAt<&CCharacterRequestPayload::recipient, 32>,
                        ArgAt<&CCharacterRequestPayload::date, 36>, ArgAt<&CCharacterRequestPayload::first, 44>,
                        ArgAt<&CCharacterRequestPayload::second, 52>> {
public:
  using CWireEvent::CWireEvent;
};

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
