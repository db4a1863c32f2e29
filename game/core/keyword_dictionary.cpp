/*
 * Keeps names in a binary search tree whose nodes are themselves dictionaries, and finds a name's
 * number by walking down from the root. Insert folds a name before storing it, so comparisons fold
 * only the name being looked for. Insert and FindNumber must turn the same way at a node, or
 * stored names can no longer be reached.
 */
#include "core/keyword_dictionary.h"

#include <array>

#include "core/logs.h"

namespace {

constexpr std::array<unsigned char, 256> MakeFold() {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  return fold;
}
constexpr std::array<unsigned char, 256> kFold = MakeFold();

// The game's case-insensitive order (only A-Z folded, bytes unsigned), against a name stored folded.
// FindNumber runs for every word of every script, so this is kept to one table look-up a byte.
inline int CompareWithFolded(const char* name, const std::string& folded) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(name);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(folded.c_str());
  for (;; ++a, ++b) {
    const unsigned char ca = kFold[*a];
    // A name that is a prefix of the other ends here, its 0 being below any further byte, so
    // neither text is read past its terminator.
    if (ca != *b) return ca < *b ? -1 : 1;
    if (ca == 0) return 0;
  }
}

}  // namespace

void CKeywordDictionary::Insert(const char* name, const char* text, int32_t number) {
  CKeywordDictionary* node = this;
  for (;;) {
    if (!node->hasName_) {
      node->hasName_ = true;
      node->name_ = name;
      for (char& c : node->name_) c = char(kFold[static_cast<unsigned char>(c)]);
      node->text_ = text;
      node->number_ = number;
      return;
    }
    const int order = CompareWithFolded(name, node->name_);
    if (order == 0) CriticalError(" Duplicate string in text database %s", name);
    std::unique_ptr<CKeywordDictionary>& child = order > 0 ? node->higher_ : node->lower_;
    // The new child has no name yet; the next turn of the loop fills it.
    if (!child) child = std::make_unique<CKeywordDictionary>();
    node = child.get();
  }
}

int32_t CKeywordDictionary::FindNumber(const char* name) const {
  for (const CKeywordDictionary* node = this; node && node->hasName_;) {
    const int order = CompareWithFolded(name, node->name_);
    if (order == 0) return node->number_;
    node = order > 0 ? node->higher_.get() : node->lower_.get();
  }
  return -1;
}
