/*
 * Turns a fatal signal into a log record, a copy of the logs and an error box, then ends the
 * process. Installation gathers beforehand what the handler will need: program path, time offset,
 * platform kind and a loaded unwinder. The handler takes the registers from the signal context,
 * has the signal described as an exception code, appends header and stack trace to the log, and
 * starts the program anew to show the box. In that second process ShowCrashBox turns the address
 * text back into the message. Text on the crash path is built in fixed buffers, since the heap may
 * be broken.
 */
#include "app/crash_handler.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/crash_stack.h"
#include "platform/message_box.h"
#include "platform/platform.h"

// Handed to execve, so the process that shows the box gets the same environment.
extern char** environ;

namespace {

constexpr off_t RotateSize = 1048576;
// SIGABRT is among them, so abort() and an uncaught C++ exception are logged too.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The build's own date and time, named in the crash folder (this file alone states them).
constexpr const char* BuildDate = __DATE__;
constexpr const char* BuildTime = __TIME__;

// Filled by InstallCrashHandler before the signals are hooked, and afterwards read by the handler,
// which changes only the writing flag.
struct CCrashState {
  char applicationName[64] = "Untitled Halvern Game";
  // Always relative: the log never lands in the filesystem root.
  const char* logName = "exceptions.log";
  const char* oldLogName = "exceptions.log.old";
  char programPath[4096] = "";
  bool installed = false;
  bool unwinderReady = false;
  bool realPlatform = false;
  // Seconds east of UTC, taken once at installation because localtime_r may take locks and is not
  // for use in a signal handler.
  long utcOffset = 0;
  // 0 until a thread starts its crash record, then 1 for good, as the process ends with that
  // record.
  std::atomic<int> writing{0};
};

// InstallCrashHandler makes the first call, so the state is already constructed when a signal
// arrives.
CCrashState& State() {
  static CCrashState state;
  return state;
}

// Text built into a fixed buffer: every piece is cut to fit and the text stays terminated.
class CSafeText {
public:
  CSafeText(char* out, size_t size) : out_(out), size_(size) {
    if (size_) out_[0] = '\0';
  }
  CSafeText& Put(const char* text) {
    for (; text && *text; ++text) PutChar(*text);
    return *this;
  }
  CSafeText& PutChar(char c) {
    // One byte is kept for the terminator: a 64-byte buffer takes 63 characters, and further ones
    // are dropped without a report.
    if (size_ && length_ + 1 < size_) out_[length_++] = c, out_[length_] = '\0';
    return *this;
  }
  // At least `digits` upper-case hexadecimal digits; a wider value is never cut.
  CSafeText& Hex(uint64_t value, int digits) {
    // Sixteen digits hold any 64-bit value. They are produced lowest first and put out in reverse,
    // so Hex(31, 8) gives "0000001F".
    char buffer[17];
    int n = 0;
    do buffer[n++] = "0123456789ABCDEF"[value & 15], value >>= 4;
    while (value);
    while (n < digits && n < 16) buffer[n++] = '0';
    while (n) PutChar(buffer[--n]);
    return *this;
  }
  // Pads with zeros to at least the given digits, the minus sign not counted: 5 with two digits
  // gives "05", and 1970 with one digit stays "1970".
  CSafeText& Dec(int64_t value, int digits) {
    if (value < 0) PutChar('-'), value = -value;
    char buffer[20];
    int n = 0;
    do buffer[n++] = char('0' + value % 10), value /= 10;
    while (value);
    while (n < digits) buffer[n++] = '0';
    while (n) PutChar(buffer[--n]);
    return *this;
  }
  size_t Length() const { return length_; }

private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

// The civil date of a day count since 1970-01-01.
struct CCivilTime {
  int64_t year;
  int32_t month, day, hour, minute, second;
};
// Plain integer arithmetic, so it can run inside the signal handler without the C library's time
// functions. The caller adds the UTC offset beforehand.
CCivilTime CivilTime(int64_t seconds) {
  int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 are moved back a day: -1 becomes day -1 with
  // 86399 seconds, which is 23:59:59 on 1969-12-31.
  if (rest < 0) rest += 86400, --days;
  // Counts days from 1 March of year 0 instead. With years starting in March the leap day comes
  // last and does not shift the other months.
  days += 719468;
  // An era is 400 years, or 146097 days, after which the calendar repeats. For day 0 of 1970 the
  // count 719468 gives era 4 and day 135080 within it.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // The corrections take out the leap days before dividing by 365. Day 135080 gives year 369 of
  // the era, and then day 306 of that year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March as 0: day 306 gives 10, which is January, and day of the month 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int32_t day = int32_t(doy - (153 * mp + 2) / 5 + 1);
  const int32_t month = int32_t(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, hence the added one: 369 + 1600 +
  // 1 = 1970.
  return {
      yoe + era * 400 + (month <= 2), month, day, int32_t(rest / 3600), int32_t(rest / 60 % 60), int32_t(rest % 60)};
}

int64_t LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) + State().utcOffset;
}

// A write may take only part of the bytes or be interrupted, so it goes on until all are out. Any
// other error ends it silently, as a crash leaves nobody to tell.
void WriteAll(int fd, const char* bytes, size_t n) {
  while (n) {
    const ssize_t done = write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done, n -= size_t(done);
  }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

bool EndsWithLog(const char* name) {
  const size_t n = std::strlen(name);
  // A name needs something before the extension, so ".log" alone does not count.
  if (n < 5) return false;
  const char* tail = name + n - 4;
  // Setting bit 0x20 folds upper case to lower, so "game.LOG" matches as well.
  return tail[0] == '.' && (tail[1] | 0x20) == 'l' && (tail[2] | 0x20) == 'o' && (tail[3] | 0x20) == 'g';
}

// Copies one file, never over an existing one.
void CopyFile(const char* from, const char* to) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  const int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      WriteAll(out, buffer, size_t(n));
    }
    close(out);
  }
  close(in);
}

