// A country's side of diplomatic requests: the local player's answers on arrival and the suits for
// peace it sends.

#include <memory>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "military/diplomatic_request.h"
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

void CCountry::ProposePeace(const CPeaceTerms& terms) {
  const CCharacter* other = terms.GetSecondParty();
  const CCountry* recipient = other ? other->GetCountry() : nullptr;
  if (!recipient) return;
  CSueForPeaceRequest request(GetCountryId(), recipient->GetCountryId(), terms);
  request.Send();
  if (IsHuman()) request.AnnounceSent();
}
