// The province's combined modifier and the slots through which others read it.
#include <algorithm>

#include "core/score_income.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_effect.h"

// Built anew from the default each time, so a lost improvement or effect leaves no trace and a
// second call counts nothing twice. The result is stored: after a change to improvements, effects
// or advances, the support limit and the income keep using the old sums until this runs.
void CProvince::RebuildModifier() {
  modifier_ = GetDefaultModifier();
  if (const auto& improvements = MapHooks().combineImprovementEffects) improvements(*improvements_, modifier_);
  modifier_.Combine(effects_->GetCombinedModifier());
  ForEachKnownAdvance(advances_, [this](const CAdvance& advance) { modifier_.Combine(advance.GetLastingEffects()); });
}

// Gold is held between 1 and 20, which keeps the value between 30 and 125. An income of 8 gives 25
// + 5 * 8 = 65; no income, or a loss, still gives 30.
float CProvince::GetValue() {
  const float gold = modifier_.GetProvinceIncome(*this).GetGold();
  return 25.0f + 5.0f * std::clamp(gold, 1.0f, 20.0f);
}

namespace {

// Men a province of the terrain feeds before modifiers; water feeds none.
float SupportBase(int32_t terrain) {
  switch (terrain) {
    case TERRAIN_FOREST:
      return 2500.0f;
    case TERRAIN_HILLS:
    case TERRAIN_MOUNTAIN:
      return 2000.0f;
    case TERRAIN_MARSH:
    case TERRAIN_DESERT:
      return 1500.0f;
    case TERRAIN_PLAINS:
      return 4000.0f;
    default:
      return 0.0f;
  }
}

// The same country, or two countries under one top liege.
bool SameRealm(CCountry* a, CCountry* b) { return a == b || (a && b && a->GetTopLiege() == b->GetTopLiege()); }

}  // namespace

// Plains with a supportable of 0 have a base of 100 + 4000 = 4100: the owner's realm gets 16400,
// the controller's realm 12300 and others 4100. The owner is tested first, so a country in both
// realms gets the factor of four.
float CProvince::GetSupportLimit(CCountry* country) const {
  const float base = modifier_.supportable + 100.0f + SupportBase(terrain_);
  CCountry* owner = GetOwner();
  // A missing owner or country has to leave here, because SameRealm takes two nulls for the same
  // country.
  if (IsWaterTerrain(terrain_) || !owner || !country) return base;
  if (SameRealm(country, owner)) return 4.0f * base;
  if (controller_ && SameRealm(country, controller_)) return 3.0f * base;
  return base;
}

std::string CProvince::GetSupportInfoText() const {
  // The 100 is the same constant GetSupportLimit adds, and the two must change together. The text
  // lists the parts of the base only, not the factor for the realm.
  std::string out = FormatPattern(TextDatabase().GetText("BASE_SUPPORT"), {int32_t(100)});
  if (out.empty() || out.back() != '\n') out += '\n';
  AppendFormatted(out, "%s %+.f\n", GetTerrainName(terrain_), double(SupportBase(terrain_)));
  auto line = [&out](const char* name, float value) {
    // A negative number prints its own minus, so only the plus is added by hand. A null name
    // becomes an empty text because %s must not be given a null pointer.
    if (value != 0) AppendFormatted(out, "%s: %s %.2f\n", name ? name : "", value >= 0 ? "+" : "", double(value));
  };
  ForEachKnownAdvance(advances_, [&](const CAdvance& a) { line(a.GetName(), a.GetLastingEffects().supportable); });
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (const CImprovement* improvement = GetImprovement(type); improvement && improvements_->Has(type))
      line(improvement->GetName(), improvement->GetLastingEffects().supportable);
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (const CProvinceEffect* effect = GetProvinceEffect(type); effect && effects_->Has(type))
      line(effect->GetName(), effect->GetModifier().supportable);
  return out;
}

void FillModifierSlots() {
  CountryHooks().provinceIncome = [](CProvince* p) {
    return p ? p->GetModifier().GetProvinceIncome(*p) : CScoreIncome();
  };
  CountryHooks().levyTotal = [](CProvince* p, bool maximum) {
    return p ? float((maximum ? p->GetMaximumRegimentSize() : p->GetCurrentRegimentSize()).Total()) : 0.0f;
  };
  CMapHooks& map = MapHooks();
  map.monthlyIncome = [](CProvince& p) { p.PayMonthlyIncome(); };
  map.updateMaximumLevy = [](CProvince& p) { p.UpdateLevyComposition(); };
  map.replenishLevy = [](CProvince& p) { p.ReplenishLevy(); };
  // Filled from here, so one call covers the modifier's slots and those of the effects.
  FillProvinceEffectSlots();
}
