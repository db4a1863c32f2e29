#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The game's text is Windows-1252 bytes. The window system hands typed text over as UTF-8: each
// character becomes its byte, and a character that has none is dropped, as is a broken sequence.
std::vector<uint8_t> Utf8ToWindows1252(std::string_view utf8);

// The byte of one Unicode code point; false when Windows-1252 has none (the control characters 0 to 31
// and 127 have none either: keys give those).
bool CodePointToWindows1252(uint32_t codePoint, uint8_t& out);
