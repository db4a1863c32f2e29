// The target keywords of character effects: who "worst_son" or "random_neighbor" is, seen from the
// context's character.

#include <functional>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/keyword_ids.h"
#include "core/list.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "platform/random.h"
#include "scriptevents/effect.h"
#include "scriptevents/evaluation_context.h"

namespace {

// The cast to the base class selects the GetId that yields a CObjectId; a null character becomes
// NullObjectId, so callers can pass a failed lookup straight through.
CObjectId HandleOf(const CCharacter* character) {
  return character ? static_cast<const CIdentifiedObject*>(character)->GetId() : NullObjectId;
}

// Calls visit for every element of the list that is not marked for removal, in list order.
template <class T>
void Walk(const CList<T>& list, const std::function<void(const T&)>& visit) {
  // Removed elements stay linked with a deleted flag, so the flag has to be tested on the node
  // before its element is used.
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted) visit(it.GetElement());
}

// The entry rand() % n of the candidates; no draw without one.
CCharacter* RandomOf(const std::vector<CCharacter*>& candidates) {
  // The test has to come before the draw: a modulo by zero is undefined, and an unneeded draw
  // would shift the shared random sequence for whatever draws next.
  if (candidates.empty()) return nullptr;
  // A draw of 7 with 3 candidates takes index 1. The order of the list therefore decides who is
  // picked, and a candidate entered twice is twice as likely.
  return candidates[size_t(GameRandom().Next()) % candidates.size()];
}

// The candidate c thinks least (worst) or most (best) of; the first on equal opinions.
CCharacter* ByOpinion(const CCharacter& c, const std::vector<CCharacter*>& candidates, bool best) {
  CCharacter* chosen = nullptr;
  // The start value lies far outside the expected opinions so that the first candidate replaces
  // it. An empty list, or opinions that do not pass it, leaves the answer null.
  float running = best ? -100000.0f : 100000.0f;
  for (CCharacter* candidate : candidates) {
    const float opinion = c.GetOpinionOf(*candidate);
    // The strict comparison is what keeps the earlier candidate on a tie: with opinions 10, -5, -5
    // the worst is the second entry, since the third is not below -5.
    if (best ? opinion > running : opinion < running) {
      running = opinion;
      chosen = candidate;
    }
  }
  return chosen;
}

// Turns handles into characters in list order. A handle that no longer resolves is dropped, so the
// result can be shorter than the list, or empty, and holds no nulls; menOnly drops women as well.
std::vector<CCharacter*> Resolved(const CList<CObjectId>& ids, bool menOnly) {
  std::vector<CCharacter*> out;
  Walk<CObjectId>(ids, [&](const CObjectId& id) {
    CCharacter* character = CCharacter::FromObjectId(id);
    if (character && !(menOnly && character->IsFemale())) out.push_back(character);
  });
  return out;
}

// The characters of the court of c's country that pass the test, in court order.
std::vector<CCharacter*> Courtiers(const CCountry& country, const std::function<bool(CCharacter&)>& test) {
  std::vector<CCharacter*> out;
  Walk<CCharacter*>(country.GetCourt(), [&](CCharacter* const& character) {
    if (character && test(*character)) out.push_back(character);
  });
  return out;
}

// A character whose title list is empty, or starts with a null title, has no heir here, and
// GetHeirs is not asked. Without other the first heir id is the answer; with other at least two
// ids must exist before one is drawn from those that resolve.
CCharacter* Heir(CCharacter& c, bool other) {
  const CList<CTitle*>& titles = c.GetTitles();
  if (titles.IsEmpty() || !titles.GetHeadNode()->element) return nullptr;
  CList<CObjectId> ids;
  c.GetHeirs(ids);
  if (!other) return ids.IsEmpty() ? nullptr : CCharacter::FromObjectId(ids.GetHeadNode()->element);
  if (ids.Count() < 2) return nullptr;
  return RandomOf(Resolved(ids, false));
}

