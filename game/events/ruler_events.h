#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// The records of the country's commands on its rulers, sent to the character receiver {2, 10}.

// _CQZEVT_NEW_RULER_ (445): the character who becomes ruler, and the country {3, id}.
struct CNewRulerPayload {
  CEventHeader header;
  CObjectId character;
  CObjectId country;
};
static_assert(sizeof(CNewRulerPayload) == 36);
static_assert(offsetof(CNewRulerPayload, character) == 20);
static_assert(offsetof(CNewRulerPayload, country) == 28);

class CNewRulerEvent : public CTypedEvent<CNewRulerPayload> {
public:
  static constexpr uint32_t Type = 445;
  CNewRulerEvent(const CObjectId& target, const CObjectId& character, const CObjectId& country)
      : CTypedEvent(Type, target) {
    GetData().character = character;
    GetData().country = country;
  }
};

// _CQZEVT_CREATE_RANDOM_COUSIN_ (447): the new character's run-time handle, made by the issuer, the
// country {3, id}, and the random number the cousin is made from, drawn on the issuing machine.
struct CRandomCousinPayload {
  CEventHeader header;
  CObjectId character;
  CObjectId country;
  uint32_t seed;
};
static_assert(sizeof(CRandomCousinPayload) == 40);
static_assert(offsetof(CRandomCousinPayload, character) == 20);
static_assert(offsetof(CRandomCousinPayload, country) == 28);
static_assert(offsetof(CRandomCousinPayload, seed) == 36);

class CRandomCousinEvent : public CTypedEvent<CRandomCousinPayload> {
public:
  static constexpr uint32_t Type = 447;
  CRandomCousinEvent(const CObjectId& target, const CObjectId& character, const CObjectId& country, uint32_t seed)
      : CTypedEvent(Type, target) {
    GetData().character = character;
    GetData().country = country;
    GetData().seed = seed;
  }
};
