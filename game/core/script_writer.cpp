#include "core/script_writer.h"

#include <cstring>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/token.h"

namespace {

bool PrintsBare(uint32_t id) { return id == TOKEN_QUOTE || (id >= TOKEN_TEXT && id <= TOKEN_BLANK); }

}  // namespace

int WriteTokenText(CParser& parser, uint32_t id, const char* text, size_t length) {
  CLexer& lexer = parser.Lexer();
  if (!lexer.IsOpen()) return -2;
  // The text goes out as it is, never through a format: it may be a player's name.
  if (length > CToken::kTextSize - 1) length = CToken::kTextSize - 1;
  if (!lexer.WriteText(text, length)) return -2;
  if (!PrintsBare(id) && !lexer.WriteText(" ", 1)) return -2;
  return 0;
}

int WriteTokenText(CParser& parser, uint32_t id, const char* text) {
  if (!text) text = "";
  return WriteTokenText(parser, id, text, strnlen(text, CToken::kTextSize));
}

int WriteToken(CParser& parser, const CToken& token) { return WriteTokenText(parser, token.id, token.text); }

int WriteTokenRepeated(CParser& parser, const CToken& token, uint32_t count) {
  if (count == 0) return 0;
  for (uint32_t i = 0; i < count; ++i)
    if (WriteToken(parser, token) != 0) return -2;
  return 0;
}

// The tree's last bytes may still sit in the lexer's buffer: a save is only good once they are out.
int WriteNode(CParser& parser, const CSaveNode& node) {
  const int result = node.Write(parser, 0);
  if (result == 0 && !parser.Lexer().Flush()) return -2;
  return result;
}
