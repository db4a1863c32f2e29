#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <initializer_list>

#include "character/character.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/country.h"
#include "events/event_header.h"
#include "events/qz_event.h"
#include "fuzz_support.h"
#include "map/province.h"
#include "character/title.h"

// A received record as it came: the header, then the bytes given.
class FuzzEvent : public CQZEvent {
public:
  FuzzEvent(uint32_t type, const CObjectId& target, std::string_view tail)
      : CQZEvent(NewEventBlock(sizeof(CEventHeader) + tail.size())),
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

// A small world's land: the provinces of the ids on plains, written as db\province.csv and read into the
// province array, which the caller has made.
inline void ReadFuzzLand(const FuzzRun& run, std::initializer_list<uint32_t> ids) {
  std::string rows = "id;name\r\n";
  for (uint32_t id : ids) rows += FuzzProvinceRow(id, "plains");
  run.Write("db/province.csv", rows);
  CreateProvinceArray();
  CTableReader reader("db\\province.csv");
  reader.SkipLines(1);
  for (uint32_t id : ids) GetProvince(int32_t(id))->ReadCsvRow(reader, int32_t(id));
}

// A character of the list of all characters under the id, ruling the country.
inline CCharacter* FuzzRuler(uint32_t id, CCountry* country) {
  auto* c = new CCharacter;
  c->Register(CObjectId(ObjectKind::Character, int32_t(id)));
  c->SetCountryIndex(country->GetCountryId());
  AllCharacters()->Add(c);
  country->SetRulerRecord(c);
  return c;
}

// Characters 1 and 2: a king ruling the first country and his vassal, a duke ruling the second, each
// holding his realm's title and one county of the land.
inline void FuzzKingAndVassalDuke(CCountry* first, uint32_t firstTitle, CCountry* second, uint32_t secondTitle,
                                  const uint32_t (&land)[2]) {
  CCharacter* king = FuzzRuler(1, first);
  CCharacter* duke = FuzzRuler(2, second);
  CTitle::Get(firstTitle)->SetHolder(king);
  CTitle::Get(secondTitle)->SetHolder(duke);
  CTitle::Get(land[0])->SetHolder(king);
  CTitle::Get(land[1])->SetHolder(duke);
  duke->SetLiege(king);
}
