// db\traits.txt of any content: the table reads to its end, every record keeps its own id or none, and
// the sums over every trait stay defined.

#include <string_view>

#include "character/trait.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/traits.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadTraits();
  CTraitSet all;
  for (uint32_t id = 0; id < TraitCount; ++id) {
    const CTrait* trait = GetTrait(id);
    FUZZ_CHECK(trait != nullptr);
    FUZZ_CHECK(trait->GetId() == id || trait->GetId() == 0);
    all.Add(id);
  }
  FUZZ_CHECK(GetTrait(TraitCount) == nullptr);
  (void)all.GetBaseOpinionSum();
  (void)all.GetOpinionSum(all);
  (void)all.GetAttributeModifiers();
  (void)all.GetPeriodicScore();
  FreeTraits();
  return 0;
}
