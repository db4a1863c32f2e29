/*
 * Runs the script parser over short texts and checks what the readers answer, which tokens they
 * leave and what they report. A statement is a key, an equals sign and a value; the readers for
 * objects, points and lists start just behind an opening brace. Peeking at the next token after a
 * call shows where a reader stopped without moving it on. Errors show up in the record of the null
 * platform's message box. That record, the debug switch and the logs outlive a test, so the
 * fixture resets them.
 */
#include "core/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/logs.h"
#include "core/point.h"
#include "core/script_object.h"
#include "core/switches.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace parser_test {

namespace {

class Parser : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override {
    SetDebugSwitch(false);
    // TearDown runs before the fixture's members are destroyed, so the logs are closed while the
    // temporary directory still exists.
    CloseLogs();
    NullPlatformMessageBox().ResetRecord();
  }

  std::unique_ptr<CParser> Over(const std::string& text) { return ParserOver(dir, text); }
  std::string BoxText() const { return NullPlatformMessageBox().LastText(); }
  int Shown() const { return NullPlatformMessageBox().ShownCount(); }

  TempDir dir;
};

// What one ReadStatement left behind.
struct Step {
  // Not explicit, so that a table row can write {-1} for a step that checks the answer alone.
  Step(int a, uint32_t li = 0, std::string l = "", uint32_t ri = 0, std::string r = "")
      : answer(a), lhsId(li), lhs(std::move(l)), rhsId(ri), rhs(std::move(r)) {}
  int answer;
  uint32_t lhsId;  // 0: not looked at
  std::string lhs;
  uint32_t rhsId;
  std::string rhs;
};

// Remembers the keys it is handed; knows only `name`, answering -2 for the others through the default.
class RecordingObject : public CScriptObject {
public:
  int ReadField(CParser& parser) override {
    keys.push_back(parser.lhs.text);
    if (parser.lhs.id == KW_NAME) return 0;
    return CScriptObject::ReadField(parser);
  }
  std::vector<std::string> keys;
};

}  // namespace

TEST_F(Parser, StatementAnswersAndTheTokensTheyLeave) {
  const struct {
    const char* name;
    std::string input;
    std::vector<Step> steps;
  } cases[] = {
      {"a statement, then the end", "a = 5\n", {{1, 1256, "a", 1253, "5"}, {-1}}},
      {"a block value is handed over", "date = {\n", {{1, KW_DATE, "date", TOKEN_OPEN_BRACE, "{"}, {-1}}},
      {"an empty file", "", {{-1}, {-1}}},
      {"a closing brace is not taken", "}\n", {{0}, {0}}},
      {"the key alone at the end", "key\n", {{-1, 1256, "key"}}},
      {"no equals: key and the next token are taken",
       "a = 1 key word\nb = 2 }",
       {{1, 1256, "a", 1253, "1"}, {-2, 1256, "key", 1253, "1"}, {1, 1256, "b", 1253, "2"}, {0}}},
      {"key and equals at the end", "key =", {{-1, 1256, "key"}}},
  };
  for (const auto& c : cases) {
    // One parser serves all steps of a case, so a step also sees what earlier ones left. In the
    // row without equals, the failed second step still has the value "1" of the first statement,
    // because only the key was replaced.
    auto parser = Over(c.input);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& want = c.steps[i];
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
      ASSERT_EQ(parser->ReadStatement(), want.answer);
      // The closing brace is left for the caller, which is why asking again at the same place
      // answers 0 again.
      if (want.answer == 0) {
        EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_CLOSE_BRACE);
      }
      if (want.lhsId == 0) continue;
      EXPECT_EQ(parser->lhs.id, want.lhsId);
      EXPECT_EQ(parser->lhs.text, want.lhs);
      if (want.rhsId == 0) continue;
      EXPECT_EQ(parser->rhs.id, want.rhsId);
      EXPECT_EQ(parser->rhs.text, want.rhs);
    }
  }
  EXPECT_EQ(Shown(), 0);
}

TEST_F(Parser, FileThatCannotBeOpenedReadsNoStatement) {
  CParser parser("missing.txt", "r");
  // The constructor itself reports the missing file; reading afterwards only answers that the
  // input has ended.
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(parser.ReadStatement(), -1);
}

