#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/list.h"
#include "core/object_id.h"

class CNetMessage;
class CQZEvent;

// The dated events, ordered by due date: a complete binary tree kept in one array, nodes numbered
// 1..count in level order (node n's children are 2n and 2n + 1). Each place holds the event beside its
// due date as one number, so sifting compares without visiting the events, and the array keeps its
// room between posts.
// Among events with the same due date the order is the one the sifting gives, not the posting order.
// The heap holds its events without owning them.
class CEventHeap {
public:
  CEventHeap() = default;
  virtual ~CEventHeap();
  CEventHeap(const CEventHeap&) = delete;
  CEventHeap& operator=(const CEventHeap&) = delete;

  // The root's event (the earliest due) or null.
  virtual CQZEvent* Front() const;
  virtual uint32_t Count() const { return count_; }
  virtual bool IsEmpty() const { return count_ == 0; }
  // Pre-order: node, left subtree, right subtree.
  virtual void ForEach(const std::function<void(CQZEvent&)>& fn) const;

  // The largest power of two not above the count; 0 when empty.
  uint32_t Level() const { return std::bit_floor(count_); }

protected:
  void Insert(CQZEvent* event);
  // Removes and answers the root's event, whatever its date; null when empty.
  virtual CQZEvent* Pop();
  // Empties the heap, keeping its room; the events are left alone.
  virtual void RemoveAll();

  // The stored events of one type, in the array's order (not the pre-order): the type is kept beside
  // each event, so the others are passed over without being visited.
  template <class Fn>
  void ForEachOfType(uint32_t type, Fn fn) const {
    for (uint32_t node = 1; node <= count_; ++node)
      if (entries_[node].type == type) fn(*entries_[node].event);
  }

private:
  struct Entry {
    int32_t due;    // year, month and day in that order of weight
    uint32_t type;  // the event's type, which never changes while it waits
    CQZEvent* event;
  };
  void Visit(uint32_t node, const std::function<void(CQZEvent&)>& fn) const;

  std::vector<Entry> entries_;  // entries_[0] unused
  uint32_t count_ = 0;
};

// The immediate queue: pushed at the tail, popped at the head. A ring that keeps its room, since a day
// fills it with hundreds of events and empties it again.
class CEventQueue {
public:
  uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  // Null when empty.
  CQZEvent* Head() const { return count_ ? ring_[head_] : nullptr; }
  // The event that many places behind the head; null past the tail.
  CQZEvent* Behind(uint32_t places) const { return places < count_ ? ring_[Slot(places)] : nullptr; }
  void Push(CQZEvent* event);
  // Ahead of the first queued event of the type; at the tail when none is queued.
  void PushBeforeFirst(uint32_t type, CQZEvent* event);
  // Null when empty.
  CQZEvent* PopHead();
  // Head to tail.
  template <class Fn>
  void ForEach(Fn fn) const {
    for (uint32_t i = 0, at = head_; i < count_; ++i, at = at + 1 == ring_.size() ? 0 : at + 1) fn(*ring_[at]);
  }

private:
  // The ring's index of the place that many behind the head.
  size_t Slot(uint32_t places) const {
    const size_t at = size_t(head_) + places;
    return at < ring_.size() ? at : at - ring_.size();
  }

  std::vector<CQZEvent*> ring_;
  uint32_t head_ = 0;
  uint32_t count_ = 0;
};

// Keeps every event between its posting and its run: the immediate queue (run as soon as possible, in
// posting order, before any dated event), the dated heap, the input list and the network-out list.
// It owns what its stores hold until it hands an event on. Main thread only, nothing is locked.
class CScheduler : public CEventHeap {
public:
  CScheduler() = default;
  // Deletes whatever is still stored.
  ~CScheduler() override;

  // Files the event: with immediate 0 and a due date whose day number is at least 1 into the heap (a
  // date in the past too), otherwise into the immediate queue. Only the posting operations call it.
  // On a client of a session the immediate queue may already hold the host's next days: what this
  // machine posts for itself runs ahead of the first of them, where the host ran its own.
  virtual void Post(std::unique_ptr<CQZEvent> event, uint8_t immediate);
  // An event the host sent: at the queue's tail, in the order the host ran them.
  virtual void PostReceived(std::unique_ptr<CQZEvent> event);

  // The immediate queue's first event; else the heap's root once today has reached its due date;
  // else null.
  virtual std::unique_ptr<CQZEvent> PopDue();
  // Deletes every queued and dated event and every network message; the input list stays.
  virtual void Clear();
  // The immediate queue in order, then the dated events in pre-order.
  void ForEach(const std::function<void(CQZEvent&)>& fn) const override;
  // The immediate queue's first event, else the heap's root; dates are not looked at.
  virtual CQZEvent* PeekNext() const;
  // Read by the game clock to see whether a dated event is pending.
  virtual CQZEvent* GetFront() const { return Front(); }
  virtual uint32_t TotalCount() const { return queue_.Count() + Count(); }
  virtual bool IsIdle() const { return IsEmpty() && queue_.IsEmpty(); }
  virtual bool IsQueueEmpty() const { return queue_.IsEmpty(); }
  virtual uint32_t QueueCount() const { return queue_.Count(); }

  // Runs the next due event (RunEvent); false when none was due.
  bool RunNext();
  // Runs due events until none is left, those posted meanwhile included.
  void Drain();

  // Mouse and key events, run in posting order by RunInputEvents.
  void PostInput(std::unique_ptr<CQZEvent> event);
  void RunInputEvents();
  uint32_t InputCount() const { return input_.Count(); }

  // The network copies that Process makes; FlushNetworkOut sends them at the end of the frame.
  void QueueNetworkMessage(std::unique_ptr<CNetMessage> message);
  // Each message in order: stamped with today and sent when a session is active; deleted either way.
  void FlushNetworkOut();
  uint32_t NetworkOutCount() const { return networkOut_.Count(); }

  // Neutralises the stored events of the type and target for which the predicate answers exactly 1:
  // they get the null target, which Process drops, and still count until they run. Answers how many.
  uint32_t RemoveByReceiver(uint32_t type, const CObjectId& target, const std::function<int(CQZEvent&)>& predicate);

private:
  CEventQueue queue_;
  CList<CNetMessage*> networkOut_;
  CList<CQZEvent*> input_;
};

// The program's one scheduler.
extern CScheduler g_scheduler;
inline CScheduler& GetScheduler() { return g_scheduler; }