// The folder named after the crash, with the logs copied in; nothing unless logs/ exists.
void CopyLogsFolder() {
  char folder[512];
  FormatCrashFolder(LocalNow(), State().applicationName, folder, sizeof folder);
  // The folder lies inside logs/, so this also fails when logs/ is missing. A folder that already
  // exists ends the copying too.
  if (mkdir(folder, 0755) != 0) return;
  const int dir = open("logs", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  // The layout of the records that getdents64 returns. The name runs on past its one declared byte
  // up to a terminator.
  struct LinuxDirent64 {
    uint64_t ino;
    int64_t off;
    uint16_t reclen;
    uint8_t type;
    char name[1];
  };
  alignas(8) char entries[4096];
  for (;;) {
    // The raw call fills a buffer on the stack, where opendir would allocate from the heap.
    const long n = syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + at);
      // Records differ in length, and the step is made before the filter so that a skipped entry
      // still moves on.
      at += entry->reclen;
      // Some file systems do not report a type, so unknown entries are judged by name alone.
      if ((entry->type != DT_REG && entry->type != DT_UNKNOWN) || !EndsWithLog(entry->name)) continue;
      char from[512], to[1024];
      CSafeText(from, sizeof from).Put("logs/").Put(entry->name);
      CSafeText(to, sizeof to).Put(folder).PutChar('/').Put(entry->name);
      CopyFile(from, to);
    }
  }
  close(dir);
}

