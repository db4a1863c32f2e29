/*
 * Turns an assassination order into an event for the character receiver, naming the realm's ruler
 * and the target; without a ruler nothing is sent.
 */
#include <memory>

#include "character/character.h"
#include "country/country.h"
#include "events/character_events.h"
#include "events/posting.h"

void CCountry::IssueAssassinate(const CCharacter& target) {
  const CCharacter* ruler = GetRuler();
  if (!ruler) return;
  SendEvent(std::make_unique<CAssassinateEvent>(CharacterReceiverId, ruler->GetId(), target.GetId(), 1, 0));
}
