#include "core/object_id.h"

#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"

int CObjectId::Read(CParser& parser) {
  for (;;) {
    switch (parser.ReadStatement()) {
      case STATEMENT_READ:
        if (parser.lhs.id == KW_TYPE) {
          kind = uint16_t(StringToInt(parser.rhs.text));
        } else if (parser.lhs.id == KW_ID) {
          id = uint32_t(StringToInt(parser.rhs.text));
        } else {
          DebugTrace("unexpected field %s found in an id at about line %d\n", parser.lhs.text,
                     int(parser.Lexer().Line() + 1));
          return -2;
        }
        break;
      case STATEMENT_INPUT_END:
        return -1;
      default: {
        const uint32_t next = parser.Lexer().PeekToken().id;
        if (next == TOKEN_CLOSE_BRACE) {
          parser.Lexer().NextToken();
          return 0;
        }
        if (next == TOKEN_END) return -1;
      }
    }
  }
}

CSaveIdNode* MakeObjectIdNode(const CObjectId& id) { return new CSaveIdNode(id); }
