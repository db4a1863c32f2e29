// A host and a client of one game: the client, fed only the host's events, makes the same newborn and
// the same made characters, and its characters' days move the same people to the same courts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/birth_world.h"
#include "character/character_birth.h"
#include "character/dynasty.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/record_event.h"
#include "support/raw_event.h"

namespace {
namespace birth_sync_test {

namespace {

constexpr uint32_t FRAN = 1278, GERM = 1280;
constexpr uint32_t Husband = 1, Wife = 2, King = 3, Fosterling = 4, Duke = 5;

// What two machines must agree on about a character.
struct Made {
  CObjectId id;
  std::string name, dna;
  int32_t attributes[6];
  std::vector<uint32_t> traits;
  uint32_t country;
  CObjectId father, mother, dynasty;
  CDate birth;

  explicit Made(const CCharacter& c)
      : id(c.GetId()),
        name(c.GetName()),
        dna(c.GetDna()),
        country(c.GetCountryIndex()),
        father(c.GetFatherId()),
        mother(c.GetMotherId()),
        dynasty(c.GetDynastyId()),
        birth(c.GetBirthDate()) {
    for (int i = 0; i < 6; ++i) attributes[i] = c.GetAttributes().Get(i);
    for (uint32_t t = 0; t < TraitCount; ++t)
      if (c.HasTrait(t)) traits.push_back(t);
  }
  bool operator==(const Made& o) const {
    return id == o.id && name == o.name && dna == o.dna && std::equal(attributes, attributes + 6, o.attributes) &&
           traits == o.traits && country == o.country && father == o.father && mother == o.mother &&
           dynasty == o.dynasty && birth == o.birth;
  }
};

class HostAndClient : public BirthWorld {
protected:
  HostAndClient() { today = CDate(0, 0, 1100); }

  // The same families on either machine: a pregnant wife at the French court, a German king whose son of
  // 16 is fostered in France.
  void Families() {
    Country(NoneCountryId);
    CCharacter* husband = Ruler(Husband, FRAN);
    husband->SetName("Robert");
    husband->culture = uint32_t(Frankish());
    husband->dynasty = CObjectId(DynastyKind, 2);
    std::strcpy(husband->dna, "12121212121212");
    CCharacter* wife = Person(Wife, FRAN, true);
    wife->SetName("Berthe");
    wife->culture = uint32_t(Frankish());
    wife->birthDate = CDate(0, 0, 1080);
    std::strcpy(wife->dna, "34343434343434");
    Marry(*wife, *husband);
    wife->impregnationDate = today.Difference(CDate(0, 9, 6));  // 276 days
    wife->childsFather = husband->GetId();
    CCharacter* king = Ruler(King, GERM);
    CCharacter* son = Person(Fosterling, FRAN);
    son->birthDate = today.Difference(CDate(0, 0, 16));
    son->father = king->GetId();
    son->traits.Add(TRAIT_FOSTERLING);
    king->AddChild(*son);
    Ruler(Duke, 1149);
  }

  // Tears the game down and sets the same families up again, as the other machine holds them.
  void OtherMachine() {
    GetScheduler().Clear();
    RenewRecords();
    Families();
  }

  // The event as the network brings it: addressed by the host's receiver to the character.
  static std::unique_ptr<CRecordEvent> Received(std::vector<uint8_t> bytes, const CObjectId& to) {
    std::memcpy(bytes.data() + 12, &to, sizeof to);
    return std::make_unique<CRecordEvent>(CReceivedRecord{bytes.data(), uint16_t(bytes.size())});
  }

