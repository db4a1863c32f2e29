// Division blocks of any content: every read ends, province and culture ids stay inside their tables,
// morale stays at or above 0, no type holds more men than a division may, the division is registered,
// and it still writes and splits into no more troop blocks than those men make.

#include <memory>
#include <string_view>

#include "character/character.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "fuzz_support.h"
#include "military/combat_stats.h"
#include "military/division.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("division.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetIdRegistries(NullObjectId, 0);
  // Blocks of 100 men: a count past the most a division holds would make millions of them.
  for (int32_t type = 0; type < TroopTypeCount; ++type) CombatStats().size.Set(type, 100);
  {
    std::unique_ptr<CCharacter> leader = std::make_unique<CCharacter>();
    leader->Register(CObjectId(ObjectKind::Character, 1));
    CDivision division;
    {
      CParser parser("division.txt", "r");
      const int answer = division.Read(parser);
      FUZZ_CHECK(answer == 0 || answer == -1);
    }
    FUZZ_CHECK(division.home <= 1003 && division.location <= 1003);
    FUZZ_CHECK(division.culture < 50);
    FUZZ_CHECK(division.GetMorale() >= 0.0f);
    for (int32_t type = 0; type < TroopTypeCount; ++type)
      FUZZ_CHECK(!(division.GetStoredStrength().GetValue(type) > float(MaxDivisionMen)));
    FUZZ_CHECK(FindDynamicObject(division.GetId()) == &division);
    delete division.Write();
    division.GetLeader();
    division.Describe();
    CTroopBlockList blocks;
    division.MakeTroopBlocks(blocks);
    FUZZ_CHECK(blocks.size() <= size_t(TroopTypeCount) * size_t(MaxDivisionMen / 100));
  }
  CombatStats() = CCombatStats();
  DestroyIdRegistries();
  return 0;
}
