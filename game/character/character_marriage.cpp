// Marriage: who may marry whom, and what a marriage does to the two, their rulers and their courts.

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/marriage_suitor.h"
#include "character/relation.h"
#include "core/score_triple.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "military/prestige_score.h"

namespace {

constexpr float MarriageRelationGain = 25.0f;
constexpr uint32_t EventRulerMarries = 1093;
constexpr uint32_t EventEldestDaughterMarries = 1094;

// Is the bride the ruler's eldest living daughter? Her birth date against the earliest among them.
bool IsEldestLivingDaughter(CCharacter& ruler, const CCharacter& bride) {
  // The day and the session's role are read once here, so each child in the loop is judged by the
  // same answers.
  const int32_t today = EventHooks().Today().ToDayNumber();
  const bool deciding = EventHooks().IsHostOrSinglePlayer();
  // Today is the starting bound, so a living daughter born on an earlier day replaces it.
  CDate earliest = EventHooks().Today();
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* child = CCharacter::FromObjectId(it.GetElement());
    if (!child || !child->IsAliveOn(today, deciding) || !child->IsFemale()) continue;
    if (child->GetBirthDate().ToDayNumber() < earliest.ToDayNumber()) earliest = child->GetBirthDate();
  }
  // Dates are compared, not characters, so twin daughters both count as the eldest. That the bride
  // is the ruler's child is left to the caller, which picks the ruler as her father.
  return bride.GetBirthDate() == earliest;
}

// With no trigger hook set, the event is silently dropped.
void TriggerFor(uint32_t eventId, CCharacter& subject) {
  if (const auto& trigger = CharacterHooks().triggerCharacterEvent) trigger(eventId, subject);
}

}  // namespace

// This character is the suitor and b the one asked for. The ruler passed on is that of b's
// country, or null when b has none.
bool CCharacter::CanMarry(const CCharacter& b) const {
  const int32_t today = EventHooks().Today().ToDayNumber();
  const CCountry* home = b.GetCountry();
  return CMarriageSuitor(*this, today).MayMarry(b, b.GetAgeOn(today), home ? home->GetRuler() : nullptr);
}

// The order is scores, country relations, events, the marriage record, then the move to a shared
// country. The events are therefore triggered while both are still in their old countries.
void CCharacter::Marry(CCharacter& b) {
  CCharacter& a = *this;
  CCountry* countryA = a.GetCountry();
  CCountry* countryB = b.GetCountry();
  CCharacter* ra = countryA ? countryA->GetRuler() : nullptr;
  CCharacter* rb = countryB ? countryB->GetRuler() : nullptr;
  // Both sides need a country with a ruler. Otherwise nothing at all is done: no score, no record,
  // no move.
  if (!ra || !rb) return;

  // Each score is taken just before it is paid, so an earlier gain counts in the later ones.
  auto prestige = [](float amount) { return CScoreTriple(0.0f, amount, 0.0f); };
  a.AddScore(prestige(MarriagePrestigeScore(&a, &b)));
  b.AddScore(prestige(MarriagePrestigeScoreSwapped(&a, &b)));
  ra->AddScore(prestige(RequestPrestigeScore(&a, &b)));
  rb->AddScore(prestige(RequestPrestigeScoreSwapped(&a, &b)));

  // Countries grow closer only when one of the two rules his own country and the rulers differ; a
  // match between two courtiers leaves relations as they were.
  if (ra != rb && (ra == &a || rb == &b)) countryA->AddRelation(countryB->GetCountryId(), MarriageRelationGain);

  if (EventHooks().IsHostOrSinglePlayer()) {
    // At most one ruler gets this event: when both of the two are rulers, ra is taken and rb gets
    // none.
    if (ra == &a || ra == &b)
      TriggerFor(EventRulerMarries, *ra);
    else if (rb == &a || rb == &b)
      TriggerFor(EventRulerMarries, *rb);
    const CCharacter& bride = a.IsFemale() ? a : b;
    CCharacter* father = FromObjectId(bride.GetFatherId());
    // The bride's father must himself be one of the two rulers, and the null test keeps an unknown
    // father from matching.
    CCharacter* ruler = father && father == ra ? ra : father && father == rb ? rb : nullptr;
    if (ruler && IsEldestLivingDaughter(*ruler, bride) && ruler->GetSpouseList().IsEmpty())
      TriggerFor(EventEldestDaughterMarries, *ruler);
  }

  // One record is shared by the global list and both characters, so each of them reaches the same
  // object.
  if (CRelationList* list = GetRelationList()) {
    auto* marriage = new CRelation(RelationKind::Marriage, a.GetId(), b.GetId());
    list->AddTail(marriage);
    a.AddRelationRecord(marriage);
    b.AddRelationRecord(marriage);
  }

  // An untitled bride passed as b joins a's country; in all other cases a joins b's, for example
  // when b is a man or a titled woman.
  if (b.IsFemale() && b.GetTitles().IsEmpty())
    b.SetCountry(a.GetCountry());
  else
    a.SetCountry(b.GetCountry());
}
