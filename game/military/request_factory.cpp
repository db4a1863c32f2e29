// The request a request event makes: by its type, its fields read from the record within its size.

#include <cstring>
#include <memory>

#include "character/title.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/peace_offer_event.h"
#include "events/qz_event.h"
#include "events/request_events.h"
#include "military/character_requests.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"

namespace {

// Highest title id MakeRevoke takes; it refuses 0 as well, so 1 and 1422 pass while 1423 makes no
// request.
constexpr uint32_t LastTitleId = 1422;

// The record's fields, when the record holds all of them.
template <typename Payload>
bool ReadRecord(const CQZEvent& event, Payload& out) {
  // A longer record passes and its surplus bytes are ignored; a shorter one leaves out as the
  // caller set it.
  if (event.GetSize() < sizeof(Payload)) return false;
  // Copied instead of cast, since the payload bytes need not be aligned for Payload.
  std::memcpy(&out, event.GetPayload(), sizeof(Payload));
  return true;
}

// Builds the kinds whose request needs nothing beyond one fixed record; null when that record is
// short.
template <typename Request, typename Payload>
std::unique_ptr<CDiplomaticRequest> Make(const CQZEvent& event) {
  Payload data{};
  if (!ReadRecord(event, data)) return nullptr;
  return std::make_unique<Request>(data);
}

// Kept apart from Make because the handle in the record must lead to a title before a request is
// built.
std::unique_ptr<CDiplomaticRequest> MakeRevoke(const CQZEvent& event) {
  CTitleRequestPayload data{};
  if (!ReadRecord(event, data)) return nullptr;
  // A demand for no title of the table makes no request.
  const CTitle* title = CTitle::FromObjectId(data.title);
  if (!title || title->GetId() < 1 || title->GetId() > LastTitleId) return nullptr;
  return std::make_unique<CRevokeTitleRequest>(data);
}

// The event must really be a CPeaceOfferEvent: the type number alone does not give the request's
// constructor the data it reads.
std::unique_ptr<CDiplomaticRequest> MakeSuit(CQZEvent& event) {
  const auto* offer = dynamic_cast<const CPeaceOfferEvent*>(&event);
  if (!offer) return nullptr;
  auto suit = std::make_unique<CSueForPeaceRequest>(*offer);
  // Can be asked only after construction, because the constructor reads the terms; returning null
  // frees the suit.
  if (!suit->GetTerms().WasReadWhole()) return nullptr;
  return suit;
}

}  // namespace

std::unique_ptr<CDiplomaticRequest> CreateDiplomaticRequest(CQZEvent& event) {
  std::unique_ptr<CDiplomaticRequest> request;
  switch (event.GetType()) {
    case _CQZEVT_REQUEST_MOBILIZE_HOST_:
      request = Make<CMobilizeHostRequest, CRequestPayload>(event);
      break;
    case _CQZEVT_REQUEST_OFFER_VASSALIZATION_:
      request = Make<COfferVassalizationRequest, CRequestPayload>(event);
      break;
    case _CQZEVT_REQUEST_PLEDGE_ALLEGIENCE_:
      request = Make<CPledgeAllegianceRequest, CRequestPayload>(event);
      break;
    case _CQZEVT_REQUEST_OFFER_MARRIGE_:
      request = Make<COfferMarriageRequest, CCharacterRequestPayload>(event);
      break;
    case CSendFosterlingRequest::EventType:
      request = Make<CSendFosterlingRequest, CCharacterRequestPayload>(event);
      break;
    case _CQZEVT_REQUEST_SUE_FOR_PEACE_:
      request = MakeSuit(event);
      break;
    case _CQZEVT_REQUEST_REVOKE_TITLE_:
      request = MakeRevoke(event);
      break;
    case _CQZEVT_REQUEST_OFFER_ALLIANCE_:
      request = Make<COfferAllianceRequest, CRequestPayload>(event);
      break;
    default:
      break;  // REQUEST_GRAND_MOBILIZATION (474) has no request of its own
  }
  // The makers check the record, this checks the request itself, once for all kinds; a null from a
  // maker passes through.
  if (request && !request->IsValid()) request.reset();
  return request;
}

void FillDiplomaticRequestSlots() { CountryHooks().createDiplomaticRequest = CreateDiplomaticRequest; }
