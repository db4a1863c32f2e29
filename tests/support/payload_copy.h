#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/object_id.h"
#include "country/country.h"
#include "events/qz_event.h"

// Copies of events as their bytes, kept after the event is gone, and the fields read from them.
namespace payload_copy {

using Bytes = std::vector<uint8_t>;

inline Bytes Copy(const CQZEvent& event) { return Bytes(event.GetPayload(), event.GetPayload() + event.GetSize()); }

template <class T>
T At(const Bytes& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}
inline uint32_t U32(const Bytes& bytes, size_t offset) { return At<uint32_t>(bytes, offset); }
inline float F32(const Bytes& bytes, size_t offset) { return At<float>(bytes, offset); }
inline CObjectId HandleAt(const Bytes& bytes, size_t offset) { return At<CObjectId>(bytes, offset); }

// A country that keeps a copy of what it is told to do, and does nothing.
class RecordingCountry : public CCountry {
public:
  int HandleEvent(CQZEvent& event) override {
    received.push_back(Copy(event));
    return 0;
  }
  std::vector<Bytes> received;
};

}  // namespace payload_copy
