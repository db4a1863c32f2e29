#pragma once

#include <cstdint>

class CParser;
class CSaveBlockNode;

// The game's calendar value. Every month has 30 days and every year 12 months, so a date maps one to
// one onto a day number; the real month lengths only serve to print the day of the month.
class CDate {
public:
  static constexpr int DaysPerMonth = 30;
  static constexpr int MonthsPerYear = 12;
  static constexpr int DaysPerYear = DaysPerMonth * MonthsPerYear;

  int8_t day = 0;    // 0..29
  int8_t month = 0;  // 0..11
  int16_t year = 0;  // as printed

  constexpr CDate() = default;
  constexpr CDate(int8_t d, int8_t m, int16_t y) : day(d), month(m), year(y) {}

  CDate& Assign(const CDate& other) { return *this = other; }

  int GetDay() const { return day; }
  constexpr int32_t ToDayNumber() const { return (int32_t(year) * MonthsPerYear + month) * DaysPerMonth + day; }
  CDate& SetFromDayNumber(int32_t n);

  void AddDays(int32_t n) { SetFromDayNumber(ToDayNumber() + n); }
  void AddMonths(int32_t n);
  void AddYears(int16_t n) { year = int16_t(year + n); }

  // Spans are dates read as (years, months, days).
  CDate& Add(const CDate& span);
  CDate& Subtract(const CDate& span);
  CDate Sum(const CDate& span) const;
  CDate Difference(const CDate& other) const;

  // Game ticks between the game's start date and this date at the clock's rate, and back: the date
  // start + ticks / ticksPerDay days (truncated). The game clock passes both.
  int32_t TicksSinceStart(const CDate& start, uint32_t ticksPerDay) const;
  CDate& SetFromTicks(int32_t ticks, const CDate& start, uint32_t ticksPerDay);

  bool IsAfter(const CDate& other) const;
  bool IsNotBefore(const CDate& other) const;
  bool IsZero() const { return day == 0 && month == 0 && year == 0; }

  // Zero-based day within the real month; a month outside 0..11 answers the day unchanged.
  int GetCalendarDay() const;

  // Compact form "%04d%02d%02d" (month and day zero-based); the buffer takes at least 16 bytes.
  static constexpr int FormatSize = 16;
  void Format(char* buffer) const;
  // Reads what Format writes, cutting the text in place. A text of fewer than eight characters
  // gives the zero date.
  void Parse(char* text);

  // Script form: { year = 1066 month = september day = 14 }, the month by its keyword and the day
  // zero-based. Read takes the block after its "{"; missing keys keep their fields and values out of
  // range are clamped. Answers 0 at the "}", -1 at the end of input, -2 at another key (reported, the
  // rest of the block left unread).
  int Read(CParser& parser);
  // A new block (count 0); a month outside 0..11 is written as january.
  CSaveBlockNode* Write() const;

  friend constexpr bool operator==(const CDate& a, const CDate& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
  }
};

static_assert(sizeof(CDate) == 4);
