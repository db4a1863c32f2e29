// The script lexer over any bytes. Every token is one the lexer may hand out, with a text that follows
// the format's rules, token lines never go back, and the input gives the same tokens whether it starts
// a file or follows a comment line that puts the edge of the 64 KB read buffer after any of its first
// 256 bytes.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/keyword_table.h"
#include "core/lexer.h"
#include "core/named_flag_list.h"
#include "core/text_helpers.h"
#include "core/token.h"
#include "fuzz_support.h"

namespace {

constexpr size_t kReadBuffer = 64 * 1024;

struct Token {
  uint32_t id;
  std::string text;
  int32_t line;
  bool operator==(const Token&) const = default;
};

void CheckToken(const CToken& token) {
  const size_t length = strnlen(token.text, sizeof token.text);
  FUZZ_CHECK(length < sizeof token.text);
  const std::string_view text(token.text, length);
  switch (token.id) {
    case TOKEN_EQUALS:
    case TOKEN_OPEN_BRACE:
    case TOKEN_CLOSE_BRACE:
    case TOKEN_OPEN_PAREN:
    case TOKEN_CLOSE_PAREN:
    case TOKEN_COMMA:
      FUZZ_CHECK(length == 1 && CLexer::CharClass(static_cast<unsigned char>(text[0])) == token.id);
      break;
    case TOKEN_NUMBER:
      // A NUL byte belongs to a word and ends its text: a word that begins with one reads as an empty
      // number.
      FUZZ_CHECK(text.empty() || CLexer::IsPlainWord(text));
      FUZZ_CHECK(text.find_first_not_of("0123456789.-") == std::string_view::npos);
      break;
    case TOKEN_TEXT:
      // A word, or a quoted text that ended at its closing quote or at the end of the file.
      FUZZ_CHECK(text.find('"') == std::string_view::npos);
      break;
    default:
      FUZZ_CHECK(token.id >= TOKEN_FIRST_KEYWORD && token.id <= TOKEN_LAST_KEYWORD);
      FUZZ_CHECK(CLexer::IsPlainWord(text));
      FUZZ_CHECK(TokenText(token.id) && CompareNoCase(token.text, TokenText(token.id)) == 0);
  }
}

// The tokens of the file, their lines counted from the given one.
std::vector<Token> ReadTokens(const char* name, int32_t firstLine, int32_t newlines) {
  CLexer lexer(name, "r");
  FUZZ_CHECK(lexer.IsOpen());
  std::vector<Token> tokens;
  int32_t lastLine = 0;
  CToken peeked;
  for (;;) {
    // Now and then a peek first: it shows the next token and leaves it to be taken.
    const bool peek = tokens.size() % 5 == 0;
    if (peek) peeked = lexer.PeekToken();
    if (!lexer.NextToken()) {
      FUZZ_CHECK(!peek || peeked.id == TOKEN_END);
      break;
    }
    const CToken& token = lexer.Current();
    FUZZ_CHECK(!peek || (token.id == peeked.id && std::strcmp(token.text, peeked.text) == 0));
    CheckToken(token);
    FUZZ_CHECK(lexer.TokenLine() >= lastLine && lexer.TokenLine() <= lexer.Line());
    lastLine = lexer.TokenLine();
    tokens.push_back({token.id, token.text, lastLine - firstLine});
  }
  FUZZ_CHECK(lexer.Line() - firstLine <= newlines);
  // Once ended, the input stays ended.
  FUZZ_CHECK(!lexer.NextToken());
  FUZZ_CHECK(lexer.PeekToken().id == TOKEN_END);
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  // Directives consult the scenario's options: "a" is set, "b" is not.
  static const std::unique_ptr<CNamedFlagList> options = [] {
    auto list = std::make_unique<CNamedFlagList>();
    list->Add(std::make_unique<CNamedFlag>("a", "option a", 1));
    list->Add(std::make_unique<CNamedFlag>("b", "option b", 0));
    return list;
  }();
  CLexer::SetOptionFlags(options.get());

  FuzzBytes bytes(data, size);
  const size_t cut = bytes.Byte();
  const std::string_view script = bytes.Rest();
  int32_t newlines = 0;
  for (const char c : script) newlines += c == '\n';

  run.Write("plain.txt", script);
  // A comment line before the script changes no token, wherever the buffer edge then falls.
  std::string comment(kReadBuffer - cut, '#');
  comment.back() = '\n';
  run.Write("edge.txt", comment + std::string(script));
  const std::vector<Token> plain = ReadTokens("plain.txt", 0, newlines);
  FUZZ_CHECK(ReadTokens("edge.txt", 1, newlines) == plain);

  CLexer::SetOptionFlags(nullptr);
  return 0;
}
