#pragma once

#include <cstdint>
#include <memory>

#include "gfx/drawable.h"
#include "gfx/input_listener.h"

class CFont;
class CImageBase;

// The toolkit's one-line editable text field: player and session names, addresses, the search line, chat
// lines. It draws the visible part of its text straight into a target image with a blinking two-pixel
// cursor, scrolls sideways when the text is wider than the field, and edits on the game key codes. A
// click inside makes it active, a click elsewhere inactive; only an active field takes keys. Owners read
// the text, entered and active directly.
class CTextEntry : public CDrawable, public CInputListener {
public:
  // The text drawn at once is cut to this many characters.
  static constexpr int32_t MaxShown = 127;
  static constexpr int32_t BlinkTicks = 10;

  // The initial text keeps at most maxLength characters.
  CTextEntry(int32_t x, int32_t y, int32_t width, int32_t maxLength, CFont* font, CImageBase* target,
             const char* initialText);
  ~CTextEntry() override;
  CTextEntry(const CTextEntry&) = delete;
  CTextEntry& operator=(const CTextEntry&) = delete;

  // 3 for a click inside and for keys and blinking while active; 0 otherwise.
  int HandleEvent(CQZEvent& event) override;
  int OnEvent(CQZEvent& event) override { return HandleEvent(event); }
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override;
  int32_t GetWidth() override { return width; }
  int32_t GetHeight() const;
  int32_t GetTextWidth() const;

  void Clear();
  // Keeps at most maxLength characters; cursor and scroll stay.
  void SetText(const char* text);
  // "%bgr": three digits of blue, green and red, each (digit & 15) x 32, at most 255. Other lengths do
  // nothing.
  void SetColourCode(const char* code);
  // One key code of the game (Home, End, arrows, Delete, Backspace, Enter) or a character to insert.
  void HandleKey(int32_t key);

  const char* GetText() const { return buffer.get(); }
  int32_t GetLength() const;
  int32_t GetMaxLength() const { return capacity - 2; }

  CImageBase* target = nullptr;
  CFont* font = nullptr;
  std::unique_ptr<char[]> buffer;  // maxLength + 4 bytes
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t cursor = 0;
  int32_t capacity = 0;  // maxLength + 2
  int32_t blinkCounter = 0;
  uint8_t active = 0;
  uint8_t cursorVisible = 0;
  uint8_t entered = 0;
  int32_t scroll = 0;  // the first character shown
  int32_t width = 0;
  uint8_t digitsOnly = 0;
  uint8_t shadowed = 0;
  uint8_t noPunctuation = 0;
  uint16_t colour = 0;

private:
  // The glyph width (the font's default without one) plus one pixel.
  int32_t MeasureChar(uint8_t c) const;
  // Raises scroll until the characters from scroll to the cursor fit the field.
  void ScrollToCursor();
  void Insert(char c);
};
