#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/text_helpers.h"

template <class T>
struct CStringTreeNode {
  T* value = nullptr;  // of the key that ends here; null when none does
  char split = 0;      // as it stood in the key that made the node
  CStringTreeNode* lower = nullptr;
  CStringTreeNode* higher = nullptr;
  CStringTreeNode* equal = nullptr;
};

// One insertion collected during a bulk.
template <class T>
struct CStringTreeEntry {
  T* value = nullptr;
  std::string key;
  bool inserted = false;
};

// The game's dictionary from text keys to objects: a ternary search tree whose characters compare
// with ASCII case folded. Keys have at least one character; the tree copies them. A null value cannot
// be told from an absent key.
//
// Values are deleted only by RemoveAll (through DeleteValue); Insert over an existing key and Clear
// leave the old values to their owner. A bulk (BeginBulk, Insert..., Build) only collects the keys and
// inserts them middle first when it ends, so that keys arriving in sorted order still make a shallow
// tree; until Build, Find does not see them.
template <class T>
class CStringTree {
public:
  using Node = CStringTreeNode<T>;
  using Entry = CStringTreeEntry<T>;
  using Visitor = std::function<void(T*)>;

  CStringTree() = default;
  CStringTree(const CStringTree&) = delete;
  CStringTree& operator=(const CStringTree&) = delete;
  virtual ~CStringTree() { CStringTree::Clear(); }

  virtual T* Find(const char* key) const { return FindAt(&root_, key); }
  virtual void BeginBulk() { bulk_ = true; }
  // Ends the bulk and inserts what was collected.
  virtual void Build() {
    bulk_ = false;
    std::vector<Entry*> entries;
    entries.reserve(pending_.Count());
    for (auto it = pending_.Begin(); !it.IsEnd(); it.PostIncrement()) entries.push_back(it.GetElement());
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return CompareNoCase(a->key.c_str(), b->key.c_str()) < 0; });

    const size_t n = entries.size();
    auto insert = [&](size_t i) {
      Entry* entry = entries[i];
      if (entry->inserted) return;
      entry->inserted = true;
      if (T* replaced = InsertAt(&root_, entry->key.c_str(), entry->value)) DropReplacedValue(replaced);
    };
    // Middle first: for ten keys the sorted positions go in as 5, 2, 8, 1, 3, 7, 9, 0, 4, 6.
    size_t step = (n + 1) / 2;
    size_t start = n / 2;
    while (step > 0) {
      for (size_t i = start; i < n; i += step) insert(i);
      start /= 2;
      step = step > 2 ? (step + 1) / 2 : step / 2;
    }
    for (size_t i = 0; i < n; ++i) insert(i);
    DropPending(false);
  }
  // Frees the nodes; the values stay alive.
  virtual void Clear() {
    DeleteNodes(root_);
    root_ = nullptr;
    DropPending(false);
  }
  // Calls fn for every value in tree order: ascending by folded characters compared as signed bytes,
  // a key before the longer keys that begin with it. fn must not change the tree.
  virtual void ForEach(const Visitor& fn) {
    if (root_) WalkNodes(root_, fn);
  }
  // Answers the value the key held before (null when it was new, and always during a bulk).
  virtual T* Insert(const char* key, T* value) {
    if (bulk_) {
      AddPending(key, value);
      return nullptr;
    }
    return InsertAt(&root_, key, value);
  }
  // Frees the nodes and deletes the values, those collected in a bulk too.
  virtual void RemoveAll() {
    DeleteNodesAndValues(root_);
    root_ = nullptr;
    DropPending(true);
  }
  virtual void DeleteNodes(Node* node) {
    if (!node) return;
    DeleteNodes(node->equal);
    DeleteNodes(node->lower);
    DeleteNodes(node->higher);
    delete node;
  }
  virtual void DeleteNodesAndValues(Node* node) {
    if (!node) return;
    DeleteValue(node->value);
    DeleteNodesAndValues(node->equal);
    DeleteNodesAndValues(node->lower);
    DeleteNodesAndValues(node->higher);
    delete node;
  }
  virtual void DeleteValue(T* value) { delete value; }

  // Node-level access, for callers that keep their own link into the tree.
  static T* FindAt(Node* const* link, const char* key) {
    if (!key || !*key) return nullptr;
    for (const Node* node = *link; node;) {
      const int d = Folded(*key) - Folded(node->split);
      if (d < 0) {
        node = node->lower;
      } else if (d > 0) {
        node = node->higher;
      } else {
        if (key[1] == '\0') return node->value;
        node = node->equal;
        ++key;
      }
    }
    return nullptr;
  }
  // Answers the value that the key held before; an empty key is not stored.
  static T* InsertAt(Node** link, const char* key, T* value) {
    if (!key || !*key) return nullptr;
    for (;;) {
      Node* node = *link;
      if (!node) {
        node = new Node;
        node->split = *key;
        *link = node;
      }
      const int d = Folded(*key) - Folded(node->split);
      if (d < 0) {
        link = &node->lower;
      } else if (d > 0) {
        link = &node->higher;
      } else if (key[1] == '\0') {
        T* old = node->value;
        node->value = value;
        return old;
      } else {
        link = &node->equal;
        ++key;
      }
    }
  }
  void AddPending(const char* key, T* value) {
    if (!key || !*key) return;
    pending_.AddTail(new Entry{value, key, false});
  }
  static void WalkNodes(Node* node, const Visitor& fn) {
    if (node->lower) WalkNodes(node->lower, fn);
    if (node->value) fn(node->value);
    if (node->equal) WalkNodes(node->equal, fn);
    if (node->higher) WalkNodes(node->higher, fn);
  }

  Node** GetRootLink() { return &root_; }
  const Node* GetRoot() const { return root_; }
  bool IsBulk() const { return bulk_; }
  uint32_t PendingCount() const { return pending_.Count(); }

protected:
  // A value that Build replaced with another collected under the same key. The tree leaves it alive,
  // as Insert does; owners that own their values take it back here.
  virtual void DropReplacedValue(T*) {}

private:
  static int Folded(char c) { return static_cast<signed char>(FoldAsciiCase(c)); }

  void DropPending(bool deleteValues) {
    for (auto it = pending_.Begin(); !it.IsEnd();) {
      Entry* entry = it.PostIncrement().GetElement();
      if (deleteValues && !entry->inserted) DeleteValue(entry->value);
      delete entry;
    }
    pending_.Reset();
  }

  Node* root_ = nullptr;
  bool bulk_ = false;
  CList<Entry*> pending_;
};
