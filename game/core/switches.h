#pragma once

// The program-wide DEBUG switch: set at start-up when the command line holds DEBUG, never changed
// afterwards. It turns on the trace lines of event processing and the debug log copy of script errors.
extern bool g_debugSwitch;
inline bool DebugSwitch() { return g_debugSwitch; }
void SetDebugSwitch(bool on);
