/*
 * Holds the one set of hooks the keyword engine shares, with its console printing, number reading
 * and statement rejection.
 */
#include "scriptevents/keyword/keyword_engine_hooks.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/parser.h"

CKeywordEngineHooks& KeywordEngineHooks() {
  // Made at the first call, so owners can fill slots during start-up whatever the order of static
  // initialisation.
  static CKeywordEngineHooks hooks;
  return hooks;
}

void KeywordDebugPrint(const char* pattern, ...) {
  const auto& print = KeywordEngineHooks().debugPrint;
  if (!print) return;
  char line[1024];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(line, sizeof line, pattern, args);
  va_end(args);
  print(line);
}

int32_t ClampToInt(double value) {
  // NaN fails both range comparisons below, and its cast would be undefined.
  if (std::isnan(value)) return 0;
  if (value <= double(INT32_MIN)) return INT32_MIN;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(value);
}

int32_t KeywordNumber(const char* text) {
  const long long read = std::strtoll(text, nullptr, 10);
  return read < INT32_MIN ? INT32_MIN : read > INT32_MAX ? INT32_MAX : int32_t(read);
}

int RejectStatement(CParser& parser, const char* message) {
  parser.ReportError(message);
  parser.SkipValueBlock();
  return -2;
}
