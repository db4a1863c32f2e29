#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The game-file transfer from the host to one client: the announcement of the size, the data packets
// and the client's acknowledgements (CValueEvent of type 273).

struct CInitPacketPayload {
  CEventHeader header;
  uint32_t index;  // session index of the receiving client
  uint32_t size;   // bytes that will be sent
};

// _CQZEVT_INIT_PACKET_, to all players.
class CInitPacketEvent : public CWireEvent<CInitPacketPayload, 271, 28, ArgAt<&CInitPacketPayload::index, 20>,
                                           ArgAt<&CInitPacketPayload::size, 24>> {
public:
  using CWireEvent::CWireEvent;
};

struct CPacketPayload {
  CEventHeader header;
  uint8_t data[2048];
  uint32_t index;  // session index of the receiving client
  uint32_t count;  // valid bytes of data, 1..2048
};
static_assert(sizeof(CPacketPayload) == 2076 && offsetof(CPacketPayload, data) == 20 &&
              offsetof(CPacketPayload, index) == 2068 && offsetof(CPacketPayload, count) == 2072);

// _CQZEVT_PACKET_, to the receiving client only.
class CPacketEvent : public CTypedEvent<CPacketPayload> {
public:
  static constexpr uint32_t Type = 272;
  static constexpr size_t Capacity = sizeof(CPacketPayload::data);

  // At most Capacity bytes of the data are taken.
  CPacketEvent(uint32_t index, std::span<const uint8_t> data) : CTypedEvent(Type, BroadcastObjectId) {
    CPacketPayload& record = GetData();
    record.index = index;
    record.count = uint32_t(data.size() < Capacity ? data.size() : Capacity);
    if (record.count != 0) std::memcpy(record.data, data.data(), record.count);
  }
  // Rebuilt from a network message.
  explicit CPacketEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
