#include "events/net_message.h"

#include <cstring>
#include <memory>

#include "events/event_hooks.h"

namespace {

// The payload size rounded up with its length word, plus the word and the unused bytes; always at least
// the message's byte count, and zero-filled so that no stale memory leaves the machine.
std::unique_ptr<uint8_t[]> NewBuffer(size_t payloadSize) {
  const size_t size = ((payloadSize + 2 + 3) & ~size_t(3)) + CNetMessage::PayloadOffset;
  return std::make_unique<uint8_t[]>(size);
}

}  // namespace

CNetMessage::CNetMessage(const CQZEvent& event) : CQZEvent(NewBuffer(event.GetSize())) {
  const uint16_t size = event.GetSize();
  const uint16_t length = uint16_t(size + 2);
  block_[0] = uint8_t(length);
  block_[1] = uint8_t(length >> 8);
  payload_ = block_.get() + PayloadOffset;
  std::memcpy(payload_, event.GetPayload(), size);
}

uint16_t CNetMessage::GetLength() const { return uint16_t(block_[0] | block_[1] << 8); }

uint16_t CNetMessage::GetSize() const { return uint16_t(GetLength() - 2); }

int32_t CNetMessage::Process() {
  CEventHooks& hooks = EventHooks();
  if (hooks.IsSessionActive() && hooks.sendToAll) hooks.sendToAll(*this);
  return 0;
}
