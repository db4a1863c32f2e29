#include "core/keyword_dictionary.h"

#include "core/logs.h"
#include "core/text_helpers.h"

void CKeywordDictionary::Insert(const char* name, const char* text, int32_t number) {
  CKeywordDictionary* node = this;
  for (;;) {
    if (!node->hasName_) {
      node->hasName_ = true;
      node->name_ = name;
      node->text_ = text;
      node->number_ = number;
      return;
    }
    const int order = CompareNoCase(name, node->name_.c_str());
    if (order == 0) CriticalError(" Duplicate string in text database %s", name);
    std::unique_ptr<CKeywordDictionary>& child = order > 0 ? node->higher_ : node->lower_;
    if (!child) child = std::make_unique<CKeywordDictionary>();
    node = child.get();
  }
}

int32_t CKeywordDictionary::FindNumber(const char* name) const {
  for (const CKeywordDictionary* node = this; node && node->hasName_;) {
    const int order = CompareNoCase(name, node->name_.c_str());
    if (order == 0) return node->number_;
    node = order > 0 ? node->higher_.get() : node->lower_.get();
  }
  return -1;
}
