#include "events/game_clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/logs.h"
#include "core/object_id.h"
#include "events/animation_tick_event.h"
#include "events/date_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "platform/platform.h"
#include "platform/timer.h"

namespace {

// A plain pointer: the clock empties the event hooks when it goes, and those may be gone at exit.
CGameClock* g_clock = nullptr;

}  // namespace

CGameClock::CGameClock(unsigned periodMs) : period_(periodMs) {
  CEventHooks& hooks = EventHooks();
  hooks.clockHandler = [this](CQZEvent& event) { return HandleEvent(event); };
  hooks.clockTimerExists = [this] { return HasTimer(); };
  hooks.resumeClock = [this] { Resume(); };
  hooks.today = [this] { return today_; };
}

CGameClock::~CGameClock() {
  // Before anything the callback reads goes away.
  if (timer_) timer_->Stop();
  CEventHooks& hooks = EventHooks();
  hooks.clockHandler = nullptr;
  hooks.clockTimerExists = nullptr;
  hooks.resumeClock = nullptr;
  hooks.today = nullptr;
}

bool CGameClock::Start(std::unique_ptr<ITimer> timer) {
  if (!timer || HasTimer()) return false;
  // Set before the first tick can come.
  gameTicks_.store(1);
  tickCounter_.store(1);
  tickCounterSeen_ = 1;
  if (!timer->Start(period_, [this] { OnTimer(); })) return false;
  timer_ = std::move(timer);
  return true;
}

bool CGameClock::Stop() {
  const bool wasRunning = HasTimer();
  if (timer_) timer_->Stop();
  timer_.reset();
  return wasRunning;
}

bool CGameClock::HasTimer() const { return timer_ && timer_->IsRunning(); }

void CGameClock::OnTimer() {
  tickCounter_.fetch_add(1);
  if (running_.load() && EventHooks().mainInterfacePause.AllowsGameTicks()) gameTicks_.fetch_add(1);
}

bool CGameClock::SchedulerIsBusy() const {
  const CScheduler& scheduler = GetScheduler();
  if (scheduler.QueueCount() > 3) return true;
  const CQZEvent* front = scheduler.GetFront();
  return front && !CDate(front->GetHeader().dueDate).IsAfter(today_);
}

void CGameClock::Update() {
  CEventHooks& hooks = EventHooks();
  // The settings and the speed keys keep the speed within the table; anything above runs at the top speed.
  const uint32_t speed = hooks.gameSpeed ? hooks.gameSpeed() : 0;
  ticksPerDay_ = TicksPerDayBySpeed[std::min(speed, SpeedCount - 1)];

  // One snapshot of each counter: the timer thread goes on counting meanwhile.
  const uint32_t gameTicks = gameTicks_.load();
  const uint32_t ticks = tickCounter_.load();
  const int32_t elapsed = int32_t(ticks - tickCounterSeen_);
  tickCounterSeen_ = ticks;
  if (elapsed <= 0) return;

  RunEvent(std::make_unique<CAnimationTickEvent>(BroadcastObjectId, uint32_t(elapsed)));

  // Clients never make days: the host's _CQZEVT_TIMER_DATE_ reaches them.
  if (!hooks.IsHostOrSinglePlayer()) return;
  // Time that passes while the host is busy is not made up later: the game slows down instead.
  // Only time that has passed counts: a new date set by the game (a new game, a loaded one) may put
  // the game ticks below those seen, which must not wrap into years.
  const int32_t passed = int32_t(gameTicks - gameTicksSeen_);
  if (!SchedulerIsBusy() && passed > 0) dayFraction_ += float(passed) / float(ticksPerDay_);
  gameTicksSeen_ = gameTicks;

  const float whole = std::trunc(dayFraction_);
  if (whole < 1) return;
  dayFraction_ -= whole;
  uint32_t days = whole > float(MaxDaysPerStep) ? MaxDaysPerStep : uint32_t(whole);
  if (lastDaySet_) {
    const int32_t left = std::max(lastDay_.ToDayNumber() - madeUntil_.ToDayNumber(), 0);
    days = std::min(days, uint32_t(left));
    if (days == 0) return;
    madeUntil_.AddDays(int32_t(days));
  }

  auto event = std::make_unique<CValueEvent>(_CQZEVT_TIMER_DATE_, SessionReceiverId);
  event->GetData().value = days;
  BroadcastEvent(std::move(event));
}

void CGameClock::AdvanceDays(int32_t n) {
  const int8_t month = today_.month;
  const int16_t year = today_.year;
  today_.AddDays(n);
  if (today_.IsAfter(LastDay)) {
    today_ = LastDay;
    return;
  }
  if (FirstDay.IsAfter(today_)) today_ = FirstDay;

  // Run here, never sent: every machine makes its own while it takes _CQZEVT_TIMER_DATE_.
  if (today_.month != month) RunEvent(std::make_unique<CDateEvent>(_CQZEVT_TIMER_MONTH_, BroadcastObjectId, today_));
  if (today_.year != year) {
    RunEvent(std::make_unique<CDateEvent>(_CQZEVT_TIMER_YEAR_, BroadcastObjectId, today_));
    RunEvent(std::make_unique<CSimpleEvent>(_CQZEVT_EYR_ADD_ANOTHER_YEAR_, BroadcastObjectId));
  }
}

void CGameClock::SetLastDay(const CDate& day) {
  lastDaySet_ = true;
  lastDay_ = day;
  madeUntil_ = today_;
}

void CGameClock::SetDate(const CDate& date) {
  today_ = date;
  madeUntil_ = date;
  const CEventHooks& hooks = EventHooks();
  const CDate start = hooks.startDate ? hooks.startDate() : CDate();
  gameTicks_.store(uint32_t(date.TicksSinceStart(start, ticksPerDay_)));
}

void CGameClock::Resume() {
  const CEventHooks& hooks = EventHooks();
  if (hooks.IsGameRunning() && !AskFlag(hooks.gameStartPending) && !AskFlag(hooks.pauseBoxShowing)) SetRunning(true);
}

int CGameClock::HandleEvent(CQZEvent&) { return 0; }

bool CreateGameClock(unsigned periodMs) { return CreateGameClock(periodMs, CreatePlatformTimer()); }

bool CreateGameClock(unsigned periodMs, std::unique_ptr<ITimer> timer) {
  // The old clock's destructor empties the hooks, so it goes before the new one fills them.
  delete std::exchange(g_clock, nullptr);
  auto clock = std::make_unique<CGameClock>(periodMs);
  if (!clock->Start(std::move(timer))) return false;
  g_clock = clock.release();
  return true;
}

void DestroyGameClock() {
  if (!g_clock || !g_clock->Stop()) CriticalError("%s", "Timer didn't shut down properly\r\n");
  delete std::exchange(g_clock, nullptr);
}

CGameClock* GetGameClock() { return g_clock; }

const CDate* GetCurrentDate() { return g_clock ? g_clock->GetDate() : nullptr; }
