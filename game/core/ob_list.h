#pragma once

#include <cstdint>
#include <memory>

#include "core/logs.h"

// A fixed array of 256 element pointers whose every indexed access is checked: a bad index is traced
// and falls back to slot 0 instead of reaching memory outside the block. The array owns the elements
// in slots 0 to Count() - 1 and deletes them when it is destroyed.
template <typename T>
class CObList {
public:
  static constexpr int32_t kCapacity = 256;

  CObList() = default;
  CObList(const CObList&) = delete;
  CObList& operator=(const CObList&) = delete;

  ~CObList() {
    for (int32_t i = 0; i < count; ++i) delete (*this)[i];
  }

  // Takes the element over and answers null; when the array is full it answers the element back,
  // which stays the caller's.
  std::unique_ptr<T> AddTail(std::unique_ptr<T> element) {
    if (count >= capacity) {
      DebugTrace("no room for addtail in oblist\n");
      return element;
    }
    (*this)[count] = element.release();
    ++count;
    return nullptr;
  }

  // Slots between Count() and the capacity pass the check; callers keep their indices below Count().
  T*& operator[](int32_t index) { return slots[CheckedIndex(index)]; }
  T* const& operator[](int32_t index) const { return slots[CheckedIndex(index)]; }

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }

private:
  int32_t CheckedIndex(int32_t index) const {
    if (index < 0 || index >= capacity) {
      DebugTrace("Array bounds violation.");
      return 0;
    }
    return index;
  }

  // Zeroed, so a slot not yet in use reads as empty.
  std::unique_ptr<T*[]> slots = std::make_unique<T*[]>(kCapacity);
  int32_t count = 0;
  int32_t capacity = kCapacity;
};
