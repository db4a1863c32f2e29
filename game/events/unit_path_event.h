#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

struct CUnitPathPayload {
  CEventHeader header;
  uint8_t unused[8];       // never written; carries nothing
  uint16_t flag;           // the flag byte given by the issuer
  uint16_t provinceCount;  // n
  uint16_t firstProvince;  // where the province ids begin; they run on past the record
  uint16_t unusedTail;
};

// The path a unit is to take (_CQZEVT_UNITMOVEPATH_), for the movement receiver.
class CUnitPathEvent
    : public CWireEvent<CUnitPathPayload, 49, 36, FieldAt<&CUnitPathPayload::flag, 28>,
                        FieldAt<&CUnitPathPayload::provinceCount, 30>, FieldAt<&CUnitPathPayload::firstProvince, 32>> {
public:
  CUnitPathEvent(const CObjectId& target, uint8_t flag, std::span<const uint16_t> provinces);
  // Rebuilt from a network message.
  explicit CUnitPathEvent(const CReceivedRecord& received) : CWireEvent(received) {}

  // Read from the count field, so a payload rebuilt from a message answers what was sent.
  uint16_t GetSize() const override;
  CObjectId GetDefaultReceiver() const override { return MovementReceiverId; }
  const uint16_t* GetProvinces() const;
};
