#pragma once

#include <cstdint>

// Token ids besides the keywords (11 to 1252, see keyword_ids.h).
enum TokenId : uint32_t {
  TOKEN_WORD_CHAR = 0,  // a byte of no class: it belongs to a word; never delivered
  TOKEN_EQUALS = 1,
  TOKEN_QUOTE = 2,  // starts a quoted text, which is delivered as TOKEN_TEXT
  TOKEN_OPEN_BRACE = 3,
  TOKEN_CLOSE_BRACE = 4,
  TOKEN_OPEN_PAREN = 5,
  TOKEN_CLOSE_PAREN = 6,
  TOKEN_COMMA = 8,
  TOKEN_COMMENT = 9,     // '!', '#' or ';' up to the end of the line; never delivered
  TOKEN_DIRECTIVE = 10,  // the byte 0xA4 starting a directive line; never delivered
  TOKEN_FIRST_KEYWORD = 11,
  TOKEN_LAST_KEYWORD = 1252,
  TOKEN_NUMBER = 1253,  // digits, '.' and '-' only; also the writer's integer value
  TOKEN_FLOAT = 1254,   // made only by the writer
  TOKEN_FLAG = 1255,    // made only by the writer ("yes" or "no"); the lexer reads those as keywords
  TOKEN_TEXT = 1256,    // a word that is no keyword and no number, or a quoted text without its quotes
  TOKEN_NEWLINE = 1257,
  TOKEN_INDENT = 1258,  // four blanks
  TOKEN_BLANK = 1259,
  TOKEN_END = 1260,  // what a peek shows once no further token can be read
};

// The unit passed between lexer, parser, keyword table and writer; copied whole.
struct CToken {
  static constexpr int kTextSize = 512;

  CToken() = default;
  // A copy of the text, cut to 511 characters.
  CToken(uint32_t tokenId, const char* tokenText);

  static CToken FromInt(int32_t value);
  static CToken FromFloat(float value);  // three decimals
  static CToken FromFlag(bool value);    // "yes" or "no"
  static CToken FromText(const char* value);

  uint32_t id = 0;
  char text[kTextSize] = {};
};
