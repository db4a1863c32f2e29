// Division blocks of any content: every read ends, province and culture ids stay inside their tables,
// morale stays at or above 0, the division is registered, and it still writes and splits into troop
// blocks.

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
  // Small blocks keep a block of a huge count from running long.
  for (int32_t type = 0; type < TroopTypeCount; ++type) CombatStats().size.Set(type, 1 << 20);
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
    FUZZ_CHECK(FindDynamicObject(division.GetId()) == &division);
    delete division.Write();
    division.GetLeader();
    division.Describe();
    CTroopBlockList blocks;
    division.MakeTroopBlocks(blocks);
  }
  CombatStats() = CCombatStats();
  DestroyIdRegistries();
  return 0;
}
