/*
 * Gives events their zero-filled payload block and their default answers: the size of a bare
 * header, no receiver, and forwarders that pass the event to the HandleEvent of the receiver
 * found.
 */
#include "events/qz_event.h"

#include <cstring>
#include <utility>

#include "core/registry.h"
#include "events/event_catalogue.h"

CEventBlock NewEventBlock(size_t size) {
  auto* block = static_cast<uint8_t*>(SmallBlocks::Acquire(size));
  std::memset(block, 0, size);
  return CEventBlock(block, CEventBlockFree{size});
}

// The class declares block_ before payload_, so the block has been moved in by the time payload_
// takes its address.
CQZEvent::CQZEvent(CEventBlock payload) : block_(std::move(payload)), payload_(block_.get()) {}

CQZEvent::~CQZEvent() = default;

uint16_t CQZEvent::GetSize() const { return uint16_t(sizeof(CEventHeader)); }

CObjectId CQZEvent::GetDefaultReceiver() const { return NullObjectId; }

int CQZEvent::DeliverToDynamic(CDynamicObject& receiver) { return receiver.HandleEvent(*this); }

int CQZEvent::DeliverToHolder(CIdHolder& receiver) { return receiver.HandleEvent(*this); }

int CQZEvent::DeliverToIdentified(CIdentifiedObject& receiver) { return receiver.HandleEvent(*this); }

const char* CQZEvent::TypeName() const { return EventTypeName(GetType()); }
