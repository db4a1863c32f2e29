/*
 * Keeps a scenario's options as heap entries in a list, looked up by a linear search on the tag.
 * Read fills one entry from a script block and hands it to Add, which alone decides whether it
 * enters the list. Pointers from Find stay valid until Clear or the destructor deletes the
 * entries.
 */
#include "core/named_flag_list.h"

#include <utility>

#include "core/keyword_ids.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "core/token.h"

CNamedFlag::CNamedFlag(const char* tagText, const char* displayText, uint8_t value) : flag(value) {
  CopyString(tagText, tag);
  CopyString(displayText, text);
}

CNamedFlagList::~CNamedFlagList() { Clear(); }

CNamedFlag* CNamedFlagList::Find(const char* tag) const {
  for (auto it = entries_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CNamedFlag* entry = it.GetElement();
    if (CompareNoCase(entry->tag, tag) == 0) return entry;
  }
  return nullptr;
}

uint8_t CNamedFlagList::GetFlag(const char* tag) const {
  const CNamedFlag* entry = Find(tag);
  return entry ? entry->flag : 0;
}

void CNamedFlagList::SetFlag(const char* tag, uint8_t value) {
  if (CNamedFlag* entry = Find(tag)) entry->flag = value;
}

void CNamedFlagList::Add(std::unique_ptr<CNamedFlag> entry) {
  // A duplicate is freed here when the unique_ptr goes out of scope. Release happens only once the
  // entry is sure to go into the list.
  if (!entry || Find(entry->tag)) return;
  entries_.AddTail(entry.release());
}

void CNamedFlagList::Clear() { DeleteAll(entries_); }

int CNamedFlagList::Read(CParser& parser) {
  auto entry = std::make_unique<CNamedFlag>();
  int answer = -1;
  // The entry stays outside the list until the block ends, so the keys may come in any order and a
  // repeated key overwrites the earlier value.
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      if (parser.lhs.id == KW_TAG) {
        CopyString(parser.rhs.text, entry->tag);
      } else if (parser.lhs.id == KW_NAME) {
        const char* text = TextDatabase().GetText(parser.rhs.text);
        CopyString(text == CTextDatabase::UnknownText ? parser.rhs.text : text, entry->text);
      } else if (parser.lhs.id == KW_STATUS) {
        entry->flag = parser.rhs.id == KW_YES ? 1 : 0;
      }
      continue;
    }
    // An answer of 1 means the block goes on, as after a key without "=". Only 0 or -1 leaves the
    // loop and becomes the result.
    if (const int end = parser.EndOfBlock(statement); end != 1) {
      answer = end;
      break;
    }
  }
  Add(std::move(entry));
  return answer;
}
