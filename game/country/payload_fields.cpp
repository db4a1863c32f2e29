/*
 * Turns a province id in an event's payload into its province.
 */
#include "country/payload_fields.h"

#include <cstdint>

#include "map/province.h"

CProvince* ProvinceAt(const CQZEvent& event, size_t offset) {
  uint32_t id = 0;
  // Compared unsigned, so no huge id turns negative below.
  if (!ReadPayloadField(event, offset, id) || id < 1 || id > uint32_t(MaxProvinceId)) return nullptr;
  return GetProvince(int32_t(id));
}
