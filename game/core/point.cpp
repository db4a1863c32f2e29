#include "core/point.h"

#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"

int CPoint::Read(CParser& parser) {
  for (;;) {
    switch (parser.ReadStatement()) {
      case STATEMENT_READ:
        if (parser.lhs.id == KW_X)
          x = StringToInt(parser.rhs.text);
        else if (parser.lhs.id == KW_Y)
          y = StringToInt(parser.rhs.text);
        else
          DebugTrace("error in cpoint at line %d\n", int(parser.Lexer().Line() + 1));
        break;
      case STATEMENT_BLOCK_END:
        parser.Lexer().NextToken();
        return 0;
      case STATEMENT_INPUT_END:
        return -1;
      default:
        if (parser.Lexer().PeekToken().id == TOKEN_CLOSE_BRACE) {
          parser.Lexer().NextToken();
          return 0;
        }
    }
  }
}

CSaveBlockNode* CPoint::Write() const {
  CSaveBlockNode* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_X, new CSaveIntNode(x)));
  block->AddChild(new CSavePairNode(KW_Y, new CSaveIntNode(y)));
  return block;
}
