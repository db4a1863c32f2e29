#include "scriptevents/script_block.h"

#include "core/parser.h"
#include "core/script_object.h"
#include "core/token.h"

int ReadBlockType(CParser& parser, uint32_t& type) {
  int statement = 0;
  if (ReadTypeStatement(parser, type, statement) == 0) return 0;
  // The statement's tokens may have opened blocks of their own; each is passed over before the rest of
  // the rejected block. A statement read with another key has been reported.
  int open = 0;
  if (statement == STATEMENT_READ) {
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
