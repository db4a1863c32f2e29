#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/string_tree.h"
#include "gfx/display_manager.h"

class CGraphicElement;
class CImageBase;
struct CRect;

// One character of a font: its pixels as run codes (low four bits the ink index, 0 transparent; high
// four bits the run length minus one), running row by row over a box of width x the font's height.
struct CFontGlyph {
  std::unique_ptr<uint8_t[]> data;  // null for a glyph without pixels
  int32_t size = 0;                 // bytes in data
  int16_t width = 0;                // advance, and the width of the glyph box
};

// A bitmap font read from an 8-bit picture of horizontal bands, one per character, each the font's
// height. Draws text into an image in one colour, with colour markers, escaped line breaks, an optional
// one-pixel shadow and small pictures in place of chosen characters; measures and wraps texts.
class CFont : public CDisplayManager {
public:
  static constexpr uint8_t Section = 167;  // the marker character

  CFont();
  ~CFont() override;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Registers the font under the file name, then reads the picture: without a character list the bands
  // are the characters 33..255, with one they follow the list. A missing file logs, shows the error box
  // and registers nothing.
  bool Load(const char* fileName, int32_t height, const char* characters = nullptr);
  // The whole picture of that file is drawn for the character, which advances by the picture's width.
  // Also called SetInlineGlyph. The character must have a glyph.
  void SetCharacterPicture(const char* fileName, uint8_t character);
  // Also called FreeInlineGlyphs.
  void ClearPictures();

  int32_t GetTextWidth(const char* text) const;
  int32_t CountWrappedLines(const char* text, int32_t maxWidth) const;
  uint16_t GetColourAtEnd(const char* text, uint16_t colour) const;

  // Draws into the target, whole glyphs only inside clip; answers the pen x after the text, 0 for null.
  int32_t DrawTextCore(const char* text, int32_t x, int32_t y, const CRect& clip, CImageBase* target, uint16_t colour);
  // A null clip is the whole target; y is the top row of the line.
  int32_t DrawText(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                   const CRect* clip = nullptr);
  int32_t DrawTextCentred(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                          const CRect* clip = nullptr);
  int32_t DrawTextRight(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                        const CRect* clip = nullptr);
  int32_t DrawTextShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                           const CRect* clip = nullptr);
  int32_t DrawTextCentredShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                                  const CRect* clip = nullptr);
  int32_t DrawTextRightShadowed(const char* text, int32_t x, int32_t y, CImageBase* target, uint16_t colour,
                                const CRect* clip = nullptr);

  // The colour of red, green and blue in the display's format, each first clamped to 0..255.
  static uint16_t MakeColour(int red, int green, int blue);

  int32_t GetHeight() const { return height; }
  int32_t GetPictureWidth() const { return pictureWidth; }
  const CFontGlyph* GetGlyph(uint8_t character) const { return glyphs ? glyphs[character].get() : nullptr; }
  CGraphicElement* GetCharacterPicture(uint8_t character) const { return pictures[character].get(); }
  const std::string& GetFileName() const { return fileName; }

private:
  int32_t CharacterWidth(uint8_t character) const;  // glyph width, else the picture width
  int32_t SpaceWidth() const;
  int32_t DrawWith(bool shadowed, int32_t startX, const char* text, int32_t y, CImageBase* target, uint16_t colour,
                   const CRect* clip);
  void DrawGlyph(const CFontGlyph& glyph, int32_t x, int32_t y, uint8_t* pixels, int32_t pitch, int32_t bytes,
                 int32_t targetWidth, int32_t targetHeight, uint16_t colour) const;

  int32_t pictureWidth = 0;
  std::unique_ptr<std::unique_ptr<CFontGlyph>[]> glyphs;
  std::string fileName;
  int32_t height = 0;
  std::unique_ptr<CGraphicElement> pictures[256];
  uint8_t shadow = 0;
};

// The fonts by file name, letter case ignored. Made at start-up before the fonts load.
class CFontRegistry : public CStringTree<CFont> {
public:
  // The font of that name; a shared empty font (draws nothing, measures 0) for a name never loaded, so
  // that callers, which never test the answer, stay safe. The registry does not hold that font.
  static CFont* GetFont(const char* fileName);
};
inline CFont* Font(const char* name) { return CFontRegistry::GetFont(name); }

extern CFontRegistry* g_fontRegistry;

// Fills the application shell's font slots: the registry, the five static fonts and their coin
// pictures. The program calls it once before start-up.
void FillFontSlots();
// The static font at that position of the start-up table.
CFont& GetStaticFont(int index);