// Writes the local time, the frames and a blank gap, then copies the logs. The copying comes last
// so that the copied log can already hold this record. Without a working unwinder both trace and
// copying are left out.
void WriteStackTrace(int fd, uintptr_t pc) {
  if (!State().unwinderReady) return WriteText(fd, "StackWalk not initialized.\n");
  char line[64];
  const CCivilTime t = CivilTime(LocalNow());
  CSafeText date(line, sizeof line);
  date.Dec(t.month, 2).PutChar('/').Dec(t.day, 2).PutChar('/').Dec(t.year % 100, 2).PutChar(' ');
  date.Dec(t.hour, 2).PutChar(':').Dec(t.minute, 2).PutChar(':').Dec(t.second, 2).PutChar('\n');
  WriteText(fd, line);

  void* frames[64];
  const int n = backtrace(frames, 64);
  // The handler's own frames come first: the walk starts at the faulting instruction.
  int first = 0;
  while (first < n && uintptr_t(frames[first]) != pc) ++first;
  // The faulting instruction is not among the frames, for example when the walk could not get past
  // the handler. Its address is then written on a line of its own, followed by every frame found.
  if (first == n) {
    first = 0;
    if (pc) {
      void* at = reinterpret_cast<void*>(pc);
      backtrace_symbols_fd(&at, 1, fd);
    }
  }
  for (int i = first; i < n; ++i) {
    if (!frames[i]) {
      WriteText(fd, "(-nosymbols- PC == 0)\n");
      break;
    }
    // Writes straight to the descriptor, while backtrace_symbols would allocate memory for its
    // result.
    backtrace_symbols_fd(&frames[i], 1, fd);
  }
  WriteText(fd, "\n\n");
  CopyLogsFolder();
}

