#include "core/script_writer.h"

#include <cstring>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/token.h"

namespace {

bool PrintsBare(uint32_t id) { return id == TOKEN_QUOTE || (id >= TOKEN_TEXT && id <= TOKEN_BLANK); }

}  // namespace

int WriteTokenText(CParser& parser, uint32_t id, const char* text) {
  CLexer& lexer = parser.Lexer();
  if (!lexer.IsOpen()) return -2;
  if (!text) text = "";
  // The text is always an argument of the output, never a format: it may be a player's name.
  char cut[CToken::kTextSize];
  if (strnlen(text, sizeof cut) == sizeof cut) {
    std::memcpy(cut, text, sizeof cut - 1);
    cut[sizeof cut - 1] = '\0';
    text = cut;
  }
  if (!lexer.WriteText(text)) return -2;
  if (!PrintsBare(id) && !lexer.WriteText(" ")) return -2;
  return 0;
}

int WriteToken(CParser& parser, const CToken& token) { return WriteTokenText(parser, token.id, token.text); }

int WriteTokenRepeated(CParser& parser, const CToken& token, uint32_t count) {
  if (count == 0) return 0;
  for (uint32_t i = 0; i < count; ++i)
    if (WriteToken(parser, token) != 0) return -2;
  return 0;
}

int WriteNode(CParser& parser, const CSaveNode& node) { return node.Write(parser, 0); }
