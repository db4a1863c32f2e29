/*
 * Checks how FormatGameDate turns a pattern and a date into text, and how TakeDatePattern picks
 * the pattern from the loaded texts. The formatter takes month names from the text database, so
 * the fixture writes them to config/text.csv and loads them first. The pattern itself lives in
 * Shell().datePattern, which the tests write directly or let TakeDatePattern fill.
 */
#include "app/game_date.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "app/shell.h"
#include "app/startup.h"
#include "core/date.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "shell_fixture.h"

namespace {
namespace game_date_test {

namespace {

class GameDate : public ShellTest {
protected:
  GameDate() {
    std::string months;
    for (const char* name : {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
                             "OCTOBER", "NOVEMBER", "DECEMBER"}) {
      std::string text = name;
      for (size_t i = 1; i < text.size(); ++i) text[i] = char(std::tolower(text[i]));
      months += name;
      // The same name goes into all ten columns, so the result does not depend on which language
      // is chosen.
      for (int i = 0; i < 10; ++i) months += ";" + text;
      months += ";x\r\n";
    }
    dir.Write("config/text.csv", months + "#EOF;x\r\n");
    TextDatabase().Load(0);
  }
  ~GameDate() override { TextDatabase().Load(0); }

  void LoadWithDate(const char* pattern) {
    std::string line = "DATE";
    for (int i = 0; i < 10; ++i) line += std::string(";") + pattern;
    // A second file read by the same Load, so the month names of text.csv stay available beside
    // the new DATE key.
    dir.Write("config/extra_text.csv", line + ";x\r\n#EOF;x\r\n");
    TextDatabase().Load(0);
  }

  static std::string Format(const char* pattern, const CDate& date) {
    CopyString(pattern, Shell().datePattern);
    char buffer[64];
    FormatGameDate(buffer, sizeof buffer, date);
    return buffer;
  }
};

}  // namespace

TEST_F(GameDate, ThePatternPlacesDayMonthAndYear) {
  struct Case {
    const char* pattern;
    CDate date;
    const char* want;
  };
  // Days and months count from 0, so {14, 9, 1066} is October 15. In February days 0 and 1 both
  // show as 1 and day 29 as 28, so two dates can read alike. Month -1 must come out as 11, where
  // the plain C++ remainder would stay at -1.
  for (const Case& c : {
           Case{"M D, Y", {0, 0, 1066}, "January 1, 1066"},
           Case{"M D, Y", {0, 1, 1100}, "February 1, 1100"},
           Case{"M D, Y", {1, 1, 1100}, "February 1, 1100"},
           Case{"M D, Y", {29, 1, 1100}, "February 28, 1100"},
           Case{"M D, Y", {29, 0, 1100}, "January 30, 1100"},  // no date shows the 31st
           Case{"Y Y", {3, 4, 1200}, "1200 1200"},
           Case{"", {3, 4, 1200}, ""},
           Case{"D. M Y", {14, 9, 1066}, "15. October 1066"},
           Case{"d m y", {14, 9, 1066}, "d m y"},  // only the capitals stand for parts
           Case{"M", {0, 13, 1066}, "February"},   // a month beyond the year, taken modulo 12
           Case{"M", {0, -1, 1066}, "December"},
       }) {
    EXPECT_EQ(Format(c.pattern, c.date), c.want) << c.pattern;
  }
  CopyString("M D, Y", Shell().datePattern);
  char buffer[32];
  // The result does not tell how much was written: the text here has 15 characters.
  EXPECT_EQ(FormatGameDate(buffer, sizeof buffer, {0, 0, 1066}), 6u);  // the pattern's length
}

TEST_F(GameDate, TheTextIsCutToTheBufferAndAlwaysEnded) {
  CopyString("M D, Y", Shell().datePattern);
  char buffer[16];
  // The filler shows any write beyond the size passed in. A size of 6 leaves room for five
  // characters and the ending zero.
  std::memset(buffer, '#', sizeof buffer);
  FormatGameDate(buffer, 6, {0, 0, 1066});
  EXPECT_STREQ(buffer, "Janua");
  EXPECT_EQ(buffer[6], '#');
  FormatGameDate(buffer, 1, {0, 0, 1066});
  EXPECT_STREQ(buffer, "");
  // Left over from Janua: with a size of 1 nothing but the ending zero is written.
  EXPECT_EQ(buffer[1], 'a');
}

TEST_F(GameDate, TheLanguageChoosesThePatternOnceItsTextsAreLoaded) {
  char buffer[32];
  FormatGameDate(buffer, sizeof buffer, {0, 0, 1066});
  EXPECT_STREQ(buffer, "January 1, 1066");  // the default until then
  TakeDatePattern();
  EXPECT_STREQ(Shell().datePattern, "M D, Y");  // a language without the key keeps it
  LoadWithDate("D M Y");
  // Must follow the load, as it looks up DATE among the texts loaded at that moment.
  TakeDatePattern();
  FormatGameDate(buffer, sizeof buffer, {4, 2, 1070});
  EXPECT_STREQ(buffer, "5 March 1070");
}

}  // namespace game_date_test
}  // namespace
