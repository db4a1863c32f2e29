#include "military/diplomatic_request.h"

#include <memory>

#include "core/registry.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/request_events.h"

namespace {

int32_t g_openRequests = 0;

}  // namespace

CDiplomaticRequest::CDiplomaticRequest() { ++g_openRequests; }

CDiplomaticRequest::CDiplomaticRequest(uint32_t senderId, uint32_t recipientId)
    : senderId_(senderId), recipientId_(recipientId), date_(EventHooks().Today()) {
  NewDynamicId(id_);
  ++g_openRequests;
}

CDiplomaticRequest::~CDiplomaticRequest() { --g_openRequests; }

int32_t CDiplomaticRequest::OpenCount() { return g_openRequests; }

CCountry* CDiplomaticRequest::GetSender() const { return Countries[senderId_]; }

CCountry* CDiplomaticRequest::GetRecipient() const { return Countries[recipientId_]; }

bool CDiplomaticRequest::IsValid() const {
  return GetSender() && GetRecipient() && IsRealCountry(senderId_) && IsRealCountry(recipientId_);
}

void CDiplomaticRequest::ReplaceCountry(uint32_t oldId, uint32_t newId) {
  if (senderId_ == oldId) senderId_ = newId;
  if (recipientId_ == oldId) recipientId_ = newId;
}

std::unique_ptr<CQZEvent> CDiplomaticRequest::BuildEvent(const CObjectId&) const { return nullptr; }

void CDiplomaticRequest::Send() {
  if (std::unique_ptr<CQZEvent> event = BuildEvent(TitleReceiverId)) SendEvent(std::move(event));
}

void CDiplomaticRequest::Deliver() {
  if (std::unique_ptr<CQZEvent> event = BuildEvent(CObjectId(ObjectKind::Country, recipientId_)))
    BroadcastEvent(std::move(event));
}

void CDiplomaticRequest::SendResponse(uint32_t answer) const {
  SendEvent(std::make_unique<CResponseEvent>(TitleReceiverId, GetId(), answer));
}

void CDiplomaticRequest::ForwardResponse(uint32_t answer) const {
  BroadcastEvent(std::make_unique<CResponseEvent>(CObjectId(ObjectKind::Country, senderId_), GetId(), answer));
}