void WriteExceptionLog(const CCrashRecord& record, uintptr_t pc) {
  CCrashState& state = State();
  int fd = open(state.logName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  struct stat info {};
  // The size is tested before writing, so a log of 1048575 bytes still gets this record and one of
  // 1048576 is moved aside first. One old log is kept, replacing the one before.
  if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size >= RotateSize) {
    close(fd);
    unlink(state.oldLogName);
    rename(state.logName, state.oldLogName);
    fd = open(state.logName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  // If the log cannot be opened, the record goes to standard error.
  const int out = fd >= 0 ? fd : 2;
  char header[256];
  const size_t length = FormatCrashHeader(record, pc, header, sizeof header);
  WriteAll(out, header, length);
  WriteStackTrace(out, pc);
  if (fd >= 0) close(fd);
}

// On the real platform a fresh copy of the program shows the box; the crashed process can draw nothing.
void ShowBoxFor(uintptr_t pc) {
  CCrashState& state = State();
  if (state.realPlatform && state.programPath[0]) {
    char address[32];
    CSafeText(address, sizeof address).Hex(pc, 8);
    // The raw system call: the C library's fork runs handlers that may wait on locks the crash holds.
    const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
      char* argv[] = {state.programPath, const_cast<char*>(CrashBoxSwitch), address, nullptr};
      execve(state.programPath, argv, environ);
      // Reached only if execve fails. The nonzero status sends the parent on to the text output
      // below.
      _exit(127);
    }
    if (pid > 0) {
      int status = 0;
      // Waits for the box to be closed, starting over when a signal interrupts the wait.
      while (waitpid(pid_t(pid), &status, 0) < 0 && errno == EINTR) {
      }
      // Only a normal exit with status 0 counts as a box shown; otherwise the message goes to
      // standard error.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    }
  }
  char text[256];
  FormatCrashBoxText(pc, text, sizeof text);
  WriteText(2, "Fatal Error!\n");
  WriteText(2, text);
  WriteText(2, "\n");
}

// Runs on the crashed thread and does not return, since returning would run the faulting
// instruction again.
void OnCrashSignal(int signal, siginfo_t* info, void* context) {
  int idle = 0;
  // One thread writes the record; another one that crashes meanwhile waits for the end.
  if (!State().writing.compare_exchange_strong(idle, 1)) {
    for (;;) pause();
  }
  // Zero stands for unknown: without a stack pointer DescribeSignal makes no overflow test, and
  // without a program counter the trace adds no separate address line.
  uintptr_t pc = 0, sp = 0;
  uint64_t error = 0;
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
  sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
  error = uint64_t(uc->uc_mcontext.gregs[REG_ERR]);
#elif defined(__aarch64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  pc = uintptr_t(uc->uc_mcontext.pc);
  sp = uintptr_t(uc->uc_mcontext.sp);
#else
  (void)context;
#endif
  const CCrashRecord record =
      DescribeSignal(signal, info ? info->si_code : 0, info ? uintptr_t(info->si_addr) : 0, sp, error);
  WriteExceptionLog(record, pc);
  ShowBoxFor(pc);
  // Leaves without exit handlers or static destructors, which might touch broken state or wait on
  // locks.
  _exit(255);
}

}  // namespace

// Searches a fixed table of Windows-style codes. Plain signal numbers, which DescribeSignal passes
// through for SIGABRT, are not in it and get the last text.
const char* ExceptionCodeText(uint32_t code) {
  static constexpr struct {
    uint32_t code;
    const char* text;
  } Texts[] = {
      {0x80000002, "DATATYPE MISALIGNMENT"},
      {0x40010005, "DBG CONTROL C "},
      {0x80000003, "BREAKPOINT"},
      {0x80000004, "SINGLE STEP"},
      {0xC0000005, "ACCESS VIOLATION"},
      {0xC0000006, "IN PAGE ERROR"},
      {0xC000001D, "ILLEGAL INSTRUCTION"},
      {0xC0000025, "NONCONTINUABLE EXCEPTION"},
      {0xC0000026, "INVALID DISPOSITION"},
      {0xC000008C, "ARRAY BOUNDS EXCEEDED"},
      {0xC000008D, "FLT DENORMAL OPERAND"},
      {0xC000008E, "FLT DIVIDE BY ZERO"},
      {0xC000008F, "FLT INEXACT RESULT"},
      {0xC0000090, "FLT INVALID OPERATION"},
      {0xC0000091, "FLT OVERFLOW"},
      {0xC0000092, "FLT STACK CHECK"},
      {0xC0000093, "FLT UNDERFLOW"},
      {0xC0000094, "INT DIVIDE BY ZERO"},
      {0xC0000095, "INT OVERFLOW"},
      {0xC0000096, "PRIV INSTRUCTION"},
      {0xC00000FD, "STACK OVERFLOW"},
  };
  for (const auto& entry : Texts)
    if (entry.code == code) return entry.text;
  return "<unkown exception>";
}

// Maps a signal and its si_code to an exception code. Access details are filled in only for a
// memory fault that is not taken for a stack overflow.
CCrashRecord DescribeSignal(int signal, int code, uintptr_t faultAddress, uintptr_t stackPointer, uint64_t errorWord) {
  CCrashRecord record;
  switch (signal) {
    case SIGSEGV: {
      // The gap is taken in either direction, as a fault may lie on either side of the stack
      // pointer.
      const uintptr_t distance =
          faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
      if (code <= 0) {
        // Sent by another process, not a fault: there was no access.
        record.code = 0xC0000005;
      } else if (stackPointer && distance < 64 * 1024) {
        record.code = 0xC00000FD;
      } else {
        record.code = 0xC0000005;
        // Bit 1 of the x86 page-fault error word is set for a write. 2 stands for a write and 1
        // for a read, as FormatCrashHeader expects.
        record.access = (errorWord & 2) ? 2 : 1;
        record.accessAddress = faultAddress;
      }
      break;
    }
    case SIGBUS:
      record.code = code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
      break;
    case SIGILL:
      record.code = code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
      break;
    case SIGFPE: {
      // In the order of the FPE_ codes from FPE_INTDIV to FPE_FLTSUB, so the order must not
      // change. FPE_FLTDIV is third and gives 0xC000008E; a code outside the range leaves the
      // signal number.
      static constexpr uint32_t Codes[] = {0xC0000094, 0xC0000095, 0xC000008E, 0xC0000091,
                                           0xC0000093, 0xC000008F, 0xC0000090, 0xC000008C};
      record.code = code >= FPE_INTDIV && code <= FPE_FLTSUB ? Codes[code - FPE_INTDIV] : uint32_t(signal);
      break;
    }
    default:
      record.code = uint32_t(signal);
      break;
  }
  return record;
}

// A read of address 0 at 0x401000 gives "0xC0000005 at address: 0x00401000: ACCESS VIOLATION" and
// then the read attempt. The returned length is that of the text after any cut.
size_t FormatCrashHeader(const CCrashRecord& record, uintptr_t address, char* out, size_t size) {
  CSafeText text(out, size);
  text.Put("######## EXCEPTION: 0x").Hex(record.code, 8).Put(" at address: 0x").Hex(address, 8).Put(": ");
  text.Put(ExceptionCodeText(record.code)).PutChar(' ');
  if (record.access) {
    text.Put(record.access == 2 ? " write attempt to address 0x" : " read attempt to address 0x");
    text.Hex(record.accessAddress, 8).PutChar(' ');
  }
  text.PutChar('\n');
  return text.Length();
}

size_t FormatCrashFolder(int64_t localSeconds, const char* applicationName, char* out, size_t size) {
  const CCivilTime t = CivilTime(localSeconds);
  CSafeText text(out, size);
  text.Put("logs/Crash ").Dec(t.year, 1).PutChar('_').Dec(t.month, 2).PutChar('_').Dec(t.day, 2).PutChar(' ');
  text.Dec(t.hour, 2).PutChar('_').Dec(t.minute, 2).PutChar('_').Dec(t.second, 2).PutChar(' ');
  text.Put(applicationName).PutChar('(').Put(BuildDate).PutChar('_').Put(BuildTime).PutChar(')');
  // The build time contains colons, so they are replaced over the whole finished name, the
  // application's name included.
  for (size_t i = 0; i < text.Length(); ++i) {
    if (out[i] == ':') out[i] = '_';
    if (out[i] == '\n') out[i] = ' ';
  }
  return text.Length();
}

size_t FormatCrashBoxText(uintptr_t address, char* out, size_t size) {
  CSafeText text(out, size);
  text.Put("*** Unhandled Exception Detected!\n   Address: 0x").Hex(address, 8);
  text.Put("\n\n   Please report! (more information in log file)");
  return text.Length();
}

// The signals are hooked last, once everything the handler reads is in place. A later call changes
// only the application name.
void InstallCrashHandler(const char* applicationName) {
  CCrashState& state = State();
  CSafeText(state.applicationName, sizeof state.applicationName).Put(applicationName ? applicationName : "");
  if (state.installed) return;
  state.installed = true;
  const ssize_t n = readlink("/proc/self/exe", state.programPath, sizeof state.programPath - 1);
  // readlink adds no terminator, hence the byte held back above. On failure the path is empty and
  // ShowBoxFor writes to standard error instead.
  state.programPath[n > 0 ? n : 0] = '\0';
  SetThreadCrashStack();
  // The first walk loads the unwinder, which a signal handler could not do safely.
  void* probe[2];
  state.unwinderReady = backtrace(probe, 2) > 0;
  const time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local)) state.utcOffset = local.tm_gmtoff;
  state.realPlatform = CurrentPlatformKind() == PlatformKind::Real;

  struct sigaction action {};
  action.sa_sigaction = OnCrashSignal;
  // SA_ONSTACK runs the handler on the alternate stack, without which a stack overflow would leave
  // it no room. SA_RESETHAND restores the default action on entry.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : CrashSignals) sigaction(signal, &action, nullptr);
}

// Answers 0 once the box has been shown and 2 for an address that is null, empty, not hexadecimal
// or longer than 16 digits.
int ShowCrashBox(const char* addressText) {
  uint64_t address = 0;
  int digits = 0;
  for (const char* c = addressText ? addressText : ""; *c; ++c, ++digits) {
    const char lower = char(*c | 0x20);
    const int value = *c >= '0' && *c <= '9' ? *c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
    // A seventeenth digit would push the first one out of the 64 bits.
    if (value < 0 || digits >= 16) return 2;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
    address = address << 4 | uint64_t(value);
  }
  if (digits == 0) return 2;
  char text[256];
  FormatCrashBoxText(uintptr_t(address), text, sizeof text);
  PlatformMessageBox().ShowOk("Fatal Error!", text, MessageBoxIcon::Stop);
  return 0;
}
