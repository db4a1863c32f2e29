/*
 * Checks the dictionary that maps names to numbers, with ASCII letters folded and all other bytes
 * compared as they are. Each test fills a dictionary of its own, but a duplicate name is reported
 * through the global message box. The fixture therefore empties that record around each test.
 */
#include "core/keyword_dictionary.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace keyword_dictionary_test {

namespace {

class KeywordDictionary : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }
};

}  // namespace

TEST_F(KeywordDictionary, FindsWholeNamesWithoutRegardToAsciiCase) {
  CKeywordDictionary dictionary;
  EXPECT_EQ(dictionary.FindNumber("anything"), -1);  // nothing inserted yet

  // Mixed case and the bytes between 'Z' and 'a' exercise the folded order on both sides.
  const struct {
    const char* name;
    int32_t number;
  } rows[] = {{"mid", 1},  {"Alpha", 2}, {"zulu", 3},      {"_under", 4},   {"[bracket", 5},
              {"Mida", 6}, {"mi", 7},    {"\xC9t\xE9", 8}, {"\xE9t\xE9", 9}};
  for (const auto& row : rows) dictionary.Insert(row.name, row.name, row.number);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);  // bytes from 0x80 up are not folded

  // The misses are one letter too long, too short or empty; each must give -1 and not the nearest
  // name.
  const struct {
    const char* name;
    int32_t want;
  } lookups[] = {{"MID", 1},  {"alpha", 2}, {"ZULU", 3},      {"_UNDER", 4},    {"[Bracket", 5},
                 {"mIDA", 6}, {"MI", 7},    {"\xC9T\xE9", 8}, {"\xE9T\xE9", 9}, {"midd", -1},
                 {"m", -1},   {"", -1},     {"alph", -1},     {"alphas", -1}};
  for (const auto& lookup : lookups) EXPECT_EQ(dictionary.FindNumber(lookup.name), lookup.want) << lookup.name;
}

TEST_F(KeywordDictionary, DuplicateNameRaisesTheBoxAndTheFirstNumberStays) {
  // The box is raised inside Insert, so its answer has to be set before the duplicate goes in.
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  CKeywordDictionary dictionary;
  dictionary.Insert("yes", "yes", 141);
  dictionary.Insert("no", "no", 142);
  // Folded, this is the first name again: the new number 900 is dropped and 141 stays.
  dictionary.Insert("YES", "YES", 900);

  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find(" Duplicate string in text database YES"), std::string::npos);
  EXPECT_EQ(dictionary.FindNumber("yes"), 141);
  EXPECT_EQ(dictionary.FindNumber("no"), 142);
  dictionary.Insert("maybe", "maybe", 7);  // the tree stays usable
  EXPECT_EQ(dictionary.FindNumber("MAYBE"), 7);
}

}  // namespace keyword_dictionary_test
}  // namespace
