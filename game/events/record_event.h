#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/qz_event.h"
#include "events/typed_event.h"

// A received event of a type whose own class the game does not have yet: the record as it arrived,
// sized and addressed by the catalogue's rules for its type. When a type gets its class, the network
// factory makes that class instead.
class CRecordEvent : public CQZEvent {
public:
  // The block is never smaller than the type's record, with 4 spare bytes past the received ones, all
  // zero where the message had nothing.
  explicit CRecordEvent(const CReceivedRecord& received);

  // The type's fixed size, or its counted size read from the record each time; never more than the
  // bytes the block holds before its spare ones.
  uint16_t GetSize() const override;
  CObjectId GetDefaultReceiver() const override;

private:
  size_t blockSize_;
};
