#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The records of the country's commands on its rulers, sent to the character receiver {2, 10}.

// _CQZEVT_NEW_RULER_ (445): the character who becomes ruler, and the country {3, id}.
struct CNewRulerPayload {
  CEventHeader header;
  CObjectId character;
  CObjectId country;
};

class CNewRulerEvent : public CWireEvent<CNewRulerPayload, 445, 36, ArgAt<&CNewRulerPayload::character, 20>,
                                         ArgAt<&CNewRulerPayload::country, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_CREATE_RANDOM_COUSIN_ (447): the new character's run-time handle, made by the issuer, the
// country {3, id}, and the random number the cousin is made from, drawn on the issuing machine.
struct CRandomCousinPayload {
  CEventHeader header;
  CObjectId character;
  CObjectId country;
  uint32_t seed;
};

class CRandomCousinEvent
    : public CWireEvent<CRandomCousinPayload, 447, 40, ArgAt<&CRandomCousinPayload::character, 20>,
                        ArgAt<&CRandomCousinPayload::country, 28>, ArgAt<&CRandomCousinPayload::seed, 36>> {
public:
  using CWireEvent::CWireEvent;
};
