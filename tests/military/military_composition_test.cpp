/*
 * Checks CMilitaryComposition, a vector of seven float counts, one for each troop type: its
 * constructors, arithmetic, texts, and its reading and writing as a block. Two orders run through
 * the tests. The constructor and the written block put archers, heavy infantry and pikemen in that
 * order, while the type index puts pikemen before heavy infantry and archers last of the three.
 * The helper Values reads by type index, so expected lists look swapped beside the constructor
 * calls.
 */
#include "military/military_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace military_composition_test {

namespace {

// The text of the token after a read; "" at the end of input.
std::string NextText(CParser& parser) {
  // Peeking leaves the token in place, so a test can ask where a read stopped without moving the
  // parser.
  const CToken& next = parser.Lexer().PeekToken();
  return next.id == TOKEN_END ? "" : next.text;
}

class Compositions : public testing::Test {
protected:
  void SetUp() override {
    NullPlatformMessageBox().ResetRecord();
    LoadTexts(dir, {{"TTYPE_HEAVCAV", "Knights"},
                    {"TTYPE_LIGHCAV", "Riders"},
                    {"TTYPE_ARCHCAV", "Horse archers"},
                    {"TTYPE_PIKEMEN", "Pikes"},
                    {"TTYPE_HEAVINF", "Men-at-arms"},
                    {"TTYPE_ARCHERS", "Bows"},
                    {"TTYPE_MILITIA", "Levy"},
                    {"TTYPE_MILITIA_DESC", "Farmers with spears"}});
  }
  void TearDown() override {
    UnloadTexts(dir);
    NullPlatformMessageBox().ResetRecord();
  }

