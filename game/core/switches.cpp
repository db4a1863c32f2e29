/*
 * Defines the one debug flag, off until set, and its setter.
 */
#include "core/switches.h"

bool g_debugSwitch = false;

void SetDebugSwitch(bool on) { g_debugSwitch = on; }
