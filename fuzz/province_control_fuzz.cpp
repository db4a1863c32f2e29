// Control changes, battle notices, won sieges and garrison sorties of any content, handed to the
// countries and provinces of a small world of two land provinces and a sea, with armies of two realms
// at war standing in them and the siege step run every day: nothing reads past a record, a province
// outside the map is never touched, and every controller is one of the realms or none.
//
// The input: records of one selector byte (event type, or the next day), one byte of payload size and
// that many bytes after the header (zero where the input ends).

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry.h"
#include "core/table_reader.h"
#include "country/country.h"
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
#include "military/division.h"
#include "military/province_siege.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

constexpr uint32_t kLand[] = {10, 11};
constexpr uint32_t kSea = 13;

// The events, each with whom it goes to: a country (by the selector's bit 16) or a province.
constexpr uint32_t kCountryTypes[] = {_CQZEVT_PROVCHANGECONTROL_, _CQZEVT_PROVCHANGEOWNER_, _CQZEVT_PROVBATTLEWON_,
                                      _CQZEVT_PROVBATTLELOST_,    _CQZEVT_PROVSIEGEWON_,    _CQZEVT_PROVSIEGELOST_,
                                      _CQZEVT_WIN_SIEGE_};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  CDate today;
  StartEventRun(today);

  std::string rows = "id;name\r\n";
  for (uint32_t id : kLand) rows += FuzzProvinceRow(id, "plains");
  rows += FuzzProvinceRow(kSea, "ocean");
  run.Write("db/province.csv", rows);
  CreateProvinceArray();
  {
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    for (uint32_t id : {10u, 11u, kSea}) GetProvince(int32_t(id))->ReadCsvRow(reader, int32_t(id));
  }
  FillUnitListSlots();
  FillSiegeSlots();
  {
    CCountry first, second;
    first.SetId(CObjectId(ObjectKind::Country, 1271));
    second.SetId(CObjectId(ObjectKind::Country, 1395));
    Countries.Set(1271, &first);
    Countries.Set(1395, &second);
    first.atWarWith[1395] = second.atWarWith[1271] = 1;
    GetProvince(10)->LinkController(&first);
    GetProvince(11)->LinkController(&second);
    for (uint32_t i = 0; i < 2; ++i) {
      CCountry& owner = i ? second : first;
      auto unit = std::make_unique<CUnit>(&owner);
      unit->Register(CObjectId(ObjectKind::RunTimeBase, 901 + i));
      auto division = std::make_unique<CDivision>();
      division->Register(CObjectId(ObjectKind::RunTimeBase, 911 + i));
      CMilitaryComposition men;
      men.AddToType(TroopMilitia, 1000.0f);
      division->SetStrength(men);
      division->owner = &owner;
      unit->AddDivision(std::move(division));
      const uint32_t at = kLand[1 - i];  // each in the other's land
      unit->SetLocation(at);
      GetProvince(int32_t(at))->AddUnit(unit.get());
      owner.AddUnit(std::move(unit));
    }
    {
      CEventRouter router;
      while (!input.Empty()) {
        const uint8_t selector = input.Byte();
        const std::string_view tail = input.Take(input.Byte());
        const size_t kind = selector % 16;
        if (kind < std::size(kCountryTypes)) {
          CCountry& to = selector & 16 ? second : first;
          RunEvent(std::make_unique<FuzzEvent>(kCountryTypes[kind], to.GetId(), tail));
        } else if (kind < 12) {
          const uint32_t province = (selector & 16) ? kLand[0] : (selector & 32 ? kLand[1] : kSea);
          RunEvent(std::make_unique<FuzzEvent>(_CQZEVT_CHANGE_SIEGE_, CObjectId(ObjectKind::Province, int32_t(province)), tail));
        } else {
          today.AddDays(1);
          for (uint32_t id : {10u, 11u, kSea}) GetProvince(int32_t(id))->DailyStep();
        }
        GetScheduler().Drain();
        for (uint32_t id : {10u, 11u, kSea}) {
          const CCountry* controller = GetProvince(int32_t(id))->GetController();
          FUZZ_CHECK(controller == nullptr || controller == &first || controller == &second ||
                     controller == Countries[1422]);
        }
      }
      GetScheduler().Clear();
    }
    DeleteAll(first.GetUnits());
    DeleteAll(second.GetUnits());
    for (uint32_t id : {10u, 11u, kSea}) GetProvince(int32_t(id))->SetControllerRecord(nullptr);
    Countries.Set(1271, nullptr);
    Countries.Set(1395, nullptr);
  }
  GetScheduler().Clear();
  MapHooks() = CMapHooks();
  FreeProvinceArray();
  DestroyIdRegistries();
  EventHooks() = CEventHooks();
  return 0;
}
