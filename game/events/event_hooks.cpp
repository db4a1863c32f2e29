#include "events/event_hooks.h"

#include "events/pause_holds.h"

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CEventHooks g_eventHooks;

namespace {

int32_t g_pauseHolds = 0;
uint32_t g_interfacesGone = 0;  // the count is of the main interface after these

// Never 0, so that a hold of the first main interface is a hold.
CPauseHold CurrentInterface() { return g_interfacesGone + 1; }

}  // namespace

CPauseHold HoldGamePause() {
  CPauseFlag& flag = EventHooks().mainInterfacePause;
  if (flag.IsAbsent()) return 0;
  // A flag cleared by other means (the tutorial) leaves no holds behind.
  if (flag.AllowsGameTicks()) g_pauseHolds = 0;
  ++g_pauseHolds;
  flag.Set(1);
  return CurrentInterface();
}

void ReleaseGamePause(CPauseHold& hold) {
  const CPauseHold taken = hold;
  hold = 0;
  CPauseFlag& flag = EventHooks().mainInterfacePause;
  if (taken == 0 || taken != CurrentInterface() || flag.IsAbsent() || g_pauseHolds == 0) return;
  if (--g_pauseHolds == 0) flag.Set(0);
}

void EndGamePause() {
  EventHooks().mainInterfacePause.SetAbsent();
  ++g_interfacesGone;
  g_pauseHolds = 0;
}
