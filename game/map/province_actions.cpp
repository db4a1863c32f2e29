// What a realm's commands do to a province: building, cancelling, completing and removing
// improvements, advances and effects gained and lost, privileges shifted and loyalty granted.
#include <algorithm>

#include "core/score_income.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "events/event_hooks.h"
#include "map/improvement.h"
#include "map/province.h"

namespace {

constexpr uint32_t ImprovementBuiltMessage = 41;

}  // namespace

// Charges the whole cost at the start and does not ask CanBuild, so the caller must. An unknown
// type changes nothing; a province without an owner still builds, with nobody charged.
void CProvince::StartConstruction(int32_t type) {
  const CImprovement* improvement = GetImprovement(type);
  if (!improvement) return;
  const CScoreIncome cost = ImprovementCostIncome(improvement->cost);
  // Kept so that CancelConstruction can work out the refund from the sum charged here.
  constructionCost_ = cost.GetTotal();
  underConstruction_ = type;
  constructionStart_ = EventHooks().Today();
  completionDate_ = constructionStart_;
  completionDate_.AddMonths(modifier_.GetBuildMonths(improvement->constructionTime));
  if (CCountry* owner = GetOwner()) owner->AddToRulerScore(cost.Negated());
}

void CProvince::CancelConstruction() {
  // The refund shrinks with the days gone: 30 days into a build of 120 gives back 0.75 of the
  // cost, and from the completion date on nothing.
  const int32_t elapsed = EventHooks().Today().ToDayNumber() - constructionStart_.ToDayNumber();
  const int32_t total = completionDate_.ToDayNumber() - constructionStart_.ToDayNumber();
  // A build of no time at all is refunded whole.
  const float kept = total > 0 ? std::clamp(1.0f - float(elapsed) / float(total), 0.0f, 1.0f) : 1.0f;
  if (CCountry* owner = GetOwner()) owner->AddToRulerScore(ImprovementCostIncome(constructionCost_.Scaled(kept)));
  // ImprovementTypeCount, one past the last valid type, marks that nothing is being built.
  underConstruction_ = ImprovementTypeCount;
}

void CProvince::CompleteConstruction(int32_t type) {
  // This also turns away the idle mark ImprovementTypeCount, which would otherwise match
  // underConstruction_ below.
  if (type < 0 || type >= ImprovementTypeCount) return;
  // Only the type under construction frees the slot, is announced to a human owner and earns the
  // ruler its one-time bonus. Any other type is just added, and a running build goes on.
  if (type == underConstruction_) {
    underConstruction_ = ImprovementTypeCount;
    CCountry* owner = GetOwner();
    const CImprovement* improvement = GetImprovement(type);
    if (owner && owner->IsHuman()) {
      PlayCountrySound(CountrySound::ImprovementBuilt);
      if (const auto& send = CountryHandlerHooks().sendMessage)
        send(ImprovementBuiltMessage, owner->GetCountryId(), "", improvement ? improvement->GetName() : "", GetName(),
             nullptr, provinceId_);
    }
    ICharacterWorld* world = CharacterWorld();
    if (owner && owner->GetRuler() && world && improvement) world->AddScore(*owner->GetRuler(), improvement->onetimeBonus);
  }
  improvements_->Add(type);
  RebuildModifier();
}

void CProvince::RemoveImprovement(int32_t type) {
  improvements_->Remove(type);
  RebuildModifier();
}

void CProvince::AddAdvance(int32_t advance) {
  if (CCountry* owner = GetOwner(); owner && owner->IsHuman()) PlayCountrySound(CountrySound::AdvanceLearned);
  advances_.Add(advance);
  RebuildModifier();
}

void CProvince::RemoveAdvance(int32_t advance) {
  advances_.Remove(advance);
  RebuildModifier();
}

void CProvince::AddEffect(int32_t effect) {
  if (CCountry* owner = GetOwner(); owner && owner->IsHuman()) PlayCountrySound(CountrySound::EffectAdded);
  effects_->Add(effect);
  RebuildModifier();
}

void CProvince::RemoveEffect(int32_t effect) {
  effects_->Remove(effect);
  RebuildModifier();
}

// With amount 0.3, t is 0.1: each other estate gives up 0.1, or all it has if that is less. A
// negative amount takes nothing from the others.
void CProvince::ShiftPrivileges(int32_t estate, float amount) {
  if (estate < 0 || estate >= CFourEstates::Count) return;
  CFourEstates d;
  d.Set(estate, amount);
  const float t = amount / 3.0f;
  if (t > 0)
    for (int32_t other = 0; other < CFourEstates::Count; ++other)
      if (other != estate) d.Set(other, -std::min(privileges_.Get(other), t));
  // Scaled after the losses are set, so a gain of 0.3 counts as 0.24 while the others still lose
  // up to 0.1 each.
  for (int32_t e = 0; e < CFourEstates::Count; ++e)
    if (d.Get(e) > 0) d.Set(e, d.Get(e) * 0.8f);
  // Loyalty moves by the same change, so an estate that loses privileges loses as much loyalty,
  // before clamping.
  loyalty_ += d;
  privileges_ += d;
  loyalty_.Clamp();
  privileges_.Clamp();
}

void CProvince::AddLoyalty(const CFourEstates& change) {
  loyalty_ += change;
  // What exceeds the limits is dropped, not saved against later changes.
  loyalty_.Clamp();
}

bool CProvince::CanBuild(int32_t type) {
  const CImprovement* improvement = GetImprovement(type);
  return improvement && !improvements_->Has(type) && improvement->AreRequirementsMet(*this);
}

// Both must hold against the improvements already here: one requires this type, and one overlaps
// it.
bool CProvince::IsImprovementSuperseded(int32_t type) const {
  const CImprovement* improvement = GetImprovement(type);
  return improvement && improvement->IsRequiredByAny(*improvements_) && improvement->OverlapsAnyOf(*improvements_);
}
