#pragma once

#include "core/keyword_table.h"

// Fills the game's keyword dictionary once per test process, as start-up does before any script is
// read.
inline void EnsureKeywordDictionary() {
  static const bool built = (BuildKeywordDictionary(), true);
  (void)built;
}
