// CQZEvent::Process: the network copy, the broadcast chain and the delivery to a target.

#include <memory>

#include "core/logs.h"
#include "core/object_id.h"
#include "core/owning_list.h"
#include "core/registry.h"
#include "core/switches.h"
#include "events/animation_tick_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/net_message.h"
#include "events/day_run.h"
#include "events/qz_event.h"
#include "events/scheduler.h"

namespace {

bool IsTimerDay(const CQZEvent& event) { return event.GetType() == _CQZEVT_TIMER_DAY_; }

void TraceTimerDay(const CQZEvent& event, const char* line) {
  if (IsTimerDay(event) && DebugSwitch()) LogDebug("%s", line);
}

// The chain of global receivers. *done is set when an answer ends Process at once (no closing trace).
int32_t Broadcast(CQZEvent& event, bool* done) {
  CEventHooks& hooks = EventHooks();
  if (AskFlag(hooks.inGameMenuOpen)) {
    const int answer = OfferEvent(hooks.inGameMenu, event);
    if (answer != 0) {
      *done = true;
      return answer;
    }
  }
  if (event.GetType() == _CQZEVT_GAME_WINNER_) {
    *done = true;
    return OfferEvent(hooks.gameWinner, event);
  }

  if (!hooks.IsGameRunning()) {
    int answer = AskFlag(hooks.inGameMenuOpen) ? OfferEvent(hooks.inGameMenu, event) : 0;
    if (answer == 0) answer = OfferEvent(hooks.frontEndUpdate, event);
    return answer;
  }

  OfferEvent(hooks.clockHandler, event);
  OfferEvent(hooks.gameHandler, event);
  OfferEvent(hooks.routerHandler, event);
  if (AskFlag(hooks.sessionExists) && OfferEvent(hooks.sessionHandler, event) == 3) {
    *done = true;
    return 3;
  }

  int32_t result = 0;
  // The game object has just set its flag if this is _CQZEVT_GAME_STARTED_ itself.
  if (AskFlag(hooks.gameStarted)) {
    OfferEvent(hooks.mapView, event);
    OfferEvent(hooks.globalState, event);
    TraceTimerDay(event, "TimerDay: Before Interface Processes\n");
    result = OfferEvent(hooks.screenRoot, event);
    TraceTimerDay(event, "TimerDay: Before Country Processes\n");
    if (result == 0 && hooks.countries) result = hooks.countries->Dispatch(event);
    if (IsTimerDay(event)) {
      TraceTimerDay(event, "TimerDay: Before Character Execute\n");
      if (hooks.characters) hooks.characters(event);
      TraceTimerDay(event, "TimerDay: After Character Execute\n");
    }
    OfferEvent(hooks.eventDatabase, event);
    OfferEvent(hooks.eventManager, event);
    OfferEvent(hooks.crusade, event);
    OfferEvent(hooks.papacy, event);
  }

  if (event.GetType() == _CQZEVT_START_GAME_TIMER_ && AskFlag(hooks.clockTimerExists)) {
    if (hooks.clearGameStartPending) hooks.clearGameStartPending();
    if (hooks.resumeClock) hooks.resumeClock();
    *done = true;
    return 3;
  }
  return result;
}

// How many runs of the host's days (_CQZEVT_TIMER_DATE_) are under way now.
int32_t dayDepth = 0;

struct CDayRun {
  explicit CDayRun(bool day) : day_(day) { dayDepth += day_; }
  ~CDayRun() { dayDepth -= day_; }
  CDayRun(const CDayRun&) = delete;
  CDayRun& operator=(const CDayRun&) = delete;

private:
  bool day_;
};

bool IsRegistryKind(uint16_t kind) { return kind == 10 || kind == 14 || kind == ObjectKind::Province || kind == 18; }

// Resolution by the kind of the handle. *done as for Broadcast.
int32_t Deliver(CQZEvent& event, const CObjectId& target, bool* done) {
  CEventHooks& hooks = EventHooks();
  if (target.kind >= ObjectKind::RunTimeBase) {
    if (CDynamicObject* object = FindDynamicObject(target)) {
      if (event.GetType() == _CQZEVT_KILL_) {
        delete object;
        *done = true;
        return 3;
      }
      return event.DeliverToDynamic(*object);
    }
    // Generated handles of the object database belong to objects that other lists still hold:
    // _CQZEVT_KILL_ reaches them like any other event rather than deleting them.
    if (CIdentifiedObject* object = ResolveObjectId(target)) return event.DeliverToIdentified(*object);
    return 0;
  }
  if (target.kind == ObjectKind::Session || target == SessionEventTargetId)
    return hooks.sessionReceiver ? event.DeliverToIdentified(*hooks.sessionReceiver) : 0;
  if (IsRegistryKind(target.kind)) {
    CIdentifiedObject* object = ResolveObjectId(target);
    return object ? event.DeliverToIdentified(*object) : 0;
  }
  if (target.kind == ObjectKind::DatabaseEvent) {
    CIdentifiedObject* registered = ResolveObjectId(target);
    return registered && hooks.databaseEvent ? hooks.databaseEvent(*registered, event) : 0;
  }
  if (target == EventManagerId) {
    OfferEvent(hooks.eventManager, event);
    return 0;
  }
  CIdHolder* holder = ResolveIdHolder(target);
  return holder ? event.DeliverToHolder(*holder) : 0;
}

}  // namespace

bool DeferOnSessionHost(std::unique_ptr<CQZEvent>& event) {
  if (dayDepth == 0 || !event || !event->sendFlag || !event->executeFlag) return false;
  const CEventHooks& hooks = EventHooks();
  if (!hooks.IsSessionActive() || !hooks.IsHostOrSinglePlayer()) return false;
  GetScheduler().Post(std::move(event), 1);
  return true;
}

int32_t CQZEvent::Process() {
  const bool trace = DebugSwitch() && GetType() != _CQZEVT_TIMER_TICK_LOOP_;
  // A copy: a receiver may readdress the event.
  const CObjectId target = GetHeader().target;
  if (trace) LogDebug("Processing an %d (%s) to %d.%d\n", int(GetType()), TypeName(), int(target.kind), int(target.id));

  if (target.IsNull()) return 0;
  // Before any receiver runs, so the copy shows the payload as posted.
  if (sendFlag) GetScheduler().QueueNetworkMessage(std::make_unique<CNetMessage>(*this));
  if (!executeFlag) return 0;

  bool done = false;
  const CDayRun days(GetType() == _CQZEVT_TIMER_DATE_);
  const int32_t result = target == BroadcastObjectId ? Broadcast(*this, &done) : Deliver(*this, target, &done);
  if (done) return result;

  if (trace) LogDebug("--- Procesing done\n");
  return result;
}

int32_t CAnimationTickEvent::Process() { return OfferEvent(EventHooks().offerInput, *this); }

int32_t CScreenInputEvent::Process() { return OfferEvent(EventHooks().screenRootInput, *this); }
