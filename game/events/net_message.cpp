#include "events/net_message.h"

#include <cstring>
#include <memory>

#include "core/logs.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/event_hooks.h"
#include "events/net_transport.h"

namespace {

// The payload size rounded up with its length word, plus the word and the unused bytes; always at least
// the message's byte count, and zero-filled so that no stale memory leaves the machine.
CEventBlock NewBuffer(size_t payloadSize) {
  const size_t size = ((payloadSize + 2 + 3) & ~size_t(3)) + CNetMessage::PayloadOffset;
  return NewEventBlock(size);
}

constexpr size_t SmallestMessage = CNetMessage::PayloadOffset + sizeof(CEventHeader);

}  // namespace

CNetMessage::CNetMessage() : CQZEvent(nullptr) {}

CNetMessage::CNetMessage(const CQZEvent& event) : CQZEvent(NewBuffer(event.GetSize())) {
  const uint16_t size = event.GetSize();
  const uint16_t length = uint16_t(size + 2);
  block_[0] = uint8_t(length);
  block_[1] = uint8_t(length >> 8);
  payload_ = block_.get() + PayloadOffset;
  std::memcpy(payload_, event.GetPayload(), size);
}

bool CNetMessage::Attach(const uint8_t* bytes, size_t count, uint32_t sender) {
  block_.reset();
  payload_ = nullptr;
  senderPlayer = sender;
  if (count < SmallestMessage) {
    LogDebug("Network message from player %u dropped: %zu bytes\n", sender, count);
    return false;
  }
  const uint16_t length = uint16_t(bytes[0] | bytes[1] << 8);
  if (size_t(length) + 2 > count) {
    LogDebug("Network message from player %u dropped: length %u in %zu bytes\n", sender, unsigned(length), count);
    return false;
  }
  if (size_t(length) + 2 < SmallestMessage) {
    LogDebug("Network message from player %u dropped: length %u is short of an event\n", sender, unsigned(length));
    return false;
  }
  // The padding may not have come along; it stays zero.
  const size_t size = ByteCount(length);
  block_ = NewEventBlock(size);
  std::memcpy(block_.get(), bytes, count < size ? count : size);
  payload_ = block_.get() + PayloadOffset;
  return true;
}

uint16_t CNetMessage::GetLength() const { return block_ ? uint16_t(block_[0] | block_[1] << 8) : 0; }

uint16_t CNetMessage::GetSize() const {
  const uint16_t length = GetLength();
  return length < 2 ? 0 : uint16_t(length - 2);
}

int32_t CNetMessage::Process() {
  CEventHooks& hooks = EventHooks();
  if (hooks.IsSessionActive() && hooks.sendToAll) hooks.sendToAll(*this);
  return 0;
}

std::mutex& NetlogMutex() {
  static std::mutex mutex;
  return mutex;
}

void SendEventMessage(INetTransport& session, const CNetMessage& message) {
  if (!message.GetBuffer()) return;
  // A keep-alive names its sender by its place in the host's table: until the table lists this machine
  // it would name another player, and be refused.
  if (message.GetType() == _CQZEVT_PING_ && session.FindPlayer(session.OwnPlayerId()) < 0) return;
  std::lock_guard lock(NetlogMutex());
  DebugTrace("Sending event %u, %u bytes\n", unsigned(message.GetType()), unsigned(message.GetByteCount()));
  session.SendToAll(message.GetBuffer(), message.GetByteCount());
}

void SendEventMessageTo(INetTransport& session, const CNetMessage& message, uint32_t player) {
  if (!message.GetBuffer()) return;
  std::lock_guard lock(NetlogMutex());
  DebugTrace("Sending event %u, %u bytes to player %u\n", unsigned(message.GetType()), unsigned(message.GetByteCount()),
             player);
  session.SendToPlayer(player, message.GetBuffer(), message.GetByteCount());
}
