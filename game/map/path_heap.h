#pragma once

#include <cstdint>

class CProvince;

// The open set of the path search: a binary min-heap of provinces by their estimate f. Positions start
// at 1. Equal estimates are never moved up on push, and a sinking element passes them on pop, so every
// machine takes the provinces in one order.
class CPathHeap {
public:
  static constexpr uint32_t Capacity = 1004;

  CPathHeap() = default;
  ~CPathHeap() = default;
  CPathHeap(const CPathHeap&) = delete;
  CPathHeap& operator=(const CPathHeap&) = delete;

  // The first province's f is smaller than the second's.
  bool Less(const CProvince* a, const CProvince* b) const;

  // False, and nothing pushed, when the heap is full.
  bool Push(CProvince* province);
  // The root, or null when empty.
  CProvince* Pop();
  bool IsEmpty() const { return count_ == 0; }
  uint32_t Count() const { return count_; }
  void Clear() { count_ = 0; }

private:
  CProvince* items_[Capacity + 1] = {};  // position 0 stays empty
  uint32_t count_ = 0;
};

// The one heap that every search shares; empty between searches.
CPathHeap& PathHeap();
