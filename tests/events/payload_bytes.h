#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "events/qz_event.h"

// Reads payload fields as the wire carries them: little-endian at fixed offsets.
inline uint32_t U8At(const CQZEvent& event, size_t offset) { return event.GetPayload()[offset]; }
inline uint32_t U16At(const CQZEvent& event, size_t offset) {
  const uint8_t* p = event.GetPayload() + offset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
inline int32_t I16At(const CQZEvent& event, size_t offset) { return int16_t(uint16_t(U16At(event, offset))); }
inline uint32_t U32At(const CQZEvent& event, size_t offset) {
  return U16At(event, offset) | U16At(event, offset + 2) << 16;
}
inline float F32At(const CQZEvent& event, size_t offset) {
  const uint32_t bits = U32At(event, offset);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The first offset in [from, to) whose byte is not zero, or -1.
inline int FirstNonZero(const CQZEvent& event, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (event.GetPayload()[i] != 0) return int(i);
  return -1;
}

// A handle at offset: kind, a zero u16, id.
inline bool HandleAt(const CQZEvent& event, size_t offset, uint32_t kind, uint32_t id) {
  return U16At(event, offset) == kind && U16At(event, offset + 2) == 0 && U32At(event, offset + 4) == id;
}
