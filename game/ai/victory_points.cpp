/*
 * Saves a country's base values as a plain block of numbers and reads them back in the same order,
 * so position alone tells them apart. Point reports and the monthly call change nothing.
 */
#include "ai/victory_points.h"

#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"
#include "core/token.h"

CSaveNode* CVictoryPoints::Write() const {
  auto* block = new CSaveBlockNode;
  for (float value : base) block->AddChild(new CSaveFloatNode(value));
  return block;
}

int CVictoryPoints::Read(CParser& parser) {
  CLexer& lexer = parser.Lexer();
  int count = 0;
  for (;;) {
    // The token is only peeked at, so each branch decides whether to consume it.
    const uint32_t next = lexer.PeekToken().id;
    if (next == TOKEN_CLOSE_BRACE) {
      lexer.NextToken();
      return 0;
    }
    if (next == TOKEN_COMMA) {
      lexer.NextToken();
      continue;
    }
    if (next == TOKEN_NUMBER && count < CategoryCount) {
      lexer.NextToken();
      // For "3, 5 }" base[0] becomes 3 and base[1] becomes 5, while the other five keep their
      // values.
      base[count++] = float(StringToDouble(lexer.Current().text));
      continue;
    }
    // The input ended inside the block, so nothing is left to skip.
    if (next == TOKEN_END) {
      parser.ReportError("basevp: Unexpected field");
      return 0;
    }
    parser.ReportError(next == TOKEN_NUMBER ? "Too many values for basevp" : "basevp: Unexpected field");
    // The rest of the block goes, so that the country block goes on after it.
    parser.SkipBlock();
    return 0;
  }
}

void CVictoryPoints::Add(int32_t, float) {}

void CVictoryPoints::Monthly() {}

const char* CVictoryPoints::CategoryKey(int32_t category) {
  static const char* const keys[CategoryCount] = {"BVPECO", "BVPPEACE", "BVPBATTLE", "BVPDIP",
                                                  "BVPEST", "BVPDISC",  "BVPMISS"};
  return category >= 0 && category < CategoryCount ? keys[category] : "NONE";
}
