// db\advances.txt of any content: the file reads to its end, every record keeps its own index, groups
// hold at most five members, and the tooltips, combat values and next group positions stay defined.

#include <string_view>

#include "fuzz_support.h"
#include "map/advance.h"
#include "map/advance_combat.h"
#include "map/province_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("db/advances.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadAdvances();
  CAdvanceSet all;
  for (int32_t index = 0; index < AdvanceCount; ++index) {
    const CAdvance* advance = GetAdvance(index);
    FUZZ_CHECK(advance != nullptr);
    FUZZ_CHECK(advance->GetIndex() == index);
    (void)advance->GetInfoText();
    for (int32_t type = 0; type < TroopTypeCount; ++type) {
      if (const CAdvanceWeapon* weapon = advance->GetWeapon()) (void)weapon->GetTotalAttack(type);
      if (const CAdvanceArmor* armor = advance->GetArmor()) (void)armor->GetDefence(type);
      if (const CAdvanceCombatMultiplier* multiplier = advance->GetCombatMultiplier()) (void)multiplier->GetShock(type);
    }
    all.Add(index);
  }
  FUZZ_CHECK(GetAdvance(AdvanceCount) == nullptr);
  for (const auto& group : GetAdvanceGroups()) {
    FUZZ_CHECK(group->GetMemberCount() >= 0 && group->GetMemberCount() <= CAdvanceGroup::MemberCount);
    const int32_t next = all.GetNextGroupPosition(group->GetId());
    FUZZ_CHECK(next >= 1 && next <= 4);
  }
  FreeAdvanceGroups();
  return 0;
}
