/*
 * Turns typed values into tokens, each an id plus its text in the token's own fixed buffer.
 */
#include "core/token.h"

#include <cstdio>

#include "core/text_helpers.h"

CToken::CToken(uint32_t tokenId, const char* tokenText) : id(tokenId) { CopyString(tokenText, text); }

CToken CToken::FromInt(int32_t value) {
  CToken token;
  token.id = TOKEN_NUMBER;
  std::snprintf(token.text, sizeof token.text, "%d", value);
  return token;
}

CToken CToken::FromFloat(float value) {
  CToken token;
  token.id = TOKEN_FLOAT;
  // Rounding to three decimals loses small values: 0.0004 is written as 0.000, and 1.5 as 1.500.
  std::snprintf(token.text, sizeof token.text, "%.3f", double(value));
  return token;
}

CToken CToken::FromFlag(bool value) { return CToken(TOKEN_FLAG, value ? "yes" : "no"); }

CToken CToken::FromText(const char* value) { return CToken(TOKEN_TEXT, value); }
