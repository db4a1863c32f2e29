#pragma once

// The windows that stop the game while they are open hold its pause, and let go when they close: the game
// runs again only when the last window that paused it has let go, whatever other windows open and close
// meanwhile. The holds are counted on the game's thread; the clock's thread reads only the main
// interface's pause flag (CEventHooks::mainInterfacePause), which they set.

// Pauses the game and counts the hold; nothing while no main interface exists.
void HoldGamePause();
// Lets go of one hold; the game runs again when none is left. Nothing without a hold.
void ReleaseGamePause();
