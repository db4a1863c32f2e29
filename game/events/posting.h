#pragma once

#include <cstdint>
#include <memory>

#include "core/date.h"

class CQZEvent;

// The one way in for an event that code has built: each operation fixes the send and execute flags and
// when the event runs. Each takes the event over (a null one is refused and nothing happens); the
// caller keeps no pointer to it. "Host" below means IsHostOrSinglePlayer: no session, an inactive one,
// or this machine hosts it; "client" the other machines of a session.

// The immediate queue, flags and date as they are.
void QueueEvent(std::unique_ptr<CQZEvent> event);
// Sent and executed everywhere, through the immediate queue.
void BroadcastEvent(std::unique_ptr<CQZEvent> event);
// A command: the host executes it, a client only sends it. Through the immediate queue.
void SendEvent(std::unique_ptr<CQZEvent> event);
// Executed here only, at the date: the heap when its day number is at least 1, else the immediate queue.
void ScheduleLocalEvent(std::unique_ptr<CQZEvent> event, const CDate& date);

// At once: Process, then the event is deleted. Answer what Process answers (0 for a null event).
int32_t RunEvent(std::unique_ptr<CQZEvent> event);
// Sent and executed everywhere, at once.
int32_t ExecuteEventNow(std::unique_ptr<CQZEvent> event);
// At once; the host executes it, a client sends it (the send flag otherwise keeps its value).
int32_t SubmitEventNow(std::unique_ptr<CQZEvent> event);
// Only sent (Process queues the network copy), at once.
void SendEventOnly(std::unique_ptr<CQZEvent> event);
// Dated today and processed at once; the caller keeps the event.
int32_t StampAndProcessEvent(CQZEvent& event);
