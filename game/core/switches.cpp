#include "core/switches.h"

namespace {
bool g_debug = false;
}

bool DebugSwitch() { return g_debug; }
void SetDebugSwitch(bool on) { g_debug = on; }
