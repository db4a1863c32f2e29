#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/object_id.h"
#include "events/qz_event.h"

// An event of any type and payload size, zero but for its header, for code that reads payloads by
// offset.
class RawEvent : public CQZEvent {
public:
  RawEvent(uint32_t type, uint16_t size, const CObjectId& target = NullObjectId)
      : CQZEvent(NewEventBlock(size)), size_(size) {
    GetHeader().type = type;
    GetHeader().target = target;
  }
  uint16_t GetSize() const override { return size_; }

  void PutU32(size_t offset, uint32_t value) { std::memcpy(GetPayload() + offset, &value, 4); }
  void PutU16(size_t offset, uint16_t value) { std::memcpy(GetPayload() + offset, &value, 2); }
  void PutF32(size_t offset, float value) { std::memcpy(GetPayload() + offset, &value, 4); }
  void PutId(size_t offset, const CObjectId& id) { std::memcpy(GetPayload() + offset, &id, sizeof id); }
  uint32_t U32(size_t offset) const {
    uint32_t value;
    std::memcpy(&value, GetPayload() + offset, 4);
    return value;
  }

private:
  uint16_t size_;
};
