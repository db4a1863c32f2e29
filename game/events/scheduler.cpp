#include "events/scheduler.h"

#include <algorithm>
#include <utility>

#include "core/date.h"
#include "core/logs.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/qz_event.h"

namespace {

CDate DueDate(const CQZEvent& event) { return event.GetHeader().dueDate; }

// The due date as one number that orders as CDate::IsAfter does: by year, then month, then day.
int32_t DueKey(const CQZEvent& event) {
  const CDate due = DueDate(event);
  return int32_t(due.year) * 65536 + (int32_t(due.month) + 128) * 256 + (int32_t(due.day) + 128);
}

}  // namespace

// --- CEventHeap ---

CEventHeap::~CEventHeap() { CEventHeap::RemoveAll(); }

CQZEvent* CEventHeap::Front() const { return count_ ? entries_[1].event : nullptr; }

void CEventHeap::Insert(CQZEvent* event) {
  if (entries_.empty()) entries_.resize(2);
  ++count_;
  if (entries_.size() <= count_) entries_.resize(entries_.size() * 2);
  entries_[count_] = Entry{DueKey(*event), event->GetHeader().type, event};
  // Back up the path to the root: a strictly earlier event rises, never past one with an equal date.
  for (uint32_t node = count_; node > 1; node >>= 1)
    if (entries_[node].due < entries_[node >> 1].due) std::swap(entries_[node], entries_[node >> 1]);
}

CQZEvent* CEventHeap::Pop() {
  if (count_ == 0) return nullptr;
  CQZEvent* const popped = entries_[1].event;
  // Take the last place's event out, then sift it down from the root.
  const Entry moving = entries_[count_];
  --count_;
  if (count_ == 0) return popped;
  uint32_t node = 1;
  for (;;) {
    uint32_t child = 2 * node;
    if (child > count_) break;
    if (child + 1 <= count_ && entries_[child + 1].due < entries_[child].due) ++child;
    if (!(entries_[child].due < moving.due)) break;
    entries_[node] = entries_[child];
    node = child;
  }
  entries_[node] = moving;
  return popped;
}

void CEventHeap::RemoveAll() {
  count_ = 0;
}

void CEventHeap::Visit(uint32_t node, const std::function<void(CQZEvent&)>& fn) const {
  if (node > count_) return;
  fn(*entries_[node].event);
  Visit(2 * node, fn);
  Visit(2 * node + 1, fn);
}

void CEventHeap::ForEach(const std::function<void(CQZEvent&)>& fn) const { Visit(1, fn); }

// --- CEventQueue ---

void CEventQueue::Push(CQZEvent* event) {
  if (count_ == ring_.size()) {
    // Full: unrolled into a ring twice the size, head first.
    std::vector<CQZEvent*> grown;
    grown.reserve(std::max<size_t>(64, 2 * ring_.size()));
    ForEach([&](CQZEvent& queued) { grown.push_back(&queued); });
    grown.resize(grown.capacity());
    ring_.swap(grown);
    head_ = 0;
  }
  size_t tail = size_t(head_) + count_;
  if (tail >= ring_.size()) tail -= ring_.size();
  ring_[tail] = event;
  ++count_;
}

void CEventQueue::PushBeforeFirst(uint32_t type, CQZEvent* event) {
  uint32_t place = 0;
  while (place < count_ && Behind(place)->GetHeader().type != type) ++place;
  Push(event);
  // Back from the tail to its place, one swap a step.
  for (uint32_t i = count_ - 1; i > place; --i) std::swap(ring_[Slot(i)], ring_[Slot(i - 1)]);
}

CQZEvent* CEventQueue::PopHead() {
  if (count_ == 0) return nullptr;
  CQZEvent* event = ring_[head_];
  head_ = head_ + 1 == ring_.size() ? 0 : head_ + 1;
  --count_;
  return event;
}

// --- CScheduler ---

CScheduler::~CScheduler() {
  CScheduler::Clear();
  DeleteAll(input_);
}

