/*
 * Loads bitmap fonts, measures and wraps text with them, and draws it into images. Load cuts a
 * picture into bands and EncodeGlyph packs them into run codes, which DrawGlyph unpacks again. The
 * aligned drawing calls work out a start x, and DrawWith sets the shadow flag before DrawTextCore
 * walks the text, obeying colour markers and line breaks as the pen moves. Load enters a font in
 * the shared registry, which must exist by then for the font to be found by name.
 */
#include "gfx/font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/file.h"
#include "core/logs.h"
#include "gfx/bitmap_file.h"
#include "gfx/graphic_element.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"

CFontRegistry* g_fontRegistry = nullptr;

namespace {

constexpr int kStaticFontCount = int(sizeof(kStaticFonts) / sizeof(kStaticFonts[0]));

// Run codes of one band: the box is as wide as the rightmost column holding anything but 255.
void EncodeGlyph(CFontGlyph& glyph, const uint8_t* band, int32_t height, int32_t width, int32_t pitch) {
  // Rows are searched from the right, and only down to the box found so far, so it never shrinks:
  // ink ending at column 3, then at column 6, gives 4, then 7.
  int32_t boxWidth = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = width - 1; x >= boxWidth; --x)
      if (band[size_t(y) * size_t(pitch) + size_t(x)] != 255) {
        boxWidth = x + 1;
        break;
      }
  if (boxWidth == 0) {
    glyph.width = 1;
    return;
  }
  glyph.width = int16_t(boxWidth);

  std::vector<uint8_t> codes;
  int runIndex = -1;
  int runLength = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < boxWidth; ++x) {
      const uint8_t value = band[size_t(y) * size_t(pitch) + size_t(x)];
      const int index = value == 255 ? 0 : value & 15;
      // A run stops at 16 because its length less one must fit four bits. Three pixels of ink 5
      // give 0x25; 20 background pixels give 0xF0 and 0x30. Runs carry on over row ends, where
      // DrawGlyph wraps.
      if (index == runIndex && runLength < 16) {
        ++runLength;
        continue;
      }
      if (runLength) codes.push_back(uint8_t((runLength - 1) << 4 | runIndex));
      runIndex = index;
      runLength = 1;
    }
  codes.push_back(uint8_t((runLength - 1) << 4 | runIndex));

  glyph.data.reset(new uint8_t[codes.size()]);
  std::memcpy(glyph.data.get(), codes.data(), codes.size());
  glyph.size = int32_t(codes.size());
}

// Turns a marker digit into a colour level in steps of 32: '7' gives 224. MakeColour clamps what
// leaves the byte range, such as 256 for '8'.
int Channel(char digit) { return (int(digit) - '0') * 32; }

// Never loaded, so it has no glyphs and a picture width of 0. Its empty file name keeps its
// destructor away from the registry.
CFont& EmptyFont() {
  static CFont font;
  return font;
}

}  // namespace

CFont::CFont() = default;

CFont::~CFont() {
  // A font that goes before the registry leaves no dangling entry behind.
  if (g_fontRegistry && !fileName.empty() && g_fontRegistry->Find(fileName.c_str()) == this)
    g_fontRegistry->Insert(fileName.c_str(), nullptr);
}

