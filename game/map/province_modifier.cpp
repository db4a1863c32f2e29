// The province's combined modifier and the slots through which others read it.
#include <algorithm>

#include "core/score_income.h"
#include "country/country_hooks.h"
#include "map/advance.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_effect.h"

void CProvince::RebuildModifier() {
  modifier_ = GetDefaultModifier();
  if (const auto& improvements = MapHooks().combineImprovementEffects) improvements(*improvements_, modifier_);
  modifier_.Combine(effects_->GetCombinedModifier());
  for (int32_t index = 0; index < AdvanceCount; ++index)
    if (advances_.Has(index))
      if (const CAdvance* advance = GetAdvance(index)) modifier_.Combine(advance->GetLastingEffects());
}

float CProvince::GetValue() {
  const float gold = modifier_.GetProvinceIncome(*this).GetGold();
  return 25.0f + 5.0f * std::clamp(gold, 1.0f, 20.0f);
}

void FillModifierSlots() {
  CountryHooks().provinceIncome = [](CProvince* p) {
    return p ? p->GetModifier().GetProvinceIncome(*p) : CScoreIncome();
  };
  FillProvinceEffectSlots();
}
