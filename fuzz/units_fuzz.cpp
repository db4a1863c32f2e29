// Unit blocks of any content: every read ends with 0, -1 or -2, the location, the previous province and
// every province of the path stay on the map, the unit is registered, no division holds more men of a
// type than a division may nor cuts more troop blocks than those men make, and the unit still writes,
// names itself and takes its day.

#include <memory>
#include <string_view>

#include "character/character.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "events/date_event.h"
#include "events/scheduler.h"
#include "fuzz_support.h"
#include "map/province.h"
#include "military/combat_stats.h"
#include "military/division.h"
#include "military/percent_bar.h"
#include "military/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("unit.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetIdRegistries(NullObjectId, 0);
  CreateProvinceArray();
  // Blocks of 100 men: a count past the most a division holds would make millions of them.
  for (int32_t type = 0; type < TroopTypeCount; ++type) CombatStats().size.Set(type, 100);
  {
    std::unique_ptr<CCharacter> leader = std::make_unique<CCharacter>();
    leader->Register(CObjectId(ObjectKind::Character, 1));
    CUnit unit(nullptr);
    {
      CParser parser("unit.txt", "r");
      const int answer = unit.Read(parser);
      FUZZ_CHECK(answer == 0 || answer == -1 || answer == -2);
    }
    FUZZ_CHECK(unit.GetLocationId() <= 1003 && unit.GetPreviousProvince() <= 1003);
    for (uint32_t province : unit.GetPath()) FUZZ_CHECK(province <= 1003);
    // A handle shared with one of its divisions finds the newer.
    const CDynamicObject* found = FindDynamicObject(unit.GetId());
    FUZZ_CHECK(found == &unit || dynamic_cast<const CDivision*>(found));
    for (auto it = unit.GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CDivision& division = *it.GetElement();
      FUZZ_CHECK(division.unit == &unit && division.home <= 1003);
      for (int32_t type = 0; type < TroopTypeCount; ++type)
        FUZZ_CHECK(!(division.GetStoredStrength().GetValue(type) > float(MaxDivisionMen)));
      CTroopBlockList blocks;
      division.MakeTroopBlocks(blocks);
      FUZZ_CHECK(blocks.size() <= size_t(TroopTypeCount) * size_t(MaxDivisionMen / 100));
    }
    delete unit.Write();
    unit.GetName();
    unit.UpdateStrengthBar();
    FUZZ_CHECK(unit.GetStrengthBar().GetPercent() >= 0 && unit.GetStrengthBar().GetPercent() <= 100);
    CDateEvent day(22, unit.GetId(), CDate());
    unit.HandleEvent(day);
    unit.CancelAllMovement();
  }
  GetScheduler().Clear();
  CombatStats() = CCombatStats();
  FreeProvinceArray();
  DestroyIdRegistries();
  return 0;
}
