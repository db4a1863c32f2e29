/*
 * Checks a dictionary of named 16-bit numbers: setting, adding, comparing with a threshold, and
 * the trip through save text and back. Names match without regard to case and are cut to a fixed
 * length. Printed turns a dictionary into text by way of a node tree, and ReadBlock parses such
 * text into a dictionary, so the save tests chain the two and compare the results as maps.
 */
#include "core/named_value_dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/save_node.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace named_value_dictionary_test {

namespace {

class NamedValues : public testing::Test {
protected:
  // Every flag, read through the tree walk.
  std::map<std::string, int> Flags() {
    // The map tells case apart, so two entries that differ only in case would show up as two.
    std::map<std::string, int> flags;
    dictionary.ForEach([&](CNamedValue* entry) { flags[entry->name] = entry->value; });
    return flags;
  }
  int Value(const char* name) const {
    const CNamedValue* entry = dictionary.Find(name);
    // The answer for an absent name lies outside the 16-bit range, so no stored value can be
    // mistaken for it.
    return entry ? entry->value : -99999;
  }
  std::string Printed(const CNamedValueDictionary& from) {
    // Write hands over a node tree that the caller must delete, here once it has been printed.
    CSaveBlockNode* block = from.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }
  // Reads the block whose "{" opens the text.
  void ReadBlock(CNamedValueDictionary& into, const std::string& text) {
    auto parser = ParserOver(dir, text + "\n");
    // Read expects to start behind the opening brace, so the brace is checked and consumed here.
    ASSERT_EQ(parser->Lexer().PeekToken().id, TOKEN_OPEN_BRACE);
    parser->Lexer().NextToken();
    into.Read(*parser);
    next = parser->Lexer().PeekToken().id;
  }

  TempDir dir;
  CNamedValueDictionary dictionary;
  uint32_t next = 0;  // what ReadBlock left unread
};

}  // namespace

TEST_F(NamedValues, NamesAreOneFlagWhateverTheirCase) {
  dictionary.Set("x", 5);
  dictionary.Increase("X", -2);
  // The entry keeps the spelling it was first set with, and 5 - 2 leaves 3.
  EXPECT_EQ(Flags(), (std::map<std::string, int>{{"x", 3}}));

  dictionary.Increase("fresh", -7);  // an absent name starts from 0
  EXPECT_EQ(Value("FRESH"), -7);
  dictionary.Set("Fresh", 2);
  EXPECT_EQ(Value("fresh"), 2);
}

TEST_F(NamedValues, IncreaseWrapsInSixteenBits) {
  const struct {
    // Sums wrap by 65536: 32767 + 1 = 32768 becomes -32768, and -32768 - 32768 = -65536 becomes 0.
    // The last case stays in range and must not change.
    int16_t start, amount;
    int want;
  } cases[] = {{32767, 1, -32768}, {-32768, -1, 32767}, {-32768, -32768, 0}, {100, -300, -200}};
  for (const auto& c : cases) {
    dictionary.Set("f", c.start);
    dictionary.Increase("f", c.amount);
    EXPECT_EQ(Value("f"), c.want) << c.start << " + " << c.amount;
  }
}

TEST_F(NamedValues, AtLeastAddsAnAbsentNameAndAnswersFalse) {
  // The question itself creates the entry. The first call answers false although 0 would meet the
  // threshold; the second finds the stored 0 and answers true.
  EXPECT_FALSE(dictionary.AtLeast("y", 0));
  EXPECT_EQ(Value("y"), 0);
  EXPECT_TRUE(dictionary.AtLeast("Y", 0));
  EXPECT_FALSE(dictionary.AtLeast("z", -5));  // even a threshold below 0

  dictionary.Set("m", -1);
  EXPECT_TRUE(dictionary.AtLeast("m", -1));
  EXPECT_TRUE(dictionary.AtLeast("m", -32768));
  EXPECT_FALSE(dictionary.AtLeast("m", 0));
}

TEST_F(NamedValues, NamesAreCutToTheirFieldAndEmptyNamesStoreNothing) {
  const std::string longName(300, 'n');
  dictionary.Set(longName.c_str(), 9);
  // The search must cut its name just as Set does, or the 300 characters asked for would miss the
  // 255 stored.
  EXPECT_TRUE(dictionary.AtLeast(longName.c_str(), 9));
  EXPECT_EQ(Value(longName.substr(0, 255).c_str()), 9);
  EXPECT_EQ(Flags().begin()->first, longName.substr(0, 255));

  dictionary.Set("", 4);
  dictionary.Increase("", 4);
  EXPECT_FALSE(dictionary.AtLeast("", 0));
  // A null name is treated like an empty one, so the long name remains the only entry.
  dictionary.Set(nullptr, 4);
  EXPECT_EQ(Flags().size(), 1u);
}

