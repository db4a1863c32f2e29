/*
 * Maps keywords both ways: from id to text by a binary search over the compiled-in rows, and from
 * text to id through a dictionary built from the same rows. The rows stay in id order, which the
 * search needs and the compiler checks, while the dictionary is filled from a separate list of
 * pointers sorted by text. BuildKeywordDictionary must run before words are looked up, since an
 * empty dictionary answers -1 for every name.
 */
#include "core/keyword_table.h"

#include <algorithm>
#include <vector>

#include "core/keyword_dictionary.h"
#include "core/text_helpers.h"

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
  // For an id in a gap the search stops at the next higher row, so the id has to be compared once
  // more.
  return row != std::end(kRows) && row->id == id ? row->text : nullptr;
}

CKeywordDictionary& KeywordDictionary() {
  static CKeywordDictionary dictionary;
  return dictionary;
}

namespace {

// Middle first, then the middles of each half: the unbalanced tree comes out balanced, so that every
// word of every script takes the fewest comparisons.
void InsertBalanced(CKeywordDictionary& dictionary, const std::vector<const CKeywordRow*>& sorted, size_t begin,
                    size_t end) {
  if (begin >= end) return;
  // With 1,203 rows the root is row 601, which leaves 601 rows on each side, and a lookup compares
  // at most 11 names.
  const size_t middle = begin + (end - begin) / 2;
  dictionary.Insert(sorted[middle]->text, sorted[middle]->text, int32_t(sorted[middle]->id));
  InsertBalanced(dictionary, sorted, begin, middle);
  InsertBalanced(dictionary, sorted, middle + 1, end);
}

}  // namespace

void BuildKeywordDictionary() {
  // Filled once: a second start-up in the same process finds it built.
  if (KeywordDictionary().FindNumber(kRows[0].text) >= 0) return;
  std::vector<const CKeywordRow*> sorted;
  sorted.reserve(std::size(kRows));
  for (const CKeywordRow& row : kRows) sorted.push_back(&row);
  // This order has to agree with the dictionary's own for the tree to be balanced; another would
  // still find every name, but through more levels.
  std::sort(sorted.begin(), sorted.end(),
            [](const CKeywordRow* a, const CKeywordRow* b) { return CompareNoCase(a->text, b->text) < 0; });
  InsertBalanced(KeywordDictionary(), sorted, 0, sorted.size());
}
