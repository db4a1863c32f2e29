#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/date.h"

// The outlets of what the game has to say outside its windows. A ready-made text (a name, a message
// line) is always passed as the argument of "%s", never as the format.

#define VORDANE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// history.txt: one line for each entry of the in-game message log, stamped with the game date
// ("%d-%02d-%02d : ", month and day as stored) while a game runs; lines end with CR CR LF.
void LogHistory(const char* format, ...) VORDANE_PRINTF(1, 2);
// savedebug.txt: the text as given ("\n" becomes CR LF, a CR already before it stays single), flushed at
// once; never emptied.
void LogDebug(const char* format, ...) VORDANE_PRINTF(1, 2);
// The critical-error box: Abort ends the process with exit code 3 and nothing of the shut-down runs;
// Retry breaks into an attached debugger and returns; Ignore returns.
void CriticalError(const char* format, ...) VORDANE_PRINTF(1, 2);
// Diagnostics that have no output.
inline void DebugTrace(const char*, ...) {}
// The second trace function, with a level word before the format; no output either.
inline void DebugPrintf(uint32_t, const char* format, ...) VORDANE_PRINTF(2, 3);
inline void DebugPrintf(uint32_t, const char*, ...) {}

// The game's started flag and current date, for the history stamp: answers the date while a game has
// started, nothing otherwise. The game object fills it; empty means no game.
using StartedGameDateHook = std::function<std::optional<CDate>()>;
void SetStartedGameDateHook(StartedGameDateHook hook);

// At start-up: history.txt holds the current run only.
void EmptyHistoryLog();
// Closes both log streams (they reopen on the next line); the folder may have changed since.
void CloseLogs();
