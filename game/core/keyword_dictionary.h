#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The lexer's way from a word to its keyword id: a binary search tree from names, compared without
// regard to ASCII case, to numbers. The dictionary is its root node and every node is a dictionary.
// The tree is not balanced; its shape follows the order of insertion.
class CKeywordDictionary {
public:
  CKeywordDictionary() = default;
  CKeywordDictionary(const CKeywordDictionary&) = delete;
  CKeywordDictionary& operator=(const CKeywordDictionary&) = delete;

  // Copies both texts. A name already present raises the critical-error box; going on stores the
  // new one below the first, which FindNumber keeps answering.
  void Insert(const char* name, const char* text, int32_t number);
  // The number of the name, or -1 when it is absent. Allocates nothing.
  int32_t FindNumber(const char* name) const;

private:
  bool hasName_ = false;
  std::string name_;  // folded to lower case, as it is compared
  std::string text_;  // a second text given with the name; the keyword table gives the keyword itself
  std::unique_ptr<CKeywordDictionary> lower_;
  std::unique_ptr<CKeywordDictionary> higher_;
  int32_t number_ = 0;
};
