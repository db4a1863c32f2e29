#pragma once

#include <cstdint>
#include <span>

#include "core/keyword_ids.h"
#include "core/token.h"

class CKeywordDictionary;

// The script language's fixed vocabulary: 1,203 keywords with their token ids 11 to 1252, in id
// order. Compiled in; never changed.
struct CKeywordRow {
  uint32_t id;
  const char* text;
};

std::span<const CKeywordRow> KeywordTable();

// The text of a token id: the fixed texts of the punctuation and layout tokens, else the keyword's.
// Null for ids that have no text (7, 1253 to 1256, 1260, the gaps between keywords, out of range).
const char* TokenText(uint32_t id);

// The game's one keyword dictionary, through which the lexer finds keyword ids. Empty until
// BuildKeywordDictionary fills it from the table, once at start-up before any script is read; a
// second call finds it filled and leaves it.
CKeywordDictionary& KeywordDictionary();
void BuildKeywordDictionary();
