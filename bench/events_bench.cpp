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

// A long game keeps many dated events (combat phases, constructions, the end date): each costs one
// node and one root-to-leaf walk going in and coming out.
static void BM_SchedulerPostAndPopDatedEvents(benchmark::State& state) {
  const int64_t count = state.range(0);
  EventHooks().today = [] { return CDate(0, 0, 2000); };
  CScheduler& scheduler = GetScheduler();
  CRandom random;
  for (auto _ : state) {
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
