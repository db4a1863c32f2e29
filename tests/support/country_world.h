#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <string>
#include "core/registry.h"
#include "core/score_triple.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"

class CTitle;

// The facts of a character that the realm reads, until the character records exist.
class CCharacter {
public:
  uint32_t country = 0;
  uint32_t religion = 0;
  uint32_t culture = 0;
  CCharacter* liege = nullptr;
  std::vector<uint32_t> counties;
  std::vector<CTitle*> titles;
  uint32_t position = 0;
  std::vector<float> aptitude = std::vector<float>(7, 0.0f);
  CCourtAttributes attributes;
  std::set<uint32_t> traits;
  int32_t age = 30;
  bool alive = true;
  bool female = false;
  uint32_t dynasty = 0;
  CCharacter* father = nullptr;
  CCharacter* mother = nullptr;
  uint32_t home = 0;
  std::vector<CCharacter*> alliances;
  std::vector<CTitle*> claims;
  std::vector<CCharacter*> warOpponents;
  std::vector<CCharacter*> vassalsAtWarWith;
  bool mayAcceptVassalization = false;
  bool mayPledgeAllegiance = false;
  bool mayRecruit = true;
  bool canBeChaplain = false;
  bool ruler = false;
  bool commanding = false;
  bool canLead = true;
  CScoreTriple score;
  float excommunicationCost = 0.0f;
  CScoreTriple assassinationCost;
  float militaryWeight = 0.0f;
  int postedPosition = -1;
};

// The facts of a title.
class CTitle {
public:
  uint32_t id = 0;
  const CTitleTier* tier = nullptr;
  CCharacter* holder = nullptr;
  CTitle* liege = nullptr;
  float grabCost = 0.0f;
  float worth = 0.0f;
  bool papal = false;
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
  std::vector<uint32_t> GetCountyList(const CCharacter& c) const override { return c.counties; }
  std::vector<CTitle*> GetTitleList(const CCharacter& c) const override { return c.titles; }
  uint32_t GetCourtPosition(const CCharacter& c) const override { return c.position; }
  float GetCourtPositionAptitude(const CCharacter& c, uint32_t p) const override {
    return p < c.aptitude.size() ? c.aptitude[p] : 0.0f;
  }
  CCourtAttributes GetAttributes(const CCharacter& c) const override { return c.attributes; }
  bool HasTrait(const CCharacter& c, uint32_t trait) const override { return c.traits.count(trait) != 0; }
  int32_t GetAge(const CCharacter& c) const override { return c.age; }
  bool IsAlive(const CCharacter& c) const override { return c.alive; }
  bool IsFemale(const CCharacter& c) const override { return c.female; }
  uint32_t GetDynasty(const CCharacter& c) const override { return c.dynasty; }
  CCharacter* GetFather(const CCharacter& c) const override { return c.father; }
  CCharacter* GetMother(const CCharacter& c) const override { return c.mother; }
  uint32_t GetHomeProvince(const CCharacter& c) const override { return c.home; }
  std::vector<CCharacter*> GetAlliances(const CCharacter& c) const override { return c.alliances; }
  bool HasClaimOn(const CCharacter& c, const CTitle& t) const override {
    return std::find(c.claims.begin(), c.claims.end(), &t) != c.claims.end();
  }
  std::vector<CTitle*> GetClaims(const CCharacter& c) const override { return c.claims; }
  std::vector<CCharacter*> GetWarOpponents(const CCharacter& c) const override { return c.warOpponents; }
  bool HasVassalAtWarWith(const CCharacter& c, const CCharacter& other) const override {
    return std::find(c.vassalsAtWarWith.begin(), c.vassalsAtWarWith.end(), &other) != c.vassalsAtWarWith.end();
  }
  bool MayAcceptVassalization(const CCharacter& c) const override { return c.mayAcceptVassalization; }
  bool MayPledgeAllegiance(const CCharacter& c) const override { return c.mayPledgeAllegiance; }
  bool MayRecruit(const CCharacter& c) const override { return c.mayRecruit; }
  bool CanBeChaplain(const CCharacter& c) const override { return c.canBeChaplain; }
  bool IsRuler(const CCharacter& c) const override { return c.ruler; }
  bool IsCommanding(const CCharacter& c) const override { return c.commanding; }
  bool CanLead(const CCharacter& c) const override { return c.canLead; }
  CScoreTriple GetScore(const CCharacter& c) const override { return c.score; }
  void AddScore(CCharacter& c, const CScoreTriple& s) override {
    c.score = CScoreTriple(c.score.GetGold() + s.GetGold(), c.score.GetPrestige() + s.GetPrestige(),
                           c.score.GetPiety() + s.GetPiety());
  }
  float GetExcommunicationCost(const CCharacter& c) const override { return c.excommunicationCost; }
  CScoreTriple GetAssassinationCost(const CCharacter& c, bool) const override { return c.assassinationCost; }
  float GetMilitaryWeight(const CCharacter& c) const override { return c.militaryWeight; }

