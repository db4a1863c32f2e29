#pragma once

#include <cstdint>
#include <memory>

class CQZEvent;

// How many event runs are nested now: 0 between events, 1 inside one the scheduler or a frame runs.
int32_t ProcessDepth();

// The host of a session runs an event it also sends only where its clients run it. A client runs each
// message from the host to its end before it takes the next, so an event made and run inside another
// (the war an AI declares during the day) would else take effect earlier on the host than on the
// clients: on the host such an event waits in the scheduler's queue behind the one running now. True
// when the event was queued (it is then gone from the pointer).
bool DeferOnSessionHost(std::unique_ptr<CQZEvent>& event);
