/*
 * Turns UTF-8 text into Windows-1252 in two steps: Utf8ToWindows1252 assembles one code point at a
 * time, and CodePointToWindows1252 finds its byte or refuses it.
 */
#include "platform/windows1252.h"

#include <iterator>

namespace {

// The code points of the bytes 0x80 to 0x9F; 0 where the byte stands for nothing.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

bool CodePointToWindows1252(uint32_t codePoint, uint8_t& out) {
  // In these two ranges the byte equals the code point. The rest are searched in the table, where
  // the index gives the byte: 0x20AC at index 0 becomes 0x80.
  if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    out = uint8_t(codePoint);
    return true;
  }
  for (size_t i = 0; i < std::size(kHighControls); ++i) {
    // Without the zero test, code point 0 would match an empty entry.
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) {
      out = uint8_t(0x80 + i);
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> Utf8ToWindows1252(std::string_view utf8) {
  std::vector<uint8_t> bytes;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = uint8_t(utf8[i]);
    size_t length = 1;
    uint32_t codePoint = lead;
    if (lead >= 0xF8) {
      ++i;  // no UTF-8 lead byte
      continue;
    }
    if (lead >= 0xF0) {
      length = 4;
      codePoint = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      codePoint = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      codePoint = lead & 0x1Fu;
    } else if (lead >= 0x80) {
      ++i;  // a stray continuation byte
      continue;
    }
    bool whole = i + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = uint8_t(utf8[i + k]);
      if ((next & 0xC0u) != 0x80u) whole = false;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (!whole) {
      // Only the lead byte is skipped, so a good character after a broken sequence survives: C3 41
      // still gives 'A'.
      ++i;
      continue;
    }
    i += length;
    uint8_t byte = 0;
    if (CodePointToWindows1252(codePoint, byte)) bytes.push_back(byte);
  }
  return bytes;
}
