#pragma once

#include <cstddef>

// Small blocks that are made and dropped by the hundred every day (events and their records) are kept
// on a free list of their size class when dropped and handed out again, so the day's traffic no longer
// goes through malloc and free. Each thread keeps its own lists; a block may be
// released on another thread than the one that acquired it. A list keeps a bounded number of blocks;
// above that, and for sizes past the largest class, blocks go straight to the general allocator.
// Under the address sanitizer nothing is kept, so a block used after its release is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VORDANE_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORDANE_KEEP_BLOCKS 0
#endif
#endif
#ifndef VORDANE_KEEP_BLOCKS
#define VORDANE_KEEP_BLOCKS 1
#endif

namespace SmallBlocks {

constexpr bool Keeping = VORDANE_KEEP_BLOCKS != 0;
constexpr size_t Step = 16;
constexpr size_t Largest = 256;
constexpr size_t KeptPerClass = 2048;

// At least size bytes, aligned for any fundamental type; contents undefined.
void* Acquire(size_t size);
// size as given to Acquire.
void Release(void* block, size_t size) noexcept;
// Blocks kept on this thread's list for the size's class (0 past the largest class).
size_t KeptFor(size_t size);

}  // namespace SmallBlocks

// Gives a class's allocations to the small blocks: derive from it (also through a base with a virtual
// destructor, whose sized delete then gets the most derived size).
struct CSmallBlockAllocated {
  static void* operator new(size_t size) { return SmallBlocks::Acquire(size); }
  static void operator delete(void* block, size_t size) noexcept { SmallBlocks::Release(block, size); }
};
