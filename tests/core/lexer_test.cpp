/*
 * Checks CLexer, which cuts a script file into tokens with ids and can also write text, and the
 * CToken builders. Lex in the fixture writes a script to the temporary folder, reads it to its end
 * and collects the tokens; Read and Words are narrower views of that result. Tests about peeking,
 * writing or several open files make their own lexers. The option flags that steer the directives
 * are set once for all lexers through a static call, and the lexer goes on using the list it was
 * given, so a test has to take its list out again.
 */
#include "core/lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/named_flag_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/keywords.h"
#include "support/temp_dir.h"

namespace {
namespace lexer_test {

// The directive marker; kept apart so that a following hex letter is not read into the escape.
#define DIR "\xA4"

namespace {

using Tokens = std::vector<std::pair<uint32_t, std::string>>;

// A copy of one token, taken at once because the next read replaces the lexer's current token.
struct Lexed {
  uint32_t id;
  std::string text;
  int32_t line;  // the line counter right after the token was read
};

class Lexer : public testing::Test {
protected:
  void SetUp() override {
    // Keyword ids such as 110 for year come from this global dictionary. It is filled before the
    // record is emptied, so a box raised by the filling would not be counted against the test.
    EnsureKeywordDictionary();
    NullPlatformMessageBox().ResetRecord();
  }
  void TearDown() override {
    // The tests pass the address of a list on their own stack, which no longer exists at this
    // point.
    CLexer::SetOptionFlags(nullptr);
    NullPlatformMessageBox().ResetRecord();
  }

