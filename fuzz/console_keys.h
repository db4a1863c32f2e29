#pragma once

#include <cstdint>

#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/simple_event.h"

// A key released as the keyboard hands it to the console.
inline void ConsoleKey(uint32_t key) {
  CInputEvent event(_CQZEVT_KEYUP_, BroadcastObjectId);
  event.GetData().key = key;
  EventHooks().consoleInput(event);
}

// F12: the console opens (or closes).
inline void ToggleConsole() {
  CSimpleEvent toggle(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
  EventHooks().consoleInput(toggle);
}
