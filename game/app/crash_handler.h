#pragma once

#include <cstddef>
#include <cstdint>

// The crash log. A crash on Linux is a signal: the handler appends a record to exceptions.log in the
// current directory (the installation folder), copies logs/*.log into a folder named after the time of
// the crash, tells the user and ends the process with exit code 255. Everything it does once a signal
// has arrived is async-signal-safe: no stdio, no allocation.

// Installs the handler once per run; later calls only take the name (cut to fit).
void InstallCrashHandler(const char* applicationName);
// The text of an exception code, "<unkown exception>" (as the game spells it) for any code it does not
// know.
const char* ExceptionCodeText(uint32_t code);

// What a record says of one signal.
struct CCrashRecord {
  uint32_t code = 0;
  // 0 no access text, 1 read, 2 write.
  int32_t access = 0;
  uintptr_t accessAddress = 0;
};
// The exception code of a signal: its si_code, the faulting address, the stack pointer and the
// page-fault error word of its context (bit 1: a write).
CCrashRecord DescribeSignal(int signal, int code, uintptr_t faultAddress, uintptr_t stackPointer, uint64_t errorWord);
// The record's header line into out (cut to size, always terminated); answers its length.
size_t FormatCrashHeader(const CCrashRecord& record, uintptr_t address, char* out, size_t size);
// The crash folder's name "logs/Crash y_mm_dd hh_mm_ss name(date_time)" for the local time as seconds
// since 1970, with ':' turned into '_' and line feeds into blanks; cut to size.
size_t FormatCrashFolder(int64_t localSeconds, const char* applicationName, char* out, size_t size);
// The text of the box the user sees for a crash at the address.
size_t FormatCrashBoxText(uintptr_t address, char* out, size_t size);

// The switch that makes the program show only the crash box (the handler starts a fresh copy with it,
// since the crashed process can show nothing).
inline constexpr const char* CrashBoxSwitch = "--crash-box";
// Shows the box for the address given as hexadecimal text; answers the program's exit code.
int ShowCrashBox(const char* addressText);