uint16_t CFont::MakeColour(int red, int green, int blue) {
  return MakeColour16(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

bool CFont::Load(const char* fileName, int32_t height, const char* characters) {
  if (!fileName) return false;
  {
    CFile file(fileName);
    if (file.HasFailed()) {
      LogDebug("Font %s not found.", fileName);
      CriticalError("didnt find FONT : %s\n", fileName);
      return false;
    }
  }
  // Registration comes before the picture is read, so a file that exists but is not a usable
  // picture still leaves the font registered, without new glyphs.
  if (g_fontRegistry) g_fontRegistry->Insert(fileName, this);
  this->fileName = fileName;
  const size_t count = characters ? std::strlen(characters) : 0;

  CBitmapFile picture;
  // Only pictures of one byte a pixel hold bands of ink indices.
  if (!picture.Load(fileName) || picture.GetBytesPerPixel() != 1) {
    LogDebug("bitmap error %s.", fileName);
    return false;
  }
  this->height = height;
  pictureWidth = picture.GetWidth();
  const uint8_t* rows = picture.Lock();
  const int32_t pitch = picture.GetPitch();

  // All entries start null. The space gets no pixels, just an advance of a sixth of the picture:
  // 10 for one 60 wide.
  glyphs.reset(new std::unique_ptr<CFontGlyph>[256]);
  glyphs[' '] = std::make_unique<CFontGlyph>();
  glyphs[' ']->width = int16_t(pictureWidth / 6);

  // A picture short of bands gives glyphs only to the characters that have a whole band.
  int32_t bandTop = 0;
  auto encodeNext = [&](uint8_t character) {
    // With height 10 and 25 rows, bands start at 0 and 10; a third would end at 30 and is refused.
    // The top then stays put, so later characters keep a null glyph too.
    if (height <= 0 || bandTop + height > picture.GetHeight()) return;
    auto glyph = std::make_unique<CFontGlyph>();
    EncodeGlyph(*glyph, rows + size_t(bandTop) * size_t(pitch), height, pictureWidth, pitch);
    glyphs[character] = std::move(glyph);
    bandTop += height;
  };
  // Without a list, 'A' (65) at height 10 starts at row (65 - 33) * 10 = 320. The counter is an
  // int because a uint8_t would wrap after 255 and never end the loop.
  if (characters)
    for (size_t i = 0; i < count; ++i) encodeNext(uint8_t(characters[i]));
  else
    for (int character = 33; character <= 255; ++character) encodeNext(uint8_t(character));
  picture.Unlock();
  return true;
}

// Works only after Load, which makes the glyphs. Giving the glyph the picture's width keeps
// measuring and drawing in step, and the private image is not shared with other elements through
// the cache.
void CFont::SetCharacterPicture(const char* fileName, uint8_t character) {
  CFontGlyph* glyph = glyphs ? glyphs[character].get() : nullptr;
  if (!glyph || !fileName) return;
  auto element = std::make_unique<CGraphicElement>(fileName);
  element->MakeImagePrivate();
  glyph->width = int16_t(std::clamp<int32_t>(element->GetWidth(), 0, INT16_MAX));
  pictures[character] = std::move(element);
}

void CFont::ClearPictures() {
  for (auto& picture : pictures) picture.reset();
}

int32_t CFont::CharacterWidth(uint8_t character) const {
  const CFontGlyph* glyph = GetGlyph(character);
  return glyph ? glyph->width : pictureWidth;
}

int32_t CFont::SpaceWidth() const { return CharacterWidth(' '); }

// Line breaks add nothing and do not restart the sum, so a text of two lines measures as both
// together: two glyphs of 4 on each give 16.
int32_t CFont::GetTextWidth(const char* text) const {
  if (!text) return 0;
  int32_t width = 0;
  // Skips up to n characters, never past the end.
  auto skip = [&text](int n) {
    while (n-- > 0 && *text) ++text;
  };
  while (*text) {
    const uint8_t c = uint8_t(*text);
    const uint8_t next = uint8_t(text[1]);
    if (c == Section) {
      if (next == 'Y' || next == 'W' || next == 'B' || next == Section)
        skip(2);
      else
        skip(4);
    } else if (c == '%') {
      // Before a space the percent sign is printed and the space is left for the next pass;
      // otherwise it opens a four-character colour marker without width.
      if (next == ' ') {
        width += CharacterWidth('%');
        skip(1);
      } else {
        skip(4);
      }
    } else if (c == '\\') {
      if (next == 'n') {
        skip(2);
      } else {
        if (next) width += CharacterWidth(next);
        skip(2);
      }
    } else if (c == 10 || c == 13) {
      skip(1);
    } else if (c == ' ' || c == 160) {
      width += SpaceWidth();
      skip(1);
    } else {
      width += CharacterWidth(c);
      skip(1);
    }
  }
  return width;
}

// Keeps the word since the last space, because that is what moves down when a line overflows. With
// glyphs 4 wide, a space of 2 and a limit of 10, "aa bb" reaches 14 at the first b: one line is
// counted and the next starts at width 4. The word still open at the end makes it two.
int32_t CFont::CountWrappedLines(const char* text, int32_t maxWidth) const {
  if (!text) return 0;
  int32_t lineWidth = 0;
  int32_t spaces = 0;
  int32_t lines = 0;
  std::string word;  // kept whole, however long
  auto skip = [&text](int n) {
    while (n-- > 0 && *text) ++text;
  };
  auto ordinary = [&](uint8_t c) {
    const int32_t width = CharacterWidth(c);
    lineWidth += width;
    word.push_back(char(c));
    if (lineWidth > maxWidth) {
      ++lines;
      // After a space the whole current word moves down and is measured again. Without one the
      // word itself is broken, and only the overflowing character starts the next line.
      if (spaces > 0) {
        lineWidth = GetTextWidth(word.c_str());
      } else {
        word.assign(1, char(c));
        lineWidth = width;
      }
      spaces = 0;
    }
  };
  auto lineBreak = [&] {
    ++lines;
    word.clear();
    lineWidth = spaces = 0;
  };
  while (*text) {
    const uint8_t c = uint8_t(*text);
    const uint8_t next = uint8_t(text[1]);
    if (c == Section) {
      skip(next == 'Y' || next == 'W' || next == 'B' || next == Section ? 2 : 4);
    } else if (c == '%' && next != ' ') {
      skip(4);
    } else if (c == 10 || c == 13) {
      lineBreak();
      skip(1);
    } else if (c == '\\' && next == 'n') {
      lineBreak();
      skip(2);
    } else if (c == '\\') {
      if (next) ordinary(next);
      skip(2);
    } else if (c == ' ') {
      word.clear();
      lineWidth += SpaceWidth();
      ++spaces;
      skip(1);
    } else {
      ordinary(c);
      skip(1);
    }
  }
  if (!word.empty()) ++lines;
  return lines;
}

// Follows only the Section markers; a doubled one returns to the colour passed in. Without a glyph
// for the marker character no marker counts, as in DrawTextCore.
uint16_t CFont::GetColourAtEnd(const char* text, uint16_t colour) const {
  const uint16_t given = colour;
  if (!text || !GetGlyph(Section)) return colour;
  while (*text) {
    if (uint8_t(*text) != Section) {
      ++text;
      continue;
    }
    const uint8_t next = uint8_t(text[1]);
    if (next == 0) break;
    if (next == 'Y' || next == 'W' || next == 'B' || next == Section) {
      colour = next == 'Y'   ? MakeColour(240, 220, 176)
               : next == 'W' ? MakeColour(255, 255, 255)
               : next == 'B' ? 0
                             : given;
      text += 2;
    } else if (next == ' ') {
      ++text;
    } else {
      // The digits run blue, green, red, so 007 gives red 224 alone. A marker cut short by the end
      // of the text changes nothing.
      if (!text[2] || !text[3]) break;
      colour = MakeColour(Channel(text[3]), Channel(text[2]), Channel(text[1]));
      text += 4;
    }
  }
  return colour;
}

// In a box 3 wide, code 0x25 fills the first row with ink 5 and 0x10 then passes over two pixels
// of the next. Ink is not tested against the target, so the caller must first check that the whole
// box lies inside.
void CFont::DrawGlyph(const CFontGlyph& glyph, int32_t x, int32_t y, uint8_t* pixels, int32_t pitch, int32_t bytes,
                      int32_t targetWidth, int32_t targetHeight, uint16_t colour) const {
  int32_t column = x;
  int32_t row = y;
  const int32_t lastColumn = x + glyph.width - 1;
  auto put = [&](int32_t px, int32_t py, uint16_t value, uint8_t index) {
    uint8_t* at = pixels + ptrdiff_t(py) * pitch + ptrdiff_t(px) * bytes;
    // A two-byte target takes the text colour whatever the ink; otherwise the ink index itself is
    // written and the colour is ignored.
    if (bytes == 2)
      std::memcpy(at, &value, 2);
    else
      *at = index;
  };
  for (int32_t i = 0; i < glyph.size; ++i) {
    const uint8_t code = glyph.data[size_t(i)];
    const uint8_t ink = code & 15;
    for (int length = (code >> 4) + 1; length > 0; --length) {
      if (ink) {
        put(column, row, colour, ink);
        // The shadow pixel can fall outside the glyph box, hence its own test against the target.
        // Ink of the next row is painted later and covers it.
        if (shadow && column + 1 < targetWidth && row + 1 < targetHeight) put(column + 1, row + 1, 0, 0);
      }
      if (++column > lastColumn) column = x, ++row;
    }
  }
}

int32_t CFont::DrawTextCore(const char* text, int32_t x, int32_t y, const CRect& clip, CImageBase* target,
                            uint16_t colour) {
  if (!text || !target) return 0;
  uint8_t* pixels = target->Lock();
  if (!pixels) return x;
  const int32_t pitch = target->GetPitch();
  const int32_t bytes = target->GetBytesPerPixel();
  const int32_t targetWidth = target->GetWidth();
  const int32_t targetHeight = target->GetHeight();
  // The clip is kept inside the target, so whole glyphs inside it need no test per pixel.
  const CRect inside{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, targetWidth),
                     std::min(clip.bottom, targetHeight)};
  const int32_t startX = x;
  const uint16_t given = colour;
  int32_t pen = x;

  auto drawOrdinary = [&](uint8_t c) {
    const CFontGlyph* glyph = GetGlyph(c);
    if (!glyph) return;
    if (CGraphicElement* picture = pictures[c].get()) {
      picture->SetTarget(target);
      picture->SetPosition(pen, y);
      picture->Draw(0);
    } else if ((bytes == 1 || bytes == 2) && pen >= inside.left && y >= inside.top &&
               pen + glyph->width <= inside.right && y + height <= inside.bottom) {
      DrawGlyph(*glyph, pen, y, pixels, pitch, bytes, targetWidth, targetHeight, colour);
    }
    // The pen moves even when the clip kept the glyph out, so the rest stays in place: at pen 95 a
    // glyph 8 wide misses a right edge of 100, and the next starts at 103.
    pen += glyph->width;
  };

  while (*text) {
    const uint8_t c = uint8_t(*text);
    // Characters without a glyph are dropped first, with no advance. Markers and line breaks too
    // take effect only if the font has a glyph for their first character.
    if (!GetGlyph(c)) {
      ++text;
      continue;
    }
    const uint8_t next = uint8_t(text[1]);
    if (c == Section) {
      if (!next) break;
      if (next == 'Y' || next == 'W' || next == 'B' || next == Section) {
        colour = next == 'Y'   ? MakeColour(240, 220, 176)
                 : next == 'W' ? MakeColour(255, 255, 255)
                 : next == 'B' ? 0
                               : given;
        text += 2;
      } else {
        pen += SpaceWidth();
        ++text;
      }
    } else if (c == '%') {
      if (next == ' ') {
        drawOrdinary('%');
        ++text;
      } else {
        if (!next || !text[2] || !text[3]) break;
        colour = MakeColour(Channel(text[3]), Channel(text[2]), Channel(text[1]));
        text += 4;
      }
    } else if (c == '\\') {
      if (!next) break;
      if (next == 'n') {
        pen = startX;
        y += height;
      } else {
        drawOrdinary(next);
      }
      text += 2;
    } else if (c == 10 || c == 13) {
      pen = startX;
      y += height;
      ++text;
    } else if (c == ' ' || c == 160) {
      pen += SpaceWidth();
      ++text;
    } else {
      drawOrdinary(c);
      ++text;
    }
  }
  target->Unlock();
  return pen;
}

// Sets the flag on each call, so a shadow does not carry over to the next plain text. DrawTextCore
// called directly uses what the last call left.
int32_t CFont::DrawWith(bool shadowed, int32_t startX, const char* text, int32_t y, CImageBase* target, uint16_t colour,
                        const CRect* clip) {
  if (!target) return 0;
  shadow = shadowed;
  const CRect whole{0, 0, target->GetWidth(), target->GetHeight()};
  return DrawTextCore(text, startX, y, clip ? *clip : whole, target, colour);
}

int32_t CFont::DrawText(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                        const CRect* clip) {
  return DrawWith(false, x, text, y, target, colour, clip);
}
int32_t CFont::DrawTextCentred(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                               const CRect* clip) {
  return DrawWith(false, x - GetTextWidth(text) / 2, text, y, target, colour, clip);
}
int32_t CFont::DrawTextRight(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                             const CRect* clip) {
  return DrawWith(false, x - GetTextWidth(text), text, y, target, colour, clip);
}
int32_t CFont::DrawTextShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                                const CRect* clip) {
  return DrawWith(true, x, text, y, target, colour, clip);
}
int32_t CFont::DrawTextCentredShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                                       const CRect* clip) {
  return DrawWith(true, x - GetTextWidth(text) / 2, text, y, target, colour, clip);
}
int32_t CFont::DrawTextRightShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                                     const CRect* clip) {
  return DrawWith(true, x - GetTextWidth(text), text, y, target, colour, clip);
}

