#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/character_death.h"
#include "character/character_hooks.h"
#include "character/character_summary.h"
#include "character/claim.h"
#include "character/law.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_router.h"
#include "events/inherit_event.h"
#include "events/ruler_events.h"
#include "events/scheduler.h"
#include "military/war.h"
#include "military/war_list.h"
#include "people_world.h"
#include "platform/random.h"

// What a death or an inheritance did beyond the records: every event that reached the character
// receiver or a country, in order, and every message, scripted event and papal choice asked for.
struct Posted {
  uint32_t type = 0;
  CObjectId target;
  CObjectId character;   // the heir, the new ruler, the claimant
  uint32_t titleId = 0;  // of a new claim
  CCharacterSummary share;
};

struct Message {
  uint32_t type;
  uint32_t country;
  std::vector<std::string> texts;
};

class DeathWorld : public PeopleWorld {
protected:
  // A country that logs what reaches it, makes the cousin it is asked for (as the realm's handler does)
  // and is computer-played when the test says so.
  class Realm : public CCountry {
  public:
    explicit Realm(DeathWorld& world) : world_(world) {}
    bool IsComputerPlayed() const override { return computer; }
    int HandleEvent(CQZEvent& event) override {
      world_.Log(event);
      return CCountry::HandleEvent(event);
    }
    bool computer = false;

  private:
    DeathWorld& world_;
  };

  DeathWorld() {
    CharacterHooks() = CCharacterHooks();
    GetScheduler().Clear();
    ResetLastTitledDeath();
    FillWarSlots();
    GameRandom().Seed(1);
    EventHooks().characterReceiver = [this](CQZEvent& event) { return Receive(event); };
    CCharacterHooks& hooks = CharacterHooks();
    hooks.papalNominee = [this] { return nominee; };
    hooks.chooseNewPope = [this] { ++popesChosen; };
    hooks.sendMessage2 = [this](uint32_t type, uint32_t country, const char* a, const char* b, const char* c) {
      messages.push_back({type, country, {a, b, c}});
    };
    hooks.sendMessage3 = [this](uint32_t type, uint32_t country, const char* a, const char* b, const char* c,
                                const char* d) {
      messages.push_back({type, country, {a, b, c, d}});
    };
    hooks.triggerCharacterEvent = [this](uint32_t id, CCharacter& subject) {
      triggered.emplace_back(id, subject.GetId().id);
    };
    CountryHooks().pope = [this] { return pope; };
    CountryHooks().papalController = [this] { return controller; };
  }
  ~DeathWorld() override {
    GetScheduler().Clear();
    GetWarList().DestroyAll();
    CharacterHooks() = CCharacterHooks();
    ResetLastTitledDeath();
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
  }

  // A logging realm under the id (made before PeopleWorld would make a plain one).
  Realm* MakeRealm(uint32_t id) {
    auto* realm = new Realm(*this);
    realm->SetId(CObjectId(ObjectKind::Country, int32_t(id)));
    Countries.Set(id, realm);
    countries.push_back(realm);
    return realm;
  }
  // The ruler of a logging realm, holding the title of the same id, under exactly these laws.
  CCharacter* RealmRuler(uint32_t id, uint32_t countryId, std::initializer_list<uint32_t> laws) {
    Realm* realm = MakeRealm(countryId);
    realm->LawSet() = CLawSet();
    for (uint32_t law : laws) realm->LawSet().SetLaw(law);
    return Ruler(id, countryId);
  }
  CCharacter* Son(uint32_t id, CCharacter* father, int32_t bornDay) {
    CCharacter* son = Person(id, father->GetCountryIndex());
    son->birthDate.SetFromDayNumber(bornDay);
    son->father = father->GetId();
    son->dynasty = father->dynasty;
    father->AddChild(*son);
    return son;
  }
  static void Hold(CCharacter* holder, std::initializer_list<uint32_t> titleIds) {
    for (uint32_t id : titleIds) CTitle::Get(id)->SetHolder(holder);
  }
  CClaim* Claim(CCharacter* claimant, uint32_t titleId) {
    auto* claim = new CClaim(titleId, claimant->GetId(), today);
    claim->Register(CObjectId(4712, int32_t(++lastClaim)));
    claim->Attach();
    return claim;
  }
  CWar* War(CCharacter* attacker, CCharacter* defender) {
    auto war = std::make_unique<CWar>(attacker->GetId(), defender->GetId());
    war->Register(CObjectId(4713, int32_t(++lastWar)));
    CWar* raw = war.get();
    GetWarList().Add(std::move(war));
    return raw;
  }
  static void BeClient() {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [] { return false; };
  }

  void Log(CQZEvent& event) {
    Posted entry;
    entry.type = event.GetType();
    entry.target = event.GetHeader().target;
    auto idAt = [&](uint32_t offset) {
      CObjectId id;
      if (event.GetSize() >= offset + sizeof id) std::memcpy(&id, event.GetPayload() + offset, sizeof id);
      return id;
    };
    if (entry.type == _CQZEVT_INHERIT_ || entry.type == CNewRulerEvent::Type || entry.type == CCreateClaimEvent::Type)
      entry.character = idAt(20);
    if (entry.type == CCreateClaimEvent::Type) std::memcpy(&entry.titleId, event.GetPayload() + 28, 4);
    if (entry.type == _CQZEVT_INHERIT_) entry.share = CCharacterSummary(event);
    posted.push_back(std::move(entry));
  }
  // The character receiver: logs, and makes the cousin it is asked for under the handle the event
  // carries, at the court of the country it names (as the realm's handler does).
  int Receive(CQZEvent& event) {
    Log(event);
    if (event.GetType() != CRandomCousinEvent::Type) return 0;
    CObjectId id, countryId;
    std::memcpy(&id, event.GetPayload() + 20, sizeof id);
    std::memcpy(&countryId, event.GetPayload() + 28, sizeof countryId);
    CCountry* country = Countries[uint32_t(countryId.id)];
    if (!country) return 0;
    auto* cousin = new CCharacter;
    cousin->Register(id);
    AllCharacters()->Add(cousin);
    cousin->SetCountry(country);
    if (const CCharacter* ruler = country->GetRuler()) cousin->dynasty = ruler->dynasty;
    return 0;
  }
  // Runs what was posted for later on this machine (the younger heirs' claims, a put-off death).
  static void RunQueued() { GetScheduler().Drain(); }

  std::vector<uint32_t> Types() const {
    std::vector<uint32_t> types;
    for (const Posted& p : posted) types.push_back(p.type);
    return types;
  }
  std::vector<const Posted*> OfType(uint32_t type) const {
    std::vector<const Posted*> found;
    for (const Posted& p : posted)
      if (p.type == type) found.push_back(&p);
    return found;
  }
  static std::vector<uint32_t> TitleIds(const CCharacterSummary& share) {
    std::vector<uint32_t> ids;
    for (auto it = share.GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
      ids.push_back(uint32_t(it.GetElement().id));
    return ids;
  }

  CEventRouter router;
  std::vector<Posted> posted;
  std::vector<Message> messages;
  std::vector<std::pair<uint32_t, int32_t>> triggered;
  CCharacter* nominee = nullptr;
  CCharacter* pope = nullptr;
  CCharacter* controller = nullptr;
  int popesChosen = 0;
  uint32_t lastClaim = 0;
  uint32_t lastWar = 0;
};
