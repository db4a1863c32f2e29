#include "events/scheduler.h"

#include <algorithm>
#include <utility>

#include "core/date.h"
#include "core/logs.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/qz_event.h"

namespace {

CDate DueDate(const CQZEvent& event) { return event.GetHeader().dueDate; }

// Strictly earlier by year, then month, then day.
bool Earlier(const CQZEvent& a, const CQZEvent& b) { return DueDate(b).IsAfter(DueDate(a)); }

}  // namespace

// --- CEventHeap ---

CEventHeap::~CEventHeap() { CEventHeap::RemoveAll(); }

CQZEvent* CEventHeap::Front() const { return root_ ? root_->event : nullptr; }

void CEventHeap::Insert(CQZEvent* event) {
  if (!root_) {
    root_ = new Node{event};
    count_ = 1;
    level_ = 1;
    return;
  }
  ++count_;
  if (count_ >= 2 * level_) level_ *= 2;

  // Down the path of the new last node, which is made at its end.
  Node* path[33];
  int depth = 0;
  path[depth++] = root_;
  for (uint32_t bit = level_ >> 1; bit != 0; bit >>= 1) {
    Node*& child = (count_ & bit) ? path[depth - 1]->right : path[depth - 1]->left;
    if (bit == 1) child = new Node{event};
    path[depth++] = child;
  }
  // Back up: a strictly earlier event rises, never past one with an equal date.
  for (int i = depth - 1; i > 0; --i)
    if (Earlier(*path[i]->event, *path[i - 1]->event)) std::swap(path[i]->event, path[i - 1]->event);
}

CQZEvent* CEventHeap::Pop() {
  if (!root_) return nullptr;
  CQZEvent* const popped = root_->event;
  if (count_ == 1) {
    delete root_;
    root_ = nullptr;
    count_ = 0;
    level_ = 0;
    return popped;
  }

  // Take the last node's event out, then sift it down from the root.
  Node* parent = root_;
  Node** link = nullptr;
  for (uint32_t bit = level_ >> 1; bit != 0; bit >>= 1) {
    link = (count_ & bit) ? &parent->right : &parent->left;
    parent = *link;
  }
  CQZEvent* const moving = (*link)->event;
  delete *link;
  *link = nullptr;
  --count_;
  if (count_ < level_) level_ >>= 1;

  Node* node = root_;
  for (;;) {
    // The tree is complete: a node with a right child has a left one.
    Node* child = node->left;
    if (!child) break;
    if (node->right && Earlier(*node->right->event, *node->left->event)) child = node->right;
    if (!Earlier(*child->event, *moving)) break;
    node->event = child->event;
    node = child;
  }
  node->event = moving;
  return popped;
}

void CEventHeap::RemoveAll() {
  std::function<void(Node*)> free = [&](Node* node) {
    if (!node) return;
    free(node->left);
    free(node->right);
    delete node;
  };
  free(root_);
  root_ = nullptr;
  count_ = 0;
  level_ = 0;
}

void CEventHeap::ForEach(const std::function<void(CQZEvent&)>& fn) const {
  std::function<void(const Node*)> visit = [&](const Node* node) {
    if (!node) return;
    fn(*node->event);
    visit(node->left);
    visit(node->right);
  };
  visit(root_);
}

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
  else
    queue_.Push(event.release());
}

std::unique_ptr<CQZEvent> CScheduler::PopDue() {
  if (!queue_.IsEmpty()) return std::unique_ptr<CQZEvent>(queue_.PopHead());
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
  ForEach([&](CQZEvent& event) {
    CEventHeader& header = event.GetHeader();
    if (header.type != type || header.target.kind != target.kind || header.target.id != target.id) return;
    if (!predicate || predicate(event) != 1) return;
    const CDate due = header.dueDate;
    DebugTrace("Scheduler: Event removed! (%s, Receiver %d.%d, Timestamp %d-%d-%d\n", event.TypeName(),
               int(header.target.kind), int(header.target.id), int(due.year), int(due.month), int(due.day));
    header.target = NullObjectId;
    ++removed;
  });
  return removed;
}

CScheduler& GetScheduler() {
  static CScheduler scheduler;
  return scheduler;
}
