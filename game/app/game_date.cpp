/*
 * Turns a date into text by walking the shell's pattern one character at a time; each piece goes
 * through one bounded append that shares the running length, so a full buffer cuts the text short
 * without ending the walk.
 */
#include "app/game_date.h"

#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "core/date.h"
#include "core/text_database.h"

namespace {

// Text database keys, indexed by the zero-based month.
constexpr const char* kMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Appends as much of the text as fits, keeping room for the end.
void Append(char* buffer, size_t capacity, size_t& used, const char* text) {
  while (*text && used + 1 < capacity) buffer[used++] = *text++;
}

}  // namespace

size_t FormatGameDate(char* buffer, size_t capacity, const CDate& date) {
  const char* pattern = Shell().datePattern;
  if (!buffer || capacity == 0) return std::strlen(pattern);
  CDate shown = date;
  // The second remainder brings negative months into range: -1 gives -1, then 11, and stays 11; 14
  // gives 2.
  shown.month = int8_t((date.month % CDate::MonthsPerYear + CDate::MonthsPerYear) % CDate::MonthsPerYear);
  size_t used = 0;
  for (const char* p = pattern; *p; ++p) {
    char number[16];
    switch (*p) {
      case 'D':
        std::snprintf(number, sizeof number, "%d", shown.GetCalendarDay() + 1);
        Append(buffer, capacity, used, number);
        break;
      case 'M':
        Append(buffer, capacity, used, TextDatabase().GetText(kMonthKeys[shown.month]));
        break;
      case 'Y':
        std::snprintf(number, sizeof number, "%d", int(date.year));
        Append(buffer, capacity, used, number);
        break;
      default: {
        const char single[2] = {*p, '\0'};
        Append(buffer, capacity, used, single);
      }
    }
  }
  // Append stops at capacity - 1, so this index is inside the buffer.
  buffer[used] = '\0';
  return std::strlen(pattern);
}
