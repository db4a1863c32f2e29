// db\combat.txt of any content: the file reads to its end, and every troop type is cut into blocks of
// at least one man.

#include <string_view>

#include "fuzz_support.h"
#include "military/combat_stats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/combat.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CombatStats() = CCombatStats();
  LoadCombatStats();
  for (int32_t type = -1; type <= TroopTypeCount; ++type) {
    FUZZ_CHECK(GetTroopBlockSize(type) >= 1);
    FUZZ_CHECK(GetBaseDefence(type) == GetBaseDefence(type));
  }
  return 0;
}
