#include "events/event_hooks.h"

CEventHooks& EventHooks() {
  static CEventHooks hooks;
  return hooks;
}