  void SetCountry(CCharacter& c, CCountry* country) override {
    c.country = country ? country->GetCountryId() : 0;
    moves.push_back({&c, c.country});
  }
  void ResetCourtPosition(CCharacter& c) override { c.position = 0; }
  void PostChangeCourtPosition(CCharacter& c, uint32_t p) override { c.postedPosition = int(p); }
  void LoseTrait(CCharacter& c, uint32_t trait) override { c.traits.erase(trait); }
  void RebuildCountyList(CCharacter& c) override {
    c.counties.clear();
    for (CTitle* t : c.titles)
      if (t->id >= 1 && t->id <= 999) c.counties.push_back(t->id);
  }
  void RebuildVassalList(CCharacter&) override { ++vassalListsRebuilt; }

  CTitle* GetTitle(uint32_t id) const override {
    for (CTitle* t : titles)
      if (t->id == id) return t;
    return nullptr;
  }
  uint32_t GetTitleId(const CTitle& t) const override { return t.id; }
  const CTitleTier* GetTitleTier(const CTitle& t) const override { return t.tier; }
  CCharacter* GetCurrentHolder(const CTitle& t) const override { return t.holder; }
  CTitle* GetLiegeTitle(const CTitle& t) const override { return t.liege; }
  float GetGrabCost(const CTitle& t, const CCountry&) const override { return t.grabCost; }
  float GetWorth(const CTitle& t) const override { return t.worth; }
  bool IsPapacyOrKnightOrder(const CTitle& t) const override { return t.papal; }
  std::string GetTierText(const CTitle& t, uint32_t, uint32_t, uint32_t) const override {
    return "Realm of title " + std::to_string(t.id);
  }
  void SetHolder(CTitle& t, CCharacter* holder) override {
    if (t.holder)
      t.holder->titles.erase(std::remove(t.holder->titles.begin(), t.holder->titles.end(), &t), t.holder->titles.end());
    CCharacter* previous = t.holder;
    t.holder = holder;
    if (holder) holder->titles.push_back(&t);
    // The county lists follow the titles, as the character records keep them.
    if (previous) RebuildCountyList(*previous);
    if (holder) RebuildCountyList(*holder);
  }
  void SetLiegeTitle(CTitle& t, CTitle* liege) override { t.liege = liege; }

  std::vector<CCharacter*> all;
  std::vector<std::pair<std::pair<const CCharacter*, const CCharacter*>, float>> opinions;
  std::set<std::pair<const CCharacter*, const CCharacter*>> friends;
  std::set<std::pair<const CCharacter*, const CCharacter*>> rivals;
  int cleared = 0;
  std::vector<CTitle*> titles;
  std::vector<std::pair<CCharacter*, uint32_t>> moves;
  int vassalListsRebuilt = 0;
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
