#pragma once

#include <memory>

class CQZEvent;

// A client runs the host's _CQZEVT_TIMER_DATE_ to its end before it takes the next message. So that an
// event the host sends and runs while the days run (the war a computer player declares in the day)
// takes effect at the same point on every machine, the host of a session queues it behind the days
// instead of running it at once. True when the event was queued (it is then gone from the pointer).
bool DeferOnSessionHost(std::unique_ptr<CQZEvent>& event);
