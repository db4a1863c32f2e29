/*
 * Turns a script block such as { x = 3 y = 4 } into two integers, and back into save nodes.
 */
#include "core/point.h"

#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"

int CPoint::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    switch (statement) {
      case STATEMENT_READ:
        // A missing key leaves its field as it was; of a repeated key the last value stays.
        if (parser.lhs.id == KW_X)
          x = StringToInt(parser.rhs.text);
        else if (parser.lhs.id == KW_Y)
          y = StringToInt(parser.rhs.text);
        else
          DebugTrace("error in cpoint at line %d\n", int(parser.Lexer().Line() + 1));
        break;
      default:  // the "}", or a key without "=" that is passed over
        if (const int end = parser.EndOfBlock(statement); end != 1) return end;
    }
  }
}

CSaveBlockNode* CPoint::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  // The pair holds its value and the block holds the pair, so freeing the block frees them.
  block->AddChild(new CSavePairNode(KW_X, new CSaveIntNode(x)));
  block->AddChild(new CSavePairNode(KW_Y, new CSaveIntNode(y)));
  return block;
}
