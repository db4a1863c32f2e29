#pragma once

#include <cstdint>
#include <memory>

#include "core/object_id.h"
#include "core/small_blocks.h"
#include "events/event_header.h"

class CDynamicObject;
class CIdHolder;
class CIdentifiedObject;

// The byte block an event owns, kept among the small blocks when the event is dropped.
struct CEventBlockFree {
  size_t size = 0;
  void operator()(uint8_t* block) const noexcept { SmallBlocks::Release(block, size); }
};
using CEventBlock = std::unique_ptr<uint8_t[], CEventBlockFree>;

// A zero-filled block of size bytes.
CEventBlock NewEventBlock(size_t size);

// The shell of every order, timer tick, input action and network message. It owns one payload record,
// header first, and decides nothing by itself: the scheduler keeps it until it is due, Process copies
// it to the network and delivers it, the posting operations set its flags and due date.
class CQZEvent : public CSmallBlockAllocated {
public:
  // Takes over the payload block; the header sits at its start.
  explicit CQZEvent(CEventBlock payload);
  virtual ~CQZEvent();
  CQZEvent(const CQZEvent&) = delete;
  CQZEvent& operator=(const CQZEvent&) = delete;

  // Payload size in bytes.
  virtual uint16_t GetSize() const;
  uint32_t GetType() const { return GetHeader().type; }
  // Null, except for the few classes whose type names a receiver.
  virtual CObjectId GetDefaultReceiver() const;

  // The second half of a double dispatch: Process finds the target through one of the registered
  // bases and calls the matching forwarder, which answers whatever the receiver answers.
  virtual int DeliverToDynamic(CDynamicObject& receiver);
  virtual int DeliverToHolder(CIdHolder& receiver);
  virtual int DeliverToIdentified(CIdentifiedObject& receiver);

  // Where the event takes effect: drops it when it is addressed to nobody, queues its network copy when
  // the send flag is set, and when the execute flag is set delivers it to its target or along the
  // broadcast chain. Answers the deciding receiver's answer, or 0. Neither frees the event nor changes
  // its flags.
  virtual int32_t Process();

  // The name of the event's type; "Uknown event %d" (in one shared buffer) for a type without one.
  const char* TypeName() const;

  CEventHeader& GetHeader() { return *reinterpret_cast<CEventHeader*>(payload_); }
  const CEventHeader& GetHeader() const { return *reinterpret_cast<const CEventHeader*>(payload_); }
  uint8_t* GetPayload() { return payload_; }
  const uint8_t* GetPayload() const { return payload_; }

  uint8_t sendFlag = 0;     // Process queues a network copy of the payload
  uint8_t executeFlag = 1;  // Process delivers the event on this machine
  // Set by the concrete constructor: 1 for a raw block of variable size (also every event rebuilt from
  // a network message), 0 for a fixed record. Both are freed the same way here.
  uint8_t copyFlag = 0;
  // The session player id of the machine a received event came from, outside the payload so the wire
  // bytes stay as they are; NoSender for an event made on this machine.
  static constexpr uint32_t NoSender = 0;
  uint32_t senderPlayer = NoSender;

protected:
  // The block the event owns. The payload is normally its start; the network message keeps its
  // length word in front of the payload, so the two pointers may differ.
  CEventBlock block_;
  uint8_t* payload_ = nullptr;
};