TEST_F(Parser, ScriptErrorNamesTheStatementAndItsLine) {
  // The value of each statement is the last word of its line: the line is the statement's own even
  // though the lexer has taken the newline behind it.
  auto parser = Over("bogus = 3\n\n# a comment\nname = \"x\"\nother = word\n");
  ASSERT_EQ(parser->ReadStatement(), 1);
  parser->ReportError("unknown lhs in event file");
  EXPECT_EQ(BoxText(),
            "\n---  ERROR : (unknown lhs in event file) 'bogus = 3' Line = 1 file = script.txt  ---\n"
            "Do you still want to continue?");
  ASSERT_EQ(parser->ReadStatement(), 1);
  ASSERT_EQ(parser->ReadStatement(), 1);
  parser->ReportError("late");
  EXPECT_EQ(BoxText(),
            "\n---  ERROR : (late) 'other = word' Line = 5 file = script.txt  ---\nDo you still want to continue?");
  EXPECT_EQ(dir.Read("savedebug.txt"), "");  // the debug log only with the DEBUG switch
}

TEST_F(Parser, ScriptErrorGoesToTheDebugLogWithTheDebugSwitch) {
  SetDebugSwitch(true);
  // The percent signs in the script and in the message must come out as they are. Were either used
  // as a format string, %s and %n would reach for arguments that nobody passed.
  auto parser = Over("x = 100%s%n\n");
  ASSERT_EQ(parser->ReadStatement(), 1);
  parser->ReportError("bad %d");
  EXPECT_EQ(dir.Read("savedebug.txt"),
            ">>>SCRIPTERROR<<< ===>   ERROR : (bad %d) 'x = 100%s%n' Line = 1 file = script.txt\r\n");
  EXPECT_EQ(Shown(), 1);
}

TEST_F(Parser, LongestTokensFitTheErrorText) {
  SetDebugSwitch(true);
  const std::string word(600, 'w');  // cut to 511 by the lexer
  auto parser = Over(word + " = " + word + "\n");
  ASSERT_EQ(parser->ReadStatement(), 1);
  parser->ReportError("long");
  const std::string cut(511, 'w');
  EXPECT_EQ(dir.Read("savedebug.txt"),
            ">>>SCRIPTERROR<<< ===>   ERROR : (long) '" + cut + " = " + cut + "' Line = 1 file = script.txt\r\n");
  // Two words of 511 characters and the " = " between them already make 1025, so the box text is
  // full at 1023 while the log line above is complete.
  EXPECT_EQ(BoxText().size(), 1023u);  // the box cuts its own copy
}

TEST_F(Parser, ScriptObjectReadsItsBlockAndReportsUnknownKeys) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> keys;
    int errors;
    uint32_t next;  // the token after the block
  } cases[] = {
      {"known keys up to the brace", "name = a name = b } tail", {"name", "name"}, 0, TOKEN_TEXT},
      {"an unknown key is reported and reading goes on",
       "name = a odd = 1 name = b } tail",
       {"name", "odd", "name"},
       1,
       TOKEN_TEXT},
      {"a statement without equals ends the block", "name = a stray word name = b } tail", {"name"}, 0, KW_NAME},
      {"... and takes a brace that follows", "name = a stray word } tail", {"name"}, 0, TOKEN_TEXT},
      {"the end of input ends it", "name = a", {"name"}, 0, TOKEN_END},
      {"an unknown block's brace ends the object", "odd = { name = a } name = b } tail", {"odd", "name"}, 1, KW_NAME},
  };
  // Nothing skips the value of an unknown key. In the last case the brace behind odd only counts
  // as its value, so name = a is read as the object's own key and the first closing brace ends the
  // object, leaving name = b unread.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NullPlatformMessageBox().ResetRecord();
    auto parser = Over(c.input + "\n");
    RecordingObject object;
    // The answer is 0 for all these endings, even when the input runs out, so a caller cannot tell
    // a cut block from a closed one by it.
    EXPECT_EQ(object.ReadBlock(*parser), 0);
    EXPECT_EQ(object.keys, c.keys);
    EXPECT_EQ(Shown(), c.errors);
    if (c.errors) {
      EXPECT_NE(BoxText().find("ERROR : (unknown lhs in event file) 'odd = "), std::string::npos);
    }
    EXPECT_EQ(parser->Lexer().PeekToken().id, c.next);
  }
}