// Collects one opponent per war and draws among them. Someone met in two wars is entered twice and
// so is twice as likely, and a war whose hooks give nobody adds no entry.
CCharacter* Enemy(const CCharacter& c, const CCountry& country) {
  const CCountryHooks& hooks = CountryHooks();
  std::vector<CCharacter*> candidates;
  for (CWar* war : country.GetWars()) {
    CCharacter* attacker = hooks.warAttacker ? hooks.warAttacker(war) : nullptr;
    // When c leads the attack the opponent is the defender; in any other role, as defender or as a
    // further participant, it is the attacker. Without the warAttacker hook there is no opponent
    // at all.
    CCharacter* opponent = attacker == &c ? (hooks.warDefender ? hooks.warDefender(war) : nullptr) : attacker;
    if (opponent) candidates.push_back(opponent);
  }
  return RandomOf(candidates);
}

bool BlockNeighbours(const CTerritoryBlock& block, const CTerritoryBlock* other) {
  return block.GetNeighbourCount(other) > 0;
}

// The rulers of other realms next to c's, in country id order.
std::vector<CCharacter*> Neighbours(const CCharacter& c, const CCountry* own, bool sameRegionCounts) {
  std::vector<CCharacter*> out;
  // The upper bound is inclusive. Walking by ascending id gives the list a fixed order, which both
  // the random index and the tie rule of ByOpinion depend on: of two equally liked rulers the one
  // with the lower country id wins.
  for (uint32_t id = 0; id <= 1422; ++id) {
    const CCountry* country = Countries[id];
    CCharacter* ruler = country ? country->GetRuler() : nullptr;
    if (!ruler || ruler == &c) continue;
    // The vassal tie is tested in both directions, so neither c's own vassals nor a ruler who
    // holds c as vassal counts as a neighbour.
    if (c.GetVassals().Contains(HandleOf(ruler)) || ruler->GetVassals().Contains(HandleOf(&c))) continue;
    const CTitle* primary = ruler->GetPrimaryTitle();
    if (!primary) continue;
    const CTerritoryBlock* block = country->GetCapitalTerritory();
    if (!block) continue;
    if (primary->IsPapacyOrKnightOrder()) continue;
    // A missing own country or own capital territory rejects each candidate and leaves the list
    // empty. Past this test own is not null, which the capital lookup below relies on.
    const CTerritoryBlock* ownBlock = own ? own->GetCapitalTerritory() : nullptr;
    if (!ownBlock) continue;
    const ICharacterWorld* world = CharacterWorld();
    // Faith can be judged only through the world interface, so without one nobody qualifies.
    if (!world || world->IsOfOtherFaith(*ruler, c)) continue;
    // Touching capital territories are enough by themselves. Otherwise sameRegionCounts decides:
    // random_neighbor also accepts a ruler whose capital lies in the same region as c's, while
    // worst_neighbor and best_neighbor require the territories to touch.
    if (!BlockNeighbours(*block, ownBlock)) {
      if (!sameRegionCounts) continue;
      const CProvince* capital = country->GetCapitalProvince();
      const CProvince* ownCapital = own->GetCapitalProvince();
      if (!capital || !ownCapital || capital->GetRegion() != ownCapital->GetRegion()) continue;
    }
    out.push_back(ruler);
  }
  return out;
}

