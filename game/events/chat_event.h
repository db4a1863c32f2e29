#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

struct CChatPayload {
  CEventHeader header;
  uint32_t value;   // the sender's index in the session's player table
  uint16_t length;  // of the text, its NUL included
  char text[2];     // where the text begins; it runs on past the record
};

// A chat line (APPMSG_CHATSTRING).
class CChatEvent : public CWireEvent<CChatPayload, 0, 28, FieldAt<&CChatPayload::value, 20>,
                                     FieldAt<&CChatPayload::length, 24>, FieldAt<&CChatPayload::text, 26>> {
public:
  // The longest length, NUL included, whose network message still has a 16-bit length word
  // (payload size + 2); longer texts are cut.
  static constexpr uint16_t MaxLength = 0xFFFF - 2 - (sizeof(CChatPayload) + 2);

  CChatEvent(const char* text, uint32_t value, const CObjectId& target);
  // Rebuilt from a network message.
  explicit CChatEvent(const CReceivedRecord& received) : CWireEvent(received), available_(received.size) {}

  // Read from the length field, so a payload rebuilt from a message answers what was sent.
  uint16_t GetSize() const override;
  const char* GetText() const;
  // The text cut to maxChars, when its length lies within the bytes that arrived (or were made here) and
  // its NUL within its length; false otherwise, and text is left empty.
  bool ReadText(std::string& text, size_t maxChars) const;

private:
  size_t available_ = 0;  // payload bytes there are
};
