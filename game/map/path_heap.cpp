/*
 * Keeps provinces in an array as a binary heap with the smallest f at position 1, the children of
 * position n lying at 2n and 2n + 1.
 */
#include "map/path_heap.h"

#include "map/province.h"

bool CPathHeap::Less(const CProvince* a, const CProvince* b) const { return a->GetPathState().f < b->GetPathState().f; }

bool CPathHeap::Push(CProvince* province) {
  if (count_ >= Capacity) return false;
  uint32_t at = ++count_;
  while (at > 1 && Less(province, items_[at / 2])) {
    items_[at] = items_[at / 2];
    at /= 2;
  }
  items_[at] = province;
  return true;
}

CProvince* CPathHeap::Pop() {
  if (count_ == 0) return nullptr;
  CProvince* root = items_[1];
  // The count drops first, so popping the last element skips the loop and leaves the heap empty.
  CProvince* sinking = items_[count_--];
  uint32_t at = 1;
  while (2 * at <= count_) {
    uint32_t child = 2 * at;
    if (child + 1 <= count_ && Less(items_[child + 1], items_[child])) ++child;
    if (Less(sinking, items_[child])) break;
    items_[at] = items_[child];
    at = child;
  }
  items_[at] = sinking;
  return root;
}

CPathHeap& PathHeap() {
  static CPathHeap heap;
  return heap;
}
