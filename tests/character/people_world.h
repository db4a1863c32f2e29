#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/live_country.h"

// A game's records for the people tests: countries by id, the title table, the lists of all characters
// and of relations, and a clock that stands where the test puts it.
class PeopleWorld : public testing::Test {
protected:
  PeopleWorld() {
    EventHooks() = CEventHooks();
    CountryHooks() = CCountryHooks();
    DestroyIdRegistries();
    ResetIdRegistries(NullObjectId, 0);
    EventHooks().today = [this] { return today; };
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
    InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
    NullPlatformMessageBox().ResetRecord();
  }
  ~PeopleWorld() override {
    FreeRecords();
    CountryHooks() = CCountryHooks();
    EventHooks() = CEventHooks();
    InstallCharacterWorld(nullptr);
    NullPlatformMessageBox().ResetRecord();
  }

  // The relations, titles, characters, countries and handles freed.
  void FreeRecords() {
    FreeRelationList();
    FreeTitleTable();
    DeleteCharacterList();
    for (CCountry* country : countries) delete country;
    countries.clear();
    ClearCountryArray();
    DestroyIdRegistries();
  }
  // The records freed and made again empty, as another machine holds them before it reads the same
  // people; the hooks, the clock and the character world stay.
  void RenewRecords() {
    FreeRecords();
    ResetIdRegistries(NullObjectId, 0);
    CreateTitleTable();
    CreateCharacterList();
    CreateRelationList();
  }

  CCountry* Country(uint32_t id) {
    if (CCountry* there = Countries[id]) return there;
    return MakeLiveCountry(id, countries);
  }
  // A man (or woman) in the list of all characters, at the court of the country (none: 0).
  CCharacter* Person(uint32_t id, uint32_t countryId = 0, bool woman = false) {
    auto* c = new CCharacter;
    c->Register(CObjectId(ObjectKind::Character, id));
    c->female = woman ? 1 : 0;
    c->birthDate = CDate(0, 0, 1060);
    AllCharacters()->Add(c);
    if (countryId) c->SetCountry(Country(countryId));
    return c;
  }
  // The ruler of the country, holding the title of the same id.
  CCharacter* Ruler(uint32_t id, uint32_t countryId) {
    CCharacter* c = Person(id, countryId);
    Country(countryId)->SetRulerRecord(c);
    CTitle::Get(countryId)->SetHolder(c);
    return c;
  }
  // Makes the ruler of the vassal country a vassal of the liege's ruler.
  static void Vassal(uint32_t vassalCountry, uint32_t liegeCountry) {
    CTitle::Get(vassalCountry)->SetLiegeTitle(CTitle::Get(liegeCountry));
  }
  static uint32_t RelationCount() { return GetRelationList()->Count(); }
  template <class T>
  static std::vector<T> Elements(const CList<T>& list) {
    std::vector<T> out;
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) out.push_back(it.GetElement());
    return out;
  }

  CDate today{0, 0, 1100};
  std::vector<CCountry*> countries;
};
