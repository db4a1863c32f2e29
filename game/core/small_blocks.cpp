#include "core/small_blocks.h"

#include <new>

namespace SmallBlocks {
namespace {

constexpr size_t ClassCount = Largest / Step;

// 0 for 1..16 bytes, 1 for 17..32, ...; a zero-byte request takes the smallest class.
size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / Step; }

struct FreeBlock {
  FreeBlock* next;
};

// A thread's kept blocks. Plain data, so reaching them costs no first-use check.
struct Kept {
  FreeBlock* head[ClassCount];
  size_t count[ClassCount];
  bool closing;    // the thread is ending: nothing more is kept
  bool watched;    // the closer below has been set up
};

constinit thread_local Kept kept{};

// Hands a thread's kept blocks back to the general allocator when the thread ends. Blocks released
// after that (by the destructors of other objects that outlive it) are freed at once.
struct Closer {
  bool armed = false;  // written once, so that the thread makes the closer and runs it at its end
  ~Closer() {
    kept.closing = true;
    for (size_t c = 0; c < ClassCount; ++c)
      while (FreeBlock* block = kept.head[c]) {
        kept.head[c] = block->next;
        ::operator delete(block);
      }
    for (size_t& n : kept.count) n = 0;
  }
};

thread_local Closer closer;

}  // namespace

void* Acquire(size_t size) {
  if (Keeping && size <= Largest) {
    const size_t c = ClassOf(size);
    if (FreeBlock* block = kept.head[c]) {
      kept.head[c] = block->next;
      --kept.count[c];
      // The next block's link is read by the next request, which usually follows soon.
      if (kept.head[c]) __builtin_prefetch(kept.head[c]);
      return block;
    }
    // Always the class's full size, so any block of the class serves any request of it.
    return ::operator new((c + 1) * Step);
  }
  return ::operator new(size);
}

void Release(void* block, size_t size) noexcept {
  if (!block) return;
  if (Keeping && size <= Largest) {
    const size_t c = ClassOf(size);
    if (kept.count[c] < KeptPerClass && !kept.closing) {
      if (!kept.watched) {
        kept.watched = true;
        closer.armed = true;
      }
      kept.head[c] = ::new (block) FreeBlock{kept.head[c]};
      ++kept.count[c];
      return;
    }
  }
  ::operator delete(block);
}

size_t KeptFor(size_t size) { return size <= Largest ? kept.count[ClassOf(size)] : 0; }

}  // namespace SmallBlocks
