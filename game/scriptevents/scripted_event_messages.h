#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"
#include "scriptevents/evaluation_context.h"

class CQZEvent;

// The three messages of a fired scripted event. The context travels as its 36-byte record
// (CEvaluationContext::Write and Read).

// _CQZEVT_TRIGGER_EVENT_, broadcast to the scripted event {18, id}: it fired for the context.
struct CTriggerEventPayload {
  CEventHeader header;
  uint8_t context[CEvaluationContext::WireSize];
};
static_assert(sizeof(CTriggerEventPayload) == 56);
static_assert(offsetof(CTriggerEventPayload, context) == 20);

// _CQZEVT_SELECT_EFFECT_EVENT_, sent to the event manager {2, 11}: the action chosen for the event.
struct CSelectEffectPayload {
  CEventHeader header;
  CObjectId event;  // {18, id}
  uint32_t action;  // 0..3
  uint8_t context[CEvaluationContext::WireSize];
};
static_assert(sizeof(CSelectEffectPayload) == 68);
static_assert(offsetof(CSelectEffectPayload, event) == 20);
static_assert(offsetof(CSelectEffectPayload, action) == 28);
static_assert(offsetof(CSelectEffectPayload, context) == 32);

// _CQZEVT_EXECUTE_EFFECT_EVENT_, to the scripted event on the host: run the chosen action.
struct CExecuteEffectPayload {
  CEventHeader header;
  uint32_t action;  // 0..3
  uint8_t context[CEvaluationContext::WireSize];
};
static_assert(sizeof(CExecuteEffectPayload) == 60);
static_assert(offsetof(CExecuteEffectPayload, action) == 20);
static_assert(offsetof(CExecuteEffectPayload, context) == 24);

class CTriggerEvent : public CTypedEvent<CTriggerEventPayload> {
public:
  static constexpr uint32_t Type = 482;
  CTriggerEvent(const CObjectId& scriptedEvent, const CEvaluationContext& context) : CTypedEvent(Type, scriptedEvent) {
    context.Write(GetData().context);
  }
};

class CSelectEffectEvent : public CTypedEvent<CSelectEffectPayload> {
public:
  static constexpr uint32_t Type = 483;
  static constexpr CObjectId EventManager{ObjectKind::FixedReceiver, 11};
  CSelectEffectEvent(const CObjectId& scriptedEvent, uint32_t action, const CEvaluationContext& context)
      : CTypedEvent(Type, EventManager) {
    GetData().event = scriptedEvent;
    GetData().action = action;
    context.Write(GetData().context);
  }
};

class CExecuteEffectEvent : public CTypedEvent<CExecuteEffectPayload> {
public:
  static constexpr uint32_t Type = 484;
  CExecuteEffectEvent(const CObjectId& scriptedEvent, uint32_t action, const CEvaluationContext& context)
      : CTypedEvent(Type, scriptedEvent) {
    GetData().action = action;
    context.Write(GetData().context);
  }
};
