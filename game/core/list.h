#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/date.h"
#include "core/object_id.h"

// The game's doubly linked list. Each element is held by value in a node of its own. A list never
// deletes what its pointer elements point to: removing and emptying free nodes only (DeleteAll below
// deletes the objects too).
//
// A list can be walked while elements are removed from it: the walker sets the iterating flag (see
// CListWalk), removals then only mark their nodes, and the walker purges the marked nodes when done.
// Until the purge every operation still sees the marked nodes.

template <class T>
struct CListNode {
  CListNode(const T& e, CListNode* p, CListNode* n) : element(e), prev(p), next(n) {}

  T element;
  CListNode* prev;
  CListNode* next;
  uint8_t deleted = 0;
};

// A position in a list; the null node is the end position.
template <class T>
class CListIterator {
public:
  CListIterator() = default;
  explicit CListIterator(CListNode<T>* node) : node_(node) {}

  bool IsEnd() const { return node_ == nullptr; }
  CListNode<T>* GetNode() const { return node_; }
  const T& GetElement() const { return node_->element; }
  CListIterator PostIncrement() {
    CListIterator at = *this;
    node_ = node_->next;
    return at;
  }
  CListIterator PostDecrement() {
    CListIterator at = *this;
    node_ = node_->prev;
    return at;
  }
  friend bool operator==(const CListIterator& a, const CListIterator& b) { return a.node_ == b.node_; }

private:
  CListNode<T>* node_ = nullptr;
};

template <class T>
class CList {
public:
  using Node = CListNode<T>;
  using Iterator = CListIterator<T>;

  CList() = default;
  CList(const CList& other) { AppendAll(other); }
  CList& operator=(const CList& other) {
    if (this != &other) {
      RemoveAll();
      AppendAll(other);
    }
    return *this;
  }
  virtual ~CList() { FreeNodes(); }

  virtual uint32_t Count() const { return count_; }
  virtual bool IsEmpty() const { return count_ == 0; }
  // Every search compares through this; pointers compare by identity, values by value.
  virtual bool Equals(const T& a, const T& b) const { return a == b; }
  // Frees every node, marked or not, whatever the iterating flag says.
  virtual void RemoveAll() { FreeNodes(); }
  virtual void Reset() { RemoveAll(); }
  // Removes the first node from the head that holds the element.
  virtual bool Remove(const T& element) { return RemoveNode(FindNode(element)); }
  virtual bool RemoveNode(Iterator position) {
    Node* node = position.GetNode();
    if (!node) return false;
    if (iterating_) {
      node->deleted = 1;
      return true;
    }
    Unlink(node);
    return true;
  }
  // Calls fn for every node, marked ones included. fn may remove the node it is given, no other.
  virtual void ForEach(const std::function<void(T)>& fn) {
    for (Node* node = head_; node;) {
      Node* next = node->next;
      fn(node->element);
      node = next;
    }
  }
  virtual bool Contains(const T& element) const { return !FindNode(element).IsEnd(); }
  virtual Iterator FindNode(const T& element) const { return FindFrom(Begin(), element); }
  // Searches from the given node itself towards the tail.
  virtual Iterator FindFrom(Iterator from, const T& element) const {
    for (Node* node = from.GetNode(); node; node = node->next)
      if (Equals(node->element, element)) return Iterator(node);
    return Iterator();
  }

  void AddTail(const T& element) {
    Node* node = new Node(element, tail_, nullptr);
    if (count_ == 0)
      head_ = node;
    else
      tail_->next = node;
    tail_ = node;
    ++count_;
  }
  void AddHead(const T& element) {
    Node* node = new Node(element, nullptr, head_);
    if (count_ == 0)
      tail_ = node;
    else
      head_->prev = node;
    head_ = node;
    ++count_;
  }
  // Links the element before the node at position, which must be of this list.
  void InsertBefore(const T& element, Iterator position) {
    Node* at = position.GetNode();
    if (at == head_) {
      AddHead(element);
      return;
    }
    Node* node = new Node(element, at->prev, at);
    at->prev->next = node;
    at->prev = node;
    ++count_;
  }
  Iterator Begin() const { return Iterator(head_); }
  Node* GetHeadNode() const { return head_; }
  Node* GetTailNode() const { return tail_; }
  void AppendAll(const CList& other) {
    for (Node* node = other.head_; node; node = node->next) AddTail(node->element);
  }

  // For lists of pointers to records whose first field is a 32-bit key; compares directly.
  Iterator FindByKey(int32_t key) const requires std::is_pointer_v<T> {
    for (Node* node = head_; node; node = node->next)
      if (*reinterpret_cast<const int32_t*>(node->element) == key) return Iterator(node);
    return Iterator();
  }

  bool IsIterating() const { return iterating_ != 0; }
  void SetIterating(bool on) { iterating_ = on ? 1 : 0; }
  // The walker's last step: unlinks and frees the nodes that were marked during the walk.
  void PurgeDeleted() {
    for (Iterator it = Begin(); !it.IsEnd();) {
      if (it.GetNode()->deleted)
        RemoveNode(it.PostIncrement());
      else
        it.PostIncrement();
    }
  }

private:
  void Unlink(Node* node) {
    if (node->prev)
      node->prev->next = node->next;
    else
      head_ = node->next;
    if (node->next)
      node->next->prev = node->prev;
    else
      tail_ = node->prev;
    delete node;
    --count_;
  }
  void FreeNodes() {
    for (Node* node = head_; node;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  uint32_t count_ = 0;
  uint8_t iterating_ = 0;
};

// Walks a list that may lose elements during the walk: removals only mark nodes while it lives, and
// its end clears the flag and purges them.
template <class T>
class CListWalk {
public:
  explicit CListWalk(CList<T>& list) : list_(list) { list_.SetIterating(true); }
  ~CListWalk() {
    list_.SetIterating(false);
    list_.PurgeDeleted();
  }
  CListWalk(const CListWalk&) = delete;
  CListWalk& operator=(const CListWalk&) = delete;

private:
  CList<T>& list_;
};

// Deletes every object of a list of pointers (null ones skipped) and frees the nodes.
template <class T>
void DeleteAll(CList<T*>& list) {
  for (auto it = list.Begin(); !it.IsEnd();) delete it.PostIncrement().GetElement();
  list.RemoveAll();
}

// A dated handle, as a country keeps them.
struct CDatedPair {
  CDate date;
  CObjectId id;

  friend bool operator==(const CDatedPair& a, const CDatedPair& b) { return a.date == b.date && a.id == b.id; }
};

// A pair of 32-bit integers, as the pie chart collects its points.
struct CIntPair {
  int32_t a = 0;
  int32_t b = 0;

  friend bool operator==(const CIntPair& x, const CIntPair& y) { return x.a == y.a && x.b == y.b; }
};
