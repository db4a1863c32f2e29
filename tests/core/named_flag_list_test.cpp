/*
 * Checks a list of tagged options, each with a display text and a flag, filled either by Add or by
 * Read from script text. Add takes ownership of its entry, and tags are compared without regard to
 * case. On both paths the first entry of a tag wins and a later one is dropped. Read handles one
 * block per call and expects the opening brace to be consumed already.
 */
#include "core/named_flag_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace named_flag_list_test {

namespace {

std::unique_ptr<CNamedFlag> Entry(const char* tag, const char* text, uint8_t flag) {
  return std::make_unique<CNamedFlag>(tag, text, flag);
}

}  // namespace

TEST(NamedFlagList, FindsTagsRegardlessOfCase) {
  CNamedFlagList flags;
  flags.Add(Entry("Fog", "Fog of war", 0));
  flags.Add(Entry("historical", "Historical leaders", 1));

  ASSERT_NE(flags.Find("FOG"), nullptr);
  EXPECT_STREQ(flags.Find("fog")->text, "Fog of war");
  EXPECT_EQ(flags.GetFlag("HISTORICAL"), 1);
  flags.SetFlag("fOG", 1);
  EXPECT_EQ(flags.GetFlag("Fog"), 1);
  EXPECT_EQ(flags.Find("Fo"), nullptr);  // whole tags only
}

TEST(NamedFlagList, AbsentTagsReadZeroAndAreNotCreated) {
  CNamedFlagList flags;
  EXPECT_EQ(flags.GetFlag("fog"), 0);
  // Setting an absent tag does nothing, so an option has to be added before its flag can be
  // changed.
  flags.SetFlag("fog", 1);
  EXPECT_EQ(flags.Find("fog"), nullptr);
  EXPECT_EQ(flags.Entries().Count(), 0u);
}

TEST(NamedFlagList, KeepsTheFirstOfTwoEntriesWithOneTag) {
  CNamedFlagList flags;
  flags.Add(Entry("fog", "first", 1));
  flags.Add(Entry("FOG", "second", 0));
  EXPECT_EQ(flags.Entries().Count(), 1u);
  EXPECT_STREQ(flags.Find("fog")->text, "first");
  EXPECT_EQ(flags.GetFlag("fog"), 1);
}

TEST(NamedFlagList, ClearDeletesEveryEntry) {
  CNamedFlagList flags;
  flags.Add(Entry("a", "A", 1));
  flags.Add(Entry("b", "B", 1));
  flags.Clear();
  EXPECT_TRUE(flags.Entries().IsEmpty());
  EXPECT_EQ(flags.GetFlag("a"), 0);
  flags.Add(Entry("a", "again", 0));  // a cleared list takes new options
  EXPECT_STREQ(flags.Find("A")->text, "again");
}

TEST(NamedFlagList, TextsFromOutsideAreCutToTheirFields) {
  const std::string longTag(300, 't');
  const std::string longText(400, 'x');
  CNamedFlag entry(longTag.c_str(), longText.c_str(), 1);
  // Each field keeps 255 characters. Building a string from it also needs the closing null, so a
  // cut that lost it would show here.
  EXPECT_EQ(std::string(entry.tag), longTag.substr(0, 255));
  EXPECT_EQ(std::string(entry.text), longText.substr(0, 255));
}

TEST(NamedFlagList, ReadsOptionBlocksIntoEntries) {
  TempDir dir;
  LoadTexts(dir, {{"OPT_FOG", "Fog of war"}});
  // A bare name such as OPT_FOG is looked up in the loaded texts, while a quoted one is used as it
  // stands. Only "yes" among these statuses sets the flag: "on" gives 0. An unknown statement is
  // skipped with its value, and a missing name leaves the text empty. The last block has no
  // closing brace: Read answers -1 but still adds the entry.
  const struct {
    const char* block;  // after its "{"
    int answer;
    const char* tag;
    const char* text;
    uint8_t flag;
  } cases[] = {
      {"tag = fog name = OPT_FOG status = yes } tail", 0, "fog", "Fog of war", 1},
      {"name = \"Historical leaders\" tag = hist status = no } tail", 0, "hist", "Historical leaders", 0},
      {"tag = crusades status = on other = 1 } tail", 0, "crusades", "", 0},
      {"status = yes tag = cut", -1, "cut", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    CNamedFlagList flags;
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    EXPECT_EQ(flags.Read(*parser), c.answer);
    ASSERT_EQ(flags.Entries().Count(), 1u);
    const CNamedFlag* entry = flags.Entries().Begin().GetElement();
    EXPECT_STREQ(entry->tag, c.tag);
    EXPECT_STREQ(entry->text, c.text);
    EXPECT_EQ(entry->flag, c.flag);
    // The word after the block must be next, which shows that Read took the closing brace and
    // nothing beyond it. The cut block has no such word.
    if (c.answer == 0) {
      EXPECT_STREQ(parser->Lexer().PeekToken().text, "tail");
    }
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  UnloadTexts(dir);
}

TEST(NamedFlagList, ReadKeepsTheFirstOptionOfATag) {
  TempDir dir;
  CNamedFlagList flags;
  // The second block has no opening brace because each Read starts just behind one. Its repeated
  // tag is no error: the call answers 0 and the entry is dropped.
  auto parser = ParserOver(dir, "tag = fog name = first status = yes } tag = FOG name = second } rest\n");
  EXPECT_EQ(flags.Read(*parser), 0);
  EXPECT_EQ(flags.Read(*parser), 0);
  EXPECT_EQ(flags.Entries().Count(), 1u);
  EXPECT_STREQ(flags.Find("fog")->text, "first");
  EXPECT_EQ(flags.GetFlag("fog"), 1);
}

}  // namespace named_flag_list_test
}  // namespace
