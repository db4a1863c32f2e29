#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/date.h"
#include "core/named_object.h"

class CQZEvent;
class ITimer;

// Turns real time into game time. The platform timer ticks every period on its own thread and counts
// ticks, and game ticks while the clock runs and the main interface is there and not paused. Once a
// frame Update sends the animation tick and, on the host or in single play, turns game ticks into whole
// days at the game speed's rate and broadcasts them as _CQZEVT_TIMER_DATE_; the session receiver then
// moves the date one day at a time with AdvanceDays. The clock also holds today, which the whole
// program reads, and its tick counter is the time base of animations and timeouts.
class CGameClock : public CNamedObject {
public:
  static constexpr uint32_t SpeedCount = 8;
  // Ticks per game day for the game speeds 0 to 7; at 15 ms a tick, 7.7 s to 90 ms a day.
  static constexpr uint32_t TicksPerDayBySpeed[SpeedCount] = {512, 266, 133, 67, 34, 17, 11, 6};
  // One _CQZEVT_TIMER_DATE_ never carries more days: the rest of a long wait is dropped.
  static constexpr uint32_t MaxDaysPerStep = 10;
  // Today stays within these.
  static constexpr CDate FirstDay{0, 0, 1066};
  static constexpr CDate LastDay{0, 0, 1454};

  // Fills the clock's slots of the event hooks; the destructor empties them and stops the timer.
  explicit CGameClock(unsigned periodMs);
  ~CGameClock() override;

  // Starts the timer: game ticks, tick counter and tick counter seen become 1. False when it won't run.
  bool Start(std::unique_ptr<ITimer> timer);
  // Stops the timer; false when none was running.
  bool Stop();
  bool HasTimer() const;
  ITimer* GetTimer() const { return timer_.get(); }

  // The timer callback, on the timer thread: it only touches atomics.
  void OnTimer();
  // Once a frame, on the main thread.
  void Update();
  // Moves today n days on, within 1066 .. the first day of 1454, and runs the month and year events
  // when they turn.
  void AdvanceDays(int32_t n);
  // Today := date; game ticks := the date's ticks since the game's start.
  void SetDate(const CDate& date);
  // Runs again when a game is running, its start is not pending and the pause box is not showing.
  void Resume();
  // Makes no day after this one from now on, counting the days already made and not yet run: every
  // machine of a session stops on it. A headless run's last day; none at first.
  void SetLastDay(const CDate& day);

  const CDate* GetDate() const { return &today_; }
  bool IsRunning() const { return running_.load() != 0; }
  // Pausing code clears it directly (a save, the shut-down, the pausing windows, a winner).
  void SetRunning(bool on) { running_.store(on ? 1 : 0); }
  uint32_t GetTickCounter() const { return tickCounter_.load(); }
  // The tick counter as the last Update saw it.
  uint32_t GetTickCounterSeen() const { return tickCounterSeen_; }
  uint32_t GetGameTicks() const { return gameTicks_.load(); }
  uint32_t GetGameTicksSeen() const { return gameTicksSeen_; }
  // The game's shut-down sets it to 0.
  void SetGameTicksSeen(uint32_t ticks) { gameTicksSeen_ = ticks; }
  // Both game-tick counters to 0, as the end of a game leaves them.
  void ResetGameTicks() {
    gameTicks_.store(0);
    gameTicksSeen_ = 0;
  }
  uint32_t GetTicksPerDay() const { return ticksPerDay_; }
  // The rate of a game speed at once, as the speed keys change it; speeds above the table run at the top.
  void SetGameSpeed(uint32_t speed) { ticksPerDay_ = TicksPerDayBySpeed[speed < SpeedCount ? speed : SpeedCount - 1]; }
  float GetDayFraction() const { return dayFraction_; }
  unsigned GetPeriod() const { return period_; }

  // Second in the broadcast chain; takes nothing.
  int HandleEvent(CQZEvent& event) override;

private:
  // The host (or single player) is busy while a dated event is already due or more than 3 events wait.
  bool SchedulerIsBusy() const;

  uint32_t ticksPerDay_ = 66;
  std::atomic<uint32_t> gameTicks_{0};
  uint32_t gameTicksSeen_ = 0;
  float dayFraction_ = 0;
  CDate today_;
  // The last day made (sent as _CQZEVT_TIMER_DATE_) and the last one to make, while a last day is set.
  bool lastDaySet_ = false;
  CDate lastDay_;
  CDate madeUntil_;
  std::unique_ptr<ITimer> timer_;
  std::atomic<uint8_t> running_{0};
  std::atomic<uint32_t> tickCounter_{0};
  uint32_t tickCounterSeen_ = 0;
  unsigned period_;
};

// Makes the clock, stores it as the one clock and starts a platform timer of the period (15 ms in the
// game). False, and no clock, when the timer won't start; the caller shows the fatal error.
bool CreateGameClock(unsigned periodMs);
// The same with a timer of the caller's choice (tests pass a NullTimer).
bool CreateGameClock(unsigned periodMs, std::unique_ptr<ITimer> timer);
// Stops the timer and frees the clock. No clock, or one whose timer was not running, shows "Timer
// didn't shut down properly" in the critical-error box; the clock is freed anyway.
void DestroyGameClock();
// The one clock; null while none exists.
CGameClock* GetGameClock();
// Today's address; null while no clock exists.
const CDate* GetCurrentDate();
