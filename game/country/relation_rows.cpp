#include "country/relation_rows.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace RelationRows {

namespace {

// A block is one large page of the machine's, where the system gives them.
constexpr size_t BlockBytes = size_t(2) << 20;
constexpr size_t RowBytes = size_t(Stride) * sizeof(float);
constexpr size_t RowsPerBlock = BlockBytes / RowBytes;
static_assert(RowsPerBlock > 0);

// The rows not in use, the next to give out last. Blocks live as long as the program: they are
// reused, never returned. The list is never destroyed either: a country deleted as the program exits
// still gives its row back.
std::vector<float*>& FreeRows() {
  static std::vector<float*>* const rows = new std::vector<float*>;
  return *rows;
}

// A fresh block aligned to its size, its memory zero until written.
void* NewBlock() {
  void* mapped = mmap(nullptr, 2 * BlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + BlockBytes - 1) & ~uintptr_t(BlockBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const uintptr_t end = start + 2 * BlockBytes; end > aligned + BlockBytes)
    munmap(reinterpret_cast<void*>(aligned + BlockBytes), end - aligned - BlockBytes);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), BlockBytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

float** LiveRows() {
  static float* rows[CountryTagCount] = {};
  return rows;
}

float* Acquire() {
  std::vector<float*>& rows = FreeRows();
  if (rows.empty()) {
    auto* block = static_cast<float*>(NewBlock());
    if (!block) return new float[Stride]();  // without a mapping: a row of its own, never freed
    // Given out from the block's start, so that countries made in id order lie in that order.
    for (size_t row = RowsPerBlock; row-- > 0;) rows.push_back(block + row * Stride);
  }
  float* row = rows.back();
  rows.pop_back();
  return row;
}

void Release(float* row) {
  if (!row) return;
  std::memset(row, 0, RowBytes);
  FreeRows().push_back(row);
}

}  // namespace RelationRows
