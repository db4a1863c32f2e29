#pragma once

#include <cstddef>
#include <cstdint>

#include "events/qz_event.h"

// The network form of an event: a message buffer {u16 length word = payload size + 2; 2 unused bytes;
// the payload record byte for byte; padding to a multiple of 4}, which the message owns. Its payload
// pointer sits at offset 4, so the type and header read as those of the event it copies.
class CNetMessage : public CQZEvent {
public:
  // CNetMessage::SetFromEvent: a copy of the event's payload as it is at this moment.
  explicit CNetMessage(const CQZEvent& event);

  // The length word minus 2.
  uint16_t GetSize() const override;
  // To every player when a session exists and is active; answers 0 in every case.
  int32_t Process() override;

  uint16_t GetLength() const;
  const uint8_t* GetBuffer() const { return block_.get(); }
  // What goes on the wire: the length word plus 2, rounded up to a multiple of 4.
  size_t GetByteCount() const { return (size_t(GetLength()) + 5) & ~size_t(3); }

  static constexpr size_t PayloadOffset = 4;
};
