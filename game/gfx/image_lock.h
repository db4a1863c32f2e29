#pragma once

#include <cstdint>

#include "gfx/imagebase.h"

// Locks a picture for one routine and unlocks it at the end, unless the caller had it locked already.
class CImageLock {
public:
  explicit CImageLock(CImageBase& image) : image_(image), held_(image.IsLocked()), pixels_(image.Lock()) {}
  ~CImageLock() {
    if (!held_) image_.Unlock();
  }
  CImageLock(const CImageLock&) = delete;
  CImageLock& operator=(const CImageLock&) = delete;

  uint8_t* Pixels() const { return pixels_; }

private:
  CImageBase& image_;
  bool held_;
  uint8_t* pixels_;
};

// A coordinate of a ring buffer taken into 0..size - 1; 0 for an empty size.
inline int WrapInto(int64_t value, int size) {
  if (size <= 0) return 0;
  int64_t wrapped = value % size;
  if (wrapped < 0) wrapped += size;
  return int(wrapped);
}
