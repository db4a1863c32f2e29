/*
 * Checks CDate on a calendar of twelve 30-day months, with month and day counted from zero. The
 * plain tests work on values alone: day numbers, spans, comparisons, the compact text form and
 * game ticks. The DateScript tests go through files: ParserOver hands a script block to Read, and
 * PrintNode turns the nodes made by Write back into text. Those tests share the global message box
 * record, which is why their fixture empties it before and after each one.
 */
#include "core/date.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/save_node.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace date_test {

namespace {

struct Ymd {
  int year, month, day;
};

void ExpectDate(const CDate& d, Ymd want) {
  EXPECT_EQ(d.year, want.year);
  EXPECT_EQ(d.month, want.month);
  EXPECT_EQ(d.day, want.day);
}

// The constructor takes the day first and narrows its values; this helper lets the tests write
// dates with the year first. A day above 127 would not survive the cast to 8 bits.
CDate D(int year, int month, int day) { return CDate(int8_t(day), int8_t(month), int16_t(year)); }

}  // namespace

TEST(Date, DayNumberRoundTripsAndOrdersLikeDates) {
  EXPECT_EQ(D(1066, 0, 0).ToDayNumber(), 1066 * 360);
  // Month 1 is the second month, so one whole month and 14 days have passed: 30 + 14 = 44.
  EXPECT_EQ(D(1066, 1, 14).ToDayNumber(), 1066 * 360 + 44);
  CDate d;
  d.SetFromDayNumber(D(1453, 11, 29).ToDayNumber());
  ExpectDate(d, {1453, 11, 29});
  EXPECT_TRUE(CDate().IsZero());
}

TEST(Date, AddDaysAndMonthsNormalise) {
  // The cases carry and borrow across the year's end. Month 11 plus 14 is 25, which is two years
  // and month 1, so 1066 becomes 1068; month 3 minus 4 is -1, which is month 11 of the year
  // before.
  struct Case {
    Ymd from;
    int days, months;
    Ymd want;
  } cases[] = {
      {{1065, 11, 29}, 1, 0, {1066, 0, 0}}, {{1066, 0, 0}, -1, 0, {1065, 11, 29}}, {{1066, 0, 0}, 360, 0, {1067, 0, 0}},
      {{1066, 11, 5}, 0, 14, {1068, 1, 5}}, {{1066, 3, 5}, 0, -4, {1065, 11, 5}},
  };
  for (const Case& c : cases) {
    CDate d = D(c.from.year, c.from.month, c.from.day);
    if (c.days) d.AddDays(c.days);
    if (c.months) d.AddMonths(c.months);
    SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day);
    ExpectDate(d, c.want);
  }
}

TEST(Date, AddYearsNeverNormalises) {
  CDate d = D(1066, 13, 45);  // out of range on purpose
  d.AddYears(2);
  ExpectDate(d, {1068, 13, 45});
}

TEST(Date, SpansAddSubtractSumAndDifference) {
  const CDate later = D(1067, 3, 10), earlier = D(1066, 1, 5);
  ExpectDate(later.Difference(earlier), {1, 2, 5});
  // Taken the other way round no field may be positive, and the whole must be the exact opposite,
  // -(360 + 2 * 30 + 5) = -425 days. How that splits into fields is left open.
  const CDate back = earlier.Difference(later);
  EXPECT_LE(back.year, 0);
  EXPECT_LE(back.month, 0);
  EXPECT_LE(back.day, 0);
  EXPECT_EQ(back.ToDayNumber(), -later.Difference(earlier).ToDayNumber());

  const CDate span = D(0, 11, 25);
  // Days 5 + 25 make 30, which is day 0 and one month carried; months 1 + 11 + 1 make 13, which is
  // month 1 and one year carried.
  ExpectDate(earlier.Sum(span), {1067, 1, 0});
  ExpectDate(earlier, {1066, 1, 5});  // Sum leaves its date alone
  CDate d = earlier;
  // Unlike Sum, Add changes the date itself and returns a reference to it.
  EXPECT_EQ(&d.Add(span), &d);
  ExpectDate(d, {1067, 1, 0});
  d.Subtract(span);
  ExpectDate(d, {1066, 1, 5});
}

