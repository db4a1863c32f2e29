// A country's side of diplomatic requests: the local player's answers on arrival and the requests it
// sends.

#include <memory>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "military/diplomatic_request.h"
#include "military/character_requests.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"

int CCountry::OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request) {
  if (!request || !IsHuman()) return 3;
  if ((request->IsValid() && request->MustAccept()) || request->GetSenderId() == GetCountryId()) {
    request->SendResponse(1);
    return 3;
  }
  if (const auto& ask = CountryHandlerHooks().askPlayer) ask(*this, std::move(request));
  return 3;
}

std::vector<CObjectId> CCountry::GetClaimIdsOn(uint32_t countryId) const {
  std::vector<CObjectId> found;
  if (!ruler_) return found;
  for (auto it = ruler_->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* claim = CClaim::FromObjectId(it.GetElement());
    const CTitle* title = claim ? claim->GetTitle() : nullptr;
    const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
    if (holder && holder->GetCountryIndex() == countryId) found.push_back(it.GetElement());
  }
  return found;
}

namespace {

// The request goes to the title receiver; the local player hears it went.
void Propose(const CCountry& proposer, CDiplomaticRequest&& request) {
  request.Send();
  if (proposer.IsHuman()) request.AnnounceSent();
}

}  // namespace

void CCountry::ProposePeace(const CPeaceTerms& terms) {
  const CCharacter* other = terms.GetSecondParty();
  const CCountry* recipient = other ? other->GetCountry() : nullptr;
  if (recipient) Propose(*this, CSueForPeaceRequest(GetCountryId(), recipient->GetCountryId(), terms));
}

void CCountry::ProposePledgeAllegiance(const CCountry& recipient) {
  Propose(*this, CPledgeAllegianceRequest(GetCountryId(), recipient.GetCountryId()));
}

void CCountry::ProposeVassalization(const CCountry& recipient) {
  Propose(*this, COfferVassalizationRequest(GetCountryId(), recipient.GetCountryId()));
}

void CCountry::ProposeAlliance(const CCountry& recipient) {
  Propose(*this, COfferAllianceRequest(GetCountryId(), recipient.GetCountryId()));
}

void CCountry::ProposeMarriage(const CCountry& recipient, const CCharacter& first, const CCharacter& second) {
  Propose(*this, COfferMarriageRequest(GetCountryId(), recipient.GetCountryId(), first.GetId(), second.GetId()));
}

void CCountry::ProposeFosterling(const CCharacter& child, const CCharacter& guardian) {
  if (const CCountry* recipient = guardian.GetCountry())
    Propose(*this, CSendFosterlingRequest(GetCountryId(), recipient->GetCountryId(), child.GetId()));
}

void CCountry::ProposeRevokeTitle(const CTitle& title) {
  const CCharacter* holder = title.GetCurrentHolder();
  if (const CCountry* recipient = holder ? holder->GetCountry() : nullptr)
    Propose(*this, CRevokeTitleRequest(GetCountryId(), recipient->GetCountryId(),
                                         CObjectId(ObjectKind::Title, int64_t(title.GetId()))));
}
