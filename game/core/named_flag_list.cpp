#include "core/named_flag_list.h"

#include "core/text_helpers.h"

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
  if (!entry || Find(entry->tag)) return;
  entries_.AddTail(entry.release());
}

void CNamedFlagList::Clear() { DeleteAll(entries_); }
