/*
 * Maps a signal stack on a thread's first successful call and lets a thread-local destructor
 * release it; later calls return at once.
 */
#include "platform/crash_stack.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstddef>

namespace {

constexpr size_t AltStackSize = 128 * 1024;

struct CThreadAltStack {
  void* memory = nullptr;
  ~CThreadAltStack() {
    if (!memory) return;
    stack_t off{};
    // Switched off before the unmapping, so the kernel never keeps a stack whose memory is gone.
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, AltStackSize);
  }
};

}  // namespace

void SetThreadCrashStack() {
  thread_local CThreadAltStack stack;
  if (stack.memory) return;
  void* memory = mmap(nullptr, AltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t alt{};
  alt.ss_sp = memory;
  alt.ss_size = AltStackSize;
  if (sigaltstack(&alt, nullptr) != 0) {
    munmap(memory, AltStackSize);
    return;
  }
  // Set only after success, so a failed call can be repeated.
  stack.memory = memory;
}