// Finds the person for one keyword, with null meaning nobody. The random keywords draw anew on
// each call, so resolving the same keyword twice can give two different people; a caller that
// needs one person must keep the result.
CCharacter* Resolve(const CEvaluationContext& context, CCharacter& c, uint32_t target) {
  CCountry* country = c.GetCountry();
  const CCountryHooks& hooks = CountryHooks();
  switch (target) {
    case KW_THIS:
      return &c;
    case KW_PREVIOUS_CHAR:
      return context.GetSecondCharacter();
    case KW_LOAD_TARGET: {
      // The saved target is read from the root rather than from this context, so that a nested
      // evaluation sees what was saved on the outermost one.
      const CEvaluationContext* root = context.GetRoot();
      return root ? root->GetSavedTarget() : nullptr;
    }
    case KW_SPOUSE:
      return CCharacter::FromObjectId(c.GetSpouseId());
    case KW_FATHER:
      return CCharacter::FromObjectId(c.GetFatherId());
    case KW_MOTHER:
      return CCharacter::FromObjectId(c.GetMotherId());
    case KW_RULER:
      return country ? country->GetRuler() : nullptr;
    case KW_LIEGE:
      return c.GetLiege();
    case KW_PRIMARY_HEIR:
      return Heir(c, false);
    case KW_OTHER_HEIR:
      return Heir(c, true);
    case KW_ANY_ENEMY:
    case KW_RANDOM_ENEMY:
      return country ? Enemy(c, *country) : nullptr;
    case KW_RANDOM_SON:
      return RandomOf(Resolved(c.GetChildren(), true));
    case KW_WORST_SON:
    case KW_BEST_SON:
      return ByOpinion(c, Resolved(c.GetChildren(), true), target == KW_BEST_SON);
    case KW_RANDOM_VASSAL:
      // This draw is limited to men, whereas the worst and best vassal below are chosen from women
      // as well.
      return RandomOf(Resolved(c.GetVassals(), true));
    case KW_WORST_VASSAL:
    case KW_BEST_VASSAL:
      return ByOpinion(c, Resolved(c.GetVassals(), false), target == KW_BEST_VASSAL);
    case KW_RANDOM_COURTIER:
      // The character is excluded from the draw, so a court holding nobody else gives null.
      return country ? RandomOf(Courtiers(*country, [&](CCharacter& x) { return &x != &c; })) : nullptr;
    case KW_WORST_COURTIER:
    case KW_BEST_COURTIER:
      return country ? ByOpinion(c, Courtiers(*country, [](CCharacter&) { return true; }), target == KW_BEST_COURTIER)
                     : nullptr;
    case KW_RANDOM_FOSTERLING:
      return country ? RandomOf(
                           Courtiers(*country, [&](CCharacter& x) { return &x != &c && x.HasTrait(TRAIT_FOSTERLING); }))
                     : nullptr;
    case KW_KNIGHT:
      return country ? RandomOf(Courtiers(*country, [](CCharacter& x) { return !x.IsFemale() && x.IsAdult(); }))
                     : nullptr;
    case KW_STEWARD:
      return country ? country->GetCourtPosition(Court::Steward) : nullptr;
    case KW_MARSHAL:
      return country ? country->GetCourtPosition(Court::Marshal) : nullptr;
    case KW_SPYMASTER:
      return country ? country->GetCourtPosition(Court::Spymaster) : nullptr;
    case KW_CHAPLAIN:
      return country ? country->GetCourtPosition(Court::Chaplain) : nullptr;
    case KW_CHANCELLOR:
      return country ? country->GetCourtPosition(Court::Chancellor) : nullptr;
    case KW_PAPACY:
      return hooks.pope ? hooks.pope() : nullptr;
    case KW_CONTROLLER:
      return hooks.papalController ? hooks.papalController() : nullptr;
    case KW_CRUSADE_TARGET_OWNER: {
      if (!country || !hooks.crusadeTarget) return nullptr;
      const int32_t id = hooks.crusadeTarget();
      // Ids below 1 stand for no target and are not looked up. An unowned province or an owner
      // without a ruler ends in null too.
      const CProvince* province = id >= 1 ? GetProvince(id) : nullptr;
      const CCountry* owner = province ? province->GetOwner() : nullptr;
      return owner ? owner->GetRuler() : nullptr;
    }
    case KW_RANDOM_NEIGHBOR:
      return RandomOf(Neighbours(c, country, true));
    case KW_WORST_NEIGHBOR:
    case KW_BEST_NEIGHBOR:
      return ByOpinion(c, Neighbours(c, country, false), target == KW_BEST_NEIGHBOR);
    default:
      return nullptr;
  }
}

}  // namespace

// Answers with a handle instead of a pointer. NullObjectId covers a context without a character,
// an unhandled keyword and a search that found nobody alike, so callers cannot tell these apart.
CObjectId ResolveEffectTarget(const CEvaluationContext& context, uint32_t target) {
  CCharacter* c = context.GetCharacter();
  return c ? HandleOf(Resolve(context, *c, target)) : NullObjectId;
}
