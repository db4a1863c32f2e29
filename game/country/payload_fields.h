#pragma once

#include <cstddef>
#include <cstring>

#include "events/qz_event.h"

class CProvince;

// A field of the event's payload at the byte offset; false, leaving out alone, when the field does not
// lie wholly inside the event's size.
template <class T>
bool ReadPayloadField(const CQZEvent& event, size_t offset, T& out) {
  if (offset + sizeof(T) > event.GetSize()) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof(T));
  return true;
}

// The land province of the u32 at the offset; null for an id outside 1..1003 or a short payload.
CProvince* ProvinceAt(const CQZEvent& event, size_t offset);
