#pragma once

#include <mutex>
#include <string>

// The lobby library's lock. The name is a label for reports only.
class Mutex {
public:
  explicit Mutex(const char* name = "Noname mutex") : name_(name) {}
  virtual ~Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  const std::string& getName() const { return name_; }

private:
  std::string name_;
  std::mutex mutex_;
};

// Holds a Mutex for a scope.
class MutexLock {
public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

private:
  Mutex& mutex_;
};
