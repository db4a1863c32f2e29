/*
 * Reads an object handle from a script block, one statement at a time, and wraps a handle in a
 * save node. Fields are written straight into the object, so values read before a failure stay.
 */
#include "core/object_id.h"

#include "core/keyword_ids.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_helpers.h"

int CObjectId::Read(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    switch (statement) {
      case STATEMENT_READ:
        if (parser.lhs.id == KW_TYPE) {
          kind = uint16_t(StringToInt(parser.rhs.text));
        } else if (parser.lhs.id == KW_ID) {
          // The signed number is converted to unsigned, so "-1" becomes 0xFFFFFFFF, the same id
          // the constructor makes from -1.
          id = uint32_t(StringToInt(parser.rhs.text));
        } else {
          DebugTrace("unexpected field %s found in an id at about line %d\n", parser.lhs.text,
                     int(parser.Lexer().Line() + 1));
          return -2;
        }
        break;
      default:  // the "}", or a key without "=" that is passed over
        if (const int end = parser.EndOfBlock(statement); end != 1) return end;
    }
  }
}

CSaveIdNode* MakeObjectIdNode(const CObjectId& id) { return new CSaveIdNode(id); }
