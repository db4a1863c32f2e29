/*
 * Pins down how a set of six character attributes yields factors, is read from dotted text and
 * from script blocks, does its arithmetic, and is written out and named. The table-driven tests
 * build a fresh object for each case, and whole sets are compared through one helper. The block
 * tests also check which token the lexer is left on and how many message boxes were shown, a
 * record the fixture clears around each test.
 */
#include "character/attributes.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "core/keyword_ids.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace attributes_test {

namespace {

// The wanted values stand in index order: martial, diplomacy, intrigue, stewardship, health,
// fertility.
void ExpectValues(const CAttributes& a, const std::array<int32_t, 6>& want) {
  for (int i = 0; i < CAttributes::Count; ++i) EXPECT_EQ(a.Get(i), want[size_t(i)]) << "index " << i;
}

class Attributes : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override { NullPlatformMessageBox().ResetRecord(); }

  TempDir dir;
};

}  // namespace

TEST_F(Attributes, FactorsDoubleEveryTenPoints) {
  const struct {
    int32_t value;
    double factor;
  } cases[] = {{0, 0.5}, {10, 1.0}, {20, 2.0}, {-10, 0.25}, {5, 0.5 * std::pow(2.0, 0.5)}};
  // The expected factor is 0.5 * 2^(value / 10): 20 gives 0.5 * 4 = 2, and -10 gives 0.5 / 2 =
  // 0.25.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_DOUBLE_EQ(CAttributes(c.value, 0, 0, 0, 0, 0).GetMartialFactor(), c.factor);
    EXPECT_DOUBLE_EQ(CAttributes(0, c.value, 0, 0, 0, 0).GetDiplomacyFactor(), c.factor);
    EXPECT_DOUBLE_EQ(CAttributes(0, 0, 0, c.value, 0, 0).GetStewardshipFactor(), c.factor);
  }
  // Each factor reads its own attribute only.
  const CAttributes mixed(20, -10, 7, 0, 9, 9);
  EXPECT_DOUBLE_EQ(mixed.GetMartialFactor(), 2.0);
  EXPECT_DOUBLE_EQ(mixed.GetDiplomacyFactor(), 0.25);
  EXPECT_DOUBLE_EQ(mixed.GetStewardshipFactor(), 0.5);
}

TEST_F(Attributes, LoyaltyFactorIsHalvedAboveZeroAndCappedAtOne) {
  const struct {
    int32_t diplomacy;
    double factor;
  } cases[] = {{10, 0}, {30, 0.05}, {0, -0.05}, {250, 0.6}, {410, 1.0}, {1000, 1.0}, {-90, -0.5}};
  // The expected values follow diplomacy - 10, divided by 200 below zero and by 400 above it: 0
  // gives -10 / 200 = -0.05, and 250 gives 240 / 400 = 0.6. The cap is reached at 410.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diplomacy);
    EXPECT_NEAR(CAttributes(0, c.diplomacy, 0, 0, 0, 0).GetLoyaltyFactor(), c.factor, 1e-12);
  }
}

