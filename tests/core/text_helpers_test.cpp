/*
 * Checks the small text functions one by one against tables of inputs: path conversion, bounded
 * copying, number parsing, comparison without case and formatted appending. The tests share no
 * state and can run in any order.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
namespace text_helpers_test {

TEST(TextHelpers, ConvertPathSeparatorsDoublesBackslashes) {
  // Each slash becomes two backslashes, written as four in the literal. A backslash already in the
  // path stays single, as the next line shows.
  EXPECT_EQ(ConvertPathSeparators("a/b/c"), "a\\\\b\\\\c");
  EXPECT_EQ(ConvertPathSeparators("db\\x.csv"), "db\\x.csv");
  EXPECT_EQ(ConvertPathSeparators(""), "");
}

TEST(TextHelpers, CopyStringCutsAndTerminates) {
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  // The result counts the terminator: "abc" gives 4, and a text cut to five characters gives 6,
  // the full buffer. A size of 0 leaves no room even for the terminator and gives 0.
  EXPECT_EQ(CopyString("", buffer), 1u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(CopyString("abc", buffer), 4u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(CopyString("abcdefghij", buffer), 6u);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(CopyString("abc", buffer, 0), 0u);
}

TEST(TextHelpers, StringToDoubleReadsLikeTheCLibrary) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"1.5e2", 150.0}, {"12abc", 12.0}, {"abc", 0.0}, {"  -0.25", -0.25}, {"", 0.0}, {"3.", 3.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.want) << c.text;
}

TEST(TextHelpers, StringToFloatGivesTheCLibrarysBits) {
  // The list includes rounding and range limits: 16777217 is 2^24 + 1 and rounds to 16777216,
  // 3.5e38 overflows to infinity, and 7e-46 is just under half the smallest float and becomes 0.
  const char* cases[] = {"0",         "-0",      "12.345",   "-199.999", "0.1",      "3.4028235e38", "3.5e38",
                         "1e-45",     "7e-46",   "1.17549435e-38", "16777217", "0.30000001192092896",
                         "12abc",     "abc",     "",         "  -0.25",  "+1.5",     "0x1p3",   "inf",
                         "-nan",      "nan",     "1e",       ".5",       "5.",       "-",       "1.5e2"};
  for (const char* text : cases) {
    const float want = std::strtof(text, nullptr);
    const float got = StringToFloat(text);
    // Bits are compared because == takes -0 and 0 as equal and a NaN as unequal to itself.
    uint32_t wantBits, gotBits;
    std::memcpy(&wantBits, &want, sizeof want);
    std::memcpy(&gotBits, &got, sizeof got);
    EXPECT_EQ(gotBits, wantBits) << '"' << text << '"';
  }
}

TEST(TextHelpers, CompareNoCaseFoldsOnlyAsciiCapitals) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Year", "yEAR", 0},  {"", "", 0},   {"ab", "abc", -1},
      {"b", "A", 1},        {"Z", "[", 1},  // 'Z' compares as 'z', above '['
      {"\xC9", "\xE9", -1},                 // bytes from 0x80 up are not folded
      {"\xE9", "a", 1},                     // and compare as unsigned
  };
  for (const Case& c : cases) {
    const int got = CompareNoCase(c.a, c.b);
    // Reduces the result to -1, 0 or 1, since only its sign is checked and not its size.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(TextHelpers, AppendFormattedAddsTextsOfAnyLength) {
  std::string out = "a";
  AppendFormatted(out, "%s %+.0f\\%%\n", "Gold", 9.5);
  EXPECT_EQ(out, "aGold +10\\%\n");
  const std::string name(20000, 'x');  // longer than any buffer of a text
  AppendFormatted(out, "[%s]", name.c_str());
  // The first call left 12 characters: "a", "Gold", a blank, "+10", a backslash, a percent sign
  // and a line feed. The brackets add 2 to the 20000 of the name.
  EXPECT_EQ(out.size(), 12u + 20002u);
  EXPECT_EQ(out.substr(out.size() - 2), "x]");
  AppendFormatted(out, "%s", "");
  EXPECT_EQ(out.size(), 12u + 20002u);
}

}  // namespace text_helpers_test
}  // namespace
