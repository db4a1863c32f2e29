#pragma once

#include <cstdint>

// The chained hash under the game's registries: a fixed number of buckets, each a chain with the
// newest entry first. Entries hold no key of their own; callers give the bucket and a test of the
// object, so an object that changes its key must leave before the change.
template <class T, uint32_t Buckets>
class CChainedHash {
public:
  static constexpr uint32_t BucketCount = Buckets;

  CChainedHash() {
    for (Entry*& bucket : buckets_) bucket = nullptr;
  }
  ~CChainedHash() { Clear(); }
  CChainedHash(const CChainedHash&) = delete;
  CChainedHash& operator=(const CChainedHash&) = delete;

  void Insert(uint32_t bucket, T* object) {
    Entry*& head = buckets_[bucket % Buckets];
    head = new Entry{object, head};
    ++count_;
  }
  // Unlinks the first entry of the bucket whose object passes; false when none does.
  template <class Test>
  bool Remove(uint32_t bucket, Test test) {
    for (Entry** link = &buckets_[bucket % Buckets]; *link; link = &(*link)->next) {
      if (test((*link)->object)) {
        Entry* gone = *link;
        *link = gone->next;
        delete gone;
        --count_;
        return true;
      }
    }
    return false;
  }
  template <class Test>
  T* Find(uint32_t bucket, Test test) const {
    for (const Entry* entry = buckets_[bucket % Buckets]; entry; entry = entry->next)
      if (test(entry->object)) return entry->object;
    return nullptr;
  }
  template <class Fn>
  void ForEach(Fn fn) const {
    for (const Entry* bucket : buckets_)
      for (const Entry* entry = bucket; entry; entry = entry->next) fn(entry->object);
  }
  void Clear() {
    for (Entry*& bucket : buckets_) {
      while (bucket) {
        Entry* next = bucket->next;
        delete bucket;
        bucket = next;
      }
    }
    count_ = 0;
  }
  uint32_t Count() const { return count_; }

private:
  struct Entry {
    T* object;
    Entry* next;
  };
  uint32_t count_ = 0;
  Entry* buckets_[Buckets];
};
