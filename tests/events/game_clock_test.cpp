#include "events/game_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "event_system.h"
#include "events/animation_tick_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "payload_bytes.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/timer.h"

namespace {
namespace game_clock_test {

namespace {

// A clock on a timer that the test advances, in a running game with a main interface that is not
// paused, at the speed the test sets. Animation ticks and broadcasts are recorded.
class Clock : public EventSystem {
protected:
  Clock() {
    auto timer = std::make_unique<NullTimer>();
    timer_ = timer.get();
    EXPECT_TRUE(CreateGameClock(15, std::move(timer)));
    clock = GetGameClock();
    CEventHooks& hooks = EventHooks();
    hooks.gameSpeed = [this] { return speed; };
    hooks.mainInterfacePause.Set(0);
    hooks.isGameRunning = [] { return true; };
    hooks.offerInput = [this](CQZEvent& event) {
      animationTicks.push_back(U32At(event, 20));
      return 0;
    };
    hooks.gameHandler = [this](CQZEvent& event) {
      broadcasts.push_back(Describe(event));
      return 0;
    };
    hooks.startDate = [] { return Today; };
    clock->SetDate(Today);  // game ticks 0
    clock->SetRunning(true);
  }
  ~Clock() override { DestroyGameClock(); }

  static std::string Describe(const CQZEvent& event) {
    std::string text = EventTypeName(event.GetType());
    if (event.GetSize() == 28) {
      char date[32];
      std::snprintf(date, sizeof date, " %u/%u/%d", U8At(event, 24), U8At(event, 25), I16At(event, 26));
      text += date;
    }
    return text;
  }

  // The days of the _CQZEVT_TIMER_DATE_ events in the immediate queue, which they leave.
  static std::vector<uint32_t> TakeDays() {
    std::vector<uint32_t> days;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      if (event->GetType() != _CQZEVT_TIMER_DATE_) continue;
      EXPECT_EQ(event->GetHeader().target, SessionReceiverId);
      EXPECT_EQ(event->sendFlag, 1);
      EXPECT_EQ(event->executeFlag, 1);
      days.push_back(U32At(*event, 20));
    }
    return days;
  }

  void Tick(int ticks) { timer_->Advance(ticks); }

  static constexpr CDate Today{5, 3, 1100};

  CGameClock* clock = nullptr;
  uint32_t speed = 7;
  std::vector<uint32_t> animationTicks;
  std::vector<std::string> broadcasts;

private:
  NullTimer* timer_ = nullptr;
};

using Days = std::vector<uint32_t>;

}  // namespace

TEST_F(Clock, EachSpeedMakesADayOfItsOwnNumberOfGameTicks) {
  for (uint32_t s = 0; s < CGameClock::SpeedCount; ++s) {
    SCOPED_TRACE(s);
    speed = s;
    const int perDay = int(CGameClock::TicksPerDayBySpeed[s]);
    Tick(perDay - 1);
    clock->Update();
    EXPECT_EQ(TakeDays(), Days{});
    Tick(1);
    clock->Update();
    EXPECT_EQ(TakeDays(), Days{1});
    EXPECT_EQ(clock->GetTicksPerDay(), uint32_t(perDay));
  }
  EXPECT_EQ(CGameClock::TicksPerDayBySpeed[7], 6u);
  EXPECT_EQ(CGameClock::TicksPerDayBySpeed[0], 512u);

  // At speed 7 every 6 game ticks make a day, whatever the frames.
  speed = 7;
  Tick(4);
  clock->Update();
  Tick(4);
  clock->Update();
  Tick(4);
  clock->Update();
  EXPECT_EQ(TakeDays(), (Days{1, 1}));

  // A speed beyond the table runs at the top speed.
  speed = 12;
  Tick(6);
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{1});
}

TEST_F(Clock, AFrameWithoutTicksMakesNothing) {
  clock->Update();
  clock->Update();
  EXPECT_EQ(animationTicks, std::vector<uint32_t>{});
  Tick(3);  // half a day at speed 7
  clock->Update();
  clock->Update();
  EXPECT_EQ(animationTicks, std::vector<uint32_t>{3});
  EXPECT_EQ(TakeDays(), Days{});
  Tick(3);
  clock->Update();
  EXPECT_EQ(animationTicks, (std::vector<uint32_t>{3, 3}));
  EXPECT_EQ(TakeDays(), Days{1});
}

