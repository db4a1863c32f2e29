#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

struct CInputPayload {
  CEventHeader header;  // zero date; the window posts to everyone, {0xFFFF, -1}
  uint32_t key;         // the key or character of a key event; 0 for the mouse
  // Buttons: the Windows button and modifier mask of the message; the wheel: signed notches; keys:
  // the lParam of the key message; move and held: 0.
  uint32_t flags;
  int32_t x;  // pointer position in client pixels; 0 for keys
  int32_t y;
};
static_assert(sizeof(CInputPayload) == 36);
static_assert(offsetof(CInputPayload, key) == 20 && offsetof(CInputPayload, flags) == 24);
static_assert(offsetof(CInputPayload, x) == 28 && offsetof(CInputPayload, y) == 32);

// A mouse or key event (types 12 to 21), run here only and never sent. The event type table calls its
// class CMouseMoveEvent; the input translator knows it as CInputEvent.
class CInputEvent : public CTypedEvent<CInputPayload> {
public:
  CInputEvent(uint32_t type, const CObjectId& target) : CTypedEvent(type, target) {
    sendFlag = 0;
    executeFlag = 1;
  }
};

// Every mouse and key event the window and the input translator post: processing hands it to the
// screen root's key-and-mouse operation (CScreenRoot::HandleKeysAndMouse) instead of the receivers.
class CScreenInputEvent : public CInputEvent {
public:
  using CInputEvent::CInputEvent;
  int32_t Process() override;
};
