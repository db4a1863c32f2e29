/*
 * Builds and reads the event carrying a unit's path, whose province ids start inside the record
 * and run on past its end.
 */
#include "events/unit_path_event.h"

CUnitPathEvent::CUnitPathEvent(const CObjectId& target, uint8_t flag, std::span<const uint16_t> provinces)
    : CWireEvent(std::in_place, Type, target, sizeof(CUnitPathPayload) + 2 + provinces.size_bytes() + 2, 1) {
  CUnitPathPayload& data = GetData();
  data.flag = flag;
  data.provinceCount = uint16_t(provinces.size());
  CopyToTail(offsetof(CUnitPathPayload, firstProvince), provinces);
}

uint16_t CUnitPathEvent::GetSize() const {
  // Three provinces give 36 + 2 + 6 = 44 bytes, two fewer than the constructor's block.
  return uint16_t(sizeof(CUnitPathPayload) + 2 + sizeof(uint16_t) * GetData().provinceCount);
}

const uint16_t* CUnitPathEvent::GetProvinces() const {
  return reinterpret_cast<const uint16_t*>(TailAt(offsetof(CUnitPathPayload, firstProvince)));
}