TEST_F(Clock, TheTimerCountsGameTicksOnlyWhileRunningWithAnUnpausedInterface) {
  struct Case {
    const char* name;
    bool running;
    int pause;  // -1: no main interface
    uint32_t gameTicks;
  };
  const Case cases[] = {
      {"running", true, 0, 5},
      {"stopped", false, 0, 0},
      {"paused", true, 1, 0},
      {"no main interface", true, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock->SetRunning(c.running);
    if (c.pause < 0)
      EventHooks().mainInterfacePause.SetAbsent();
    else
      EventHooks().mainInterfacePause.Set(uint8_t(c.pause));
    const uint32_t ticks = clock->GetTickCounter();
    const uint32_t gameTicks = clock->GetGameTicks();
    Tick(5);
    EXPECT_EQ(clock->GetTickCounter() - ticks, 5u);
    EXPECT_EQ(clock->GetGameTicks() - gameTicks, c.gameTicks);
  }
}

TEST_F(Clock, ABusyHostMakesNoDaysAndLosesThatTime) {
  struct Case {
    const char* name;
    int queued;
    int datedInDays;  // a dated event this many days from today; -1 none
    bool busy;
  };
  const Case cases[] = {
      {"idle", 0, -1, false},
      {"three queued", 3, -1, false},
      {"four queued", 4, -1, true},
      {"a dated event due today", 0, 0, true},
      {"a dated event due tomorrow", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetScheduler().Clear();
    for (int i = 0; i < c.queued; ++i) QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_REFRESHMAP_, NullObjectId));
    if (c.datedInDays >= 0) {
      CDate due = Today;
      due.AddDays(c.datedInDays);
      ScheduleLocalEvent(std::make_unique<CSimpleEvent>(_CQZEVT_REFRESHMAP_, NullObjectId), due);
    }
    Tick(60);  // ten days at speed 7
    clock->Update();
    EXPECT_EQ(GetScheduler().QueueCount(), uint32_t(c.queued + (c.busy ? 0 : 1)));
    if (c.busy) {
      EXPECT_EQ(clock->GetDayFraction(), 0.0f);
      // Once idle again, only the new time counts.
      GetScheduler().Clear();
      Tick(6);
      clock->Update();
      EXPECT_EQ(TakeDays(), Days{1});
    }
  }
}

TEST_F(Clock, NoMoreThanTenDaysGoOutInOneStepAndTheRestIsDropped) {
  speed = 4;  // 34 ticks a day
  Tick(874);  // 25.7 days
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{10});
  EXPECT_NEAR(clock->GetDayFraction(), 0.7f, 0.01f);
  // The fraction kept counts towards the next day.
  Tick(11);
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{1});
}

// Days made and not yet run count towards the last day; a new date counts from itself.
TEST_F(Clock, NoDayIsMadePastTheLastDay) {
  CDate last = Today;
  last.AddDays(5);
  clock->SetLastDay(last);
  Tick(18);  // three days at speed 7
  clock->Update();
  Tick(30);  // five more
  clock->Update();
  Tick(60);
  clock->Update();
  EXPECT_EQ(TakeDays(), (Days{3, 2}));
  clock->SetDate(Today);
  clock->SetGameTicksSeen(0);
  Tick(60);
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{5});
}

TEST_F(Clock, AClientOnlyMakesTheAnimationTick) {
  ActAs(false);
  Tick(60);
  clock->Update();
  EXPECT_EQ(animationTicks, std::vector<uint32_t>{60});
  EXPECT_EQ(TakeDays(), Days{});
  EXPECT_EQ(clock->GetDayFraction(), 0.0f);
}

TEST_F(Clock, AdvanceDaysStopsOnTheFirstDayOf1454) {
  clock->SetDate(CDate(29, 11, 1453));
  clock->AdvanceDays(1);
  EXPECT_EQ(*clock->GetDate(), CDate(0, 0, 1454));
  EXPECT_EQ(broadcasts, (std::vector<std::string>{"_CQZEVT_TIMER_MONTH_ 0/0/1454", "_CQZEVT_TIMER_YEAR_ 0/0/1454",
                                                  "_CQZEVT_EYR_ADD_ANOTHER_YEAR_"}));
  broadcasts.clear();
  clock->AdvanceDays(1);
  clock->AdvanceDays(40);
  EXPECT_EQ(*clock->GetDate(), CDate(0, 0, 1454));
  EXPECT_EQ(broadcasts, std::vector<std::string>{});
}

