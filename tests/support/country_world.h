#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/score_triple.h"
#include "character/realm_epoch.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "support/live_country.h"

// The character records answer the realm's questions. What their rules do not answer yet (age, life,
// opinions, friends and rivals, the court's aptitudes, loyalty's permissions, costs, worth) the test
// sets here by hand, by character or title.
struct CCharacterFacts {
  std::vector<float> aptitude = std::vector<float>(7, 0.0f);
  int32_t age = 30;
  bool alive = true;
  std::vector<CCharacter*> vassalsAtWarWith;
  bool mayAcceptVassalization = false;
  bool mayPledgeAllegiance = false;
  bool mayRecruit = true;
  bool canLead = true;
  float excommunicationCost = 0.0f;
  CScoreTriple assassinationCost;
  float militaryWeight = 0.0f;
  int postedPosition = -1;
};

struct CTitleFacts {
  float grabCost = 0.0f;
  float worth = 0.0f;
};

class FakeCharacterWorld : public CCharacterRecordWorld {
public:
  // The facts stand in for the records' loyalty too (the permissions): asking for them to write counts
  // as a change of loyalty, as SetLoyalty does, for the answers kept from them.
  CCharacterFacts& Facts(const CCharacter& c) {
    LoyaltyChanged();
    return facts[&c];
  }
  CTitleFacts& Facts(const CTitle& t) { return titleFacts[&t]; }

  void ClearLiege(CCharacter& c) override {
    CCharacterRecordWorld::ClearLiege(c);
    ++cleared;
  }
  float GetOpinionOf(const CCharacter& c, const CCharacter& other) const override {
    for (const auto& [pair, value] : opinions)
      if (pair.first == &c && pair.second == &other) return value;
    return 0.0f;
  }
  bool IsFriendOf(const CCharacter& c, const CCharacter& other) const override {
    return friends.count({&c, &other}) != 0;
  }
  // Opinions, rivalries and friendships are the test's own lists, asked pair by pair.
  const CTraitSet* GetDriftTraits(const CCharacter&) const override { return nullptr; }
  bool IsRivalOf(const CCharacter& c, const CCharacter& other) const override {
    return rivals.count({&c, &other}) != 0;
  }
  float GetCourtPositionAptitude(const CCharacter& c, uint32_t p) const override {
    const CCharacterFacts& f = Read(c);
    return p < f.aptitude.size() ? f.aptitude[p] : 0.0f;
  }
  // Post by post through the facts above, not through the records' own batch.
  void GetCouncilAptitudes(const CCharacter& c, float (&out)[7]) const override {
    ICharacterWorld::GetCouncilAptitudes(c, out);
  }
  int32_t GetAge(const CCharacter& c) const override { return Read(c).age; }
  bool IsAlive(const CCharacter& c) const override { return Read(c).alive; }
  bool HasVassalAtWarWith(const CCharacter& c, const CCharacter& other) const override {
    const auto& list = Read(c).vassalsAtWarWith;
    return std::find(list.begin(), list.end(), &other) != list.end();
  }
  bool MayAcceptVassalization(const CCharacter& c) const override { return Read(c).mayAcceptVassalization; }
  bool MayPledgeAllegiance(const CCharacter& c) const override { return Read(c).mayPledgeAllegiance; }
  bool MayRecruit(const CCharacter& c) const override { return Read(c).mayRecruit; }
  bool CanLead(const CCharacter& c) const override { return Read(c).canLead; }
  float GetExcommunicationCost(const CCharacter& c) const override { return Read(c).excommunicationCost; }
  CScoreTriple GetAssassinationCost(const CCharacter& c, bool) const override { return Read(c).assassinationCost; }
  float GetMilitaryWeight(const CCharacter& c) const override { return Read(c).militaryWeight; }
  void SetCountry(CCharacter& c, CCountry* country) override {
    CCharacterRecordWorld::SetCountry(c, country);
    moves.push_back({&c, c.GetCountryIndex()});
  }
  void PostChangeCourtPosition(CCharacter& c, uint32_t p) override { Facts(c).postedPosition = int(p); }
  void RebuildVassalList(CCharacter& c) override {
    CCharacterRecordWorld::RebuildVassalList(c);
    ++vassalListsRebuilt;
  }
  float GetGrabCost(const CTitle& t, const CCountry&) const override { return Read(t).grabCost; }
  float GetWorth(const CTitle& t) const override { return Read(t).worth; }
  std::string GetTierText(const CTitle& t, uint32_t, uint32_t, uint32_t) const override {
    return "Realm of title " + std::to_string(t.GetId());
  }

