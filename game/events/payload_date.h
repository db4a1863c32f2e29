#pragma once

#include <cstddef>
#include <cstdint>

#include "core/date.h"

// A date as event payloads carry it: 8 bytes, 4 that carry nothing (the old in-memory date object kept
// a table slot there), then day, month and year. We write those 4 bytes as zeros so no stale memory
// leaves the machine; readers ignore them.
struct CPayloadDate {
  uint32_t unused = 0;
  CDate date;

  constexpr CPayloadDate() = default;
  constexpr CPayloadDate(const CDate& d) : date(d) {}

  CPayloadDate& operator=(const CDate& d) {
    unused = 0;
    date = d;
    return *this;
  }
  constexpr operator CDate() const { return date; }
};

static_assert(sizeof(CPayloadDate) == 8);
static_assert(offsetof(CPayloadDate, date) == 4);
