#pragma once

#include <string>

#include "platform/random.h"

// Copy number n of a file: cut short, bytes overwritten, or both; the first bytes sometimes become a
// 16-bit text mark.
inline std::string Damaged(const std::string& bytes, int n, CRandom& random) {
  std::string copy = bytes;
  if (n % 3 != 1 && !copy.empty()) copy.resize(size_t(random.Next()) * 4 % copy.size());
  if (n % 3 != 0) {
    static const char kNasty[] = {';', '\n', '\r', '\0', '"', '\\', '\xFF', '\xFE', '{', '}', '#'};
    const int flips = 1 + random.Next() % 40;
    for (int i = 0; i < flips && !copy.empty(); ++i) {
      const size_t at = size_t(random.Next()) * 8 % copy.size();
      copy[at] = (random.Next() & 1) ? kNasty[random.Next() % sizeof kNasty] : char(random.Next());
    }
  }
  if (n % 7 == 3 && copy.size() >= 2) copy[0] = '\xFF', copy[1] = '\xFE';
  return copy;
}
