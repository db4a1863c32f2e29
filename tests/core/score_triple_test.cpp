/*
 * Checks the arithmetic, saving, reading and text form of CScoreTriple and of CScoreIncome, which
 * keeps nine triples and answers as a score by their total. Printed turns the block a score writes
 * into text, and InsideBlock puts a parser just behind an opening brace, where Read expects to
 * start; the round trips join the two. The tables of read cases pin down three answers: 0 at the
 * closing brace, -2 for an unknown key and -1 when the input ends first. Message counts are
 * compared as totals, so the record is cleared before each case.
 */
#include "core/score_triple.h"

#include <gtest/gtest.h>

#include <string>

#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "core/score_income.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace score_triple_test {

namespace {

// Takes the base type, so an income can be checked here as well, by its total. EXPECT_FLOAT_EQ
// allows a few units in the last place and treats -0 as equal to 0.
void ExpectTriple(const CScoreBase& score, float gold, float prestige, float piety) {
  EXPECT_FLOAT_EQ(score.GetGold(), gold);
  EXPECT_FLOAT_EQ(score.GetPrestige(), prestige);
  EXPECT_FLOAT_EQ(score.GetPiety(), piety);
}

class Score : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }

  std::string Printed(const CScoreBase& score) {
    // Write hands over a new block, which the caller has to delete.
    CSaveBlockNode* block = score.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }
  // A parser standing after the "{" of the block in the text.
  std::unique_ptr<CParser> InsideBlock(const std::string& text) {
    auto parser = ParserOver(dir, text + "\n");
    // The peek checks the brace without taking it; NextToken then steps over it.
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_OPEN_BRACE);
    parser->Lexer().NextToken();
    return parser;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Score, TripleWritesOnlyItsPartsThatAreNotZero) {
  EXPECT_EQ(Printed(CScoreTriple(12.5f, 0, -1)), "{ gold = 12.500 piety = -1.000 } ");
  EXPECT_EQ(Printed(CScoreTriple(0, 3.25f, 0)), "{ prestige = 3.250 } ");
  EXPECT_EQ(Printed(CScoreTriple()), "{ } ");
  // -0 compares equal to 0, so it is left out like any other zero.
  EXPECT_EQ(Printed(CScoreTriple(-0.0f, 0, 0)), "{ } ");
}

TEST_F(Score, TripleReadsBackWhatItWrote) {
  for (const CScoreTriple& score : {CScoreTriple(12.5f, 0, -1), CScoreTriple(-3, 250.125f, 0.5f), CScoreTriple()}) {
    const std::string text = Printed(score);
    auto parser = InsideBlock(text);
    // Starts at zero, which supplies the parts the writer left out.
    CScoreTriple back;
    EXPECT_EQ(back.Read(*parser), 0) << text;
    ExpectTriple(back, score.GetGold(), score.GetPrestige(), score.GetPiety());
    // Read must have taken the closing brace itself, or that brace would be next here instead of
    // the end.
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
  }
}

TEST_F(Score, TripleReadAnswers) {
  const struct {
    // Starting from (1, 2, 3) shows which parts a text leaves alone. "gold = 5" ends without a
    // brace and answers -1, yet gold is already 5: parts read before a failure stay.
    const char* block;  // after its "{", read into (1, 2, 3)
    int answer;
    CScoreTriple want;
    // The token waiting after Read. For `tail` it proves that the brace was taken and nothing
    // more.
    uint32_t next;
  } cases[] = {
      {"piety = 4.5 gold = -2 } tail", 0, {-2, 2, 4.5f}, TOKEN_TEXT},
      {"} tail", 0, {1, 2, 3}, TOKEN_TEXT},
      {"gold = much prestige = 1e2 }", 0, {1, 100, 3}, TOKEN_END},  // "%f" finds no number in much
      {"stray gold = 5 }", 0, {1, 2, 3}, TOKEN_END},                // a key without "=" takes the next with it
      {"score = 1 gold = 5 }", -2, {1, 2, 3}, KW_GOLD},
      {"gold = 5", -1, {5, 2, 3}, TOKEN_END},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    // These texts begin after the brace, so InsideBlock is not needed.
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    CScoreTriple score(1, 2, 3);
    EXPECT_EQ(score.Read(*parser), c.answer);
    ExpectTriple(score, c.want.GetGold(), c.want.GetPrestige(), c.want.GetPiety());
    EXPECT_EQ(parser->Lexer().PeekToken().id, c.next);
    // Only the unknown key is reported to the player; input that ends early is told by the answer
    // alone.
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.answer == -2 ? 1 : 0);
    if (c.answer == -2) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (score)"), std::string::npos);
    }
  }
}