  std::vector<std::pair<std::pair<const CCharacter*, const CCharacter*>, float>> opinions;
  std::set<std::pair<const CCharacter*, const CCharacter*>> friends;
  std::set<std::pair<const CCharacter*, const CCharacter*>> rivals;
  int cleared = 0;
  std::vector<std::pair<CCharacter*, uint32_t>> moves;
  int vassalListsRebuilt = 0;

private:
  const CCharacterFacts& Read(const CCharacter& c) const {
    static const CCharacterFacts none;
    const auto at = facts.find(&c);
    return at == facts.end() ? none : at->second;
  }
  const CTitleFacts& Read(const CTitle& t) const {
    static const CTitleFacts none;
    const auto at = titleFacts.find(&t);
    return at == titleFacts.end() ? none : at->second;
  }

  std::map<const CCharacter*, CCharacterFacts> facts;
  std::map<const CTitle*, CTitleFacts> titleFacts;
};

// A clean event system and country table for each test, with the title table, the list of all
// characters and the character records' world installed. Countries made through Make live in the table
// under their ids and are deleted at the end.
class CountryWorld : public testing::Test {
protected:
  CountryWorld() {
    Reset();
    auto owned = std::make_unique<FakeCharacterWorld>();
    world = owned.get();
    InstallCharacterWorld(std::move(owned));
    CreateTitleTable();
    CreateCharacterList();
  }
  ~CountryWorld() override {
    FreeTitleTable();
    DeleteCharacterList();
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
    return MakeLiveCountry<T>(id, made);
  }

  // A character of the list of all characters, counted at the country's court (the country's lists
  // are the test's to rebuild), ruling the country when one is given.
  CCharacter* Character(uint32_t country, uint32_t religion = 0, uint32_t culture = 1, CCountry* rules = nullptr) {
    auto* c = new CCharacter;
    c->Register(CObjectId(ObjectKind::Character, ++lastCharacter));
    c->SetCountryIndex(country);
    c->religion = religion;
    c->culture = culture;
    AllCharacters()->Add(c);
    if (rules) rules->SetRulerRecord(c);
    return c;
  }

  // Gives the character the title of his country's id, or a spare duchy when that is taken or he has
  // none, unless he holds a title already.
  void EnsureTitle(CCharacter* c) {
    if (!c->GetTitles().IsEmpty()) return;
    uint32_t id = c->GetCountryIndex();
    if (id == 0 || id >= TitleIds::Count || CTitle::Get(id)->HasHolders()) id = nextSpareDuchy++;
    CTitle::Get(id)->SetHolder(c);
  }
  // Makes the liege the vassal's liege through their main titles (null: independent).
  void SetLiege(CCharacter* vassal, CCharacter* liege) {
    EnsureTitle(vassal);
    if (liege) EnsureTitle(liege);
    vassal->SetLiege(liege);
  }
  // A registered claim of the character on the title.
  CClaim* Claim(CCharacter* c, const CTitle* title) {
    auto* claim = new CClaim(title->GetId(), c->GetId(), CDate());
    claim->Register(CObjectId(ObjectKind::RunTimeBase, ++lastClaim));
    claim->Attach();
    return claim;
  }
  // Takes every claim of the character off his and the title's lists and deletes it.
  static void DropClaims(CCharacter* c) {
    while (!c->GetClaims().IsEmpty()) {
      CClaim* claim = CClaim::FromObjectId(c->GetClaims().Begin().GetElement());
      if (!claim) {
        c->claims.RemoveAll();
        break;
      }
      claim->Detach();
      delete claim;
    }
  }
  static void SetAttributes(CCharacter* c, int32_t martial, int32_t diplomacy, int32_t intrigue, int32_t stewardship) {
    c->SetBaseAttributes(CAttributes(martial, diplomacy, intrigue, stewardship, 0, 0));
    c->RecomputeAttributes();
  }
  // The held county ids, as the realm reads them; set by hand where no title is needed.
  static std::vector<uint32_t> Counties(const CCharacter* c) {
    std::vector<uint32_t> ids;
    for (auto it = c->GetCounties().Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
    return ids;
  }
  static void SetCounties(CCharacter* c, const std::vector<uint32_t>& ids) {
    c->counties.RemoveAll();
    for (uint32_t id : ids) c->counties.AddTail(id);
  }
  static void SetAttribute(CCharacter* c, int index, int32_t value) {
    c->baseAttributes.Set(index, value);
    c->RecomputeAttributes();
  }
  CCharacterFacts& Facts(const CCharacter* c) { return world->Facts(*c); }
  CTitleFacts& Facts(const CTitle* t) { return world->Facts(*t); }

  FakeCharacterWorld* world = nullptr;
  std::vector<CCountry*> made;
  uint32_t lastCharacter = 0;
  uint32_t lastClaim = 0;
  uint32_t nextSpareDuchy = 1240;
};
