#pragma once

#include <cstdint>
#include <string>

#include "gfx_support.h"

// The fixture font: bands 4 rows high in a picture 12 wide (the space is 2 wide).
inline constexpr int kBand = 4;
inline constexpr int kPictureWidth = 12;  // the space is 2 wide

// The pixel of the fixture font at (x, y) of the band of character c: most glyphs are a 3 x 4 box of ink;
// '!' is blank, '"' holds one transparent pixel in column 0, '#' only its bottom-right pixel, 'w' is 12
// wide and fully inked, 'm' has a transparent middle column.
inline uint8_t FontPixel(int c, int x, int y) {
  switch (c) {
    case '!':
      return 255;
    case '"':
      return x == 0 && y == 2 ? 0 : 255;
    case '#':
      return x == 11 && y == 3 ? 15 : 255;
    case 'w':
      return 15;
    case 'm':
      return x == 1 ? 0x10 : x < 3 ? 0x1F : 255;
    default:
      return x < 3 ? 15 : 255;
  }
}

// A font picture of `bands` bands for the characters 33 onwards.
inline std::string FontPicture(int bands = 223) {
  return Picture8(kPictureWidth, bands * kBand, [](int x, int y) { return FontPixel(33 + y / kBand, x, y % kBand); });
}
