// Marriage: who may marry whom, and what a marriage does to the two, their rulers and their courts.

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/relation.h"
#include "character/trait_ids.h"
#include "core/score_triple.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "military/prestige_score.h"

namespace {

constexpr int32_t MarriageAge = 16;
constexpr uint32_t GovernmentEcclesiastical = 2;  // ecclestical
constexpr uint32_t GovernmentKnightOrder = 3;     // knight_order
constexpr float MarriageRelationGain = 25.0f;
constexpr uint32_t EventRulerMarries = 1093;
constexpr uint32_t EventEldestDaughterMarries = 1094;

bool IsMarried(const CCharacter& c) { return !c.GetSpouseId().IsNull(); }

bool RulesChurchOrOrder(const CCharacter& c) {
  const CCountry* country = c.GetCountry();
  if (!c.IsRuler() || !country) return false;
  const uint32_t form = country->GetFormOfGovernment();
  return form == GovernmentEcclesiastical || form == GovernmentKnightOrder;
}

bool SameParent(const CObjectId& a, const CObjectId& b) {
  const CCharacter* mine = CCharacter::FromObjectId(a);
  return mine && mine == CCharacter::FromObjectId(b);
}

// Is the bride the ruler's eldest living daughter? Her birth date against the earliest among them.
bool IsEldestLivingDaughter(CCharacter& ruler, const CCharacter& bride) {
  const int32_t today = EventHooks().Today().ToDayNumber();
  const bool deciding = EventHooks().IsHostOrSinglePlayer();
  CDate earliest = EventHooks().Today();
  for (auto it = ruler.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* child = CCharacter::FromObjectId(it.GetElement());
    if (!child || !child->IsAliveOn(today, deciding) || !child->IsFemale()) continue;
    if (child->GetBirthDate().ToDayNumber() < earliest.ToDayNumber()) earliest = child->GetBirthDate();
  }
  return bride.GetBirthDate() == earliest;
}

void TriggerFor(uint32_t eventId, CCharacter& subject) {
  if (const auto& trigger = CharacterHooks().triggerCharacterEvent) trigger(eventId, subject);
}

}  // namespace

bool CCharacter::CanMarry(const CCharacter& b) const {
  const CCharacter& a = *this;
  if (IsMarried(a) || IsMarried(b)) return false;
  if (a.HasTrait(TRAIT_FOSTERLING) || b.HasTrait(TRAIT_FOSTERLING)) return false;
  if (a.IsFemale() == b.IsFemale() || a.GetAge() < MarriageAge || b.GetAge() < MarriageAge) return false;
  if (b.GetMotherId() == a.GetId() || b.GetFatherId() == a.GetId()) return false;
  if (FromObjectId(a.GetMotherId()) == &b || FromObjectId(a.GetFatherId()) == &b) return false;
  if (SameParent(b.GetFatherId(), a.GetFatherId()) || SameParent(b.GetMotherId(), a.GetMotherId())) return false;
  if (b.IsRuler() && a.IsRuler()) return false;
  return !RulesChurchOrOrder(b) && !RulesChurchOrOrder(a);
}

void CCharacter::Marry(CCharacter& b) {
  CCharacter& a = *this;
  CCountry* countryA = a.GetCountry();
  CCountry* countryB = b.GetCountry();
  CCharacter* ra = countryA ? countryA->GetRuler() : nullptr;
  CCharacter* rb = countryB ? countryB->GetRuler() : nullptr;
  if (!ra || !rb) return;

  // Each score is taken just before it is paid, so an earlier gain counts in the later ones.
  auto prestige = [](float amount) { return CScoreTriple(0.0f, amount, 0.0f); };
  a.AddScore(prestige(MarriagePrestigeScore(&a, &b)));
  b.AddScore(prestige(MarriagePrestigeScoreSwapped(&a, &b)));
  ra->AddScore(prestige(RequestPrestigeScore(&a, &b)));
  rb->AddScore(prestige(RequestPrestigeScoreSwapped(&a, &b)));

  if (ra != rb && (ra == &a || rb == &b)) countryA->AddRelation(countryB->GetCountryId(), MarriageRelationGain);

  if (EventHooks().IsHostOrSinglePlayer()) {
    if (ra == &a || ra == &b)
      TriggerFor(EventRulerMarries, *ra);
    else if (rb == &a || rb == &b)
      TriggerFor(EventRulerMarries, *rb);
    const CCharacter& bride = a.IsFemale() ? a : b;
    CCharacter* father = FromObjectId(bride.GetFatherId());
    CCharacter* ruler = father && father == ra ? ra : father && father == rb ? rb : nullptr;
    if (ruler && IsEldestLivingDaughter(*ruler, bride) && ruler->GetSpouseList().IsEmpty())
      TriggerFor(EventEldestDaughterMarries, *ruler);
  }

  if (CRelationList* list = GetRelationList()) {
    auto* marriage = new CRelation(RelationKind::Marriage, a.GetId(), b.GetId());
    list->AddTail(marriage);
    a.AddRelationRecord(marriage);
    b.AddRelationRecord(marriage);
  }

  if (b.IsFemale() && b.GetTitles().IsEmpty())
    b.SetCountry(a.GetCountry());
  else
    a.SetCountry(b.GetCountry());
}
