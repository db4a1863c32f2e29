/*
 * Edits one line of text in a zero-filled buffer and paints the part that fits the field.
 * HandleEvent takes the input: a mouse release switches active, a key release goes to HandleKey,
 * which moves the cursor, deletes or calls Insert, and animation ticks blink the cursor. The edits
 * share cursor, the index where the next character goes, and scroll, the index of the first one
 * drawn, and keep 0 <= scroll <= cursor <= length. Draw only reads that state.
 */
#include "gfx/text_entry.h"

#include <algorithm>
#include <cstring>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/image_lock.h"
#include "gfx/input_translator.h"

namespace {

bool IsPunctuation(char c) { return std::strchr(",./:;\\", c) != nullptr && c != 0; }

// Key codes that edit nothing; so '%', '\', '|' and the section sign are never typed.
constexpr int32_t IgnoredKeys[] = {KEY_ESCAPE, KEY_SECTION, KEY_UP, KEY_DOWN, 5, 18, 27, 37, 92, 124, 167, KEY_TAB};

int32_t GlyphWidth(const CFont& font, uint8_t c) {
  const CFontGlyph* glyph = font.GetGlyph(c);
  return glyph ? glyph->width : font.GetPictureWidth();
}

}  // namespace

CTextEntry::CTextEntry(int32_t x, int32_t y, int32_t width, int32_t maxLength, CFont* font, CImageBase* target,
                       const char* initialText)
    : CDrawable("d"), target(target), font(font), width(width) {
  maxLength = std::max(maxLength, 0);
  capacity = maxLength + 2;
  buffer = std::make_unique<char[]>(size_t(maxLength) + 4);
  SetPosition(x, y);
  if (initialText) SetText(initialText);
}

CTextEntry::~CTextEntry() = default;

void CTextEntry::SetPosition(int32_t x, int32_t y) {
  left = x;
  top = y;
  // The right and bottom edges are fixed here from the current width and font; after a change of
  // either, clicks and drawing use the old edges until the next call.
  right = x + width;
  bottom = y + GetHeight();
}

int32_t CTextEntry::GetHeight() const { return font ? font->GetHeight() : 0; }

int32_t CTextEntry::GetTextWidth() const { return font ? font->GetTextWidth(GetText()) : 0; }

int32_t CTextEntry::GetLength() const { return int32_t(strnlen(buffer.get(), size_t(capacity))); }

void CTextEntry::Clear() {
  std::memset(buffer.get(), 0, size_t(capacity));
  entered = 0;
  scroll = 0;
  cursor = 0;
}

void CTextEntry::SetText(const char* text) {
  // The buffer is cleared before the copy, so text must not point into this field's own buffer.
  // The clearing also leaves zeros behind a shorter text, which Insert relies on.
  std::memset(buffer.get(), 0, size_t(capacity));
  if (text) std::memcpy(buffer.get(), text, strnlen(text, size_t(GetMaxLength())));
  // A shorter text leaves no cursor or scroll past its end.
  cursor = std::min(cursor, GetLength());
  scroll = std::min(scroll, cursor);
}

