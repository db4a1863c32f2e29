#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// CREATE_COUNTRY: the new and the old country, the character who gets it, a flag and the provinces.
struct CCreateCountryPayload {
  CEventHeader header;
  uint32_t newCountry;
  uint32_t oldCountry;
  CObjectId character;
  uint32_t flag;
  uint16_t count;
  uint16_t unused;
  uint32_t provinces[1];  // the list runs on past the record
};
static_assert(sizeof(CCreateCountryPayload) == 48);
static_assert(offsetof(CCreateCountryPayload, character) == 28);
static_assert(offsetof(CCreateCountryPayload, count) == 40);

class CCreateCountryEvent : public CTypedEvent<CCreateCountryPayload> {
public:
  CCreateCountryEvent(uint32_t newCountry, uint32_t oldCountry, uint32_t province)
      : CTypedEvent(_CQZEVT_CREATE_COUNTRY_, CObjectId(ObjectKind::FixedReceiver, 6),
                    sizeof(CCreateCountryPayload) + 2 + 4, 0) {
    CCreateCountryPayload& data = GetData();
    data.newCountry = newCountry;
    data.oldCountry = oldCountry;
    data.character = NullObjectId;
    data.flag = 1;
    data.count = 1;
    data.provinces[0] = province;
  }
  // The country's own command: the ruler made for it and the provinces in order, to the target.
  CCreateCountryEvent(uint32_t newCountry, uint32_t oldCountry, const CObjectId& character, uint8_t flag,
                      const std::vector<uint32_t>& provinces, const CObjectId& target)
      : CTypedEvent(_CQZEVT_CREATE_COUNTRY_, target, sizeof(CCreateCountryPayload) + 4 * provinces.size() + 4, 0) {
    CCreateCountryPayload& data = GetData();
    data.newCountry = newCountry;
    data.oldCountry = oldCountry;
    data.character = character;
    data.flag = flag;
    data.count = uint16_t(provinces.size());
    if (!provinces.empty()) std::memcpy(TailAt(offsetof(CCreateCountryPayload, provinces)), provinces.data(), 4 * provinces.size());
  }
  uint16_t GetSize() const override {
    return uint16_t(sizeof(CCreateCountryPayload) + 2 + 4 * (GetData().count - 1) + 4);
  }
};