CFont* CFontRegistry::GetFont(const char* fileName) {
  if (g_fontRegistry && fileName)
    if (CFont* font = g_fontRegistry->Find(fileName)) return font;
  return &EmptyFont();
}

// The fonts are built on the first call and live until the program ends. An index out of range
// gets the nearest font: -1 gives the first.
CFont& GetStaticFont(int index) {
  static CFont fonts[kStaticFontCount];
  return fonts[std::clamp(index, 0, kStaticFontCount - 1)];
}

void FillFontSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.createFontRegistry = [] {
    delete g_fontRegistry;
    g_fontRegistry = new CFontRegistry;
  };
  hooks.deleteFontRegistry = [] {
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
  };
  auto indexOf = [](const CStaticFont& font) {
    for (int i = 0; i < kStaticFontCount; ++i)
      if (std::strcmp(kStaticFonts[i].file, font.file) == 0) return i;
    return -1;
  };
  hooks.loadStaticFont = [indexOf](const CStaticFont& font) {
    const int index = indexOf(font);
    if (index < 0) return;
    CFont& target = GetStaticFont(index);
    // Load must come first, as it makes the glyph the picture stands in for. If a first load fails
    // there are no glyphs, and SetCharacterPicture does nothing.
    target.Load(font.file, font.height);
    if (font.inlineGlyph) target.SetCharacterPicture(font.inlineGlyph, font.glyphCode);
  };
  hooks.freeInlineGlyphs = [indexOf](const CStaticFont& font) {
    const int index = indexOf(font);
    if (index >= 0) GetStaticFont(index).ClearPictures();
  };
}
