/*
 * Builds the option-flags record, whose flag bytes start at offset 22 and run past the fixed
 * payload.
 */
#include "events/set_options_event.h"

CSetOptionsEvent::CSetOptionsEvent(const CObjectId& target, std::span<const uint8_t> flags)
    : CWireEvent(std::in_place, Type, target, sizeof(CSetOptionsPayload) + 2 + flags.size() + 2, 1) {
  CSetOptionsPayload& data = GetData();
  data.flagCount = uint16_t(flags.size());
  CopyToTail(offsetof(CSetOptionsPayload, firstFlag), flags);
}

// Three flags give 24 + 2 + 3 = 29 bytes.
uint16_t CSetOptionsEvent::GetSize() const { return uint16_t(sizeof(CSetOptionsPayload) + 2 + GetData().flagCount); }

const uint8_t* CSetOptionsEvent::GetFlags() const { return TailAt(offsetof(CSetOptionsPayload, firstFlag)); }
