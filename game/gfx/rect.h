#pragma once

#include <cstdint>

// A rectangle of pixels; right and bottom are exclusive.
struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
