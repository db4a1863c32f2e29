#pragma once

#include <cstdint>

// The windows that stop the game while they are open hold its pause, and let go when they close: the game
// runs again only when the last window that paused it has let go, whatever other windows open and close
// meanwhile. The holds are counted on the game's thread; the clock's thread reads only the main
// interface's pause flag (CEventHooks::mainInterfacePause), which they set.

// A window's hold on the pause: 0 for none. It belongs to the main interface under which it was taken, so
// that a window left open from an ended game lets go of nothing in the next.
using CPauseHold = uint32_t;

// Pauses the game and counts the hold; nothing (0) while no main interface exists.
CPauseHold HoldGamePause();
// Lets go of the hold, which becomes 0; the game runs again when none is left. Nothing for 0 or for a
// hold taken under an earlier main interface.
void ReleaseGamePause(CPauseHold& hold);
// The main interface goes: the pause flag is absent, and every hold taken so far means nothing.
void EndGamePause();
