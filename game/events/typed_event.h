#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "core/date.h"
#include "core/object_id.h"
#include "events/qz_event.h"

// A payload record as a network message carried it.
struct CReceivedRecord {
  const uint8_t* bytes;
  uint16_t size;
};

// The event class of one payload record layout. Records are standard-layout structs of fixed-width
// fields that begin with the header; concrete classes add their constructors, and those whose record
// has a variable tail also their own GetSize.
template <typename Record>
class CTypedEvent : public CQZEvent {
  static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>,
                "payload records are memory images");
  static_assert(offsetof(Record, header) == 0, "every payload begins with its header");
  static_assert(sizeof(Record) % 4 == 0);

public:
  // A fixed record: zeroed, with the type, the target and a due date of day 0, month 0, year 0.
  CTypedEvent(uint32_t type, const CObjectId& target) : CTypedEvent(type, target, sizeof(Record), 0) {}

  // A record rebuilt from a network message: the bytes as received, in a block never smaller than the
  // record and with 4 spare bytes past them, all zero where the message had nothing.
  explicit CTypedEvent(const CReceivedRecord& received)
      : CQZEvent(NewRecord(std::max<size_t>(received.size, sizeof(Record)) + 4)) {
    copyFlag = 1;
    std::memcpy(payload_, received.bytes, received.size);
  }

  uint16_t GetSize() const override { return uint16_t(sizeof(Record)); }

  Record& GetData() { return *std::launder(reinterpret_cast<Record*>(payload_)); }
  const Record& GetData() const { return *std::launder(reinterpret_cast<const Record*>(payload_)); }

protected:
  // A record followed by a tail: the block holds blockSize bytes, all zero but what is filled in.
  CTypedEvent(uint32_t type, const CObjectId& target, size_t blockSize, uint8_t copy) : CQZEvent(NewRecord(blockSize)) {
    copyFlag = copy;
    CEventHeader& header = GetData().header;
    header.type = type;
    header.dueDate = CDate(0, 0, 0);
    header.target = target;
  }

  // The tail begins inside the record, at its first element slot.
  uint8_t* TailAt(size_t offset) { return payload_ + offset; }
  const uint8_t* TailAt(size_t offset) const { return payload_ + offset; }

  // Copies the elements into the tail at offset; answers the offset past them.
  template <typename T>
  size_t CopyToTail(size_t offset, std::span<const T> elements) {
    if (!elements.empty()) std::memcpy(payload_ + offset, elements.data(), elements.size_bytes());
    return offset + elements.size_bytes();
  }

private:
  // Zero-filled, so no padding or spare byte carries stale memory onto the network.
  static CEventBlock NewRecord(size_t blockSize) {
    CEventBlock block = NewEventBlock(std::max(blockSize, sizeof(Record)));
    ::new (block.get()) Record();
    return block;
  }
};