void CTextEntry::SetColourCode(const char* code) {
  if (!code || std::strlen(code) != 4) return;
  // The digit '7' gives 7 * 32 = 224 and '8' gives 256, cut to 255. So "%777" becomes 0xE71C in
  // RGB565 and 0x739C in RGB555.
  auto channel = [&](int i) { return std::min((code[i] & 15) * 32, 255); };
  const int blue = channel(1), green = channel(2), red = channel(3);
  switch (GetPixelFormat()) {
    case Rgb565:
      colour = uint16_t((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
      break;
    case Rgb555:
      colour = uint16_t((red & 0xF8) << 7 | (green & 0xF8) << 2 | blue >> 3);
      break;
    default:
      colour = 0;
  }
}

// The extra pixel keeps the cursor in view: ScrollToCursor accepts a span equal to the field's
// width, while Draw, which adds bare glyph widths, stops as soon as its sum reaches that width.
int32_t CTextEntry::MeasureChar(uint8_t c) const { return font ? GlyphWidth(*font, c) + 1 : 1; }

// Drops characters on the left one at a time: in a field of 100 pixels, five characters of 25
// before the cursor need 125, so scroll goes from 0 to 1 and 100 fits. It never lowers scroll,
// which is why End and Right set it to 0 first.
void CTextEntry::ScrollToCursor() {
  for (;;) {
    int32_t span = 0;
    for (int32_t i = scroll; i < cursor; ++i) span += MeasureChar(uint8_t(buffer[size_t(i)]));
    if (span <= right - left || scroll >= cursor) return;
    ++scroll;
  }
}

void CTextEntry::Insert(char c) {
  if (noPunctuation && IsPunctuation(c)) return;
  if (digitsOnly && (c < '0' || c > '9')) return;
  const int32_t length = GetLength();
  if (length >= GetMaxLength() || cursor >= GetMaxLength()) return;
  char* text = buffer.get();
  // The terminator is not moved along: the bytes behind the text are zero already, because Delete
  // and Backspace pull the terminator down with the tail and SetText clears the buffer.
  std::memmove(text + cursor + 1, text + cursor, size_t(length - cursor));
  text[cursor++] = c;
  ScrollToCursor();
}

void CTextEntry::HandleKey(int32_t key) {
  if (std::find(std::begin(IgnoredKeys), std::end(IgnoredKeys), key) != std::end(IgnoredKeys)) return;
  char* text = buffer.get();
  const int32_t length = GetLength();
  switch (key) {
    case KEY_HOME:
      cursor = scroll = 0;
      return;
    case KEY_END:
      cursor = length;
      scroll = 0;
      ScrollToCursor();
      return;
    case KEY_LEFT:
      if (cursor > 0) --cursor;
      if (cursor < scroll) scroll = cursor;
      return;
    case KEY_RIGHT:
      if (cursor < length) ++cursor;
      scroll = 0;
      ScrollToCursor();
      return;
    case KEY_DELETE:
      if (cursor < length) std::memmove(text + cursor, text + cursor + 1, size_t(length - cursor));
      return;
    case 8:  // Backspace
      if (cursor == 0) return;
      --cursor;
      std::memmove(text + cursor, text + cursor + 1, size_t(length - cursor));
      if (cursor < scroll) scroll = cursor;
      return;
    case 10:
    case 13:
      // An empty field has its cursor at 0, so Enter sets nothing there; neither does Enter after
      // Home.
      if (cursor != 0) entered = 1;
      return;
    default:
      // The other control characters are no text: Tab's, which a window sends after the key that may
      // have opened this entry, would begin the line.
      if (key >= 0 && key < 32) return;
      Insert(char(key & 0xFF));
  }
}

int CTextEntry::HandleEvent(CQZEvent& event) {
  if (!buffer) return 0;
  switch (event.GetType()) {
    case _CQZEVT_MOUSELBUP_: {
      int32_t x = 0, y = 0;
      if (InputEventPoint(event, x, y) && x > left && x < right && y > top && y < bottom) {
        active = 1;
        cursorVisible = 1;
        blinkCounter = 0;
        return 3;
      }
      active = 0;
      cursorVisible = 0;
      return 0;
    }
    case _CQZEVT_KEYUP_: {
      const auto* input = dynamic_cast<const CInputEvent*>(&event);
      if (!active || !input) return 0;
      HandleKey(int32_t(input->GetData().key));
      return 3;
    }
    case _CQZEVT_TICK_ANIMATIONS_:
      if (active && ++blinkCounter >= BlinkTicks) {
        blinkCounter = 0;
        cursorVisible = !cursorVisible;
      }
      return 0;
    default:
      return 0;
  }
}

int32_t CTextEntry::Draw(int32_t) {
  if (!target || !font || !buffer) return 0;
  const int32_t room = right - left;
  const int32_t length = GetLength();
  char shown[MaxShown + 1] = {};
  int32_t count = 0;
  for (int32_t i = std::min(scroll, length), sum = 0; i < length && count < MaxShown; ++i) {
    sum += GlyphWidth(*font, uint8_t(buffer[size_t(i)]));
    if (sum >= room) break;
    shown[count++] = buffer[size_t(i)];
  }
  CImageLock lock(*target);
  if (shadowed)
    font->DrawTextShadowed(shown, left, top, target, colour);
  else
    font->DrawText(shown, left, top, target, colour);
  if (!active || !cursorVisible || !lock.Pixels()) return 0;
  int32_t position = 0;
  for (int32_t i = std::min(scroll, length); i < cursor && i < length; ++i) {
    position += GlyphWidth(*font, uint8_t(buffer[size_t(i)]));
    if (position >= room) break;
  }
  // The cursor is written straight into pixel memory, so rows and columns outside the target are
  // left out. The pitch counts bytes and a pixel takes two. With top 10 and a font 16 high the
  // rows run from 10 to 23.
  for (int32_t y = std::max(top, 0); y <= bottom - 3 && y < target->GetHeight(); ++y)
    for (int32_t x = left + position; x <= left + position + 1; ++x)
      if (x >= 0 && x < target->GetWidth())
        *reinterpret_cast<uint16_t*>(lock.Pixels() + ptrdiff_t(y) * target->GetPitch() + ptrdiff_t(x) * 2) = 0xFFFF;
  return 0;
}
