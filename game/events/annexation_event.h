#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// _CQZEVT_EXEC_SET_ANNEXATION_ (203): the absorbing country, the country dissolved into it, and the
// backdate flag of the dissolution. Addressed to the absorbing country.
struct CAnnexationPayload {
  CEventHeader header;
  uint32_t absorbing;  // country id
  uint32_t dissolved;  // country id
  uint8_t backdate;
  uint8_t padding[3];
};
static_assert(sizeof(CAnnexationPayload) == 32);
static_assert(offsetof(CAnnexationPayload, absorbing) == 20);
static_assert(offsetof(CAnnexationPayload, dissolved) == 24);
static_assert(offsetof(CAnnexationPayload, backdate) == 28);

class CAnnexationEvent : public CTypedEvent<CAnnexationPayload> {
public:
  static constexpr uint32_t Type = 203;
  CAnnexationEvent(const CObjectId& target, uint32_t absorbing, uint32_t dissolved, uint8_t backdate)
      : CTypedEvent(Type, target) {
    GetData().absorbing = absorbing;
    GetData().dissolved = dissolved;
    GetData().backdate = backdate;
  }
};