TEST_F(Attributes, DottedTextPutsFertilityBeforeHealth) {
  const struct {
    const char* text;
    std::array<int32_t, 6> want;  // martial, diplomacy, intrigue, stewardship, health, fertility
  } cases[] = {
      {"1.2.3.4.5.6", {1, 2, 3, 4, 6, 5}},
      {"3.4", {3, 4, 9, 9, 9, 9}},
      {"-1.0.12.3.4.5.77", {-1, 0, 12, 3, 5, 4}},
      {"", {9, 9, 9, 9, 9, 9}},
      {"x.1", {9, 9, 9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 9 shows which slots the text leaves alone: "3.4" sets only the first two, and
    // "x.1" sets none, since the bad first field also stops the 1 after it. A seventh number is
    // ignored.
    CAttributes a(9, 9, 9, 9, 9, 9);
    a.ParseText(c.text);
    ExpectValues(a, c.want);
  }
}

TEST_F(Attributes, ArithmeticTruncatesTowardZeroAndStopsAtTheLimits) {
  CAttributes a(5, -5, 3, -3, 0, 7);
  // Halving 5 and -5 gives 2.5 and -2.5, which become 2 and -2; rounding down would give -3 for
  // the second.
  a.Scale(0.5f);
  ExpectValues(a, {2, -2, 1, -1, 0, 3});

  const CAttributes sum = a.Sum(CAttributes(-4, 1, 1, 1, -1, 0));
  ExpectValues(sum, {-2, -1, 2, 0, -1, 3});
  ExpectValues(a, {2, -2, 1, -1, 0, 3});  // Sum leaves its operands alone
  CAttributes clamped = sum;
  clamped.ClampAtZero();
  ExpectValues(clamped, {0, 0, 2, 0, 0, 3});

  CAttributes each;
  each.AddMartial(1);
  each.AddDiplomacy(2);
  each.AddIntrigue(3);
  each.AddStewardship(4);
  each.AddHealth(5);
  each.AddFertility(6);
  ExpectValues(each, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(each.GetHealth(), 5);
  EXPECT_EQ(each.GetFertility(), 6);

  CAttributes big(INT_MAX, INT_MIN, 0, 0, 0, 0);
  // Both sums would overflow 32 bits, so they must stay at the limits instead of wrapping round.
  big.AddAll(CAttributes(INT_MAX, INT_MIN, 0, 0, 0, 0));
  ExpectValues(big, {INT_MAX, INT_MIN, 0, 0, 0, 0});
  big.Scale(4.0f);
  ExpectValues(big, {INT_MAX, INT_MIN, 0, 0, 0, 0});

  // Only indices 0 to 5 exist; setting one outside them must leave nothing for Get to find, and
  // Get answers 0 there.
  big.Set(6, 1);
  big.Set(-1, 1);
  EXPECT_EQ(big.Get(6), 0);
  EXPECT_EQ(big.Get(-1), 0);
}

TEST_F(Attributes, BlockIsWrittenInIndexOrderAndReadsBack) {
  const CAttributes a(5, 4, 3, 6, 5, -2);
  CSaveNode* block = a.Write();
  const std::string text = PrintNode(dir, *block);
  // Write hands the node over to its caller, so it is freed here once its text has been taken.
  delete block;
  // Six pairs go one a line, as the tree writer lays out longer blocks.
  EXPECT_EQ(text,
            "{ \r\n    martial = 5 \r\n    diplomacy = 4 \r\n    intrigue = 3 \r\n    stewardship = 6 \r\n"
            "    health = 5 \r\n    fertility = -2 \r\n    } ");

  // The extra word after the block gives the last token check something to find beyond the closing
  // brace.
  auto parser = ParserOver(dir, text + "tail\n");
  parser->Lexer().NextToken();  // the "{"
  CAttributes back;
  EXPECT_EQ(back.Read(*parser), 0);
  ExpectValues(back, {5, 4, 3, 6, 5, -2});
  EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_TEXT);  // the "}" was taken
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Attributes, BlockReadAnswers) {
  const struct {
    const char* block;  // after its "{", read into (1, 1, 1, 1, 1, 1)
    int answer;
    std::array<int32_t, 6> want;
    uint32_t next;
  } cases[] = {
      {"fertility = 7 martial = 2 martial = 3 } tail", 0, {3, 1, 1, 1, 1, 7}, TOKEN_TEXT},
      {"health = strong intrigue = 4x }", 0, {1, 1, 4, 1, 0, 1}, TOKEN_END},  // atoi: no number gives 0
      {"stewardship = 9", 0, {1, 1, 1, 9, 1, 1}, TOKEN_END},                  // the end of input closes it
      {"martial = 2 gold = 5 diplomacy = 3 }", -2, {2, 1, 1, 1, 1, 1}, KW_DIPLOMACY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    // The message count is checked per case, so the record must start empty each time round the
    // loop.
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    // Attributes the block doesn't name keep their 1, and a repeated key keeps its last value, so
    // martial ends as 3 in the first case.
    CAttributes a(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(a.Read(*parser), c.answer);
    ExpectValues(a, c.want);
    // After the unknown key the reader has also consumed its "= 5" and stops before diplomacy; the
    // martial value read earlier stays stored.
    EXPECT_EQ(parser->Lexer().PeekToken().id, c.next);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.answer == -2 ? 1 : 0);
    if (c.answer == -2) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (attributes)"),
                std::string::npos);
    }
  }
}

TEST_F(Attributes, NamesComeFromTheTexts) {
  LoadTexts(dir, {{"MARTIAL", "Prowess"}, {"FERTILITY", "Fertility"}});
  EXPECT_STREQ(AttributeName(CAttributes::Martial), "Prowess");
  EXPECT_STREQ(AttributeName(CAttributes::Fertility), "Fertility");
  // A valid attribute without a loaded text gets the placeholder, while an index out of range gets
  // a null pointer.
  EXPECT_STREQ(AttributeName(CAttributes::Health), CTextDatabase::UnknownText);
  EXPECT_EQ(AttributeName(-1), nullptr);
  EXPECT_EQ(AttributeName(6), nullptr);
  UnloadTexts(dir);
}

}  // namespace attributes_test
}  // namespace