void CScheduler::Post(std::unique_ptr<CQZEvent> event, uint8_t immediate) {
  if (!event) return;
  if (immediate == 0 && DueDate(*event).ToDayNumber() >= 1)
    Insert(event.release());
  else if (!queue_.IsEmpty() && !EventHooks().IsHostOrSinglePlayer())
    queue_.PushBeforeFirst(_CQZEVT_TIMER_DATE_, event.release());
  else
    queue_.Push(event.release());
}

void CScheduler::PostReceived(std::unique_ptr<CQZEvent> event) {
  if (event) queue_.Push(event.release());
}

std::unique_ptr<CQZEvent> CScheduler::PopDue() {
  if (!queue_.IsEmpty()) {
    // The queued events were made while the day's other walks ran and have left the cache since: the
    // payload two places on (its record, found from the event fetched two turns before) and the event
    // four places on are asked for while this one runs.
    if (const CQZEvent* next = queue_.Behind(2)) __builtin_prefetch(next->GetPayload());
    if (const CQZEvent* later = queue_.Behind(4)) __builtin_prefetch(later);
    return std::unique_ptr<CQZEvent>(queue_.PopHead());
  }
  if (IsEmpty()) return nullptr;
  if (DueDate(*Front()).IsAfter(EventHooks().Today())) return nullptr;
  return std::unique_ptr<CQZEvent>(Pop());
}

void CScheduler::Clear() {
  while (CQZEvent* event = queue_.PopHead()) delete event;
  CEventHeap::ForEach([](CQZEvent& event) { delete &event; });
  RemoveAll();
  DeleteAll(networkOut_);
}

void CScheduler::ForEach(const std::function<void(CQZEvent&)>& fn) const {
  queue_.ForEach(fn);
  CEventHeap::ForEach(fn);
}

CQZEvent* CScheduler::PeekNext() const {
  if (CQZEvent* head = queue_.Head()) return head;
  return Front();
}

bool CScheduler::RunNext() {
  std::unique_ptr<CQZEvent> event = PopDue();
  if (!event) return false;
  RunEvent(std::move(event));
  return true;
}

void CScheduler::Drain() {
  while (RunNext()) {
  }
}

void CScheduler::PostInput(std::unique_ptr<CQZEvent> event) {
  if (event) input_.AddTail(event.release());
}

void CScheduler::RunInputEvents() {
  // Events posted by a run join the walk at the tail and run too.
  for (auto* node = input_.GetHeadNode(); node; node = node->next) RunEvent(std::unique_ptr<CQZEvent>(node->element));
  input_.RemoveAll();
}

void CScheduler::QueueNetworkMessage(std::unique_ptr<CNetMessage> message) {
  if (message) networkOut_.AddTail(message.release());
}

void CScheduler::FlushNetworkOut() {
  for (auto* node = networkOut_.GetHeadNode(); node; node = node->next) {
    std::unique_ptr<CNetMessage> message(node->element);
    // Without a session the message is dropped.
    if (EventHooks().IsSessionActive()) StampAndProcessEvent(*message);
  }
  networkOut_.RemoveAll();
}

uint32_t CScheduler::RemoveByReceiver(uint32_t type, const CObjectId& target,
                                      const std::function<int(CQZEvent&)>& predicate) {
  uint32_t removed = 0;
  // Called for every unit that stops, so the thousands of waiting events of other types are passed
  // over by the type kept in the heap's array, without a call for each.
  auto neutralise = [&](CQZEvent& event) {
    CEventHeader& header = event.GetHeader();
    if (header.type != type || header.target.kind != target.kind || header.target.id != target.id) return;
    if (!predicate || predicate(event) != 1) return;
    const CDate due = header.dueDate;
    DebugTrace("Scheduler: Event removed! (%s, Receiver %d.%d, Timestamp %d-%d-%d\n", event.TypeName(),
               int(header.target.kind), int(header.target.id), int(due.year), int(due.month), int(due.day));
    header.target = NullObjectId;
    ++removed;
  };
  queue_.ForEach(neutralise);
  ForEachOfType(type, neutralise);
  return removed;
}

// Made before every other static object and so gone after them all: whatever posts or drops events
// while the program starts or ends finds it in place.
__attribute__((init_priority(101))) CScheduler g_scheduler;
