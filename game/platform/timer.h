#pragma once

#include <functional>

// Calls a callback every period from a thread of its own, until stopped. The callback runs off the
// main thread: it may only touch atomics.
class ITimer {
public:
  virtual ~ITimer() = default;
  // Answers false when the timer could not start (or already runs).
  virtual bool Start(unsigned periodMs, std::function<void()> callback) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// Ticks only when a test advances it, on the caller's thread.
class NullTimer : public ITimer {
public:
  bool Start(unsigned periodMs, std::function<void()> callback) override;
  void Stop() override;
  bool IsRunning() const override { return running_; }

  unsigned PeriodMs() const { return periodMs_; }
  void Advance(int ticks);

private:
  std::function<void()> callback_;
  unsigned periodMs_ = 0;
  bool running_ = false;
};
