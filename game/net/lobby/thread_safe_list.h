#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <utility>

#include "net/lobby/Mutex.h"
#include "net/lobby/PSemaphore.h"

// One frame's payload with its length; the holder owns the bytes.
struct FrameRecord {
  std::unique_ptr<char[]> payload;
  uint32_t length = 0;
};

// A list that callers lock around every access (it is its own mutex).
template <class T>
class ThreadSafeList : public Mutex {
public:
  ThreadSafeList() : Mutex("ThreadSafeList Mutex") {}

  void append(T element) { list_.push_back(std::move(element)); }
  // False when the list is empty.
  bool takeFront(T& element) {
    if (list_.empty()) return false;
    element = std::move(list_.front());
    list_.pop_front();
    return true;
  }
  uint32_t count() const { return uint32_t(list_.size()); }

private:
  std::list<T> list_;
};

// Frames handed from producers to consumers: a pop waits until a push has put a record in.
class BlockingQueue {
public:
  void push(FrameRecord record) {
    {
      MutexLock hold(list_);
      list_.append(std::move(record));
    }
    available_.post();
  }
  FrameRecord pop() {
    available_.wait();
    FrameRecord record;
    MutexLock hold(list_);
    list_.takeFront(record);
    return record;
  }

private:
  ThreadSafeList<FrameRecord> list_;
  PSemaphore available_{0, "BlockingQueue semaphore"};
};
