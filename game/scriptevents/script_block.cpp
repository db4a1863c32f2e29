#include "scriptevents/script_block.h"

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/token.h"

int ReadBlockType(CParser& parser, uint32_t& type) {
  const int statement = parser.ReadStatement();
  if (statement == STATEMENT_READ && parser.lhs.id == KW_TYPE) {
    type = parser.rhs.id;
    return 0;
  }
  // The statement's tokens may have opened blocks of their own; each is passed over before the rest of
  // the rejected block.
  int open = 0;
  if (statement == STATEMENT_READ) {
    parser.ReportError("type has to be first");
    open = (parser.lhs.id == TOKEN_OPEN_BRACE) + (parser.rhs.id == TOKEN_OPEN_BRACE);
  } else if (statement == STATEMENT_NO_EQUALS) {
    open = (parser.lhs.id == TOKEN_OPEN_BRACE) + (parser.Lexer().Current().id == TOKEN_OPEN_BRACE);
  } else if (statement == STATEMENT_INPUT_END) {
    return -2;
  }
  for (int i = 0; i <= open; ++i) parser.SkipBlock();
  return -2;
}

void SkipRestOfBlock(CParser& parser) { parser.SkipBlock(); }
