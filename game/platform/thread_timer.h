#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/timer.h"

// The real timer: a thread that sleeps to each period's end and calls back. Periods missed while the
// callback ran late are not made up in a burst; the schedule moves on from now.
class ThreadTimer : public ITimer {
public:
  ~ThreadTimer() override { Stop(); }
  bool Start(unsigned periodMs, std::function<void()> callback) override;
  void Stop() override;
  bool IsRunning() const override { return thread_.joinable(); }

private:
  void Run(unsigned periodMs);

  std::function<void()> callback_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};
