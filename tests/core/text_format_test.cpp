/*
 * Checks that FormatPattern fills a printf-like pattern only when its conversions match the given
 * arguments in number and type, and otherwise returns the pattern unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text_format.h"

namespace {
namespace text_format_test {

namespace {

TEST(FormatPattern, FillsConversionsThatMatchTheArguments) {
  EXPECT_EQ(FormatPattern("Stewardship: %d", {7}), "Stewardship: 7");
  EXPECT_EQ(FormatPattern("%s owns %d provinces", {"Arvel", 12}), "Arvel owns 12 provinces");
  // %% takes no argument, so three conversions use up the three values, and %i is filled like %d.
  EXPECT_EQ(FormatPattern("%.1f%% (%d of %i)", {87.5, 6, 4}), "87.5% (6 of 4)");
  EXPECT_EQ(FormatPattern("[%5s|%-3d|%03d]", {"ab", 7, 7}), "[   ab|7  |007]");
  EXPECT_EQ(FormatPattern("100%% sure", {}), "100% sure");
  // A text argument is never a pattern.
  EXPECT_EQ(FormatPattern("Lord %s", {"%n%s%d"}), "Lord %n%s%d");
}

TEST(FormatPattern, AnyOtherPatternShowsLiterally) {
  struct Case {
    const char* pattern;
    const char* why;
  };
  const Case cases[] = {
      {"Years: %s", "a text conversion where an integer is given"},
      {"Years: %d and %d", "a second conversion"},
      {"Years: %n", "the write conversion"},
      {"Years: %ld", "a length modifier"},
      {"Years: %*d", "a width taken from the arguments"},
      {"Years: %x", "a conversion this formatter does not fill"},
      {"Years: %1000d", "a width of four digits"},
      {"Years: %.1000f", "a precision of four digits"},
      {"Years: %", "a lone percent sign at the end"},
      {"Years", "no conversion at all"},
  };
  // Each pattern gets the one integer 5. Even "Years" counts as a mismatch, since the argument
  // would be left over.
  for (const Case& c : cases) EXPECT_EQ(FormatPattern(c.pattern, {5}), c.pattern) << c.why;
  // The fallback returns the raw pattern, so %% stays doubled here, while a match turns it into
  // one sign.
  EXPECT_EQ(FormatPattern("%d%%", {}), "%d%%") << "an argument missing";
  EXPECT_EQ(FormatPattern("%f", {3}), "%f") << "an integer for a float";
  // A null pattern gives an empty text.
  EXPECT_EQ(FormatPattern(nullptr, {3}), "");
}

}  // namespace

}  // namespace text_format_test
}  // namespace