TEST(Date, ComparisonsGoYearThenMonthThenDay) {
  const CDate d = D(1100, 5, 10);
  EXPECT_FALSE(d.IsAfter(d));
  // Equal dates are the one place where the two comparisons part; the cases below hold no equal
  // pair, so both give the same answer there.
  EXPECT_TRUE(d.IsNotBefore(d));
  // Later fields pull against earlier ones: 1099-11-29 has the larger month and day but is still
  // the earlier date, because the year decides first.
  struct Case {
    CDate other;
    bool after;
  } cases[] = {
      {D(1099, 11, 29), true}, {D(1101, 0, 0), false}, {D(1100, 4, 29), true},
      {D(1100, 6, 0), false},  {D(1100, 5, 9), true},  {D(1100, 5, 11), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.IsAfter(c.other), c.after);
    EXPECT_EQ(d.IsNotBefore(c.other), c.after);
    EXPECT_EQ(c.other.IsAfter(d), !c.after);
  }
}

TEST(Date, CalendarDayUsesRealMonthLengths) {
  struct Case {
    // The wanted days fit day * real length / 30 rounded down: 29 * 28 / 30 gives 27 in February,
    // 29 * 31 / 30 gives 29 in January.
    int month, day, want;
  } cases[] = {
      {1, 29, 27},  // February: printed as the 28th
      {0, 29, 29},  // January: printed as the 30th
      {0, 0, 0},   {1, 0, 0},  {11, 0, 0}, {3, 15, 15},
      {1, 15, 14}, {12, 7, 7}, {-1, 7, 7},  // a month outside the year answers the day unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(D(1066, c.month, c.day).GetCalendarDay(), c.want) << c.month << "/" << c.day;
}

TEST(Date, CompactTextFormRoundTrips) {
  char buffer[CDate::FormatSize];
  D(1066, 0, 0).Format(buffer);
  EXPECT_STREQ(buffer, "10660000");
  D(1066, 1, 14).Format(buffer);
  EXPECT_STREQ(buffer, "10660114");
  // A year below 1000 is padded to four digits, which keeps the month and day at fixed places for
  // Parse.
  D(812, 11, 29).Format(buffer);
  EXPECT_STREQ(buffer, "08121129");

  CDate d;
  d.Parse(buffer);
  ExpectDate(d, {812, 11, 29});
  // An array and not a pointer to a literal, because Parse writes into the text it is given.
  char text[] = "10660114";
  d.Parse(text);
  ExpectDate(d, {1066, 1, 14});
  EXPECT_STREQ(text, "1066");  // the text is cut in place
}

TEST(Date, ParseOfShortTextGivesTheZeroDate) {
  for (const char* given : {"", "1066", "1066011"}) {
    char text[16];
    std::strcpy(text, given);
    // Starting from another date shows that short text resets the date and does not just leave it
    // alone. Seven characters are still one too few.
    CDate d = D(1200, 3, 3);
    d.Parse(text);
    EXPECT_TRUE(d.IsZero()) << '"' << given << '"';
  }
}

namespace {

class DateScript : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }
  TempDir dir;
};

}  // namespace

