// db\ProvinceEffects.txt of any content: the file reads to its end, every definition keeps its own
// type, and the modifiers read into them combine and print.

#include <string_view>

#include "core/score_income.h"
#include "fuzz_support.h"
#include "map/province_effect.h"
#include "map/province_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/ProvinceEffects.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadProvinceEffects();
  CEffectSet all;
  for (int32_t type = 0; type < EffectTypeCount; ++type) {
    const CProvinceEffect* effect = GetProvinceEffect(type);
    FUZZ_CHECK(effect != nullptr);
    FUZZ_CHECK(effect->GetType() == type);
    (void)effect->GetModifierText();
    (void)effect->GetModifier().GetBuildMonths(11);
    all.Add(type);
  }
  FUZZ_CHECK(GetProvinceEffect(EffectTypeCount) == nullptr);
  const CModifier combined = all.GetCombinedModifier();
  (void)combined.GetTooltipText();
  (void)combined.ComputeIncome(10, CFourEstates(1, 1, 1, 1), nullptr);
  UnloadProvinceEffects();
  return 0;
}
