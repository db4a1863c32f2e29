#include "core/keyword_table.h"

#include <algorithm>

#include "core/keyword_dictionary.h"

namespace {

constexpr CKeywordRow kRows[] = {
#include "core/keyword_rows.inc"
};

constexpr bool IdsAscendWithinRange() {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].id < TOKEN_FIRST_KEYWORD || kRows[i].id > TOKEN_LAST_KEYWORD) return false;
    if (i > 0 && kRows[i].id <= kRows[i - 1].id) return false;
  }
  return true;
}

static_assert(std::size(kRows) == 1203);
// TokenText searches by id.
static_assert(IdsAscendWithinRange());

}  // namespace

std::span<const CKeywordRow> KeywordTable() { return kRows; }

const char* TokenText(uint32_t id) {
  switch (id) {
    case TOKEN_EQUALS:
      return "=";
    case TOKEN_QUOTE:
      return "\"";
    case TOKEN_OPEN_BRACE:
      return "{";
    case TOKEN_CLOSE_BRACE:
      return "}";
    case TOKEN_OPEN_PAREN:
      return "(";
    case TOKEN_CLOSE_PAREN:
      return ")";
    case TOKEN_COMMA:
      return ",";
    case TOKEN_COMMENT:
      return "#";
    case TOKEN_DIRECTIVE:
      return "\xA4";
    case TOKEN_NEWLINE:
      return "\n";
    case TOKEN_INDENT:
      return "    ";
    case TOKEN_BLANK:
      return " ";
    default:
      break;
  }
  const CKeywordRow* row = std::lower_bound(std::begin(kRows), std::end(kRows), id,
                                            [](const CKeywordRow& r, uint32_t v) { return r.id < v; });
  return row != std::end(kRows) && row->id == id ? row->text : nullptr;
}

CKeywordDictionary& KeywordDictionary() {
  static CKeywordDictionary dictionary;
  return dictionary;
}

void BuildKeywordDictionary() {
  CKeywordDictionary& dictionary = KeywordDictionary();
  for (const CKeywordRow& row : kRows) dictionary.Insert(row.text, row.text, int32_t(row.id));
}
