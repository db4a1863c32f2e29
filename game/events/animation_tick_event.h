#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CAnimationTickPayload {
  CEventHeader header;
  uint32_t elapsedTicks;  // timer ticks since the previous animation step
};
static_assert(sizeof(CAnimationTickPayload) == 24);
static_assert(offsetof(CAnimationTickPayload, elapsedTicks) == 20);

// The clock's animation step (_CQZEVT_TICK_ANIMATIONS_).
class CAnimationTickEvent : public CTypedEvent<CAnimationTickPayload> {
public:
  static constexpr uint32_t Type = 26;

  CAnimationTickEvent(const CObjectId& target, uint32_t elapsedTicks) : CTypedEvent(Type, target) {
    GetData().elapsedTicks = elapsedTicks;
  }

  // Straight to the handler chain's input offer (CHandlerChain::OfferInput), whatever the flags and
  // the target; never copied to the network.
  int32_t Process() override;
};
