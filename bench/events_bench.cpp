/*
 * Times two event paths: dated events passing through the scheduler, and province commands sent to
 * the realm receiver. The first posts a batch and pops it until PopDue returns null. The second
 * builds a small world, one country with its ruler and four counties, then posts commands and
 * drains them while a router is alive. Both replace the global today hook and restore the defaults
 * at the end, so the next benchmark does not inherit it.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "platform/random.h"
#include "app/game_hooks.h"
#include "character/character.h"
#include "character/character_record_world.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_router.h"
#include "events/realm_receiver.h"
#include "events/levy_events.h"
#include "events/realm_command_events.h"
#include "map/province.h"
#include "map/province_table.h"
#include "world_tables.h"

// A long game keeps many dated events (combat phases, constructions, the end date): each costs one
// node and one root-to-leaf walk going in and coming out.
static void BM_SchedulerPostAndPopDatedEvents(benchmark::State& state) {
  const int64_t count = state.range(0);
  // Year 2000 lies past the due dates posted below, which fall within ten years of 1066, so the
  // pop loop can empty the queue.
  EventHooks().today = [] { return CDate(0, 0, 2000); };
  CScheduler& scheduler = GetScheduler();
  CRandom random;
  for (auto _ : state) {
    // Reseeding gives every iteration the same sequence of due dates.
    random.Seed(1066);
    for (int64_t i = 0; i < count; ++i) {
      CDate due;
      due.SetFromDayNumber(1066 * CDate::DaysPerYear + random.Next() % (10 * CDate::DaysPerYear));
      ScheduleLocalEvent(std::make_unique<CSimpleEvent>(_CQZEVT_EXPIRE_CONSTRUCTION_, NullObjectId), due);
    }
    while (std::unique_ptr<CQZEvent> event = scheduler.PopDue()) benchmark::DoNotOptimize(event.get());
  }
  state.SetItemsProcessed(state.iterations() * count);
  EventHooks() = CEventHooks();
}
BENCHMARK(BM_SchedulerPostAndPopDatedEvents)->Arg(100000)->Unit(benchmark::kMillisecond);

// The host judges province commands as a network game's clients send them: 100,000 posted, then drained
// through the router and the realm receiver, each passed on to the owner, whose handler carries it out.
static void BM_RealmReceiverJudgesProvinceCommands(benchmark::State& state) {
  const int64_t count = state.range(0);
  WorldTablesFolder folder;
  EventHooks().today = [] { return CDate(0, 0, 1066); };
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();
  CreateProvinceArray();
  OpenProvinceTable();
  ReadProvinceRows();
  constexpr uint32_t Owner = 1278;
  auto* country = new CCountry;
  country->SetId(CObjectId(ObjectKind::Country, int32_t(Owner)));
  Countries.Set(Owner, country);
  auto* ruler = new CCharacter;
  ruler->Register(CObjectId(ObjectKind::Character, 1));
  ruler->SetCountryIndex(Owner);
  AllCharacters()->Add(ruler);
  country->SetRulerRecord(ruler);
  constexpr uint32_t Counties[] = {101, 102, 103, 104};
  for (uint32_t id : Counties) {
    // The same number serves as title id and province id, so the ruler holds title 101 while his
    // country controls province 101.
    CTitle::Get(id)->SetHolder(ruler);
    GetProvince(int32_t(id))->LinkController(country);
  }
  FillRealmReceiverSlots();
  GameHooks().createRealmReceiver();
  {
    // This scope ends the router's life before the receiver and the world are torn down.
    CEventRouter router;
    for (auto _ : state) {
      for (int64_t i = 0; i < count; ++i) {
        // The remainder picks both county and command: 101 gets only privilege shifts, 104 only
        // effect removals.
        const uint32_t province = Counties[i % 4];
        switch (i % 4) {
          case 0:
            // The sign flips with each shift: i = 0 sends -0.01, i = 4 sends 0.01, i = 8 sends
            // -0.01 again, so the shifts sent cancel in pairs.
            SendEvent(std::make_unique<CPrivilegeShiftEvent>(_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_,
                                                             RealmReceiverId, province, (i & 4) ? 0.01f : -0.01f));
            break;
          case 1:
            SendEvent(std::make_unique<CTwoWordEvent>(_CQZEVT_SET_PROV_RELIGION_, RealmReceiverId, 0, province));
            break;
          case 2:
            SendEvent(std::make_unique<CTwoWordEvent>(_CQZEVT_REMOVE_ADVANCE_, RealmReceiverId, province, 3));
            break;
          default:
            SendEvent(std::make_unique<CTwoWordEvent>(_CQZEVT_REMOVE_PROVINCE_EFFECT_, RealmReceiverId, province, 2));
            break;
        }
      }
      // Draining is timed too, so the rate covers posting and handling.
      GetScheduler().Drain();
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Must precede the reset below, which replaces the hook called here.
  GameHooks().deleteRealmReceiver();
  GameHooks() = CGameHooks();
  // The provinces drop their link to the country before it is deleted.
  for (uint32_t id : Counties) GetProvince(int32_t(id))->SetControllerRecord(nullptr);
  Countries.Set(Owner, nullptr);
  delete country;
  CloseProvinceTable();
  FreeProvinceArray();
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  DestroyIdRegistries();
  EventHooks() = CEventHooks();
}
BENCHMARK(BM_RealmReceiverJudgesProvinceCommands)->Arg(100000)->Unit(benchmark::kMillisecond);
