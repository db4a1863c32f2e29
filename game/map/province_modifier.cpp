// The province's combined modifier and the slots through which others read it.
#include "core/score_income.h"
#include "country/country_hooks.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_effect.h"

void CProvince::RebuildModifier() {
  modifier_ = GetDefaultModifier();
  if (const auto& improvements = MapHooks().combineImprovementEffects) improvements(*improvements_, modifier_);
  modifier_.Combine(effects_->GetCombinedModifier());
}

void FillModifierSlots() {
  CountryHooks().provinceIncome = [](CProvince* p) {
    return p ? p->GetModifier().GetProvinceIncome(*p) : CScoreIncome();
  };
  FillProvinceEffectSlots();
}