TEST_F(DateScript, ReadClampsWhatIsOutOfRange) {
  const struct {
    std::string block;  // after its "{"
    Ymd want;           // read into 1200-03-03
    // 0 when the closing brace was reached, -1 when the input ran out first. A key that Read does
    // not know gives -2, as the next test shows.
    int answer;
  } cases[] = {
      {"year = 1066 month = september day = 14 }", {1066, 8, 14}, 0},
      {"month = 13 day = 45 }", {1200, 11, 29}, 0},
      {"month = -5 day = -3 }", {1200, 0, 0}, 0},
      {"day = 200 }", {1200, 3, 0}, 0},  // 200 is -56 in the day's 8 bits
      {"month = spring year = yes }", {1200, 0, 3}, 0},
      {"month = \"7\" day = \"7\" }", {1200, 7, 3}, 0},  // a day must be a number; a month need not
      {"}", {1200, 3, 3}, 0},
      {"year = 1066 stray }", {1066, 3, 3}, -1},  // the brace went as the token after the key
      {"year = 1066 stray word day = 9 }", {1066, 3, 9}, 0},
      {"year = 1066 month = june", {1066, 5, 3}, -1},
      {"year = 1066 month", {1066, 3, 3}, -1},
  };
  // Numbers are clamped to months 0 to 11 and days 0 to 29, and a month given as a number counts
  // from zero like the field. An unknown month name gives month 0, while a year that is no number
  // leaves the old year.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    auto parser = ParserOver(dir, c.block + "\n");
    CDate d = D(1200, 3, 3);
    EXPECT_EQ(d.Read(*parser), c.answer);
    ExpectDate(d, c.want);
    if (c.answer == 0) {
      EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);  // the "}" is taken
    }
  }
  // Bad values and a missing brace are passed over in silence; none of these blocks raises a box.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(DateScript, OtherKeyIsAScriptErrorAndStopsTheRead) {
  auto parser = ParserOver(dir, "year = 1066\nhour = 3 day = 5 }\n");
  CDate d = D(1200, 3, 3);
  // The year read before the unknown key stays in the date, the day after it is not reached.
  EXPECT_EQ(d.Read(*parser), -2);
  ExpectDate(d, {1066, 3, 3});
  EXPECT_EQ(NullPlatformMessageBox().LastText(),
            "\n---  ERROR : (Date : Unexpected field) 'hour = 3' Line = 2 file = script.txt  ---\n"
            "Do you still want to continue?");
  // The read stopped behind "hour = 3", so the parser's next statement is the one after it.
  EXPECT_EQ(parser->ReadStatement(), 1);
  EXPECT_STREQ(parser->lhs.text, "day");
}

TEST_F(DateScript, WrittenAsAOneLineBlockThatReadsBack) {
  for (const CDate& date : {D(1066, 8, 14), D(1453, 11, 29), D(-20, 0, 0)}) {
    CSavePairNode* pair = new CSavePairNode(KW_STARTDATE, date.Write());
    const std::string text = PrintNode(dir, *pair);
    delete pair;
    auto parser = ParserOver(dir, text + "\n");
    // This statement takes the key and the opening brace, because Read expects to start right
    // behind the brace.
    ASSERT_EQ(parser->ReadStatement(), 1);
    ASSERT_EQ(parser->rhs.id, TOKEN_OPEN_BRACE);
    CDate back;
    EXPECT_EQ(back.Read(*parser), 0);
    EXPECT_EQ(back, date) << text;
  }
  CSaveBlockNode* block = D(1066, 8, 14).Write();
  EXPECT_EQ(PrintNode(dir, *block), "{ year = 1066 month = september day = 14 } ");
  // Write hands out a new node that the caller has to delete.
  delete block;
  // A month outside the year is written as january, while the day keeps its value.
  block = D(1066, 12, 3).Write();
  EXPECT_EQ(PrintNode(dir, *block), "{ year = 1066 month = january day = 3 } ");
  delete block;
}

TEST(Date, GameTicksCountWholeDaysFromTheStartDate) {
  const CDate start = D(1066, 0, 0);
  EXPECT_EQ(D(1066, 1, 5).TicksSinceStart(start, 6), (30 + 5) * 6);
  // A date before the start gives negative ticks: one day back is -512 at 512 ticks a day.
  EXPECT_EQ(D(1065, 11, 29).TicksSinceStart(start, 512), -512);

  CDate d;
  // 215 ticks at 6 a day are 35 whole days and 5 ticks over, so the date is one month and 5 days
  // after the start.
  d.SetFromTicks(35 * 6 + 5, start, 6);  // a day that is not over yet does not count
  ExpectDate(d, {1066, 1, 5});
  // 134 years, 7 months and 3 days are 48453 days, or 12888498 ticks, so the count needs far more
  // than 16 bits.
  d.SetFromTicks(D(1200, 7, 3).TicksSinceStart(start, 266), start, 266);
  ExpectDate(d, {1200, 7, 3});
}

}  // namespace date_test
}  // namespace
