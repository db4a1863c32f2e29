/*
 * Does calendar arithmetic by turning a date into one count of days, working on that count and
 * splitting it again in SetFromDayNumber. With every month at 30 days the two directions undo each
 * other while the year fits its 16 bits, so carries between days, months and years need no special
 * cases. Comparison and printing work on the fields directly. Format and Parse handle the compact
 * text, Read and Write the script block.
 */
#include "core/date.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"

namespace {

constexpr int RealMonthLength[CDate::MonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

CDate FromTotal(int32_t total) {
  CDate d;
  d.SetFromDayNumber(total);
  return d;
}

// Adds (sign 1) or takes away (sign -1) field by field and lets the day count do the carrying.
// Year 1066, month 8, day 14 plus 1 year, 5 months, 20 days is 12817 * 30 + 34 = 384544, which
// splits into year 1068, month 2, day 4.
int32_t SpanTotal(const CDate& d, const CDate& span, int sign) {
  return ((int32_t(d.year) + sign * span.year) * CDate::MonthsPerYear + d.month + sign * span.month) *
             CDate::DaysPerMonth +
         d.day + sign * span.day;
}

}  // namespace

CDate& CDate::SetFromDayNumber(int32_t n) {
  // Division truncates toward zero, so a negative total gives fields that are zero or negative.
  year = int16_t(n / DaysPerYear);
  // The remainder keeps the sign of n: -31 gives month -1 and day -1, which ToDayNumber turns back
  // into -31.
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

// ticksPerDay must not be 0. At 24 ticks a day, 47 ticks give the day after the start, and
// TicksSinceStart then answers 24, since the part of a day is lost.
CDate& CDate::SetFromTicks(int32_t ticks, const CDate& start, uint32_t ticksPerDay) {
  return SetFromDayNumber(ticks / int32_t(ticksPerDay) + start.ToDayNumber());
}

bool CDate::IsAfter(const CDate& other) const {
  if (year != other.year) return year > other.year;
  if (month != other.month) return month > other.month;
  return day > other.day;
}

bool CDate::IsNotBefore(const CDate& other) const { return !other.IsAfter(*this); }

// Scales the 30-day month onto the real one. Day 29 of February gives 28 * 29 / 30 = 27, its last
// day counted from zero; in a month of 31 days the result equals the day.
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
  // Works from the back, because each cut ends the text for the next number. "10660814" gives day
  // 14, then "106608" gives month 8, then "1066" is left for the year.
  day = int8_t(std::atoi(text + 6));
  text[6] = '\0';
  month = int8_t(std::atoi(text + 4));
  text[4] = '\0';
  year = int16_t(std::atoi(text));
}

int CDate::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    switch (statement) {
      case STATEMENT_READ:
        switch (parser.lhs.id) {
          case KW_YEAR:
            if (parser.rhs.id == TOKEN_NUMBER) year = int16_t(StringToInt(parser.rhs.text));
            break;
          case KW_MONTH: {
            const uint32_t value = parser.rhs.id;
            // The month keywords must have consecutive ids in calendar order. Any other value is
            // read as a zero-based number, so 8 means september.
            int32_t m = value >= KW_JANUARY && value <= KW_DECEMBER ? int32_t(value - KW_JANUARY)
                                                                    : StringToInt(parser.rhs.text);
            if (m < 0) m = 0;
            if (m >= MonthsPerYear) m = MonthsPerYear - 1;
            month = int8_t(m);
            break;
          }
          case KW_DAY:
            // The value goes into the 8-bit field first and is clamped there.
            if (parser.rhs.id == TOKEN_NUMBER) day = int8_t(StringToInt(parser.rhs.text));
            // Runs even when the value was no number, so a day kept from before is also brought
            // into 0..29.
            if (day >= DaysPerMonth) day = DaysPerMonth - 1;
            if (day < 0) day = 0;
            break;
          default:
            parser.ReportError("Date : Unexpected field");
            return -2;
        }
        break;
      default:  // the "}", or a key without "=" that is passed over
        // An answer of 1 from EndOfBlock means the block goes on; anything else ends the read and
        // is passed to the caller.
        if (const int end = parser.EndOfBlock(statement); end != 1) return end;
    }
  }
}

CSaveBlockNode* CDate::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_YEAR, new CSaveIntNode(year)));
  const uint32_t monthKeyword = month >= 0 && month < MonthsPerYear ? KW_JANUARY + uint32_t(month) : KW_JANUARY;
  block->AddChild(new CSavePairNode(KW_MONTH, new CSaveKeywordNode(monthKeyword)));
  block->AddChild(new CSavePairNode(KW_DAY, new CSaveIntNode(day)));
  return block;
}
