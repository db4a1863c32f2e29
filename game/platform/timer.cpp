/*
 * Start stores the callback and Advance calls it in a plain loop, with no thread or clock; the
 * period is recorded but paces nothing.
 */
#include "platform/timer.h"

#include "platform/platform.h"

bool NullTimer::Start(unsigned periodMs, std::function<void()> callback) {
  if (running_ || !callback || NullRefusals().timer) return false;
  periodMs_ = periodMs;
  callback_ = std::move(callback);
  running_ = true;
  return true;
}

void NullTimer::Stop() {
  running_ = false;
  callback_ = nullptr;
}

void NullTimer::Advance(int ticks) {
  for (int i = 0; i < ticks && running_; ++i) callback_();
}
