#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/qz_event.h"

// A received record as it came: the header, then the bytes given.
class FuzzEvent : public CQZEvent {
public:
  FuzzEvent(uint32_t type, const CObjectId& target, std::string_view tail)
      : CQZEvent(std::make_unique<uint8_t[]>(sizeof(CEventHeader) + tail.size())),
        size_(uint16_t(sizeof(CEventHeader) + tail.size())) {
    GetHeader().type = type;
    GetHeader().target = target;
    if (!tail.empty()) std::memcpy(GetPayload() + sizeof(CEventHeader), tail.data(), tail.size());
  }
  uint16_t GetSize() const override { return size_; }

private:
  uint16_t size_;
};

// A row of db\province.csv for a small world: the province of the id on the terrain, its town at
// (100 x id, 100), every other point 0.
inline std::string FuzzProvinceRow(uint32_t id, const char* terrain) {
  const std::string n = std::to_string(id);
  std::string row = n + ";PROV" + n + ";P" + n + ";balkan;maritsa;0;" + terrain + ";Mediterranean;greek;1.0;;;;;;" +
                    std::to_string(100 * id) + ";100";
  for (int field = 17; field < 35; ++field) row += ";0";
  return row + "\r\n";
}