  // Reads a whole script and checks that its end stays the end.
  std::vector<Lexed> Lex(const std::string& bytes) {
    dir.Write("script.txt", bytes);
    CLexer lexer("script.txt", "r");
    std::vector<Lexed> out;
    while (lexer.NextToken()) out.push_back({lexer.Current().id, lexer.Current().text, lexer.Line()});
    // Past the end each call has to keep its answer: next, peek and next again, in this order, so
    // that a peek cannot bring a token back.
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.PeekToken().id, TOKEN_END);
    EXPECT_STREQ(lexer.PeekToken().text, "") << "the end keeps no text of the last token";
    EXPECT_FALSE(lexer.NextToken());
    return out;
  }
  // Drops the line numbers, so that the result compares directly with a list of ids and texts.
  Tokens Read(const std::string& bytes) {
    Tokens out;
    for (const Lexed& t : Lex(bytes)) out.emplace_back(t.id, t.text);
    return out;
  }
  std::vector<std::string> Words(const std::string& bytes) {
    std::vector<std::string> out;
    for (const Lexed& t : Lex(bytes)) out.push_back(t.text);
    return out;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Lexer, TokensOfTheScriptLanguage) {
  // In the wanted ids 1253 is a number and 1256 a text. Digits, dots and minus signs in any order
  // pass as a number, so "1-2" and a lone "-" do; a single letter, as in "10th", makes a text.
  // Quotes also make a text out of a keyword: "yes" in quotes is 1256, bare it is 141.
  const struct {
    const char* name;
    std::string input;
    Tokens want;
  } cases[] = {
      {"no blanks needed", "a=5\n", {{1256, "a"}, {1, "="}, {1253, "5"}}},
      {"punctuation", "{}(),=\n", {{3, "{"}, {4, "}"}, {5, "("}, {6, ")"}, {8, ","}, {1, "="}}},
      {"keywords in any case", "Year YEAR yes\n", {{110, "Year"}, {110, "YEAR"}, {141, "yes"}}},
      {"a quoted keyword is a text", "\"yes\" YES\n", {{1256, "yes"}, {141, "YES"}}},
      {"numbers are not checked",
       "- -5 1.2.3 1-2 10th\n",
       {{1253, "-"}, {1253, "-5"}, {1253, "1.2.3"}, {1253, "1-2"}, {1256, "10th"}}},
      {"a comment ends a word", "word#x = 1\nnext\n", {{1256, "word"}, {1256, "next"}}},
      {"every comment starter", "! a\n; b\n# c\ntag\n", {{128, "tag"}}},
      {"quotes end words and keep blanks", "a\"b = {c\"d\n", {{1256, "a"}, {1256, "b = {c"}, {1256, "d"}}},
      {"empty quoted text", "\"\" w\n", {{1256, ""}, {1256, "w"}}},
      {"high bytes are word bytes", "\xE9t\xE9=\"caf\xE9\"\n", {{1256, "\xE9t\xE9"}, {1, "="}, {1256, "caf\xE9"}}},
      {"C-locale whitespace", "a\t\v\f\rb\r\n", {{1256, "a"}, {1256, "b"}}},
      {"CR LF inside a quoted text reads as LF", "\"x\r\ny\"\r\n", {{1256, "x\ny"}}},
      {"a lone CR stays", "\"x\ry\"\n", {{1256, "x\ry"}}},
      {"unterminated quoted text runs to the end", "a = \"abc\ndef", {{1256, "a"}, {1, "="}, {1256, "abc\ndef"}}},
      {"comment without a newline ends the input", "a = 1 # c", {{1256, "a"}, {1, "="}, {1253, "1"}}},
      {"the last word is kept without a newline", "a = b", {{1256, "a"}, {1, "="}, {1256, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.input), c.want) << c.name;
}

TEST_F(Lexer, EmptyAndBlankFilesPeekTheEnd) {
  for (const char* input : {"", " \n\t\r\n", "# only a comment\n"}) {
    dir.Write("script.txt", input);
    CLexer lexer("script.txt", "r");
    EXPECT_EQ(lexer.PeekToken().id, TOKEN_END) << input;
    // Peeking at the end can be repeated and does not use it up.
    EXPECT_EQ(lexer.PeekToken().id, TOKEN_END) << input;
    EXPECT_FALSE(lexer.NextToken()) << input;
  }
}

TEST_F(Lexer, PeekHoldsTheTokenUntilNextHandsItOut) {
  dir.Write("script.txt", "key = { }\n");
  CLexer lexer("script.txt", "r");
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_STREQ(lexer.Current().text, "key");
  // The first peek reads ahead; until NextToken hands that token out, further peeks return the
  // same one.
  EXPECT_EQ(lexer.PeekToken().id, TOKEN_EQUALS);
  EXPECT_EQ(lexer.PeekToken().id, TOKEN_EQUALS);  // no second read
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_EQ(lexer.Current().id, TOKEN_EQUALS);  // the peeked token, unchanged
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_EQ(lexer.Current().id, TOKEN_OPEN_BRACE);
  EXPECT_EQ(lexer.PeekToken().id, TOKEN_CLOSE_BRACE);
  ASSERT_TRUE(lexer.NextToken());
  EXPECT_EQ(lexer.PeekToken().id, TOKEN_END);
  EXPECT_STREQ(lexer.PeekToken().text, "");
  // Peeking at the end has emptied the current token too. A caller that still needs the last
  // token's text must take it before the peek.
  EXPECT_STREQ(lexer.Current().text, "");
  EXPECT_FALSE(lexer.NextToken());
}

TEST_F(Lexer, CountsNewlinesOutsideQuotedTexts) {
  // A quoted text over three lines does not move the counter; the newline after it does.
  auto lexed = Lex("\"one\ntwo\nthree\"\nx y\n# note\r\nz\n");
  // Traced through: the quoted text leaves the counter at 0, the newline behind it makes 1, y's
  // newline 2, the comment's 3 and z's own 4. A word takes the character that ends it along, so a
  // word at the end of a line already reports the next line.
  ASSERT_EQ(lexed.size(), 4u);
  EXPECT_EQ(lexed[0].line, 0);
  EXPECT_EQ(lexed[1].line, 1);  // x stops at a blank
  EXPECT_EQ(lexed[2].line, 2);  // y takes its newline along
  EXPECT_EQ(lexed[3].line, 4);  // the comment counts its newline
}

TEST_F(Lexer, OverlongTextsAreCutToTheToken) {
  // A token keeps at most 511 characters of text, so all the lengths here lie above that.
  const std::string longWord(600, 'w');
  const std::string longText(700, 'q');
  auto lexed = Lex(longWord + "=\"" + longText + "\" 12345678901234567890" + std::string(600, '9') + "\n");
  ASSERT_EQ(lexed.size(), 4u);
  EXPECT_EQ(lexed[0].text, longWord.substr(0, 511));
  EXPECT_EQ(lexed[0].id, TOKEN_TEXT);
  EXPECT_EQ(lexed[1].id, TOKEN_EQUALS);  // the rest of the word is passed over, not a token of its own
  EXPECT_EQ(lexed[2].text, longText.substr(0, 511));
  EXPECT_EQ(lexed[3].id, TOKEN_NUMBER);
  // The number has 620 digits and is cut like a word, but its id stays that of a number.
  EXPECT_EQ(lexed[3].text.size(), 511u);
}

TEST_F(Lexer, DirectiveSectionIsSkippedOrReadByItsFlag) {
  // After a skip, reading resumes right behind the next marker: ";end" there is a comment.
  const std::string script = "a\n" DIR "IF fog\nb { \"c\n\" # }\n" DIR ";end\nd\n";
  const struct {
    const char* name;
    const char* tag;  // null: no option list at all
    uint8_t flag;
    // A set flag means that the section is skipped. With no list, a clear flag or another tag the
    // section is read like ordinary script.
    std::vector<std::string> want;
  } cases[] = {
      {"no options", nullptr, 0, {"a", "b", "{", "c\n", "d"}},
      {"flag clear", "fog", 0, {"a", "b", "{", "c\n", "d"}},
      {"flag set", "fog", 1, {"a", "d"}},
      {"flag set, tag in other case", "FOG", 1, {"a", "d"}},
      {"another flag set", "snow", 1, {"a", "b", "{", "c\n", "d"}},
  };
  for (const auto& c : cases) {
    // Each round has its own list, and it must live as long as the lexer may ask it.
    CNamedFlagList flags;
    if (c.tag) {
      flags.Add(std::make_unique<CNamedFlag>(c.tag, "", c.flag));
      CLexer::SetOptionFlags(&flags);
    } else {
      CLexer::SetOptionFlags(nullptr);
    }
    EXPECT_EQ(Words(script), c.want) << c.name;
  }
  // The last round's list is gone by now, so it must not stay set for lexers made later.
  CLexer::SetOptionFlags(nullptr);
}

TEST_F(Lexer, DirectiveLinesTurnTheSwitchOver) {
  CNamedFlagList flags;
  // The flag is clear at first, so "IF fog" starts with the switch off and its section is read.
  flags.Add(std::make_unique<CNamedFlag>("fog", "", 0));
  CLexer::SetOptionFlags(&flags);
  // "E..." and "?L..." turn the switch over; other lines leave it.
  EXPECT_EQ(Words(DIR "IF fog\nb\n" DIR "ELSE\nc\n" DIR ";end\nd\n"), (std::vector<std::string>{"b", "d"}));
  // An L as the second character is enough to turn the switch: b is skipped although no IF came
  // before it.
  EXPECT_EQ(Words(DIR "xL\nb\n" DIR ";end\nc\n"), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Words(DIR "--\nb\n"), (std::vector<std::string>{"b"}));
  // Once skipped, the text behind the closing marker is ordinary text, directive word and all; the
  // switch stays on, so the next directive that leaves it starts another skip.
  flags.SetFlag("fog", 1);
  // The skip of b ends at the marker before ELSE, so ELSE and c come out as words. The first
  // ";end" line is now read as a directive that leaves the switch on, which skips d; the skip ends
  // at the next marker, and e follows.
  EXPECT_EQ(Words(DIR "IF fog\nb\n" DIR "ELSE\nc\n" DIR ";end\nd\n" DIR ";end\ne\n"),
            (std::vector<std::string>{"ELSE", "c", "e"}));
}

TEST_F(Lexer, SkippedSectionsCountTheirLines) {
  CNamedFlagList flags;
  flags.Add(std::make_unique<CNamedFlag>("fog", "", 1));
  CLexer::SetOptionFlags(&flags);
  // Five newlines come before z: those after a, the IF line, b, c and the closing directive, with
  // CR LF counted once. The blank after z keeps a newline of its own out of the count.
  auto lexed = Lex("a\n" DIR "IF fog\r\nb\nc\n" DIR ";\nz ");
  ASSERT_EQ(lexed.size(), 2u);
  EXPECT_EQ(lexed[1].text, "z");
  EXPECT_EQ(lexed[1].line, 5);
}

TEST_F(Lexer, DirectivesThatEndTheInput) {
  CNamedFlagList flags;
  flags.Add(std::make_unique<CNamedFlag>("fog", "", 1));
  CLexer::SetOptionFlags(&flags);
  // A directive line needs at least two characters and its newline, and a skip needs another
  // marker to stop at. Where one of these is missing the input ends there for good, so b never
  // comes out and there is no error.
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"one character after the marker", "a\n" DIR "x\nb\n"},
      {"marker alone", "a\n" DIR "\nb\n"},
      {"CR LF does not lengthen a short line", "a\n" DIR "x\r\nb\n"},
      {"line cut off by the end of the file", "a\n" DIR "IF fog"},
      {"skip runs to the end of the file", "a\n" DIR "IF fog\nb\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.input), std::vector<std::string>{"a"}) << c.name;
}

TEST_F(Lexer, OverlongDirectiveLineIsCut) {
  // Longer than the 255 characters that both the flag and the directive keep. Both are cut at the
  // same place, so they still match.
  const std::string tag(300, 't');
  CNamedFlagList flags;
  flags.Add(std::make_unique<CNamedFlag>(tag.c_str(), "", 1));  // held cut to 255, as the directive's tag
  CLexer::SetOptionFlags(&flags);
  // The rest of the 9000 characters is passed over with its line and must not come out as words.
  // The IF line counts as one line, which gives 5 after c has taken its own newline.
  auto lexed = Lex("a\n" DIR "IF " + tag + " " + std::string(9000, 'x') + "\nb\n" DIR ";\nc\n");
  ASSERT_EQ(lexed.size(), 2u);
  EXPECT_EQ(lexed[1].text, "c");
  EXPECT_EQ(lexed[1].line, 5);
}

TEST_F(Lexer, FileThatCannotBeOpenedIsReportedAndReadsNothing) {
  // 304 characters, more than the 255 that the lexer keeps of a name.
  const std::string longName = std::string(300, 'n') + ".txt";
  CLexer lexer(longName.c_str(), "r");
  EXPECT_FALSE(lexer.IsOpen());
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Couldn't open file:nnn"), std::string::npos);
  EXPECT_EQ(std::string(lexer.Name()), longName.substr(0, 255));
  // A lexer without a file behaves like one at its end: peeks give the end token, reads and writes
  // answer false, and none of them needs an open check first.
  EXPECT_EQ(lexer.PeekToken().id, TOKEN_END);
  EXPECT_FALSE(lexer.NextToken());
  EXPECT_FALSE(lexer.WriteText("x"));
}

TEST_F(Lexer, QuietLexerLeavesAMissingFileUnreported) {
  // Quiet suppresses the box for a missing file; the caller has to ask IsOpen instead.
  CLexer lexer("ai\\absent.ai", "r", CLexer::Missing::Quiet);
  EXPECT_FALSE(lexer.IsOpen());
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_FALSE(lexer.NextToken());

  dir.Write("ai/present.ai", "a = 1");
  CLexer present("ai\\present.ai", "r", CLexer::Missing::Quiet);
  ASSERT_TRUE(present.IsOpen());
  ASSERT_TRUE(present.NextToken());
  EXPECT_EQ(std::string(present.Current().text), "a");
}

// A name whose letters match a file exactly reads that file; any other goes to the first match in name
// order with letters folded, folder by folder.
TEST_F(Lexer, ReadsTheExactFileBeforeOneWhoseLettersDiffer) {
  // Two names in one folder and two folders that differ in case alone, which needs a file system
  // that tells case apart.
  dir.Write("Dir/Name.txt", "upper");
  dir.Write("Dir/name.txt", "lower");
  dir.Write("dir/other.txt", "plain");
  // The all-capitals name matches nothing exactly. In name order capitals come first, so it goes
  // to Dir and not dir, then to Name.txt and not name.txt. A doubled backslash counts as one
  // separator.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Dir\\name.txt", "lower"}, {"Dir/Name.txt", "upper"},   {"Dir\\\\Name.txt", "upper"},
      {"DIR\\NAME.TXT", "upper"}, {"dir\\other.txt", "plain"},
  };
  for (const auto& [name, word] : cases) {
    SCOPED_TRACE(name);
    CLexer lexer(name, "r");
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(std::string(lexer.Current().text), word);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Lexers alive at once each read their own file, also one made after others have closed.
TEST_F(Lexer, LexersOpenAtOnceKeepTheirOwnInput) {
  dir.Write("a.txt", "a1 a2 a3");
  dir.Write("b.txt", "b1 b2");
  std::vector<std::string> got;
  {
    CLexer a("a.txt", "r");
    ASSERT_TRUE(a.NextToken());
    got.push_back(a.Current().text);
    {
      // Opened and closed while a is in the middle of its file; a must go on with a2 afterwards.
      CLexer b("b.txt", "r");
      while (b.NextToken()) got.push_back(b.Current().text);
    }
    while (a.NextToken()) got.push_back(a.Current().text);
    CLexer c("b.txt", "r");
    ASSERT_TRUE(c.NextToken());
    got.push_back(c.Current().text);
    // Closing answers true once. After that the lexer gives no more tokens, though b2 is still
    // unread, and a second close answers false.
    EXPECT_TRUE(c.Close());
    EXPECT_FALSE(c.NextToken());
    EXPECT_FALSE(c.Close());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2", "a2", "a3", "b1"}));
}

TEST_F(Lexer, OpensGamePathsAndWritesTextModeLineEnds) {
  // The file exists beforehand under other letters, so the writer must find and reuse it instead
  // of making a second file.
  dir.Write("Scripts/Out.txt", "");
  {
    CLexer writer("scripts\\out.txt", "w");
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.WriteText("year = 1066 \n"));
    EXPECT_TRUE(writer.WriteText("    month = may \n"));
    // A lexer opened for writing gives no tokens.
    EXPECT_FALSE(writer.NextToken());
  }
  // Compared after the writer's scope has ended, when its text has reached the file. Each newline
  // written comes out as CR LF.
  EXPECT_EQ(dir.Read("Scripts/Out.txt"), "year = 1066 \r\n    month = may \r\n");

  CLexer reader("SCRIPTS\\OUT.TXT", "r");
  Tokens got;
  while (reader.NextToken()) got.emplace_back(reader.Current().id, reader.Current().text);
  EXPECT_EQ(got, (Tokens{{110, "year"}, {1, "="}, {1253, "1066"}, {112, "month"}, {1, "="}, {120, "may"}}));
  // Each CR LF counts as one line when the text is read back.
  EXPECT_EQ(reader.Line(), 2);
}

// Files below, at and above the size read at a time, CR LF pairs among them: every word comes out
// once, in order.
TEST_F(Lexer, ReadsOfEverySizeKeepTheirTokensAcrossTheReadBuffer) {
  for (size_t size : {size_t(1), size_t(9), size_t(65535), size_t(65536), size_t(65537), size_t(200000)}) {
    SCOPED_TRACE(size);
    std::string bytes;
    std::vector<std::string> words;
    // The text grows by whole words, so it may end a little past the size asked for: 1 gives the
    // three bytes "w0 ", 9 is met exactly by three words.
    for (int i = 0; bytes.size() < size; ++i) {
      words.push_back("w" + std::to_string(i));
      // Every fifth word ends in CR LF. The words grow longer as i does, so the pairs shift
      // against the buffer's edge.
      bytes += words.back() + (i % 5 == 4 ? "\r\n" : " ");
    }
    const std::vector<Lexed> read = Lex(bytes);
    std::vector<std::string> texts;
    for (const Lexed& t : read) texts.push_back(t.text);
    EXPECT_EQ(texts, words);
  }
}

TEST_F(Lexer, WritesOfEverySizeKeepTheirBytesAcrossTheWriteBuffer) {
  // Short and long pieces, newlines at every offset, so that some CR LF pairs fall on the buffer's end.
  std::string written;
  std::string want;
  {
    CLexer writer("big.txt", "w");
    for (int i = 0; i < 40000; ++i) {
      std::string piece = std::to_string(i) + (i % 3 ? " " : "\n");
      // This hits 41 of the 40000 pieces, the first at i = 0, and puts long writes between the
      // short ones.
      if (i % 997 == 0) piece += std::string(70000, 'x') + "\n\n";
      ASSERT_TRUE(writer.WriteText(piece.c_str()));
      // The wanted bytes follow the text-mode rule one character at a time, independent of how the
      // writer splits its buffer.
      for (char c : piece) want += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
  }
  EXPECT_EQ(dir.Read("big.txt"), want);
}

TEST_F(Lexer, CharClassesOfEveryByte) {
  const std::string starters = "=\"{}(),!#;\xA4";
  // Lies parallel to starters: the entry at a character's place is its class. The three comment
  // starters share class 9.
  const uint32_t classes[] = {1, 2, 3, 4, 5, 6, 8, 9, 9, 9, 10};
  for (int byte = 0; byte < 256; ++byte) {
    // Every other byte must have class 0. That includes the zero byte, which is not found because
    // starters holds no NUL.
    const size_t at = starters.find(char(byte));
    EXPECT_EQ(CLexer::CharClass(static_cast<unsigned char>(byte)), at == std::string::npos ? 0 : classes[at]) << byte;
  }
}

// The builders give value tokens the ids 1253 to 1256. Floats are written with three decimals and
// keep their sign even when they round to zero, so -0.0004 becomes "-0.000". A text is stored as
// given, without added quotes or escapes.
TEST(Token, BuildersOfTheWriter) {
  const struct {
    CToken token;
    uint32_t id;
    const char* text;
  } cases[] = {
      {CToken::FromInt(-1066), 1253, "-1066"},
      {CToken::FromFloat(1.5f), 1254, "1.500"},
      {CToken::FromFloat(-0.0004f), 1254, "-0.000"},
      {CToken::FromFlag(true), 1255, "yes"},
      {CToken::FromFlag(false), 1255, "no"},
      {CToken::FromText("a b\""), 1256, "a b\""},
      {CToken(110, "year"), 110, "year"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.token.id, c.id) << c.text;
    EXPECT_STREQ(c.token.text, c.text);
  }
  const std::string longText(600, 'x');
  EXPECT_EQ(std::string(CToken::FromText(longText.c_str()).text), longText.substr(0, 511));
  // 3.0e38 has 39 digits before the point; with the point and three decimals that makes 43
  // characters, well below the limit of 511.
  EXPECT_EQ(std::string(CToken::FromFloat(3.0e38f).text).size(), 43u);  // the widest float still fits
}

}  // namespace lexer_test
}  // namespace
#undef DIR
