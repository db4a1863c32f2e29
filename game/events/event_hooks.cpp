#include "events/event_hooks.h"

#include "events/pause_holds.h"

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CEventHooks g_eventHooks;

namespace {

int32_t g_pauseHolds = 0;

}  // namespace

void HoldGamePause() {
  CPauseFlag& flag = EventHooks().mainInterfacePause;
  if (flag.IsAbsent()) return;
  // A flag cleared by other means (a new main interface, the tutorial) leaves no holds behind.
  if (flag.AllowsGameTicks()) g_pauseHolds = 0;
  ++g_pauseHolds;
  flag.Set(1);
}

void ReleaseGamePause() {
  CPauseFlag& flag = EventHooks().mainInterfacePause;
  if (g_pauseHolds == 0 || flag.IsAbsent()) return;
  if (--g_pauseHolds == 0) flag.Set(0);
}
