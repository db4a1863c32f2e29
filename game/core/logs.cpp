/*
 * Formats printf-style messages and sends them to two log files or to a critical-error box. The
 * log functions share one path: the file is opened on first use, FormatV builds the whole text,
 * WriteText converts the line ends, and a flush pushes the entry out. A log that cannot be opened
 * drops its entry silently. CriticalError touches neither file and waits for the user's answer,
 * which decides whether the process goes on.
 */
#include "core/logs.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

struct LogFile {
  const char* name;
  FILE* stream = nullptr;

  bool Open() {
    // The path is mapped only when the stream is opened, so a changed game folder takes effect
    // after Close. Append mode keeps what the file already holds.
    if (!stream) stream = std::fopen(MapGamePath(name).c_str(), "ab");
    return stream != nullptr;
  }
  void Close() {
    if (stream) std::fclose(stream);
    stream = nullptr;
    // The next stream must not inherit a CR that was written to this one.
    afterCarriageReturn = false;
  }
  // The logs were text-mode files: each "\n" reaches the file as CR LF. With keepCarriageReturns a "\n"
  // right after a CR, of this text or of the one written before it, gets no second one.
  void WriteText(const char* text, bool keepCarriageReturns = false) {
    for (const char* p = text; *p; ++p) {
      // With keepCarriageReturns, "a\r" in one call and "\nb" in the next give a, CR, LF, b,
      // because the flag outlives the call. Without it the LF would get a second CR.
      if (*p == '\n' && !(keepCarriageReturns && afterCarriageReturn)) std::fputc('\r', stream);
      std::fputc(*p, stream);
      afterCarriageReturn = *p == '\r';
    }
  }
  bool afterCarriageReturn = false;
};

LogFile g_history{"history.txt"};
LogFile g_debug{"savedebug.txt"};
StartedGameDateHook g_startedGameDate;

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // pass that writes.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A formatting error and an empty result both come back as an empty string.
  if (n <= 0) return {};
  std::string text(size_t(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(n));
  return text;
}

bool DebuggerAttached() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  long tracer = 0;
  // The number after the label is the tracing process, and 0 means none: "TracerPid:\t4711" gives
  // 4711, so a debugger is attached.
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "TracerPid:", 10) == 0) tracer = std::strtol(line + 10, nullptr, 10);
  std::fclose(status);
  return tracer != 0;
}

}  // namespace

void SetStartedGameDateHook(StartedGameDateHook hook) { g_startedGameDate = std::move(hook); }

void LogHistory(const char* format, ...) {
  if (!g_history.Open()) return;
  // Without a hook, or when the hook answers no date, the line is written without a stamp.
  if (g_startedGameDate) {
    if (std::optional<CDate> date = g_startedGameDate())
      std::fprintf(g_history.stream, "%d-%02d-%02d : ", int(date->year), int(date->month), int(date->day));
  }
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  g_history.WriteText(text.c_str());
  // The CR goes out as it is and the LF then gets its own CR, which makes the CR CR LF ending.
  g_history.WriteText("\r\n");
  std::fflush(g_history.stream);
}

void LogDebug(const char* format, ...) {
  if (!g_debug.Open()) return;
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  g_debug.WriteText(text.c_str(), true);
  std::fflush(g_debug.stream);
}

void CriticalError(const char* format, ...) {
  char message[1024];
  char boxText[1024];
  va_list args;
  va_start(args, format);
  // The message is cut to 1023 characters first and then framed in a buffer of the same size. At
  // full length, 6 characters of frame and 1017 of message fill the box, and the question is lost.
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // A long message is cut to the box (snprintf's answer is looked at, so the cut is on purpose).
  if (std::snprintf(boxText, sizeof boxText, "\n---  %s  ---\nDo you still want to continue?", message) < 0)
    boxText[0] = '\0';
  DebugTrace("%s", boxText);
  switch (PlatformMessageBox().ShowAbortRetryIgnore("Critical error!", boxText)) {
    case MessageBoxAnswer::Abort:
      // _Exit runs no static destructors or atexit handlers. Both log functions flush after each
      // entry, so no logged text depends on them.
      std::_Exit(3);
    case MessageBoxAnswer::Retry:
      // SIGTRAP ends the process by default when nobody is tracing it, hence the check first.
      if (DebuggerAttached()) ::raise(SIGTRAP);
      break;
    case MessageBoxAnswer::Ignore:
      break;
  }
}

void EmptyHistoryLog() {
  g_history.Close();
  // Opening with "wb" truncates the file. It is closed at once, and the next LogHistory reopens it
  // for appending.
  if (FILE* f = std::fopen(MapGamePath(g_history.name).c_str(), "wb")) std::fclose(f);
}

void CloseLogs() {
  g_history.Close();
  g_debug.Close();
}