TEST_F(Parser, TypeStatementComesFirst) {
  uint32_t type = 0;
  EXPECT_EQ(ReadTypeStatement(*Over("type = character_event\n"), type), 0);
  EXPECT_EQ(type, uint32_t(KW_CHARACTER_EVENT));
  EXPECT_EQ(Shown(), 0);

  // A value set beforehand shows that a failed call leaves the caller's type alone.
  type = 7;
  EXPECT_EQ(ReadTypeStatement(*Over("id = 5 type = character_event\n"), type), -2);
  EXPECT_EQ(type, 7u);
  EXPECT_NE(BoxText().find("(type has to be first) 'id = 5'"), std::string::npos);

  NullPlatformMessageBox().ResetRecord();
  // With no statement to name, the call fails with the same -2 but shows no box.
  EXPECT_EQ(ReadTypeStatement(*Over("}\n"), type), -2);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(Parser, PointReadsXAndYAndSkipsOtherKeys) {
  // The keys may come in any order, and z is passed over without a report, unlike an unknown key
  // in a script object.
  auto parser = Over("y = -4 z = 9 x = 3 } after\n");
  CPoint point;
  EXPECT_EQ(point.Read(*parser), 0);
  EXPECT_EQ(point.x, 3);
  EXPECT_EQ(point.y, -4);
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_TEXT);

  // When the input ends early the answer is -1, but what was read stays: x becomes 5 and y keeps
  // its old 2.
  CPoint cut{1, 2};
  EXPECT_EQ(cut.Read(*Over("x = 5\n")), -1);
  EXPECT_EQ(cut.x, 5);
  EXPECT_EQ(cut.y, 2);

  CSaveBlockNode* written = CPoint{3, -4}.Write();
  EXPECT_EQ(PrintNode(dir, *written), "{ x = 3 y = -4 } ");
  delete written;
}

namespace {

template <class T>
std::vector<T> Elements(const CList<T>& list) {
  std::vector<T> elements;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) elements.push_back(it.GetElement());
  return elements;
}

}  // namespace

TEST_F(Parser, NumberListsTakeOneZeroAtMost) {
  const struct {
    const char* list;  // after its "{"
    std::vector<uint32_t> start;
    std::vector<uint32_t> want;
    uint32_t next;
  } cases[] = {
      {"0 5 0 5 } tail", {}, {0, 5, 5}, TOKEN_TEXT},
      {"1, 2 ,3 }", {}, {1, 2, 3}, TOKEN_END},
      {"0 7 }", {4, 0}, {4, 0, 7}, TOKEN_END},
      {"1 word = 2 }", {}, {1, 2}, TOKEN_END},  // what is no number is passed over
      {"8 9", {}, {8, 9}, TOKEN_END},
      {"}", {}, {}, TOKEN_END},
  };
  // A zero is added only if the list holds none yet, and zeros from before the call count too: {4,
  // 0} with "0 7" gives 4, 0, 7. Other numbers may repeat, as the two fives do.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    CList<uint32_t> list;
    for (uint32_t n : c.start) list.AddTail(n);
    auto parser = Over(std::string(c.list) + "\n");
    EXPECT_EQ(parser->ReadNumberList(list), 0);
    EXPECT_EQ(Elements(list), c.want);
    EXPECT_EQ(parser->Lexer().PeekToken().id, c.next);
  }
}

