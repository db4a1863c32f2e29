/*
 * Pairs a standard semaphore, on which threads block, with a count under its own lock that rises
 * before a unit is released and falls after one is taken, so it never reads lower than the units
 * on offer.
 */
#include "net/lobby/PSemaphore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "net/lobby/Bsocket.h"

PSemaphore::PSemaphore(int32_t initialCount, const char* name)
    : count_(std::clamp(initialCount, 0, MaxCount)),
      name_(name),
      semaphore_(count_) {}

void PSemaphore::post() {
  MutexLock hold(guard_);
  // Releasing a standard semaphore past its maximum is undefined, so the count is checked before
  // the unit goes out.
  if (count_ >= MaxCount) {
    errno = EOVERFLOW;
    REPORT_NET_ERROR("ReleaseSemaphore", "PSemaphore");
    return;
  }
  ++count_;
  semaphore_.release();
}

void PSemaphore::taken() {
  MutexLock hold(guard_);
  --count_;
}

void PSemaphore::wait() {
  semaphore_.acquire();
  taken();
}

bool PSemaphore::wait(int ms) {
  // The clock is checked again: a wait must never end before its time without a unit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!semaphore_.try_acquire_until(end))
    if (std::chrono::steady_clock::now() >= end) return false;
  taken();
  return true;
}

int32_t PSemaphore::getCount() {
  MutexLock hold(guard_);
  return count_;
}
