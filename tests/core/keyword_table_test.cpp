/*
 * Checks the script keywords from both directions: TokenText goes from id to text, and the keyword
 * dictionary goes from text back to id. KeywordTable supplies the rows for both, so the tests walk
 * it and compare. The dictionary is global and has to be filled by EnsureKeywordDictionary before
 * it is asked.
 */
#include "core/keyword_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/keyword_dictionary.h"
#include "core/text_helpers.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/keywords.h"

namespace {
namespace keyword_table_test {

TEST(KeywordTable, TokenTextOfFixedTokensAndKeywords) {
  const struct {
    // The fixed tokens, 1 to 10 and 1257 to 1259, lie outside the keyword range of 11 to 1252 and
    // are no rows of the table, yet TokenText answers for both kinds.
    uint32_t id;
    const char* want;
  } cases[] = {{1, "="},
               {2, "\""},
               {3, "{"},
               {4, "}"},
               {5, "("},
               {6, ")"},
               {8, ","},
               {9, "#"},
               {10, "\xA4"},
               {1257, "\n"},
               {1258, "    "},
               {1259, " "},
               {11, "worldmarket"},
               {25, "convoy"},
               {110, "year"},
               {112, "month"},
               {113, "day"},
               {141, "yes"},
               {142, "no"},
               {182, "type"},
               {1252, "id"}};
  for (const auto& c : cases) {
    ASSERT_NE(TokenText(c.id), nullptr) << c.id;
    EXPECT_STREQ(TokenText(c.id), c.want) << c.id;
  }
  // Gaps between the keywords and numbers far past the last id must give null. So must 1253 to
  // 1256, the ids of numbers, flags and free text, which have no fixed spelling.
  for (uint32_t none : {0u, 7u, 65u, 66u, 143u, 756u, 1253u, 1254u, 1255u, 1256u, 1260u, 5000u, 0xFFFFFFFFu})
    EXPECT_EQ(TokenText(none), nullptr) << none;
}

// The ids are fixed numbers all over the game; this guards the table against a slip.
TEST(KeywordTable, RowsAreUniqueKeywordsInTheirIdRange) {
  const auto rows = KeywordTable();
  // The range 11 to 1252 has room for 1242 ids, so 39 of them have no keyword. Adding a row means
  // changing this count.
  ASSERT_EQ(rows.size(), 1203u);
  std::set<uint32_t> ids;
  size_t longest = 0;
  for (const CKeywordRow& row : rows) {
    // The set refuses an id it already holds, which shows up as false in second.
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    EXPECT_GE(row.id, 11u);
    EXPECT_LE(row.id, 1252u);
    EXPECT_STREQ(TokenText(row.id), row.text);
    longest = std::max(longest, std::strlen(row.text));
    // No keyword may shadow a number.
    EXPECT_NE(std::strspn(row.text, "0123456789.-"), std::strlen(row.text)) << row.text;
  }
  EXPECT_EQ(longest, 37u);
  // Compares every pair once without regard to case, because the dictionary folds case and two
  // such rows would collide there.
  for (size_t i = 1; i < rows.size(); ++i)
    for (size_t j = 0; j < i; ++j) ASSERT_NE(CompareNoCase(rows[i].text, rows[j].text), 0) << rows[i].text;
}

TEST(KeywordTable, DictionaryFindsEveryKeywordInAnyCase) {
  // The record is emptied before the dictionary is filled, since a duplicate row would raise its
  // box during the filling.
  NullPlatformMessageBox().ResetRecord();
  EnsureKeywordDictionary();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);  // the table holds no duplicates

  const CKeywordDictionary& dictionary = KeywordDictionary();
  for (const CKeywordRow& row : KeywordTable()) {
    std::string upper = row.text;
    // The cast matters for bytes from 0x80 up: toupper is undefined for negative values other than
    // EOF.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(dictionary.FindNumber(row.text), int32_t(row.id)) << row.text;
    ASSERT_EQ(dictionary.FindNumber(upper.c_str()), int32_t(row.id)) << upper;
  }
  EXPECT_EQ(dictionary.FindNumber("Year"), 110);
  EXPECT_EQ(dictionary.FindNumber("yes"), 141);
  EXPECT_EQ(dictionary.FindNumber("YES"), 141);
  EXPECT_EQ(dictionary.FindNumber("no"), 142);
  // Near misses of real keywords: longer, shorter, starting with a digit, or empty.
  for (const char* other : {"yess", "ye", "years_", "10th", ""}) EXPECT_EQ(dictionary.FindNumber(other), -1) << other;
}

}  // namespace keyword_table_test
}  // namespace
