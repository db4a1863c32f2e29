/*
 * Carries out diplomatic orders on the host or in single player; on other machines the receiver
 * ignores them. Title commands are broadcast on to the issuing country, and a war declaration is
 * executed at once as a war event. Request events become objects that the receiver owns in a list
 * sorted by date, where they wait for an answer. An answer takes its request off the list, while
 * the daily pass sends the default answer for those that have expired or lost their recipient.
 */
#include "events/title_receiver.h"

#include <cstring>
#include <memory>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/title_command_events.h"
#include "military/diplomatic_request.h"

namespace {

// Null except between the create and delete hooks set in FillTitleReceiverSlots, so
// GetTitleReceiver can return null.
std::unique_ptr<CTitleReceiver> g_titleReceiver;

// The fields are read only where the record holds them.
bool ReadU32At(const CQZEvent& event, size_t offset, uint32_t& out) {
  // A word at offset 28 needs a record of at least 32 bytes; a shorter one leaves out untouched.
  if (event.GetSize() < offset + sizeof out) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof out);
  return true;
}

bool ReadU8At(const CQZEvent& event, size_t offset, uint8_t& out) {
  if (event.GetSize() < offset + sizeof out) return false;
  out = event.GetPayload()[offset];
  return true;
}

bool ReadHandleAt(const CQZEvent& event, size_t offset, CObjectId& out) {
  uint16_t kind = 0;
  uint32_t id = 0;
  if (event.GetSize() < offset + sizeof(CObjectId)) return false;
  std::memcpy(&kind, event.GetPayload() + offset, sizeof kind);
  std::memcpy(&id, event.GetPayload() + offset + 4, sizeof id);
  out = CObjectId(kind, id);  // the padding after the kind carries nothing
  return true;
}

// Relies on the five title command types being consecutive, 490 to 494.
bool IsTitleCommand(uint32_t type) { return type >= _CQZEVT_GRANTTITLE_ && type <= _CQZEVT_CREATEBISHOPRY_; }

// The command goes on, unchanged, to the issuing country when it lives; the country's handler judges
// the character and the title.
void PassTitleCommand(const CQZEvent& event) {
  uint32_t countryId = 0;
  CObjectId character, title;
  if (!ReadU32At(event, 20, countryId) || !ReadHandleAt(event, 24, character) || !ReadHandleAt(event, 32, title))
    return;
  if (!Countries[countryId]) return;
  BroadcastEvent(std::make_unique<CTitleCommandEvent>(event.GetType(), CObjectId(ObjectKind::Country, countryId),
                                                      countryId, character, title));
}

// A declaration by a living country against one it is not at war with becomes the war itself, under a
// new run-time handle, at once on every machine. The defender's existence is the war's concern.
void SetUpWar(const CQZEvent& event) {
  uint32_t attackerId = 0, defenderId = 0;
  uint8_t firstKind = 0, secondKind = 0;
  if (!ReadU32At(event, 28, attackerId) || !ReadU32At(event, 32, defenderId) || !ReadU8At(event, 36, firstKind) ||
      !ReadU8At(event, 37, secondKind))
    return;
  const CCountry* attacker = Countries[attackerId];
  // The range check must come before defenderId indexes atWarWith below.
  if (!attacker || defenderId >= uint32_t(CountryTagCount) || defenderId == attackerId) return;
  if (attacker->atWarWith[defenderId] != 0) return;
  CObjectId war;
  NewDynamicId(war);
  ExecuteEventNow(std::make_unique<CWarSetupEvent>(_CQZEVT_EXEC_SETUP_WAR_, CObjectId(ObjectKind::Country, attackerId),
                                                   war, attackerId, defenderId, firstKind, secondKind));
}

}  // namespace

// AddRequest hands the list raw pointers, so requests still pending are freed here.
CTitleReceiver::~CTitleReceiver() { DeleteAll(*this); }

CDiplomaticRequest* CTitleReceiver::FindRequest(const CObjectId& id) const {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    // A removed node can still be met on a walk, and its request may be gone, so the flag is
    // tested before the element is used.
    if (it.GetNode()->deleted) continue;
    const CObjectId own = it.GetElement()->GetId();
    if (own.id == id.id && own.kind == id.kind) return it.GetElement();
  }
  return nullptr;
}

