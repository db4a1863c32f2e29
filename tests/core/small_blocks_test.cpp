#include "core/small_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {
namespace small_blocks_test {

namespace {

struct SizeCase {
  size_t size;
  bool kept;
};

// Every block can be written over its whole size, and only sizes of a class come back to the list.
TEST(SmallBlocks, BlocksHoldTheirSizeAndOnlySmallOnesAreKept) {
  const SizeCase cases[] = {{0, true},    {1, true},    {16, true},   {17, true},
                            {255, true},  {256, true},  {257, false}, {4096, false}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    void* block = SmallBlocks::Acquire(c.size);
    ASSERT_NE(block, nullptr);
    const size_t before = SmallBlocks::KeptFor(c.size);
    std::memset(block, 0xA5, c.size);
    SmallBlocks::Release(block, c.size);
    EXPECT_EQ(SmallBlocks::KeptFor(c.size), before + (SmallBlocks::Keeping && c.kept ? 1 : 0));
  }
}

// A kept block of a class serves any size of that class, and the largest request of it fits.
TEST(SmallBlocks, AKeptBlockServesEverySizeOfItsClass) {
  if (!SmallBlocks::Keeping) GTEST_SKIP() << "nothing is kept under the address sanitizer";
  void* block = SmallBlocks::Acquire(33);
  SmallBlocks::Release(block, 33);
  void* again = SmallBlocks::Acquire(48);
  EXPECT_EQ(again, block);
  std::memset(again, 0x5A, 48);
  SmallBlocks::Release(again, 48);
  void* other = SmallBlocks::Acquire(49);
  EXPECT_NE(other, block);
  SmallBlocks::Release(other, 49);
}

TEST(SmallBlocks, AClassKeepsNoMoreThanItsBound) {
  constexpr size_t size = 200;
  std::vector<void*> blocks;
  for (size_t i = 0; i < SmallBlocks::KeptPerClass + 10; ++i) blocks.push_back(SmallBlocks::Acquire(size));
  for (void* block : blocks) SmallBlocks::Release(block, size);
  EXPECT_EQ(SmallBlocks::KeptFor(size), SmallBlocks::Keeping ? SmallBlocks::KeptPerClass : 0u);
  // Handing them all out again empties the list.
  blocks.clear();
  for (size_t i = 0; i < SmallBlocks::KeptPerClass; ++i) blocks.push_back(SmallBlocks::Acquire(size));
  EXPECT_EQ(SmallBlocks::KeptFor(size), 0u);
  for (void* block : blocks) SmallBlocks::Release(block, size);
}

// Blocks travel between threads: one made here and dropped on a helper thread, and the helper's own
// kept blocks, are freed when the helper ends (the leak checker sees any that are not).
TEST(SmallBlocks, BlocksMayBeReleasedOnAnotherThread) {
  void* made = SmallBlocks::Acquire(24);
  size_t keptThere = 0;
  std::thread helper([&] {
    SmallBlocks::Release(made, 24);
    void* own = SmallBlocks::Acquire(100);
    SmallBlocks::Release(own, 100);
    keptThere = SmallBlocks::KeptFor(24) + SmallBlocks::KeptFor(100);
  });
  helper.join();
  EXPECT_EQ(keptThere, SmallBlocks::Keeping ? 2u : 0u);
}

struct Base : CSmallBlockAllocated {
  virtual ~Base() = default;
};
struct Larger : Base {
  char tail[100] = {};
};

// Deleting through the base hands the block back to the class of the object's own size.
TEST(SmallBlocks, AClassDeletedThroughItsBaseGoesBackToItsOwnSize) {
  const size_t before = SmallBlocks::KeptFor(sizeof(Larger));
  Base* object = new Larger;
  delete object;
  EXPECT_EQ(SmallBlocks::KeptFor(sizeof(Larger)), before + (SmallBlocks::Keeping ? 1 : 0));
}

}  // namespace

}  // namespace small_blocks_test
}  // namespace