TEST_F(Parser, DatedIdListsPairADateWithANumber) {
  const struct {
    const char* list;  // after its "{"
    int answer;
    std::vector<CDatedPair> want;
    int shown;
  } cases[] = {
      {"{ year = 1066 month = march day = 4 } 17 , { year = 1100 } 3 }",
       0,
       {{{4, 2, 1066}, {4, 17}}, {{0, 0, 1100}, {4, 3}}},
       0},
      {"{ year = 1066 }, 17, }", 0, {{{0, 0, 1066}, {4, 17}}}, 0},
      {"}", 0, {}, 0},
      {"{ year = 1066 } 17", 0, {{{0, 0, 1066}, {4, 17}}}, 0},
      {"{ year = 1066 } -3 }", -2, {}, 0},
      {"{ year = 1066 } }", -2, {}, 0},
      {"17 }", -2, {}, 0},
      {"{ era = 1066 } 17 }", -2, {}, 1},
      {"{ year = 1066 } 5 { year", -2, {{{0, 0, 1066}, {4, 5}}}, 0},
  };
  // Months count from zero, so march is 2, while the day is kept as written and missing parts stay
  // 0. The number becomes a handle of the kind passed in, here 4. A failure keeps the pairs
  // completed before it, as the last case shows, and input that ends after a whole pair is no
  // failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    NullPlatformMessageBox().ResetRecord();
    CList<CDatedPair> list;
    auto parser = Over(std::string(c.list) + "\n");
    EXPECT_EQ(parser->ReadDatedIdList(ObjectKind::Province, list), c.answer);
    EXPECT_EQ(Elements(list), c.want);
    EXPECT_EQ(Shown(), c.shown);
    // Only a successful read is sure to have used up the text; a failed one stops where the
    // trouble is.
    if (c.answer == 0) {
      EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
    }
  }
}

TEST_F(Parser, TagListsTurnEveryTokenButCommasIntoIds) {
  // Unknown tags answer 0, and that 0 still goes into the list, so the list has one entry per
  // token that is not a comma. The number 12 is looked up as a tag as well.
  SetTagToIdHook([](const char* tag) -> uint32_t { return std::string(tag) == "FRAN" ? 1278 : 0; });
  const struct {
    const char* list;  // after its "{"
    std::vector<uint32_t> want;
  } cases[] = {
      {"FRAN, XXXX , FRAN }", {1278, 0, 1278}},
      {"}", {}},
      {"FRAN 12", {1278, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    CList<uint32_t> list;
    auto parser = Over(std::string(c.list) + "\n");
    EXPECT_EQ(parser->ReadTagList(list), 0);
    EXPECT_EQ(Elements(list), c.want);
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
  }
  // Clears the global hook for later tests and at the same time sets up the case below.
  SetTagToIdHook(nullptr);
  CList<uint32_t> list;
  EXPECT_EQ(Over("FRAN }\n")->ReadTagList(list), 0);
  EXPECT_EQ(Elements(list), std::vector<uint32_t>{0});  // no tag table: every tag unknown
}

TEST_F(Parser, SkippedBlocksEndAtTheirOwnBraceWhateverTheyHold) {
  // Braces in quotes or behind # do not count. Nor does the one behind the semicolon: otherwise
  // the block would end on its second line and the next key would be e instead of next.
  auto parser = Over(
      "a = { b = { c = \"} {\" } # } {\n"
      "  d = { } ; }\n"
      "  e = 1 }\n"
      "next = 2\n");
  ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
  EXPECT_EQ(parser->SkipBlock(), 0);
  EXPECT_EQ(parser->Lexer().Current().id, TOKEN_CLOSE_BRACE);
  ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
  EXPECT_STREQ(parser->lhs.text, "next");
  EXPECT_EQ(parser->Lexer().TokenLine(), 3);

  // Braces that a peek has read already count, and the input may end inside blocks.
  for (const char* text : {"{ x } } y = 1\n", "} y = 1\n"}) {
    SCOPED_TRACE(text);
    auto peeked = Over(text);
    // The peek has already taken the first brace from the text. In the first input it opens an
    // inner block, so two closing braces are needed to get out; in the second it is the end of the
    // block itself.
    peeked->Lexer().PeekToken();
    EXPECT_EQ(peeked->SkipBlock(), 0);
    EXPECT_EQ(peeked->ReadStatement(), STATEMENT_READ);
    EXPECT_STREQ(peeked->lhs.text, "y");
  }
  // None of these closes the outer block: the first brace belongs to b, the second sits in an
  // unfinished string and the third in a comment. The skip then runs to the end of the input.
  for (const char* text : {"b = { c = 1 }\n", "s = \"}\n", "x # }\n"}) {
    SCOPED_TRACE(text);
    auto cut = Over(text);
    EXPECT_EQ(cut->SkipBlock(), -1);
    EXPECT_EQ(cut->ReadStatement(), STATEMENT_INPUT_END);
  }
}

}  // namespace parser_test
}  // namespace
