#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "events/qz_event.h"

class INetTransport;

// The network form of an event: a message buffer {u16 length word = payload size + 2; 2 unused bytes;
// the payload record byte for byte; padding to a multiple of 4}, which the message owns. Its payload
// pointer sits at offset 4, so the type and header read as those of the event it copies.
class CNetMessage : public CQZEvent {
public:
  // Empty, for Attach.
  CNetMessage();
  // CNetMessage::SetFromEvent: a copy of the event's payload as it is at this moment.
  explicit CNetMessage(const CQZEvent& event);

  // Takes a copy of a message received from the player with that id. The bytes come from another
  // machine: fewer than 24, a length word that claims more than arrived, or a payload shorter than an
  // event header leave the message empty, with one line in savedebug.txt, and answer false.
  bool Attach(const uint8_t* bytes, size_t count, uint32_t sender);

  // The length word minus 2.
  uint16_t GetSize() const override;
  // To every player when a session exists and is active; answers 0 in every case.
  int32_t Process() override;

  // 0 while the message is empty.
  uint16_t GetLength() const;
  // Null while the message is empty.
  const uint8_t* GetBuffer() const { return block_.get(); }
  // What goes on the wire: the length word plus 2, rounded up to a multiple of 4.
  size_t GetByteCount() const { return ByteCount(GetLength()); }

  static constexpr size_t PayloadOffset = 4;
  static constexpr size_t ByteCount(uint16_t length) { return (size_t(length) + 5) & ~size_t(3); }
};

// The "Netlog Mutex": taken, never nested, around each send of a message and each call of the network
// factory.
std::mutex& NetlogMutex();

// CNetSession::SendEventMessage and SendEventMessageTo: the message to every other player, or to one,
// under the Netlog Mutex. What the session answers is not looked at.
void SendEventMessage(INetTransport& session, const CNetMessage& message);
void SendEventMessageTo(INetTransport& session, const CNetMessage& message, uint32_t player);
