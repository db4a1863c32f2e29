#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A thread object: runs a routine of another object, or its own run(). Destroying it while its thread
// runs lets the thread go on alone (detached); the thread's end touches only bookkeeping it shares.
class PThread {
public:
  enum State : int32_t { CONSTRUCTED = 1, STARTED = 4, JOINED = 8 };

  explicit PThread(const char* label = "Noname Thread", int priority = 0);
  template <class T>
  PThread(T* object, void (T::*routine)(), const char* label, int priority = 0) : PThread(label, priority) {
    routine_ = [object, routine] { (object->*routine)(); };
  }
  virtual ~PThread();
  PThread(const PThread&) = delete;
  PThread& operator=(const PThread&) = delete;

  // False, with the state as before, when no thread could be made or one was already started.
  bool start();
  // Waits for the end of the thread; false when it never started or when called from the thread itself.
  bool join();
  // Whether the thread ended within ms milliseconds; true when it was never started.
  bool WaitForEnd(int ms);
  // The body of a thread without a routine.
  virtual void run();

  State getState() const { return state_; }
  const std::string& getLabel() const { return label_; }
  int getPriority() const { return priority_; }

  // Thread objects alive in the process.
  static int LiveCount();
  // Tests: the next n starts fail as if the system had no thread to give.
  static void FailNextStarts(int n);

private:
  struct Shared;

  std::string label_;
  // Kept for the record: Linux gives ordinary threads no priorities to choose from.
  int priority_;
  std::function<void()> routine_;
  std::thread thread_;
  std::shared_ptr<Shared> shared_;
  State state_ = CONSTRUCTED;
};
