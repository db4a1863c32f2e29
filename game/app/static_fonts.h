#pragma once

#include <cstdint>

// The program's five bitmap fonts, loaded at start-up in this order and found by everyone through the
// font registry by file name. Those with an inline glyph draw the coin picture for '$'.
struct CStaticFont {
  const char* file;
  int32_t height;           // given to CFont::Load
  const char* inlineGlyph;  // null when none
  uint8_t glyphCode;
};

inline constexpr CStaticFont kStaticFonts[] = {
    {"gfx\\fonts\\proforma12.bmp", 14, "gfx\\fonts\\coin.bmp", '$'},
    {"gfx\\fonts\\proformaB12.bmp", 14, "gfx\\fonts\\coin.bmp", '$'},
    {"gfx\\fonts\\Lafayette36.bmp", 30, nullptr, 0},
    {"gfx\\fonts\\Lafayette30.bmp", 20, "gfx\\fonts\\coin.bmp", '$'},
    {"gfx\\fonts\\arial8.bmp", 8, nullptr, 0},
};
static_assert(sizeof(kStaticFonts) / sizeof(kStaticFonts[0]) == 5);

inline constexpr const char* kFontProforma12 = "gfx\\fonts\\proforma12.bmp";
inline constexpr const char* kFontLafayette30 = "gfx\\fonts\\Lafayette30.bmp";
inline constexpr const char* kFontLafayette36 = "gfx\\fonts\\Lafayette36.bmp";
inline constexpr const char* kFontProformaB12 = "gfx\\fonts\\proformaB12.bmp";

// The font registry made and the five fonts loaded into it, as start-up does.
void LoadStaticFonts();
