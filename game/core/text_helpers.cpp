/*
 * Stateless helpers that convert, copy, compare and format C strings. The text pointers must not
 * be null, since they are read without a check.
 */
#include "core/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each '/' becomes two backslashes, so "a/b" grows to four characters; a backslash already there
// is copied once.
std::string ConvertPathSeparators(const char* path) {
  std::string out;
  out.reserve(std::strlen(path) + 8);
  for (const char* p = path; *p; ++p) {
    if (*p == '/')
      out += "\\\\";
    else
      out += *p;
  }
  return out;
}

// Answers the characters written, terminator included: "hello" into a capacity of 4 stores "hel"
// and answers 4.
size_t CopyString(const char* source, char* dest, size_t capacity) {
  if (capacity == 0) return 0;
  size_t n = std::strlen(source);
  if (n > capacity - 1) n = capacity - 1;
  std::memcpy(dest, source, n);
  dest[n] = '\0';
  return n + 1;
}

double StringToDouble(const char* text) { return std::strtod(text, nullptr); }

float StringToFloat(const char* text) {
  const char* end = text + std::strlen(text);
  float value = 0.0f;
  const auto [stop, error] = std::from_chars(text, end, value);
  // The quick result counts only when the whole text was used. A leading blank or '+', or trailing
  // text as in "1.5x", falls through to strtof.
  if (error == std::errc() && stop == end && !std::isnan(value)) return value;
  return std::strtof(text, nullptr);
}

int32_t StringToInt(const char* text) {
  // Parsed wider than the result so that it can be clamped: "3000000000" gives 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned ca = static_cast<unsigned char>(FoldAsciiCase(*a));
    const unsigned cb = static_cast<unsigned char>(FoldAsciiCase(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring call uses up args, so the writing call needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    const size_t at = out.size();
    out.resize(at + size_t(length) + 1);
    std::vsnprintf(out.data() + at, size_t(length) + 1, format, again);
    out.resize(at + size_t(length));
  }
  va_end(again);
}
