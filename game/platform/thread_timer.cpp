/*
 * Runs the callback on a thread that Start creates and Stop joins. Both sides share stopping_,
 * guarded by mutex_, and wake_ cuts a sleep short when Stop is called.
 */
#include "platform/thread_timer.h"

#include <chrono>

#include "platform/crash_stack.h"

bool ThreadTimer::Start(unsigned periodMs, std::function<void()> callback) {
  if (thread_.joinable() || !callback || periodMs == 0) return false;
  callback_ = std::move(callback);
  stopping_ = false;
  thread_ = std::thread([this, periodMs] {
    SetThreadCrashStack();
    Run(periodMs);
  });
  return true;
}

void ThreadTimer::Stop() {
  if (!thread_.joinable()) return;
  {
    // Set under the lock, so Run cannot miss the wake-up between testing stopping_ and falling
    // asleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The callback is cleared only after the join, because Run calls it without holding the lock.
  thread_.join();
  callback_ = nullptr;
}

void ThreadTimer::Run(unsigned periodMs) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(periodMs);
  auto next = Clock::now() + period;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
    // The callback runs unlocked, so Stop can set its flag meanwhile.
    lock.unlock();
    callback_();
    lock.lock();
    next += period;
    const auto now = Clock::now();
    // With a 100 ms period, a callback running from 100 to 350 leaves next at 200, so it becomes
    // 450. One ending at 130 keeps 200.
    if (next < now) next = now + period;
  }
}
