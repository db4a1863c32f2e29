#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "events/event_header.h"
#include "events/wire_event.h"

// SET_FLAG and INC_FLAG: a named flag of the global state, set to or raised by the value. The name
// travels inside the event, right after the record.
struct CFlagPayload {
  CEventHeader header;
  uint32_t length;  // of the name, 0..255, without NUL
  int16_t value;
  uint16_t spare;
};

class CFlagEvent : public CWireEvent<CFlagPayload, TypeGiven, 28, FieldAt<&CFlagPayload::length, 20>,
                                     FieldAt<&CFlagPayload::value, 24>> {
public:
  static constexpr uint32_t MaxLength = 255;
  static constexpr size_t NameOffset = sizeof(CFlagPayload);

  // Broadcast; a longer name is cut to MaxLength.
  CFlagEvent(uint32_t type, const char* name, int16_t value);
  // Rebuilt from a network message.
  explicit CFlagEvent(const CReceivedRecord& received) : CWireEvent(received) {}

  // The record, the name and two zero bytes, as the catalogue sizes it.
  uint16_t GetSize() const override;
};

// The name and value of a SET_FLAG or INC_FLAG event, read from its bytes. False when the event does not
// hold what its length field says: a length above 255, or a size that disagrees with it.
bool ReadFlagEvent(const CQZEvent& event, std::string& name, int16_t& value);
