// db\laws.txt of any content, and the same bytes as a realm's laws block: the table reads to its end,
// every record keeps its own id, and enacting any law leaves it in force.

#include <string_view>

#include "character/law.h"
#include "core/parser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("db/laws.txt", bytes);
  LoadLaws();
  CLawSet set;
  for (uint32_t id = 0; id < LawCount; ++id) {
    const CLaw* law = GetLaw(id);
    FUZZ_CHECK(law != nullptr && law->GetId() == id);
    set.EnactLaw(id);
    FUZZ_CHECK(set.HasLaw(id));
  }
  FUZZ_CHECK(GetLaw(LawCount) == nullptr);
  {
    CParser parser("db\\laws.txt", "r");
    set.Read(parser);
  }
  FreeLaws();
  return 0;
}
