/*
 * Checks how CVictoryPoints reads a basevp block, ignores reported changes and survives a write
 * and re-read. Scripts go through a real parser, and Read takes over once the opening brace has
 * been consumed. Malformed input shows up only in the message box, since Read returns 0 in every
 * case here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/victory_points.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/temp_dir.h"

namespace {
namespace victory_points_test {

namespace {

std::vector<float> Values(const CVictoryPoints& points) {
  return std::vector<float>(std::begin(points.base), std::end(points.base));
}

// Each block is read from its basevp statement on; the statement after it must still be read.
TEST(VictoryPoints, ReadsTheBlockAndLeavesTheNextStatement) {
  struct Case {
    const char* block;
    std::vector<float> values;
    const char* report;  // nullptr: none
  };
  const Case cases[] = {
      {"{ 1 2 3 }", {1, 2, 3, 9, 9, 9, 9}, nullptr},
      {"{ 1, 2, 3, 4, 5, 6, 7 }", {1, 2, 3, 4, 5, 6, 7}, nullptr},
      {"{ 1 2 3 4 5 6 7 8 9 }", {1, 2, 3, 4, 5, 6, 7}, "Too many values for basevp"},
      {"{ 1.5 word 2 { 3 } }", {1.5, 9, 9, 9, 9, 9, 9}, "basevp: Unexpected field"},
      {"{ }", {9, 9, 9, 9, 9, 9, 9}, nullptr},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // The box's record outlasts a case, so without this the count below would include earlier
    // reports.
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string("basevp = ") + c.block + "\nwar = 75\n");
    ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
    CVictoryPoints points;
    // The 9 marks slots Read never wrote: "{ 1 2 3 }" must give 1 2 3 9 9 9 9, not trailing zeros.
    for (float& value : points.base) value = 9;
    EXPECT_EQ(points.Read(*parser), 0);
    EXPECT_EQ(Values(points), c.values);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.report ? 1 : 0);
    if (c.report) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.report), std::string::npos);
    }
    // Even after "word" stops the storing of values, the nested "{ 3 }" and the outer brace must
    // be consumed, or war would not come next.
    ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
    EXPECT_EQ(parser->lhs.id, uint32_t(KW_WAR));
  }
}

TEST(VictoryPoints, TheEndOfInputInsideTheBlockIsReported) {
  TempDir dir;
  auto parser = ParserOver(dir, "basevp = { 4 5");
  ASSERT_EQ(parser->ReadStatement(), STATEMENT_READ);
  CVictoryPoints points;
  EXPECT_EQ(points.Read(*parser), 0);
  // Nothing is prefilled here, so the zeros come from construction; 4 and 5 are kept although the
  // block never closes.
  EXPECT_EQ(Values(points), (std::vector<float>{4, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("basevp: Unexpected field"), std::string::npos);
}

TEST(VictoryPoints, ReportsChangeNothingAndTheWriterHoldsTheSevenValues) {
  CVictoryPoints points;
  // A nonzero last slot shows that Add and Monthly clear nothing and that the writer reaches the
  // seventh value.
  points.base[6] = 2.5f;
  points.Add(2, -40.0f);
  points.Add(3, 20.0f);
  points.Monthly();
  EXPECT_EQ(Values(points), (std::vector<float>{0, 0, 0, 0, 0, 0, 2.5f}));

  TempDir dir;
  CSaveNode* node = points.Write();
  const std::string text = PrintNode(dir, *node);
  delete node;
  auto parser = ParserOver(dir, text + "\n");
  // The written text has no "basevp =" for ReadStatement to take, so the brace is skipped by hand.
  parser->Lexer().NextToken();  // the "{"
  CVictoryPoints back;
  EXPECT_EQ(back.Read(*parser), 0);
  EXPECT_EQ(Values(back), Values(points));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_STREQ(CVictoryPoints::CategoryKey(0), "BVPECO");
  EXPECT_STREQ(CVictoryPoints::CategoryKey(6), "BVPMISS");
  // One past the last slot, 6, yields a fallback key.
  EXPECT_STREQ(CVictoryPoints::CategoryKey(7), "NONE");
}

}  // namespace

}  // namespace victory_points_test
}  // namespace
