/*
 * Sets an event's send and execute flags, then either moves it to the scheduler or runs its
 * Process on the spot. The flags are written before that step because Process reads them to choose
 * between network copy and local delivery. Two of the immediate paths first ask
 * DeferOnSessionHost, which may queue the event instead.
 */
#include "events/posting.h"

#include <utility>

#include "events/event_hooks.h"
#include "events/day_run.h"
#include "events/qz_event.h"
#include "events/scheduler.h"

namespace {

void SetFlags(CQZEvent& event, uint8_t send, uint8_t execute) {
  event.sendFlag = send;
  event.executeFlag = execute;
}

}  // namespace

void QueueEvent(std::unique_ptr<CQZEvent> event) {
  if (event) GetScheduler().Post(std::move(event), 1);
}

void BroadcastEvent(std::unique_ptr<CQZEvent> event) {
  if (!event) return;
  SetFlags(*event, 1, 1);
  GetScheduler().Post(std::move(event), 1);
}

void SendEvent(std::unique_ptr<CQZEvent> event) {
  if (!event) return;
  if (EventHooks().IsHostOrSinglePlayer())
    SetFlags(*event, 0, 1);
  else
    SetFlags(*event, 1, 0);
  GetScheduler().Post(std::move(event), 1);
}

void ScheduleLocalEvent(std::unique_ptr<CQZEvent> event, const CDate& date) {
  if (!event) return;
  SetFlags(*event, 0, 1);
  event->GetHeader().dueDate = date;
  GetScheduler().Post(std::move(event), 0);
}

int32_t RunEvent(std::unique_ptr<CQZEvent> event) {
  // A deferred event has left the pointer, so returning here keeps the next line from using a null
  // one; this 0 is no answer from Process.
  if (!event || DeferOnSessionHost(event)) return 0;
  return event->Process();
}

int32_t ExecuteEventNow(std::unique_ptr<CQZEvent> event) {
  if (!event) return 0;
  SetFlags(*event, 1, 1);
  // The flags come first because the deferral concerns events that are also sent.
  if (DeferOnSessionHost(event)) return 0;
  return event->Process();
}

int32_t SubmitEventNow(std::unique_ptr<CQZEvent> event) {
  if (!event) return 0;
  event->executeFlag = 0;
  if (EventHooks().IsHostOrSinglePlayer())
    event->executeFlag = 1;
  else
    event->sendFlag = 1;
  return event->Process();
}

void SendEventOnly(std::unique_ptr<CQZEvent> event) {
  if (!event) return;
  SetFlags(*event, 1, 0);
  event->Process();
}

int32_t StampAndProcessEvent(CQZEvent& event) {
  event.GetHeader().dueDate = EventHooks().Today();
  return event.Process();
}