void CTitleReceiver::ReplaceCountry(uint32_t oldId, uint32_t newId) {
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->ReplaceCountry(oldId, newId);
}

int CTitleReceiver::HandleEvent(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  const uint32_t type = event.GetType();
  if (IsTitleCommand(type)) {
    PassTitleCommand(event);
  } else if (type == _CQZEVT_REQ_SETUP_WAR_) {
    SetUpWar(event);
  } else if (type == _CQZEVT_RESPONSE_) {
    Answer(event);
  } else if (type == _CQZEVT_TIMER_DAY_) {
    ReviewDay();
  } else if (const auto& create = CountryHooks().createDiplomaticRequest) {
    // Only the request types make a request; everything else reaching here is dropped.
    if (std::unique_ptr<CDiplomaticRequest> request = create(event)) {
      // AddRequest sorts by this date, so it is set first. A request that fails IsValid is freed
      // at the end of the block.
      request->SetDate(EventHooks().Today());
      if (request->IsValid()) AddRequest(request.release());
    }
  }
  return 0;
}

void CTitleReceiver::AddRequest(CDiplomaticRequest* request) {
  // Before the first one dated later: equal dates keep their order of arrival.
  auto it = Begin();
  while (!it.IsEnd() && request->GetDate().IsNotBefore(it.GetElement()->GetDate())) it.PostIncrement();
  // With days 3, 5, 5 and 8 listed, a new 5 passes both 5s and goes in before the 8.
  if (it.IsEnd())
    AddTail(request);
  else
    InsertBefore(request, it);
  // Delivered only once it is listed, because Answer finds a request through the list.
  request->Deliver();
}

void CTitleReceiver::Answer(const CQZEvent& event) {
  CObjectId id;
  uint32_t answer = 0;
  if (!ReadHandleAt(event, 20, id) || !ReadU32At(event, 28, answer)) return;
  CDiplomaticRequest* request = FindRequest(id);
  if (!request) return;
  // Ownership is taken before the node goes, so the request is freed even when its sender no
  // longer exists and nothing is forwarded. A second answer to the same handle finds no request
  // and is dropped.
  std::unique_ptr<CDiplomaticRequest> owned(request);
  RemoveNode(FindNode(request));
  if (owned->GetSender()) owned->ForwardResponse(answer);
}

void CTitleReceiver::ReviewDay() {
  const CDate today = EventHooks().Today();
  CListWalk<CDiplomaticRequest*> walk(*this);
  for (auto it = Begin(); !it.IsEnd(); it.PostIncrement()) {
    if (it.GetNode()->deleted) continue;
    CDiplomaticRequest* request = it.GetElement();
    const bool senderLives = request->GetSender() != nullptr;
    if (senderLives && request->GetRecipient()) {
      // The answer date itself still counts as in time: with the 10th as answer date, the default
      // goes out on the 11th.
      if (!request->IsStillValid() || today.IsAfter(request->GetAnswerDate()))
        request->SendResponse(request->GetDefaultAnswer());
    } else if (senderLives) {
      // The recipient is gone, so the default answer goes out without waiting for the answer date.
      request->SendResponse(request->GetDefaultAnswer());
    } else {
      // Without a sender there is nobody to answer. The pointer was copied out above, so it
      // outlives the node.
      RemoveNode(it);
      delete request;
    }
  }
}

CTitleReceiver* GetTitleReceiver() { return g_titleReceiver.get(); }

void FillTitleReceiverSlots() {
  CGameHooks& hooks = GameHooks();
  hooks.createTitleReceiver = [] {
    g_titleReceiver = std::make_unique<CTitleReceiver>();
    EventHooks().titleReceiver = [](CQZEvent& event) {
      return g_titleReceiver ? g_titleReceiver->HandleEvent(event) : 0;
    };
  };
  hooks.deleteTitleReceiver = [] {
    // The hook is cleared before the receiver is destroyed, so no event is routed to it while its
    // requests are being freed.
    EventHooks().titleReceiver = nullptr;
    g_titleReceiver.reset();
  };
}
