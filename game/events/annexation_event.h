#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// _CQZEVT_EXEC_SET_ANNEXATION_ (203): the absorbing country, the country dissolved into it, and the
// backdate flag of the dissolution. Addressed to the absorbing country.
struct CAnnexationPayload {
  CEventHeader header;
  uint32_t absorbing;  // country id
  uint32_t dissolved;  // country id
  uint8_t backdate;
  uint8_t padding[3];
};

class CAnnexationEvent
    : public CWireEvent<CAnnexationPayload, 203, 32, ArgAt<&CAnnexationPayload::absorbing, 20>,
                        ArgAt<&CAnnexationPayload::dissolved, 24>, ArgAt<&CAnnexationPayload::backdate, 28>> {
public:
  using CWireEvent::CWireEvent;
};