  // A day of every character on the 53-day date of the fosterling.
  void DayOfAll() {
    const auto all = Elements(AllCharacters()->characters);
    for (CCharacter* c : all) {
      RawEvent day(_CQZEVT_TIMER_DAY_, 20);
      c->HandleEvent(day);
    }
  }
};

TEST_F(HostAndClient, TheClientMakesTheSameCharactersFromTheHostsEvents) {
  // Host: the day's steps post the birth; the receiver clears the pregnancy and broadcasts it, and a made
  // courtier and a pretender are asked for.
  Families();
  GameRandom().Seed(2024);
  CCharacter* wife = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, Wife));
  AdvancePregnancy(*wife, today);
  std::vector<std::vector<uint8_t>> events = Posted();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(TypeOf(events[0]), uint32_t(_CQZEVT_BIRTH_));
  for (uint32_t kind : {1u, 6u, 7u}) {
    CCharacterCreationPayload r{};
    r.header.type = _CQZEVT_CHARACTER_CREATION_;
    r.country = CObjectId(ObjectKind::Country, FRAN);
    r.seed = 77 + kind;
    r.passedOn = 104;
    r.kind = kind;
    r.culture = uint32_t(Frankish());
    r.parent = CObjectId(ObjectKind::Character, Husband);
    NewDynamicId(r.character);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    events.emplace_back(bytes, bytes + sizeof r);
  }
  const CObjectId mother = wife->GetId(), ruler(ObjectKind::Character, Husband);
  auto carryOut = [&](CCharacter& motherRecord) {
    std::vector<Made> made;
    for (const auto& bytes : events) {
      const bool birth = TypeOf(bytes) == _CQZEVT_BIRTH_;
      auto event = Received(bytes, birth ? mother : ruler);
      if (birth) motherRecord.ClearPregnancy();  // the host's receiver did so before broadcasting
      CCharacter* to = CCharacter::FromObjectId(birth ? mother : ruler);
      to->HandleEvent(*event);
      const CObjectId id = birth ? As<CBirthPayload>(bytes).child : As<CCharacterCreationPayload>(bytes).character;
      const CCharacter* c = CCharacter::FromObjectId(id);
      EXPECT_NE(c, nullptr);
      if (c) made.emplace_back(*c);
    }
    return made;
  };
  const std::vector<Made> host = carryOut(*wife);
  ASSERT_EQ(host.size(), 4u);
  EXPECT_EQ(host[0].mother, mother);
  EXPECT_EQ(host[3].father, ruler) << "the bastard";

  // Client: other draws before, the events only.
  OtherMachine();
  BeClient();
  for (int i = 0; i < 99; ++i) GameRandom().Next();
  CCharacter* clientWife = CCharacter::FromObjectId(mother);
  const std::vector<Made> client = carryOut(*clientWife);
  ASSERT_EQ(client.size(), host.size());
  for (size_t i = 0; i < host.size(); ++i) EXPECT_TRUE(client[i] == host[i]) << i << ": " << client[i].name;
  EXPECT_EQ(Elements(CCharacter::FromObjectId(ruler)->GetChildren()).size(), 2u) << "the newborn and the bastard";
}

TEST_F(HostAndClient, BothMachinesMoveTheSameCharactersToTheSameCourts) {
  // The fosterling's 53-day date.
  while ((uint32_t(today.ToDayNumber()) + Fosterling) % 53 != 0) today.AddDays(1);
  std::vector<uint32_t> host, client;
  for (const bool isClient : {false, true}) {
    if (isClient) {
      OtherMachine();
      BeClient();
    } else {
      Families();
    }
    // The woman is due only on the host; either way nothing is drawn on the client.
    GameRandom().Seed(isClient ? 5 : 6);
    DayOfAll();
    std::vector<uint32_t>& countries = isClient ? client : host;
    for (CCharacter* c : Elements(AllCharacters()->characters)) countries.push_back(c->GetCountryIndex());
    if (isClient) {
      EXPECT_EQ(GameRandom().State(), 5u);
    }
  }
  EXPECT_EQ(host, client);
  EXPECT_EQ(CCharacter::FromObjectId(CObjectId(ObjectKind::Character, Fosterling))->GetCountryIndex(), GERM);
}

}  // namespace

}  // namespace birth_sync_test
}  // namespace