TEST_F(Clock, AdvanceDaysFromBefore1066LandsOnItsFirstDay) {
  struct Case {
    CDate from;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {CDate(3, 5, 1000),
       {"_CQZEVT_TIMER_MONTH_ 0/0/1066", "_CQZEVT_TIMER_YEAR_ 0/0/1066", "_CQZEVT_EYR_ADD_ANOTHER_YEAR_"}},
      // The same month of an earlier year: only the year turns.
      {CDate(10, 0, 1065), {"_CQZEVT_TIMER_YEAR_ 0/0/1066", "_CQZEVT_EYR_ADD_ANOTHER_YEAR_"}},
  };
  for (const Case& c : cases) {
    broadcasts.clear();
    clock->SetDate(c.from);
    clock->AdvanceDays(1);
    EXPECT_EQ(*clock->GetDate(), CDate(0, 0, 1066));
    EXPECT_EQ(broadcasts, c.events);
  }
}

TEST_F(Clock, SetDateCountsGameTicksFromTheStartDate) {
  EventHooks().startDate = [] { return CDate(0, 0, 1066); };
  clock->Update();  // speed 7: 6 ticks a day
  clock->SetDate(CDate(10, 0, 1066));
  EXPECT_EQ(clock->GetGameTicks(), 60u);
  EXPECT_EQ(EventHooks().Today(), CDate(10, 0, 1066));
  EXPECT_EQ(*GetCurrentDate(), CDate(10, 0, 1066));
}

// The front end's frames run the clock before a game sets its start date: the game ticks fall back
// below those seen, and that is no time passing.
TEST_F(Clock, ANewDateBelowTheTicksSeenMakesNoDays) {
  Tick(30);
  clock->Update();
  TakeDays();
  clock->SetDate(Today);  // game ticks back to 0
  Tick(1);
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{});
  Tick(6 * 3);  // from here time counts again
  clock->Update();
  EXPECT_EQ(TakeDays(), Days{3});
}

TEST_F(Clock, ResumeWaitsForARunningGameItsStartAndThePauseBox) {
  struct Case {
    const char* name;
    bool gameRunning, startPending, pauseBox, runs;
  };
  const Case cases[] = {
      {"all clear", true, false, false, true},
      {"no game", false, false, false, false},
      {"start pending", true, true, false, false},
      {"pause box showing", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEventHooks& hooks = EventHooks();
    hooks.isGameRunning = [&c] { return c.gameRunning; };
    hooks.gameStartPending = [&c] { return c.startPending; };
    hooks.pauseBoxShowing = [&c] { return c.pauseBox; };
    clock->SetRunning(false);
    hooks.resumeClock();
    EXPECT_EQ(clock->IsRunning(), c.runs);
  }
}

TEST_F(Clock, TheClockFillsItsHooksAndDestroyingItWithoutATimerOrWithoutAClockShowsTheBox) {
  CEventHooks& hooks = EventHooks();
  EXPECT_TRUE(AskFlag(hooks.clockTimerExists));
  CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  EXPECT_EQ(OfferEvent(hooks.clockHandler, day), 0);

  NullPlatformMessageBox().ResetRecord();
  DestroyGameClock();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(GetGameClock(), nullptr);
  EXPECT_EQ(GetCurrentDate(), nullptr);
  EXPECT_FALSE(hooks.clockHandler || hooks.clockTimerExists || hooks.resumeClock || hooks.today);

  ASSERT_TRUE(CreateGameClock(15));  // the platform's timer: the null one in tests
  ASSERT_NE(GetGameClock()->GetTimer(), nullptr);
  EXPECT_EQ(GetGameClock()->GetPeriod(), 15u);
  GetGameClock()->GetTimer()->Stop();
  EXPECT_FALSE(AskFlag(hooks.clockTimerExists));
  DestroyGameClock();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Timer didn't shut down properly"), std::string::npos);
  EXPECT_EQ(GetGameClock(), nullptr);

  // No clock at all (start-up never made one): the same box, not silence.
  DestroyGameClock();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Timer didn't shut down properly"), std::string::npos);
}

}  // namespace game_clock_test
}  // namespace
