#pragma once

// Gives the calling thread an alternate signal stack of its own (128 KB, freed when the thread ends), so
// that the crash handler still runs after the thread's stack overflows. Every thread the game starts
// calls it first; the crash handler's installation gives the main thread one.
void SetThreadCrashStack();