TEST_F(Score, TripleArithmetic) {
  const CScoreTriple base(2, -4, 0.5f);
  ExpectTriple(base.Negated(), -2, 4, -0.5f);
  ExpectTriple(base.Scaled(3), 6, -12, 1.5f);
  ExpectTriple(base, 2, -4, 0.5f);  // both answer new triples

  CScoreTriple sum = base;
  sum.Add(CScoreTriple(1, 1, 1));
  ExpectTriple(sum, 3, -3, 1.5f);
  sum.ScaleBy(2);
  ExpectTriple(sum, 6, -6, 3);
  // Part by part: (6, -6, 3) times (0.5, -1, 0) is (3, 6, 0).
  sum.MultiplyBy(CScoreTriple(0.5f, -1, 0));
  ExpectTriple(sum, 3, 6, 0);
  sum.MultiplyBy(sum);
  ExpectTriple(sum, 9, 36, 0);
  // Any score will do as the factor: an income by its total.
  sum.MultiplyBy(CScoreIncome(CScoreIncome::Plunder, {2, 0.5f, 1}));
  ExpectTriple(sum, 18, 18, 0);

  EXPECT_TRUE(CScoreTriple().IsZero());
  EXPECT_TRUE(CScoreTriple(-0.0f, 0, -0.0f).IsZero());
  // There is no tolerance: the smallest amount counts as not zero.
  EXPECT_FALSE(CScoreTriple(0, 0, 1e-6f).IsZero());
  ExpectTriple(CScoreTriple(CScoreIncome(CScoreIncome::Buildings, {1, 2, 3})), 1, 2, 3);
}

TEST_F(Score, TripleTextNamesThePartsThatAreNotZero) {
  LoadTexts(dir, {{"SCOREGOLD", "gold"}, {"PRESTIGE", "prestige"}, {"PIETY", "piety"}});
  std::string text = "left over";
  CScoreTriple(12.5f, 0, -1).FormatText(text);
  EXPECT_EQ(text, "12.50 gold -1.00 piety ");
  // The test for zero looks at the value and not at its two printed decimals, so 0.004 is named
  // although it shows as 0.00. The text of the call before is replaced, not extended.
  CScoreTriple(0, 0.004f, 0).FormatText(text);
  EXPECT_EQ(text, "0.00 prestige ");
  CScoreTriple().FormatText(text);
  EXPECT_EQ(text, "");
  // A text with a format sign in it stays a text.
  LoadTexts(dir, {{"SCOREGOLD", "%s%n gold"}});
  CScoreTriple(1, 0, 0).FormatText(text);
  EXPECT_EQ(text, "1.00 %s%n gold ");
  UnloadTexts(dir);
}

TEST_F(Score, IncomeTotalsAllNineEntries) {
  CScoreIncome income(CScoreIncome::ImprovementCost, {100, 0, 0});
  EXPECT_FLOAT_EQ(income.GetGold(), 100);
  // Each of the nine entries gets (1, 2, its index). With the 100 from the start, gold is 109,
  // prestige 18 and piety 0 + 1 + ... + 8 = 36.
  for (int32_t entry = 0; entry < CScoreIncome::EntryCount; ++entry) income.AddToEntry(entry, {1, 2, float(entry)});
  ExpectTriple(income.GetTotal(), 109, 18, 36);
  ExpectTriple(income, 109, 18, 36);
  ExpectTriple(income.GetEntry(CScoreIncome::ImprovementCost), 101, 2, 8);
  EXPECT_FALSE(income.IsZero());

  // Lines that cancel leave a zero total.
  CScoreIncome even(CScoreIncome::TaxPeasants, {5, 0, 0});
  even.AddToEntry(CScoreIncome::Plunder, {-5, 0, 0});
  // IsZero goes by the total, so it can be true while single entries are not zero.
  EXPECT_TRUE(even.IsZero());
}

