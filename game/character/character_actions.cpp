// What a character asks of every machine: the requests posted to the character receiver, and the costs
// weighed before asking.

#include <algorithm>
#include <memory>
#include <vector>

#include "character/character.h"
#include "character/character_summary.h"
#include "character/claim.h"
#include "character/realm_epoch.h"
#include "character/trait_ids.h"
#include "core/registry.h"
#include "country/country_hooks.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/inherit_event.h"
#include "events/posting.h"

namespace {

// Yields null both when no pope hook is installed and when the installed hook finds nobody, so
// callers have to test the result.
CCharacter* Pope() {
  const auto& pope = CountryHooks().pope;
  return pope ? pope() : nullptr;
}

std::vector<CObjectId> ToVector(const CList<CObjectId>& list) {
  std::vector<CObjectId> out;
  out.reserve(list.Count());
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
  return out;
}

}  // namespace

// On the host or in single player the character is marked as dying at once, ahead of the event.
// Any other machine only posts the request and leaves its own flag alone.
void CCharacter::RequestDeath() {
  if (EventHooks().IsHostOrSinglePlayer()) {
    deathPending = 1;
    // Runs after the flag is set, so whatever it refreshes already sees the pending death.
    LifeChanged();
  }
  SendEvent(std::make_unique<CDeathEvent>(CharacterReceiverId, GetId(), EventHooks().Today()));
}

// Marks the death the same way as RequestDeath, but the event carries only the character's id,
// with no date.
void CCharacter::RequestDeathInChildbirth() {
  if (EventHooks().IsHostOrSinglePlayer()) {
    deathPending = 1;
    LifeChanged();
  }
  SendEvent(std::make_unique<CCharacterIdEvent>(_CQZEVT_DEATH_CHILDBIRTH_, CharacterReceiverId, GetId()));
}

void CCharacter::PostLeaveCourt() {
  SendEvent(std::make_unique<CCharacterIdEvent>(_CQZEVT_LEAVE_COURT_, CharacterReceiverId, GetId()));
}

void CCharacter::PostSetPeace(const CCharacter& other) {
  SendEvent(std::make_unique<CSetPeaceEvent>(CharacterReceiverId, GetId(), other.GetId()));
}

// The claim's id is drawn here, before posting, and travels inside the event, so handlers need not
// allocate one of their own.
void CCharacter::PostCreateClaim(uint32_t titleId) {
  CObjectId claim;
  NewDynamicId(claim);
  SendEvent(std::make_unique<CCreateClaimEvent>(CharacterReceiverId, GetId(), titleId, claim));
}

void CCharacter::PostLoseClaim(const CClaim& claim) {
  SendEvent(std::make_unique<CLoseClaimEvent>(CharacterReceiverId, GetId(), claim.GetId()));
}

void CCharacter::PostInherit(const CObjectId& testator, const CCharacterSummary& share) {
  const CCharacter* leftBy = FromObjectId(testator);
  // A testator id that no longer resolves ends the request here, and nothing is posted.
  if (!leftBy) return;
  const std::vector<CObjectId> titles = ToVector(share.GetTitles());
  const std::vector<CObjectId> claims = ToVector(share.GetClaims());
  const std::vector<CObjectId> wars = ToVector(share.GetWars());
  CInheritEvent::Summary summary;
  summary.formOfGovernment = share.GetFormOfGovernment();
  summary.gold = share.GetScore().GetGold();
  summary.prestige = share.GetScore().GetPrestige();
  summary.piety = share.GetScore().GetPiety();
  summary.titles = titles;
  summary.claims = claims;
  summary.wars = wars;
  // Goes through SubmitEventNow, unlike the other requests here, which use SendEvent.
  SubmitEventNow(
      std::make_unique<CInheritEvent>(_CQZEVT_INHERIT_, CharacterReceiverId, GetId(), leftBy->GetId(), summary));
}

// The trait lands on this character, while the prestige charge goes to the pope, hence the negated
// cost and the pope's id. With no pope the trait is still requested and nobody pays.
void CCharacter::Excommunicate() {
  SendEvent(std::make_unique<CTraitEvent>(_CQZEVT_ADD_TRAIT_, CharacterReceiverId, TRAIT_EXCOMMUNICATED, GetId()));
  if (const CCharacter* pope = Pope())
    SendEvent(std::make_unique<CCharacterValueEvent>(_CQZEVT_PRESTIGE_, CharacterReceiverId, -GetExcommunicationCost(),
                                                     pope->GetId()));
}

// Removes the trait only; the prestige the pope spent is not returned.
void CCharacter::LiftExcommunication() {
  SendEvent(std::make_unique<CTraitEvent>(_CQZEVT_REMOVE_TRAIT_, CharacterReceiverId, TRAIT_EXCOMMUNICATED, GetId()));
}

float CCharacter::GetExcommunicationCost() const {
  // Piety below 1 counts as 1, so negative piety cannot pull the cost down to zero or below.
  const float piety = std::max(score.GetPiety(), 1.0f);
  // With 3 vassals, 2 titles and 50 piety this is (36 + 20 + 50) * 0.5 = 53; a heretic costs a
  // tenth of that, 5.3.
  const float cost = (float(vassals.Count() * 12 + titles.Count() * 10) + piety) * 0.5f;
  return traits.Has(TRAIT_HERETIC) ? cost * 0.1f : cost;
}