  // Gives the stored floats in type order, fractions and negative counts included, where Get would
  // cut them.
  std::vector<float> Values(const CMilitaryComposition& c) {
    std::vector<float> values;
    for (int32_t type = 0; type < TroopTypeCount; ++type) values.push_back(c.GetValue(type));
    return values;
  }
  // Write hands over a node that the caller has to delete once it is printed.
  std::string Printed(const CMilitaryComposition& c) {
    CSaveNode* block = c.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Compositions, SevenValuesTakeArchersBeforeHeavyInfantryAndPikemen) {
  const CMilitaryComposition c(1, 2, 3, 4, 5, 6, 7);
  // The fourth argument, 4, lands at index 5 (archers) and the sixth, 6, at index 3 (pikemen).
  EXPECT_EQ(Values(c), (std::vector<float>{1, 2, 3, 6, 5, 4, 7}));
  EXPECT_EQ(c.GetValue(TroopArchers), 4);
  EXPECT_EQ(c.GetValue(TroopPikemen), 6);
  // True fills the vector with ones, the neutral value for factors, and false with zeros.
  EXPECT_EQ(Values(CMilitaryComposition(true)), std::vector<float>(7, 1.0f));
  EXPECT_EQ(Values(CMilitaryComposition(false)), std::vector<float>(7, 0.0f));
  EXPECT_EQ(Values(CMilitaryComposition()), std::vector<float>(7, 0.0f));
}

TEST_F(Compositions, SingleValuesAndTheTotalAreTruncatedTowardZero) {
  const struct {
    float value;
    int32_t get;
  } cases[] = {{2.9f, 2}, {-1.7f, -1}, {0.99f, 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}, {__builtin_nanf(""), 0}};
  for (const auto& c : cases) {
    CMilitaryComposition m;
    m.AddToType(TroopMilitia, c.value);
    EXPECT_EQ(m.Get(TroopMilitia), c.get) << c.value;
  }
  EXPECT_EQ(CMilitaryComposition(0.6f, 0.6f, 0, 0, 0, 0, 0.9f).Total(), 2);  // 2.1, not 0 + 0 + 0
  CMilitaryComposition set;
  set.Set(TroopPikemen, 12);
  EXPECT_EQ(set.Get(TroopPikemen), 12);
  EXPECT_EQ(set.Total(), 12);
}

TEST_F(Compositions, WholeVectorArithmetic) {
  CMilitaryComposition a(5, 5, 5, 5, 5, 5, 5);
  // The fourth argument is archers, so index 5 drops from 5 to 3. Index 0 would be 5 - 7 = -2 and
  // is held at 0.
  a -= CMilitaryComposition(7, 0, 5, 2, 0, 0, 0);
  EXPECT_EQ(Values(a), (std::vector<float>{0, 5, 0, 5, 5, 3, 5}));  // never below 0
  a.SubtractFromType(TroopLightCavalry, 8);
  EXPECT_EQ(a.GetValue(TroopLightCavalry), -3);  // no clamp here

  CMilitaryComposition b(1, 2, 3, 4, 5, 6, 7);
  b += CMilitaryComposition(true);
  EXPECT_EQ(Values(b), (std::vector<float>{2, 3, 4, 7, 6, 5, 8}));
  // Multiplies type by type: 2 * 2 = 4 for heavy cavalry and 8 * 0.5 = 4 for militia.
  b.MultiplyBy(CMilitaryComposition(2, 1, 1, 1, 1, 1, 0.5f));
  EXPECT_EQ(Values(b), (std::vector<float>{4, 3, 4, 7, 6, 5, 4}));
  // Keeps the smaller value of each type, so just index 2 changes, from 4 to 1.
  b.MinWith(CMilitaryComposition(9, 9, 1, 9, 9, 9, 9));
  EXPECT_EQ(Values(b), (std::vector<float>{4, 3, 1, 7, 6, 5, 4}));

  const CMilitaryComposition half = b.Scaled(0.5f);
  EXPECT_EQ(b.GetValue(0), 4);  // unchanged
  EXPECT_EQ(half.GetValue(0), 2);
  CMilitaryComposition c(1, 1, 1, 1, 1, 1, -1.5f);
  // The scaling changes c itself and also returns the result, unlike Scaled, which leaves its
  // object alone.
  const CMilitaryComposition copy = (c *= 3);
  EXPECT_EQ(c.GetValue(0), 3);
  EXPECT_EQ(Values(copy), Values(c));
  c.Floor();
  EXPECT_EQ(c.GetValue(TroopMilitia), -5);  // the floor of -4.5, not its truncation
}

TEST_F(Compositions, DescribeListsNamesAndValues) {
  std::string out = "x";
  // The text is added behind what the string already holds, so the x stays in front.
  CMilitaryComposition(0, 0, 0, 0, 0, 0, 3).Describe(out, true);
  EXPECT_EQ(out, "xLevy: 3");
  out.clear();
  // With true, types without a positive count are left out and the rest is joined by commas: the
  // -2 horse archers do not appear.
  CMilitaryComposition(10, 0, -2, 4.4f, 0, 0, 0).Describe(out, true);
  EXPECT_EQ(out, "Knights: 10, Bows: 4");
  out.clear();
  // With false each type gets its own line, zero and negative ones too. Values are rounded, so 4.6
  // prints as 5 where Get would give 4.
  CMilitaryComposition(10, 0, -2, 4.6f, 0, 0, 0).Describe(out, false);
  EXPECT_EQ(out, "Knights: 10\nRiders: 0\nHorse archers: -2\nPikes: 0\nMen-at-arms: 0\nBows: 5\nLevy: 0\n");
  out.clear();
  CMilitaryComposition().Describe(out, true);
  EXPECT_EQ(out, "");
}

TEST_F(Compositions, DescribeFactorsSwapsLabelAndNameBetweenItsForms) {
  const struct {
    CMilitaryComposition factors;
    bool asPercent;
    const char* want;
  } cases[] = {
      {CMilitaryComposition(1.1f, 1, 1, 1, 1, 1, 1), true, "Shock Knights +10\\% \n"},
      {CMilitaryComposition(true), true, ""},
      {CMilitaryComposition(0.75f, 1, 1, 1, 1, 1, 1.0000001f), true, "Shock Knights -25\\% \nShock Levy +0\\% \n"},
      {CMilitaryComposition(3, 0, 0, 0, 0, 0, -1), false, "Knights Shock +3\nLevy Shock -1\n"},
      {CMilitaryComposition(), false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    c.factors.DescribeFactors("Shock", out, c.asPercent);
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(Compositions, TextsOfTroopTypes) {
  EXPECT_STREQ(TroopTypeName(TroopMilitia), "Levy");
  EXPECT_STREQ(TroopTypeDescription(TroopMilitia), "Farmers with spears");
  // One below, one past the end and far past it: each gives an empty text.
  for (int32_t outside : {-1, 7, 1000}) {
    EXPECT_STREQ(TroopTypeName(outside), "");
    EXPECT_STREQ(TroopTypeDescription(outside), "");
  }
}

TEST_F(Compositions, ReadSetsTheNamedTypes) {
  const struct {
    const char* block;  // after its "{"
    std::vector<float> want;
    int answer;
    int reports;
    const char* next;  // the text of the token after the read, "" at the end
  } cases[] = {
      {"archers = 4 pikemen = 2.5 } tail", {7, 7, 7, 2.5f, 7, 4, 7}, 0, 0, "tail"},
      {"heavy_cav = 1 light_cav = 2 archer_cav = 3 heavy_inf = 4 militia = -5 }", {1, 2, 3, 7, 4, 7, -5}, 0, 0, ""},
      {"militia = 1 militia = 2 }", {7, 7, 7, 7, 7, 7, 2}, 0, 0, ""},
      {"militia = many }", {7, 7, 7, 7, 7, 7, 0}, 0, 0, ""},
      {"archers = 1 swords = 3 militia = 2 } tail", {7, 7, 7, 7, 7, 1, 7}, -2, 1, "militia"},
      {"swords = { militia = 2 } militia = 3 }", {7, 7, 7, 7, 7, 7, 7}, -2, 1, "militia"},
      {"pikemen = 1", {7, 7, 7, 1, 7, 7, 7}, -1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    // Sevens everywhere show which types the read left untouched.
    CMilitaryComposition m(7, 7, 7, 7, 7, 7, 7);
    EXPECT_EQ(m.Read(*parser), c.answer);
    EXPECT_EQ(Values(m), c.want);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.reports);
    if (c.reports) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in scenario file (military composition)"),
                std::string::npos);
    }
    EXPECT_EQ(NextText(*parser), c.next);
  }
}

TEST_F(Compositions, WriteLeavesOutOnlyExactZeroInItsOwnOrder) {
  EXPECT_EQ(Printed(CMilitaryComposition()), "{ } ");
  // Constructor order, not type order: pikemen come last here although their index is the lowest
  // of the three.
  EXPECT_EQ(Printed(CMilitaryComposition(0, 0, 0, 4, 5, 6, 0)),
            "{ archers = 4.000 heavy_inf = 5.000 pikemen = 6.000 } ");
  EXPECT_EQ(Printed(CMilitaryComposition(0, 0, 0, 0, 0, 0, -2)), "{ militia = -2.000 } ");

  const CMilitaryComposition all(1.5f, 2, 3, 4, 5, 6, -7);
  auto parser = ParserOver(dir, Printed(all));
  // Read expects to start behind the opening brace, which the printed text still has.
  parser->Lexer().NextToken();  // its "{"
  CMilitaryComposition back;
  EXPECT_EQ(back.Read(*parser), 0);
  EXPECT_EQ(Values(back), Values(all));
}

}  // namespace military_composition_test
}  // namespace
