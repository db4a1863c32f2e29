#include "events/qz_event.h"

#include <utility>

#include "core/registry.h"
#include "events/event_catalogue.h"

CQZEvent::CQZEvent(std::unique_ptr<uint8_t[]> payload) : block_(std::move(payload)), payload_(block_.get()) {}

CQZEvent::~CQZEvent() = default;

uint16_t CQZEvent::GetSize() const { return uint16_t(sizeof(CEventHeader)); }

uint32_t CQZEvent::GetType() const { return GetHeader().type; }

CObjectId CQZEvent::GetDefaultReceiver() const { return NullObjectId; }

int CQZEvent::DeliverToDynamic(CDynamicObject& receiver) { return receiver.HandleEvent(*this); }

int CQZEvent::DeliverToHolder(CIdHolder& receiver) { return receiver.HandleEvent(*this); }

int CQZEvent::DeliverToIdentified(CIdentifiedObject& receiver) { return receiver.HandleEvent(*this); }

const char* CQZEvent::TypeName() const { return EventTypeName(GetType()); }
