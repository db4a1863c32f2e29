#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/registry.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"

// The few facts of a character that the country record reads, until the character records exist.
class CCharacter {
public:
  uint32_t country = 0;
  uint32_t religion = 0;
  uint32_t culture = 0;
  CCharacter* liege = nullptr;
};

// A small world of characters: opinions, friends and rivals by pair.
class FakeCharacterWorld : public ICharacterWorld {
public:
  CCharacter* GetLiege(const CCharacter& c) const override { return c.liege; }
  void ClearLiege(CCharacter& c) override {
    c.liege = nullptr;
    ++cleared;
  }
  uint32_t GetCountryId(const CCharacter& c) const override { return c.country; }
  uint32_t GetReligion(const CCharacter& c) const override { return c.religion; }
  uint32_t GetCulture(const CCharacter& c) const override { return c.culture; }
  float GetOpinionOf(const CCharacter& c, const CCharacter& other) const override {
    for (const auto& [pair, value] : opinions)
      if (pair.first == &c && pair.second == &other) return value;
    return 0.0f;
  }
  bool IsFriendOf(const CCharacter& c, const CCharacter& other) const override {
    return friends.count({&c, &other}) != 0;
  }
  bool IsRivalOf(const CCharacter& c, const CCharacter& other) const override {
    return rivals.count({&c, &other}) != 0;
  }
  void ForEachCharacter(const std::function<void(CCharacter&)>& visit) const override {
    for (CCharacter* c : all) visit(*c);
  }

  std::vector<CCharacter*> all;
  std::vector<std::pair<std::pair<const CCharacter*, const CCharacter*>, float>> opinions;
  std::set<std::pair<const CCharacter*, const CCharacter*>> friends;
  std::set<std::pair<const CCharacter*, const CCharacter*>> rivals;
  int cleared = 0;
};

// A clean event system and country table for each test, with a character world installed. Countries
// made through Make live in the table under their ids and are deleted at the end.
class CountryWorld : public testing::Test {
protected:
  CountryWorld() {
    Reset();
    auto owned = std::make_unique<FakeCharacterWorld>();
    world = owned.get();
    InstallCharacterWorld(std::move(owned));
  }
  ~CountryWorld() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    InstallCharacterWorld(nullptr);
    Reset();
  }

  static void Reset() {
    EventHooks() = CEventHooks();
    GetScheduler().Clear();
    DestroyIdRegistries();
    ObjectTables() = CObjectTables();
    ResetIdRegistries(NullObjectId, 0);
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
  }

  template <class T = CCountry>
  T* Make(uint32_t id) {
    T* country = new T;
    country->SetId(CObjectId(ObjectKind::Country, id));
    Countries.Set(id, country);
    made.push_back(country);
    return country;
  }

  // A character of the world, ruling the country when one is given.
  CCharacter* Character(uint32_t country, uint32_t religion = 0, uint32_t culture = 1, CCountry* rules = nullptr) {
    people.push_back(std::make_unique<CCharacter>());
    CCharacter* c = people.back().get();
    c->country = country;
    c->religion = religion;
    c->culture = culture;
    world->all.push_back(c);
    if (rules) rules->SetRulerRecord(c);
    return c;
  }

  FakeCharacterWorld* world = nullptr;
  std::vector<CCountry*> made;
  std::vector<std::unique_ptr<CCharacter>> people;
};
