#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/first_names.h"
#include "character/people_world.h"
#include "core/culture.h"
#include "events/character_events.h"
#include "events/event_router.h"
#include "events/scheduler.h"
#include "events/typed_event.h"
#include "map/geography.h"
#include "map/map_world.h"
#include "map/province.h"
#include "map/province_table.h"
#include "platform/random.h"
#include "support/temp_dir.h"
#include "support/texts.h"

// The game's generator, stepped by the test on its own: what the next draws will be from a state, and
// the state whose next draw is a given value.
namespace lcg {
constexpr uint32_t Mul = 214013u;
constexpr uint32_t Add = 2531011u;
inline uint32_t Step(uint32_t x) { return x * Mul + Add; }
inline int Output(uint32_t x) { return int((x >> 16) & 0x7FFF); }
// The outputs of the next n draws from the state.
inline std::vector<int> Next(uint32_t state, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    state = Step(state);
    out.push_back(Output(state));
  }
  return out;
}
inline uint32_t Inverse() {
  uint32_t inv = Mul;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inv *= 2u - Mul * inv;
  return inv;
}
inline uint32_t Back(uint32_t x) { return (x - Add) * Inverse(); }
// A seed whose first draw answers the value.
inline uint32_t SeedDrawing(int value) { return Back(uint32_t(value) << 16); }
// The outputs of the last n draws that ended in the state, oldest first.
inline std::vector<int> Previous(uint32_t state, int n) {
  std::vector<int> out(static_cast<size_t>(n), 0);
  for (int i = n - 1; i >= 0; --i) {
    out[size_t(i)] = Output(state);
    state = Back(state);
  }
  return out;
}
}  // namespace lcg

// The people world with first names and texts loaded, the events posted to the character receiver
// recorded, and the family-news messages recorded.
class BirthWorld : public PeopleWorld {
protected:
  struct Message {
    uint32_t type;
    uint32_t countryId;
    std::vector<std::string> texts;
  };

  BirthWorld() {
    GetScheduler().Clear();
    LoadTexts(dir, {{"INFANT_NAME", "Infant"},
                    {"FEMALE_CHILD", "a daughter"},
                    {"MALE_CHILD", "a son"},
                    {"FEMALE_PRONOM", "She"},
                    {"MALE_PRONOM", "He"}});
    dir.Write("db/character_names.csv",
              "#culture;sex;name\r\n"
              "frankish;male;Aubert\r\nfrankish;male;Gervin\r\nfrankish;male;Odo\r\nfrankish;male;Raoul\r\n"
              "frankish;female;Aelis\r\nfrankish;female;Berthe\r\nfrankish;female;Emma\r\n"
              "german;male;Konrad\r\ngerman;female;Gisela\r\n");
    LoadFirstNames();
    EventHooks().characterReceiver = [this](CQZEvent& event) {
      const uint8_t* bytes = event.GetPayload();
      posted.emplace_back(bytes, bytes + event.GetSize());
      return 0;
    };
    CCharacterHooks& hooks = CharacterHooks();
    hooks = CCharacterHooks();
    hooks.sendMessage1 = [this](uint32_t type, uint32_t country, const char*, const char* text) {
      messages.push_back({type, country, {text}});
    };
    hooks.sendMessage2 = [this](uint32_t type, uint32_t country, const char*, const char* a, const char* b) {
      messages.push_back({type, country, {a, b}});
    };
    hooks.sendMessage5 = [this](uint32_t type, uint32_t country, const char*, const char* a, const char* b,
                                const char* c, const char* d, const char* e) {
      messages.push_back({type, country, {a, b, c, d, e}});
    };
  }
  ~BirthWorld() override {
    if (provinces) {
      CloseProvinceTable();
      ResetGeographyLists();
      FreeProvinceArray();
    }
    GetScheduler().Clear();
    CharacterHooks() = CCharacterHooks();
    dir.Write("db/character_names.csv", "#;;\r\n");
    LoadFirstNames();
  }

  // Land provinces 0..120 read from a small table, of frankish culture but province 101's.
  void Provinces(const char* culture101 = "frankish") {
    if (provinces) {
      CloseProvinceTable();
      ResetGeographyLists();
      FreeProvinceArray();
    }
    provinces = true;
    CreateProvinceArray();
    std::string rows;
    for (int id = 0; id <= 120; ++id) {
      std::string row = ProvinceRow(id, "france", "seine", "plains");
      if (id == 101) row.replace(row.find("frankish"), 8, culture101);
      rows += row;
    }
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
    OpenProvinceTable();
    ReadProvinceRows();
  }

  static void BeClient() {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [] { return false; };
  }

  // Runs what was posted and answers the records that reached the character receiver.
  std::vector<std::vector<uint8_t>>& Posted() {
    GetScheduler().Drain();
    return posted;
  }
  template <class Record>
  static Record As(const std::vector<uint8_t>& bytes) {
    Record record{};
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
  }
  static uint32_t TypeOf(const std::vector<uint8_t>& bytes) { return As<CEventHeader>(bytes).type; }

  // A record as an event, to hand to a handler.
  template <class Record>
  static std::unique_ptr<CTypedEvent<Record>> EventOf(uint32_t type, const Record& record) {
    auto event = std::make_unique<CTypedEvent<Record>>(type, record.header.target);
    std::memcpy(&event->GetData(), &record, sizeof record);
    event->GetData().header.type = type;
    return event;
  }

  // Husband and wife, married.
  void Marry(CCharacter& a, CCharacter& b) { a.AddRelation(b, 0); }

  static int32_t Frankish() { return CultureIndexByName("frankish"); }

  CEventRouter router;
  TempDir dir;
  std::vector<std::vector<uint8_t>> posted;
  std::vector<Message> messages;
  bool provinces = false;
};
