// A country's side of diplomatic requests: the local player's answers on arrival and the requests it
// sends.

#include <memory>
#include <set>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "events/event_catalogue.h"
#include "events/levy_events.h"
#include "events/posting.h"
#include "military/diplomatic_request.h"
#include "military/character_requests.h"
#include "military/realm_requests.h"
#include "military/revoke_title_request.h"
#include "military/sue_for_peace_request.h"

// Takes ownership of the request, so one that is not passed on is destroyed on return. That is
// what happens for a country that is not human.
int CCountry::OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request) {
  if (!request || !IsHuman()) return 3;
  // These cases are answered with 1 at once, without asking the player: a valid request that must
  // be accepted, and a request this country sent to itself.
  if ((request->IsValid() && request->MustAccept()) || request->GetSenderId() == GetCountryId()) {
    request->SendResponse(1);
    return 3;
  }
  // Ownership moves to the hook, so the request must not be touched after this call. With no hook
  // set it goes unanswered.
  if (const auto& ask = CountryHandlerHooks().askPlayer) ask(*this, std::move(request));
  return 3;
}

// Walks the ruler's claims and keeps those whose title is now held by someone of the given
// country. Claims that no longer resolve, and titles without a holder, are passed over; without a
// ruler the result is empty.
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
  // Send comes before the announcement, and the request is still read afterwards, so it must stay
  // alive through both calls.
  request.Send();
  if (proposer.IsHuman()) request.AnnounceSent();
}

}  // namespace

// The terms' second party is the one asked. If that character has no country, nothing is sent and
// the caller is not told.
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

// The request goes to the guardian's country, and only the child's id travels with it. A guardian
// without a country ends the matter silently.
void CCountry::ProposeFosterling(const CCharacter& child, const CCharacter& guardian) {
  if (const CCountry* recipient = guardian.GetCountry())
    Propose(*this, CSendFosterlingRequest(GetCountryId(), recipient->GetCountryId(), child.GetId()));
}

// Addressed to the country of the current holder; a vacant title, or a holder without a country,
// sends nothing.
void CCountry::ProposeRevokeTitle(const CTitle& title) {
  const CCharacter* holder = title.GetCurrentHolder();
  if (const CCountry* recipient = holder ? holder->GetCountry() : nullptr)
    Propose(*this, CRevokeTitleRequest(GetCountryId(), recipient->GetCountryId(),
                                         CObjectId(ObjectKind::Title, int64_t(title.GetId()))));
}

namespace {

// The mobilise-host request to one country and, at level 2, to every vassal below it that its liege may
// call. A country already asked in this call is passed over, so a vassal loop in bad data ends.
void CallHost(CCountry& issuer, CCountry& country, uint32_t level, std::set<uint32_t>& asked) {
  // The insert doubles as the test: it fails for an id already in the set, which ends the
  // recursion before a second request goes out.
  if (!asked.insert(country.GetCountryId()).second) return;
  Propose(issuer, CMobilizeHostRequest(issuer.GetCountryId(), country.GetCountryId()));
  if (level != 2) return;
  // The ids are copied first, so no iterator into the vassal list stays open while the recursion
  // sends requests.
  std::vector<uint32_t> vassals;
  const CList<uint32_t>& list = country.GetVassals();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) vassals.push_back(it.GetElement());
  for (uint32_t id : vassals)
    if (CCountry* vassal = Countries[id]; vassal && vassal != &issuer && country.CanMobilizeHost(*vassal))
      CallHost(issuer, *vassal, 2, asked);
}

void PostMobilizeHost(CCountry& country, uint32_t level) {
  SendEvent(std::make_unique<CTwoWordEvent>(_CQZEVT_MOBILIZE_HOST_, country.GetId(), country.GetCountryId(), level));
}

}  // namespace

// For this country itself an event is posted directly, while any other country gets a request it
// has to answer.
void CCountry::IssueMobilizeHost(CCountry& country, uint32_t level) {
  if (&country == this) {
    PostMobilizeHost(*this, level);
    return;
  }
  // The set starts with the issuer's own id, so a chain of vassals leading back to it stops there.
  std::set<uint32_t> asked{GetCountryId()};
  CallHost(*this, country, level, asked);
}

// The own host is raised at level 3 and each callable direct vassal is asked at level 2, which
// carries the call down to its vassals. Every direct vassal starts a fresh set of asked countries.
void CCountry::IssueMobilizeRealm() {
  if (CanMobilizeHost(*this)) PostMobilizeHost(*this, 3);
  std::vector<uint32_t> vassals;
  const CList<uint32_t>& list = GetVassals();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) vassals.push_back(it.GetElement());
  for (uint32_t id : vassals)
    if (CCountry* vassal = Countries[id]; vassal && vassal != this && CanMobilizeHost(*vassal))
      IssueMobilizeHost(*vassal, 2);
}
