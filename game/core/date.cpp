#include "core/date.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int RealMonthLength[CDate::MonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

CDate FromTotal(int32_t total) {
  CDate d;
  d.SetFromDayNumber(total);
  return d;
}

int32_t SpanTotal(const CDate& d, const CDate& span, int sign) {
  return ((int32_t(d.year) + sign * span.year) * CDate::MonthsPerYear + d.month + sign * span.month) *
             CDate::DaysPerMonth +
         d.day + sign * span.day;
}

}  // namespace

CDate& CDate::SetFromDayNumber(int32_t n) {
  // Division truncates toward zero, so a negative total gives fields that are zero or negative.
  year = int16_t(n / DaysPerYear);
  const int32_t r = n % DaysPerYear;
  month = int8_t(r / DaysPerMonth);
  day = int8_t(r % DaysPerMonth);
  return *this;
}

void CDate::AddMonths(int32_t n) { SetFromDayNumber((int32_t(year) * MonthsPerYear + month + n) * DaysPerMonth + day); }

CDate& CDate::Add(const CDate& span) { return SetFromDayNumber(SpanTotal(*this, span, 1)); }

CDate& CDate::Subtract(const CDate& span) { return SetFromDayNumber(SpanTotal(*this, span, -1)); }

CDate CDate::Sum(const CDate& span) const { return FromTotal(SpanTotal(*this, span, 1)); }

CDate CDate::Difference(const CDate& other) const { return FromTotal(SpanTotal(*this, other, -1)); }

int32_t CDate::TicksSinceStart(const CDate& start, uint32_t ticksPerDay) const {
  return (ToDayNumber() - start.ToDayNumber()) * int32_t(ticksPerDay);
}

CDate& CDate::SetFromTicks(int32_t ticks, const CDate& start, uint32_t ticksPerDay) {
  return SetFromDayNumber(ticks / int32_t(ticksPerDay) + start.ToDayNumber());
}

bool CDate::IsAfter(const CDate& other) const {
  if (year != other.year) return year > other.year;
  if (month != other.month) return month > other.month;
  return day > other.day;
}

bool CDate::IsNotBefore(const CDate& other) const { return !other.IsAfter(*this); }

int CDate::GetCalendarDay() const {
  if (month < 0 || month >= MonthsPerYear) return day;
  return RealMonthLength[month] * day / DaysPerMonth;
}

void CDate::Format(char* buffer) const {
  std::snprintf(buffer, FormatSize, "%04d%02d%02d", int(year), int(month), int(day));
}

void CDate::Parse(char* text) {
  if (std::strlen(text) < 8) {
    *this = CDate();
    return;
  }
  day = int8_t(std::atoi(text + 6));
  text[6] = '\0';
  month = int8_t(std::atoi(text + 4));
  text[4] = '\0';
  year = int16_t(std::atoi(text));
}