TEST_F(NamedValues, ReadsYesNoAndTheLowSixteenBitsOfNumbers) {
  // Numbers keep their low 16 bits: 70000 - 65536 = 4464, and -70000 + 65536 = -4464. A value with
  // leading digits gives those digits, so 7x is 7, while a plain word or an empty text gives 0.
  ReadBlock(dictionary, "{ a = yes b = no c = 12 d = 70000 e = -70000 f = word g = 7x h = \"\" } tail");
  EXPECT_EQ(Flags(), (std::map<std::string, int>{
                         {"a", 1}, {"b", 0}, {"c", 12}, {"d", 4464}, {"e", -4464}, {"f", 0}, {"g", 7}, {"h", 0}}));
  EXPECT_EQ(next, TOKEN_TEXT);
  EXPECT_FALSE(dictionary.IsBulk());
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(NamedValues, WrittenFlagsReadBackTheSame) {
  EXPECT_EQ(Printed(dictionary), "{ } ");
  ReadBlock(dictionary, "{ a = yes b = no c = 12 d = 70000 }");
  dictionary.Set("negative", -1);
  dictionary.Set("gold", 3);  // a keyword as a name
  dictionary.Set("\xC9t\xE9", 2);

  CNamedValueDictionary back;
  ReadBlock(back, Printed(dictionary));
  std::map<std::string, int> flags;
  back.ForEach([&](CNamedValue* entry) { flags[entry->name] = entry->value; });
  EXPECT_EQ(flags, Flags());
  EXPECT_EQ(flags.size(), 7u);
  // The copy was filled in printed order and the original in another, so equal texts show that the
  // order of insertion does not matter here.
  EXPECT_EQ(Printed(back), Printed(dictionary));
}

TEST_F(NamedValues, ReadReplacesNamedFlagsAndKeepsTheOthers) {
  dictionary.Set("kept", 1);
  dictionary.Set("Replaced", 2);
  // The last of two statements of one name is not promised; either way one entry remains.
  ReadBlock(dictionary, "{ replaced = 20 new = 3 twice = 1 TWICE = 2 }");
  const auto flags = Flags();
  EXPECT_EQ(flags.at("kept"), 1);
  EXPECT_EQ(Value("replaced"), 20);
  EXPECT_EQ(flags.at("new"), 3);
  // Four entries: kept, replaced, new and a single one for both spellings of twice.
  EXPECT_EQ(flags.size(), 4u);
}

TEST_F(NamedValues, ReadSkipsStatementsWithoutEqualsAndStopsAtTheEndOfInput) {
  ReadBlock(dictionary, "{ a = 1 stray b = 2 }");
  EXPECT_EQ(Value("a"), 1);
  EXPECT_EQ(Value("stray"), -99999);
  EXPECT_EQ(next, TOKEN_END);

  CNamedValueDictionary cut;
  ReadBlock(cut, "{ c = 3 d = 4");
  // Bulk mode must end with the read even when the input stops before the closing brace, and the
  // statements read so far are kept.
  EXPECT_FALSE(cut.IsBulk());
  EXPECT_EQ(cut.Find("c")->value, 3);
  EXPECT_EQ(cut.Find("d")->value, 4);
  cut.Set("e", 5);  // usable after a cut-off block
  EXPECT_EQ(cut.Find("E")->value, 5);
}

TEST_F(NamedValues, NamesThatAreNoPlainWordsSurviveASave) {
  // A blank, a comment sign, a brace: each would break the block if printed bare.
  const std::map<std::string, int> odd = {
      {"big army", 1},      {"#1", 5}, {"}", 7}, {"{", 2}, {"a=b", 3}, {"semi;colon", 4}, {"tab\tand\nline", 6},
      {"\xA4IF option", 8},
  };
  // Set takes the names as they are, so only the printing and reading below can damage them.
  for (const auto& [name, value] : odd) dictionary.Set(name.c_str(), int16_t(value));
  dictionary.Set("after", 9);
  dictionary.Set("say \"hi\"", 10);  // the format has no escape: the quotes come back as apostrophes

  CNamedValueDictionary back;
  ReadBlock(back, Printed(dictionary) + " tail");
  std::map<std::string, int> expected = odd;
  expected["after"] = 9;
  expected["say 'hi'"] = 10;
  std::map<std::string, int> flags;
  back.ForEach([&](CNamedValue* entry) { flags[entry->name] = entry->value; });
  EXPECT_EQ(flags, expected);
  EXPECT_EQ(next, TOKEN_TEXT);  // the block ended at its own "}"
}

TEST_F(NamedValues, PlainNamesKeepTheirBytes) {
  for (const char* name : {"alpha", "gold", "1066", "\xC9t\xE9", "under_score"}) dictionary.Set(name, 3);
  dictionary.Set("beta", -1);
  // The entries come out in name order, not in the order they were set. The name starting with
  // byte C9 precedes the digits, as it does when characters compare as signed values. A keyword
  // and a number are printed without quotes.
  EXPECT_EQ(Printed(dictionary),
            "{ \r\n    \xC9t\xE9 = 3 \r\n    1066 = 3 \r\n    alpha = 3 \r\n    beta = -1 \r\n    gold = 3 \r\n"
            "    under_score = 3 \r\n    } ");
}

}  // namespace named_value_dictionary_test
}  // namespace
