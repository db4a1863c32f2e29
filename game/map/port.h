#pragma once

#include <cstdint>

#include "core/list.h"

class CUnit;

// The harbour of a coastal province: the sea province it opens onto and the fleets lying in it. Owned
// by its province; the map picture it draws joins with the map drawing.
class CPort {
public:
  CPort() = default;
  virtual ~CPort() = default;
  CPort(const CPort&) = delete;
  CPort& operator=(const CPort&) = delete;

  uint32_t GetSeaProvince() const { return seaProvince_; }
  void SetSeaProvince(uint32_t province) { seaProvince_ = province; }
  // Never owns the units it lists.
  CList<CUnit*>& GetUnits() { return units_; }
  bool IsEnabled() const { return enabled_ != 0; }

private:
  CList<CUnit*> units_;
  uint32_t seaProvince_ = 0;
  uint8_t enabled_ = 1;
};
