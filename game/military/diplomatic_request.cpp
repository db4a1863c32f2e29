/*
 * Carries the common part of a request between two countries: identity, date, addressing and the
 * texts shown to the local player. A request travels by Send to the title receiver and by Deliver
 * to the recipient; the answer goes back the same way, by SendResponse and then ForwardResponse,
 * and is tied to its request by the handle alone. Derived kinds supply the event through
 * BuildEvent, and without one neither Send nor Deliver posts anything.
 */
#include "military/diplomatic_request.h"

#include <memory>

#include "app/game_date.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/request_events.h"

namespace {

constexpr uint32_t MessageRequestSent = 97;  // REQUESTSENT

// Each constructor adds one and the destructor takes one away; with copying deleted the count
// stays balanced. A further constructor must add one as well.
int32_t g_openRequests = 0;

CCountry* TopLiegeOf(CCountry* country) { return country ? country->GetTopLiege() : nullptr; }

}  // namespace

CDiplomaticRequest::CDiplomaticRequest() { ++g_openRequests; }

CDiplomaticRequest::CDiplomaticRequest(uint32_t senderId, uint32_t recipientId)
    : senderId_(senderId), recipientId_(recipientId), date_(EventHooks().Today()) {
  NewDynamicId(id_);
  ++g_openRequests;
}

// Keeps the event's handle instead of drawing a new one, because an answer names its request by
// that handle.
CDiplomaticRequest::CDiplomaticRequest(const CObjectId& id, uint32_t senderId, uint32_t recipientId, const CDate& date)
    : id_(id), senderId_(senderId), recipientId_(recipientId), date_(date) {
  ++g_openRequests;
}

CDiplomaticRequest::~CDiplomaticRequest() { --g_openRequests; }

int32_t CDiplomaticRequest::OpenCount() { return g_openRequests; }

// Looked up by id at each call and never kept as a pointer, so a change by ReplaceCountry counts
// from the next call.
CCountry* CDiplomaticRequest::GetSender() const { return Countries[senderId_]; }

CCountry* CDiplomaticRequest::GetRecipient() const { return Countries[recipientId_]; }

bool CDiplomaticRequest::IsValid() const {
  return GetSender() && GetRecipient() && IsRealCountry(senderId_) && IsRealCountry(recipientId_);
}

// The two tests are independent: replacing 5 by 12 turns sender 5 and recipient 8 into 12 and 8.
// Handle and date stay, so an answer under way still matches.
void CDiplomaticRequest::ReplaceCountry(uint32_t oldId, uint32_t newId) {
  if (senderId_ == oldId) senderId_ = newId;
  if (recipientId_ == oldId) recipientId_ = newId;
}

std::unique_ptr<CQZEvent> CDiplomaticRequest::BuildEvent(const CObjectId&) const { return nullptr; }

void CDiplomaticRequest::Send() {
  if (std::unique_ptr<CQZEvent> event = BuildEvent(TitleReceiverId)) SendEvent(std::move(event));
}

// Builds a second event instead of reusing the one from Send, since the target is fixed when the
// event is built.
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

CDate CDiplomaticRequest::GetAnswerDate() const {
  const CCountry* sender = GetSender();
  const CCountry* recipient = GetRecipient();
  CDate due = date_;
  // The score is the recipient's towards the sender, not the reverse. The cast drops any fraction,
  // so 12.7 would add 12 days.
  if (sender && recipient) due.AddDays(int32_t(recipient->GetDiplomacyScoreVersus(*sender)));
  return due;
}

void CDiplomaticRequest::AnnounceSent() const {
  // Nothing is announced when the recipient country or its ruler is gone.
  if (const CCharacter* ruler = RecipientRuler()) TellLocal(MessageRequestSent, ruler->FormatDisplayName(), AnswerDateText());
}

uint32_t CDiplomaticRequest::GetAudience() const {
  const uint32_t localId = EventHooks().localCountry ? EventHooks().localCountry() : 0;
  if (localId == senderId_ || localId == recipientId_) return 0;
  const CCountry* top = TopLiegeOf(Countries[localId]);
  // The null test on top matters: without it, a local country with no top liege would equal a
  // vanished party's null and count as its realm. For example, a local country and a sender both
  // under top liege 3 give 1.
  if (top && (top == TopLiegeOf(GetSender()) || top == TopLiegeOf(GetRecipient()))) return 1;
  return 2;
}

CCharacter* CDiplomaticRequest::SenderRuler() const {
  const CCountry* sender = GetSender();
  return sender ? sender->GetRuler() : nullptr;
}

CCharacter* CDiplomaticRequest::RecipientRuler() const {
  const CCountry* recipient = GetRecipient();
  return recipient ? recipient->GetRuler() : nullptr;
}

std::string CDiplomaticRequest::AnswerDateText() const {
  // Starts as an empty string, so the result is empty if the formatting writes nothing.
  char date[64] = "";
  FormatGameDate(date, sizeof date, GetAnswerDate());
  return date;
}

std::string CDiplomaticRequest::NameOf(const CCharacter* character) {
  return character ? character->FormatDisplayName() : "";
}

const char* CDiplomaticRequest::Text(const char* key) { return TextDatabase().GetText(key); }

void CDiplomaticRequest::TellLocal(uint32_t type, const std::string& a, const std::string& b) {
  const auto& send = CharacterHooks().sendMessage2;
  if (!send) return;
  const uint32_t local = EventHooks().localCountry ? EventHooks().localCountry() : 0;
  // The text pointers belong to the caller's strings and hold only during this call; a receiver
  // that keeps a text must copy it.
  send(type, local, "", a.c_str(), b.c_str());
}

void CDiplomaticRequest::TellLocal(uint32_t type, const std::string& a, const std::string& b, const std::string& c) {
  // A hook separate from the one for two names, so either may be set without the other; a message
  // whose hook is not set is dropped.
  const auto& send = CharacterHooks().sendMessage3;
  if (!send) return;
  const uint32_t local = EventHooks().localCountry ? EventHooks().localCountry() : 0;
  send(type, local, "", a.c_str(), b.c_str(), c.c_str());
}
