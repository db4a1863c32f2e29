#pragma once

// The leak check paused while a test shows a real window. The X, GL and sound libraries behind the window
// keep allocations in modules they unload, which no suppression can name; ctest runs these tests with
// leak checking off, and with this held the test program run whole in one process ends without those
// reports. Allocations of this thread only, and only while the holder lives.
#if defined(__SANITIZE_ADDRESS__)
#define VORDANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORDANE_LEAK_CHECKED 1
#endif
#endif

#ifdef VORDANE_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

class RealWindowLeakPause {
public:
#ifdef VORDANE_LEAK_CHECKED
  RealWindowLeakPause() { __lsan_disable(); }
  ~RealWindowLeakPause() { __lsan_enable(); }
#else
  RealWindowLeakPause() {}  // user-provided, so that a holder is never an unused variable
#endif
  RealWindowLeakPause(const RealWindowLeakPause&) = delete;
  RealWindowLeakPause& operator=(const RealWindowLeakPause&) = delete;
};
