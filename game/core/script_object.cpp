#include "core/script_object.h"

#include "core/keyword_ids.h"
#include "core/parser.h"

int CScriptObject::ReadBlock(CParser& parser) {
  // What ReadField answers does not matter: a key it does not know whose value is a block leaves that
  // block's statements to this loop.
  while (parser.ReadStatement() == STATEMENT_READ) ReadField(parser);
  if (parser.Lexer().PeekToken().id == TOKEN_CLOSE_BRACE) parser.Lexer().NextToken();
  return 0;
}

int CScriptObject::ReadField(CParser& parser) {
  parser.ReportError("unknown lhs in event file");
  return -2;
}

int ReadTypeStatement(CParser& parser, uint32_t& type) {
  int statement = 0;
  return ReadTypeStatement(parser, type, statement);
}

int ReadTypeStatement(CParser& parser, uint32_t& type, int& statement) {
  statement = parser.ReadStatement();
  if (statement != STATEMENT_READ) return -2;
  if (parser.lhs.id != KW_TYPE) {
    parser.ReportError("type has to be first");
    return -2;
  }
  type = parser.rhs.id;
  return 0;
}
