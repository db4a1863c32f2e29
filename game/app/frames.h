#pragma once

// The in-game frame: input, a slice of at most 3 timer ticks of due events, drawing, the end of the
// game, the keep-alive PING and the pending save. A call made while one runs returns at once.
void RunInGameFrame();
// The front-end frame: input, every due event, the front end's drawing and its keep-alive.
void RunFrontEndFrame();
