#pragma once

#include <cstdint>
#include <semaphore>
#include <string>

#include "net/lobby/Mutex.h"

// A counting semaphore of at most 9,999,999 units.
class PSemaphore {
public:
  static constexpr int32_t MaxCount = 9999999;

  explicit PSemaphore(int32_t initialCount = 0, const char* name = "Noname semaphore");
  virtual ~PSemaphore() = default;
  PSemaphore(const PSemaphore&) = delete;
  PSemaphore& operator=(const PSemaphore&) = delete;

  // One unit more; a post beyond the maximum is reported and dropped.
  void post();
  // Takes one unit, waiting as long as it takes.
  void wait();
  // Takes one unit if one comes within ms milliseconds.
  bool wait(int ms);
  // A mirror of the units, for reports; nothing decides on it.
  int32_t getCount();

private:
  void taken();

  int32_t count_;
  std::string name_;
  Mutex guard_{"Semaphore mutex"};
  std::counting_semaphore<MaxCount> semaphore_;
};
