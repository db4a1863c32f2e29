// Orders, arrivals, battle checks and month turns of any content handed to the host's combat and
// movement receivers in a small world of three land provinces and a sea, with armies of two realms at
// war: nothing reads past a record, every army stands in the province whose list holds it (or nowhere),
// its path stays on the map, and battles are fought on land only.
//
// The input: records of one selector byte (event type, or the next day), one byte of payload size and
// that many bytes after the header (zero where the input ends).

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "fuzz_events.h"
#include "fuzz_support.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/combat.h"
#include "military/combat_hooks.h"
#include "military/combat_receiver.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

constexpr uint32_t kLand[] = {10, 11, 12};
constexpr uint32_t kSea = 13;

constexpr uint32_t kTypes[] = {_CQZEVT_TIMER_MONTH_,     _CQZEVT_COMBAT_REMOVE_UNIT_, _CQZEVT_COMBAT_ENDED_,
                               _CQZEVT_UNITMOVECANCEL_,  _CQZEVT_UNITMOVE_ADD_DEST_,  _CQZEVT_GOTO_FRIENDLY_PROVINCE_,
                               _CQZEVT_UNITSERVERUPDATE_};

void SetTerrainValue(const FuzzRun& run, const char* value) {
  std::string table = "terrain;movement\r\n";
  for (int i = 0; i < TerrainCount; ++i) table += std::string("t;") + value + "\r\n";
  run.Write("db/terrain.csv", table);
  LoadTerrainTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today;
  StartEventRun(today);
  EventHooks().isGameRunning = [] { return true; };

  std::string rows = "id;name\r\n";
  for (uint32_t id : kLand) rows += FuzzProvinceRow(id, "plains");
  rows += FuzzProvinceRow(kSea, "ocean");
  run.Write("db/province.csv", rows);
  SetTerrainValue(run, "0.1");
  CreateProvinceArray();
  {
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    for (uint32_t id : {10u, 11u, 12u, kSea}) GetProvince(int32_t(id))->ReadCsvRow(reader, int32_t(id));
  }
  const std::vector<std::vector<uint32_t>> neighbours = {{11, kSea}, {10, 12}, {11, kSea}, {10, 12}};
  for (size_t i = 0; i < neighbours.size(); ++i) {
    CProvince* p = GetProvince(int32_t(i == 3 ? kSea : kLand[i]));
    p->SetNeighbourCount(int32_t(neighbours[i].size()), int32_t(neighbours[i].size()));
    for (size_t k = 0; k < neighbours[i].size(); ++k) p->SetAdjacency(int32_t(k), {neighbours[i][k], 0, 0});
  }
  FillUnitListSlots();
  FillCombatSlots();
  FillCombatReceiverSlots();
  FillMovementReceiverSlots();
  {
    CCountry first, second;
    first.SetId(CObjectId(ObjectKind::Country, 1271));
    second.SetId(CObjectId(ObjectKind::Country, 1395));
    Countries.Set(1271, &first);
    Countries.Set(1395, &second);
    first.atWarWith[1395] = second.atWarWith[1271] = 1;
    first.capital = 10;
    // The seeds' armies, under the handles 901 to 904 and their divisions after them. They are looked up
    // by handle after each record: a month's attrition or a lost retreat may have disbanded one.
    std::vector<CObjectId> units;
    const uint32_t at[] = {10, 11, 12, 12};
    for (uint32_t i = 0; i < 4; ++i) {
      CCountry& owner = i % 2 ? second : first;
      auto unit = std::make_unique<CUnit>(&owner);
      unit->Register(CObjectId(ObjectKind::RunTimeBase, 901 + i));
      auto division = std::make_unique<CDivision>();
      division->Register(CObjectId(ObjectKind::RunTimeBase, 911 + i));
      CMilitaryComposition men;
      men.AddToType(TroopMilitia, i == 3 ? 0.5f : 100.0f);
      division->SetStrength(men);
      division->owner = &owner;
      unit->AddDivision(std::move(division));
      unit->SetLocation(at[i]);
      GetProvince(int32_t(at[i]))->AddUnit(unit.get());
      units.push_back(unit->GetId());
      owner.AddUnit(std::move(unit));
    }
    {
      CEventRouter router;
      GameHooks().createCombatReceiver();
      GameHooks().createMovementReceiver();
      while (!input.Empty()) {
        const uint8_t selector = input.Byte();
        const std::string_view tail = input.Take(input.Byte());
        if (selector >= std::size(kTypes)) {
          today.AddDays(1);
        } else {
          const uint32_t type = kTypes[selector];
          const bool battle =
              type == _CQZEVT_COMBAT_REMOVE_UNIT_ || type == _CQZEVT_COMBAT_ENDED_ || type == _CQZEVT_UNITMOVECANCEL_;
          RunEvent(std::make_unique<FuzzEvent>(type, battle ? CombatReceiverId : MovementReceiverId, tail));
        }
        GetScheduler().Drain();
        for (const CObjectId& id : units) {
          CUnit* unit = dynamic_cast<CUnit*>(FindDynamicObject(id));
          if (!unit) continue;
          const uint32_t where = unit->GetLocationId();
          FUZZ_CHECK(where == 0 || GetProvince(int32_t(where))->GetUnits().Contains(unit));
          for (uint32_t province : unit->GetPath()) FUZZ_CHECK(province >= 1 && province <= 1003);
        }
        for (uint32_t id : {10u, 11u, 12u, kSea}) {
          const CProvince* p = GetProvince(int32_t(id));
          for (auto it = p->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
            FUZZ_CHECK(it.GetElement()->GetLocationId() == id);
        }
        FUZZ_CHECK(!GetProvince(int32_t(kSea))->HasCombat());
      }
      GetScheduler().Clear();
      for (uint32_t id : {10u, 11u, 12u, kSea}) {
        CProvince* p = GetProvince(int32_t(id));
        std::vector<CObjectId> combats;
        if (p->GetCombats())
          for (auto it = p->GetCombats()->Begin(); !it.IsEnd(); it.PostIncrement())
            combats.push_back(it.GetElement()->GetId());
        for (const CObjectId& c : combats) p->EndCombat(c);
      }
      GameHooks().deleteMovementReceiver();
      GameHooks().deleteCombatReceiver();
    }
    DeleteAll(first.GetUnits());
    DeleteAll(second.GetUnits());
    Countries.Set(1271, nullptr);
    Countries.Set(1395, nullptr);
  }
  GetScheduler().Clear();
  GameHooks() = CGameHooks();
  CountryHooks() = CCountryHooks();
  CombatHooks() = CCombatHooks();
  MapHooks() = CMapHooks();
  SetTerrainValue(run, "0");
  FreeProvinceArray();
  DestroyIdRegistries();
  EventHooks() = CEventHooks();
  return 0;
}
