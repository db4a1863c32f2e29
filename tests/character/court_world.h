#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "support/live_country.h"

// A game's worth of records: the title table, the list of all characters, countries by id, and a
// clock that stands where the test puts it.
class CourtWorld : public testing::Test {
protected:
  CourtWorld() {
    EventHooks() = CEventHooks();
    CharacterHooks() = CCharacterHooks();
    DestroyIdRegistries();
    ObjectTables() = CObjectTables();
    ResetIdRegistries(NullObjectId, 0);
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
    EventHooks().today = [this] { return today; };
    CreateTitleTable();
    CreateCharacterList();
  }
  ~CourtWorld() override {
    FreeTitleTable();
    DeleteCharacterList();
    for (CCountry* country : countries) delete country;
    ClearCountryArray();
    DestroyIdRegistries();
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
    CharacterHooks() = CCharacterHooks();
    EventHooks() = CEventHooks();
    InstallCharacterWorld(nullptr);
  }

  CCountry* Country(uint32_t id) {
    return MakeLiveCountry(id, countries);
  }

  // A man (or woman) born on that day number, in the list of all characters, at the country's court.
  CCharacter* Person(uint32_t id, CCountry* country = nullptr, bool woman = false, int32_t born = 0) {
    auto* c = new CCharacter;
    c->Register(CObjectId(ObjectKind::Character, id));
    c->female = woman ? 1 : 0;
    c->birthDate.SetFromDayNumber(born);
    AllCharacters()->Add(c);
    if (country) c->SetCountry(country);
    return c;
  }

  // The ruler of a new country.
  CCharacter* Ruler(uint32_t id, uint32_t countryId) {
    CCountry* country = Country(countryId);
    CCharacter* c = Person(id);
    country->SetRulerRecord(c);
    c->SetCountry(country);
    return c;
  }

  static std::vector<uint32_t> TitleIdsOf(const CCharacter& c) {
    std::vector<uint32_t> ids;
    for (auto it = c.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement()->GetId());
    return ids;
  }
  template <class T>
  static std::vector<T> Elements(const CList<T>& list) {
    std::vector<T> out;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  }

  CDate today{0, 0, 1100};
  std::vector<CCountry*> countries;
};
