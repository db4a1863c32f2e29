/*
 * Packs a chat line's text in behind its record and, on the way back, lets ReadText check the
 * length field and the NUL against the bytes held.
 */
#include "events/chat_event.h"

#include <algorithm>
#include <cstring>

namespace {

// Counts the NUL: an empty text gives 1, the longest MaxLength, 65503, for which GetSize answers
// 65533.
uint16_t TextLength(const char* text) { return uint16_t(strnlen(text, CChatEvent::MaxLength - 1) + 1); }

}  // namespace

CChatEvent::CChatEvent(const char* text, uint32_t value, const CObjectId& target)
    : CWireEvent(std::in_place, Type, target, sizeof(CChatPayload) + 2 + TextLength(text) + 2, 1) {
  CChatPayload& data = GetData();
  data.value = value;
  data.length = TextLength(text);
  // The block is zeroed, so the NUL after a cut text is already there.
  std::memcpy(TailAt(offsetof(CChatPayload, text)), text, data.length - 1);
  available_ = offsetof(CChatPayload, text) + data.length;
}

uint16_t CChatEvent::GetSize() const { return uint16_t(sizeof(CChatPayload) + 2 + GetData().length); }

const char* CChatEvent::GetText() const { return reinterpret_cast<const char*>(TailAt(offsetof(CChatPayload, text))); }

bool CChatEvent::ReadText(std::string& text, size_t maxChars) const {
  text.clear();
  const size_t length = GetData().length;
  constexpr size_t start = offsetof(CChatPayload, text);
  // The middle test keeps the subtraction from wrapping. "abc" made here has length 4 and
  // available_ 30, and 4 against 30 - 26 just passes.
  if (length == 0 || available_ < start || length > available_ - start) return false;
  const char* begin = GetText();
  const size_t chars = strnlen(begin, length);
  if (chars == length) return false;
  text.assign(begin, std::min(chars, maxChars));
  return true;
}
