// Combat blocks of a saved game of any content, read as the loader reads them after "combat = {": every
// read ends with 0 or -2, a combat is made only in a province, with a counter inside a phase, and it
// writes; once ended and deleted, no unit is left in it.

#include <memory>
#include <string_view>
#include <vector>

#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "country/country.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "fuzz_support.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("combat.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetIdRegistries(NullObjectId, 0);
  CreateProvinceArray();
  FillCombatSlots();
  {
    // The seeds' units: two of one realm, two of another, under the handles the seeds name.
    CCountry first, second;
    first.SetId(CObjectId(ObjectKind::Country, 1271));
    second.SetId(CObjectId(ObjectKind::Country, 1395));
    std::vector<std::unique_ptr<CUnit>> units;
    for (uint32_t i = 0; i < 4; ++i) {
      units.push_back(std::make_unique<CUnit>(i < 2 ? &first : &second));
      units.back()->Register(CObjectId(ObjectKind::RunTimeBase, 901 + i));
    }
    CCombat* combat = nullptr;
    {
      CParser parser("combat.txt", "r");
      const int answer = ReadCombatBlock(parser, combat);
      FUZZ_CHECK(answer == 0 || answer == -2);
      FUZZ_CHECK(answer == 0 || combat == nullptr);
    }
    if (combat) {
      FUZZ_CHECK(combat->GetProvince() != nullptr);
      FUZZ_CHECK(combat->GetPhaseCounter() >= 0 && combat->GetPhaseCounter() < CCombat::DaysPerPhase);
      delete combat->Write();
      const CObjectId id = combat->GetId();
      CProvince* province = combat->GetProvince();
      ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, id, 1, id, CDate()));
      province->EndCombat(id);
    }
    for (const auto& unit : units) FUZZ_CHECK(!unit->IsInCombat());
    GetScheduler().Clear();
  }
  MapHooks() = CMapHooks();
  FreeProvinceArray();
  DestroyIdRegistries();
  return 0;
}
