// db\provinceimprovements.txt and gfx\provinceimprovements.txt of any content: both files read to their
// end or their first unknown key, every definition keeps its own type, no requirement closure holds its
// own type, and the texts, tests and combined modifier of every definition can be made.
//
// The input: a 16-bit length, that many bytes of the first file, the rest the second.

#include <string_view>

#include "core/score_income.h"
#include "fuzz_support.h"
#include "map/improvement.h"
#include "map/province.h"
#include "map/province_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const uint16_t first = input.Word();
  run.Write("db/provinceimprovements.txt", input.Take(first));
  run.Write("gfx/provinceimprovements.txt", input.Take(size));
  CreateProvinceArray();
  LoadProvinceImprovements();
  CImprovementSet all;
  CProvince* province = GetProvince(7);
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    CImprovement* improvement = GetImprovement(type);
    FUZZ_CHECK(improvement != nullptr);
    FUZZ_CHECK(improvement->GetType() == type);
    FUZZ_CHECK(!improvement->GetRequiredClosure().Has(type));
    (void)improvement->GetInfoText(*province);
    (void)improvement->AreRequirementsMet(*province);
    all.Add(type);
  }
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    (void)GetImprovement(type)->IsRequiredByAny(all);
    (void)GetImprovement(type)->OverlapsAnyOf(all);
  }
  FUZZ_CHECK(GetImprovement(ImprovementTypeCount) == nullptr);
  (void)all.GetCombinedModifier().GetTooltipText();
  UnloadProvinceImprovements();
  FreeProvinceArray();
  return 0;
}