TEST_F(Score, IncomeArithmeticGoesEntryByEntry) {
  CScoreIncome income(CScoreIncome::TaxClergy, {1, 2, 3});
  income.AddToEntry(CScoreIncome::Plunder, {4, 0, 0});

  const CScoreIncome negated = income.Negated();
  ExpectTriple(negated.GetEntry(CScoreIncome::TaxClergy), -1, -2, -3);
  ExpectTriple(negated.GetEntry(CScoreIncome::Plunder), -4, 0, 0);

  // Adding an income to itself must double each entry once, with no entry added in its changed
  // state.
  income.Add(income);
  ExpectTriple(income.GetEntry(CScoreIncome::TaxClergy), 2, 4, 6);
  ExpectTriple(income.GetEntry(CScoreIncome::Plunder), 8, 0, 0);

  income.MultiplyBy(CScoreTriple(0.5f, 2, 0));
  ExpectTriple(income.GetEntry(CScoreIncome::TaxClergy), 1, 8, 0);
  ExpectTriple(income.GetEntry(CScoreIncome::Plunder), 4, 0, 0);

  // By its own total (5, 8, 0), taken before any entry changes.
  income.MultiplyBy(income);
  ExpectTriple(income.GetEntry(CScoreIncome::TaxClergy), 5, 64, 0);
  ExpectTriple(income.GetEntry(CScoreIncome::Plunder), 20, 0, 0);
}

TEST_F(Score, IncomeSavesOnlyTheFirstSixEntries) {
  CScoreIncome unsaved;
  // Entries 6 to 8 count in the total but are not written, so saving and loading loses them: this
  // income prints as an empty block and is still not zero.
  for (int32_t entry : {6, 7, 8}) unsaved.AddToEntry(entry, {1, 1, 1});
  EXPECT_EQ(Printed(unsaved), "{ } ");
  EXPECT_FALSE(unsaved.IsZero());

  CScoreIncome income(CScoreIncome::TaxPeasants, {1, 0, 0});
  income.AddToEntry(CScoreIncome::Buildings, {0, 0, 2});
  income.AddToEntry(CScoreIncome::Plunder, {9, 9, 9});
  EXPECT_EQ(Printed(income), "{ income_tax_peasants = { gold = 1.000 } income_buildings = { piety = 2.000 } } ");
}

TEST_F(Score, IncomeReadsBackWhatItWrote) {
  CScoreIncome income;
  // The prestige of 1.5 keeps every entry from being zero, so all six are written, entry 0
  // included.
  for (int32_t entry = 0; entry < 6; ++entry) income.AddToEntry(entry, {float(entry), 1.5f, -float(entry)});
  const std::string text = Printed(income);
  auto parser = InsideBlock(text);
  CScoreIncome back;
  EXPECT_EQ(back.Read(*parser), 0) << text;
  for (int32_t entry = 0; entry < 6; ++entry) ExpectTriple(back.GetEntry(entry), float(entry), 1.5f, -float(entry));
  EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Score, IncomeReadAnswers) {
  const struct {
    const char* block;
    int answer;
    // One message at most, even for an error inside an entry: the income passes the entry's -2 on
    // without a message of its own. `plunder` is refused because that entry is not saved.
    int shown;
    float noblesGold;
  } cases[] = {
      {"income_tax_nobles = { gold = 2 } }", 0, 0, 2},
      {"income_tax_nobles = { gold = 2 } plunder = { gold = 1 } }", -2, 1, 2},
      {"income_tax_nobles = { score = 2 } }", -2, 1, 0},  // the entry's own error ends the income too
      {"income_tax_nobles = { gold = 2 }", -1, 0, 2},
      {"income_tax_nobles = { gold = 2", -1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    CScoreIncome income;
    EXPECT_EQ(income.Read(*parser), c.answer);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.shown);
    if (c.shown) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("(score)"), std::string::npos);
    }
    EXPECT_FLOAT_EQ(income.GetEntry(CScoreIncome::TaxNobles).GetGold(), c.noblesGold);
  }
}

}  // namespace score_triple_test
}  // namespace
