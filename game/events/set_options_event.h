#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

struct CSetOptionsPayload {
  CEventHeader header;
  uint16_t flagCount;  // n
  uint8_t firstFlag;   // where the flag bytes begin; they run on past the record
  uint8_t unused;
};

// The scenario option flags chosen for a game (_CQZEVT_SET_OPTIONS_), one byte each in list order.
class CSetOptionsEvent : public CWireEvent<CSetOptionsPayload, 276, 24, FieldAt<&CSetOptionsPayload::flagCount, 20>,
                                           FieldAt<&CSetOptionsPayload::firstFlag, 22>> {
public:
  CSetOptionsEvent(const CObjectId& target, std::span<const uint8_t> flags);
  // Rebuilt from a network message.
  explicit CSetOptionsEvent(const CReceivedRecord& received) : CWireEvent(received) {}

  // Read from the count field, so a payload rebuilt from a message answers what was sent.
  uint16_t GetSize() const override;
  const uint8_t* GetFlags() const;
};
