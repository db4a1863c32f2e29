#include "character/court_placement.h"

#include <string>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_life.h"
#include "character/claim.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "events/event_hooks.h"

namespace {

// The best full court must score above this.
constexpr float MinimumCourtScore = 25.0f;

CCharacter* Spouse(const CCharacter& c) { return c.GetSpouse(); }

// Alive and at a live court other than NONE: one a character may join.
bool IsUsable(CCharacter* relative) {
  if (!relative || !relative->IsAlive()) return false;
  const CCountry* country = relative->GetCountry();
  return country && country->GetCountryId() != NoneCountryId;
}

// The first usable relative: spouse, father, mother, the children, the brothers and sisters.
CCharacter* FirstUsableRelative(CCharacter& c) {
  for (CCharacter* relative :
       {Spouse(c), CCharacter::FromObjectId(c.GetFatherId()), CCharacter::FromObjectId(c.GetMotherId())})
    if (IsUsable(relative)) return relative;
  for (auto it = c.GetChildren().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* child = CCharacter::FromObjectId(it.GetElement()); IsUsable(child)) return child;
  c.RebuildFamilyList();
  for (auto it = c.GetSiblings().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* sibling = CCharacter::FromObjectId(it.GetElement()); IsUsable(sibling)) return sibling;
  return nullptr;
}

void Send2(uint32_t type, const CCountry* about, const std::string& second, const std::string& third) {
  const auto& send = CharacterHooks().sendMessage2;
  if (send) send(type, about ? about->GetCountryId() : 0, "", second.c_str(), third.c_str());
}

// A fosterling of age, or one left in NONE, goes home. False when it has no usable relative.
bool SendFosterlingHome(CCharacter& c) {
  CCharacter* relative = FirstUsableRelative(c);
  if (!relative) return false;
  CCountry* present = c.GetCountry();
  CCountry* home = relative->GetCountry();
  if (home->IsHuman())
    Send2(MessageFosterlingToUs, present, CharacterLabel(&c), RulerLabel(present));
  else if (present && present->IsHuman())
    Send2(MessageFosterlingFromUs, home, CharacterLabel(&c), RulerLabel(home));
  c.LoseTrait(TRAIT_FOSTERLING);
  c.SetCountry(home);
  return true;
}

// A spouse of a woman, or a spouse who is more than a plain courtier; a parent while young.
CCharacter* FamilyCourtCandidate(CCharacter& c) {
  if (CCharacter* spouse = Spouse(c);
      spouse && (c.IsFemale() || !spouse->GetTitles().IsEmpty() || spouse->GetCourtPosition() != Court::Courtier) &&
      IsUsable(spouse))
    return spouse;
  if (c.GetAge() < 21) {
    for (const CObjectId* parent : {&c.GetFatherId(), &c.GetMotherId()})
      if (CCharacter* p = CCharacter::FromObjectId(*parent); IsUsable(p)) return p;
  }
  return nullptr;
}

float CourtScore(const CCharacter& c, const CCountry& country, const CCharacter& ruler, uint32_t dayOfMonth) {
  const uint32_t id = country.GetCountryId();
  float score = float((dayOfMonth + id) % 20u);
  score -= float(country.GetCourt().Count());
  if (ruler.GetCulture() == c.GetCulture()) score += 90.0f;
  if (ruler.GetReligion() == c.GetReligion()) score += 100.0f;
  if (IsSameDynastyLine(ruler, c)) score += 60.0f;
  for (auto it = c.GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CClaim* claim = CClaim::FromObjectId(it.GetElement());
    CTitle* title = claim ? claim->GetTitle() : nullptr;
    if (title && ruler.GetTitles().Contains(title)) score -= 25.0f;
  }
  return score;
}

// The full court that suits the character best, by a score that takes its variety from the date and
// the country id; the lower id keeps a tie. Null when none scores above the minimum.
CCountry* BestFullCourt(const CCharacter& c) {
  const CDate today = EventHooks().Today();
  const uint32_t dayOfMonth = uint32_t(today.day);
  float best = MinimumCourtScore;
  CCountry* chosen = nullptr;
  for (uint32_t id = 0; id < TitleIds::Count; ++id) {
    CCountry* country = Countries[id];
    const CCharacter* ruler = country ? country->GetRuler() : nullptr;
    if (!ruler || c.FindRelation(*ruler, RelationKind::Rivalry)) continue;
    const float score = CourtScore(c, *country, *ruler, dayOfMonth);
    if (score > best && country->GetCourtVacancies() < 1) {
      best = score;
      chosen = country;
    }
  }
  return chosen;
}

}  // namespace

void PlaceAtCourt(CCharacter& c) {
  const bool fosterling = c.HasTrait(TRAIT_FOSTERLING);
  if (fosterling && (c.GetAge() > 15 || c.GetCountryIndex() == NoneCountryId)) {
    SendFosterlingHome(c);
    return;
  }
  if (fosterling || c.IsRuler() || c.GetCourtPosition() != Court::Courtier) return;
  if (CCharacter* candidate = FamilyCourtCandidate(c)) {
    if (candidate->GetCountryIndex() != c.GetCountryIndex()) c.SetCountry(candidate->GetCountry());
    return;
  }
  if (c.GetCountryIndex() != NoneCountryId) return;
  if (CCharacter* relative = FirstUsableRelative(c)) {
    c.SetCountry(relative->GetCountry());
    return;
  }
  if (CCountry* court = BestFullCourt(c)) c.SetCountry(court);
}
