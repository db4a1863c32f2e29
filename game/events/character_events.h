#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

// The requests that change a character, as character code posts them to the character receiver
// {2, 10}, which re-issues them to the character (or the object) they concern.

// An amount and the character it changes: prestige (377), stability (92), an attribute, health,
// fertility, loyalty, piety or gold (428 to 437).
struct CCharacterValuePayload {
  CEventHeader header;
  float amount;
  CObjectId object;
};
static_assert(sizeof(CCharacterValuePayload) == 32);
static_assert(offsetof(CCharacterValuePayload, amount) == 20);
static_assert(offsetof(CCharacterValuePayload, object) == 24);

class CCharacterValueEvent : public CTypedEvent<CCharacterValuePayload> {
public:
  CCharacterValueEvent(uint32_t type, const CObjectId& target, float amount, const CObjectId& object)
      : CTypedEvent(type, target) {
    GetData().amount = amount;
    GetData().object = object;
  }
  // Rebuilt from a network message.
  explicit CCharacterValueEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A trait gained (442) or lost (443), in the layout of the value events.
struct CTraitPayload {
  CEventHeader header;
  uint32_t traitId;  // 0..93
  CObjectId character;
};
static_assert(sizeof(CTraitPayload) == 32);
static_assert(offsetof(CTraitPayload, traitId) == 20);
static_assert(offsetof(CTraitPayload, character) == 24);

class CTraitEvent : public CTypedEvent<CTraitPayload> {
public:
  CTraitEvent(uint32_t type, const CObjectId& target, uint32_t traitId, const CObjectId& character)
      : CTypedEvent(type, target) {
    GetData().traitId = traitId;
    GetData().character = character;
  }
  // Rebuilt from a network message.
  explicit CTraitEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// One character: independence (426), the papal controller (495), miscarriage (501), death in
// childbirth (502), leaving court (503).
struct CCharacterIdPayload {
  CEventHeader header;
  CObjectId character;
};
static_assert(sizeof(CCharacterIdPayload) == 28);
static_assert(offsetof(CCharacterIdPayload, character) == 20);

class CCharacterIdEvent : public CTypedEvent<CCharacterIdPayload> {
public:
  CCharacterIdEvent(uint32_t type, const CObjectId& target, const CObjectId& character) : CTypedEvent(type, target) {
    GetData().character = character;
  }
  explicit CCharacterIdEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// Two handles: the character and the other party (peace, 504; friendship and rivalry, 380 to 383), the
// claimant and the claim (489).
struct CHandlePairPayload {
  CEventHeader header;
  CObjectId first;
  CObjectId second;
};
static_assert(sizeof(CHandlePairPayload) == 36);
static_assert(offsetof(CHandlePairPayload, first) == 20);
static_assert(offsetof(CHandlePairPayload, second) == 28);

class CSetPeaceEvent : public CTypedEvent<CHandlePairPayload> {
public:
  static constexpr uint32_t Type = 504;
  CSetPeaceEvent(const CObjectId& target, const CObjectId& character, const CObjectId& other)
      : CTypedEvent(Type, target) {
    GetData().first = character;
    GetData().second = other;
  }
  explicit CSetPeaceEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

class CLoseClaimEvent : public CTypedEvent<CHandlePairPayload> {
public:
  static constexpr uint32_t Type = 489;
  CLoseClaimEvent(const CObjectId& target, const CObjectId& claimant, const CObjectId& claim)
      : CTypedEvent(Type, target) {
    GetData().first = claimant;
    GetData().second = claim;
  }
  explicit CLoseClaimEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A death (423) on the day it was decided.
struct CDeathPayload {
  CEventHeader header;
  CObjectId character;
  CPayloadDate date;
};
static_assert(sizeof(CDeathPayload) == 36);
static_assert(offsetof(CDeathPayload, character) == 20);
static_assert(offsetof(CDeathPayload, date) + offsetof(CPayloadDate, date) == 32);

class CDeathEvent : public CTypedEvent<CDeathPayload> {
public:
  static constexpr uint32_t Type = 423;
  CDeathEvent(const CObjectId& target, const CObjectId& character, const CDate& date) : CTypedEvent(Type, target) {
    GetData().character = character;
    GetData().date = date;
  }
  explicit CDeathEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A new claim (488) under a run-time handle made by whoever asks for it, so every machine registers
// the same one.
struct CCreateClaimPayload {
  CEventHeader header;
  CObjectId claimant;
  uint32_t titleId;  // 0..1422
  CObjectId claim;
};
static_assert(sizeof(CCreateClaimPayload) == 40);
static_assert(offsetof(CCreateClaimPayload, claimant) == 20);
static_assert(offsetof(CCreateClaimPayload, titleId) == 28);
static_assert(offsetof(CCreateClaimPayload, claim) == 32);

class CCreateClaimEvent : public CTypedEvent<CCreateClaimPayload> {
public:
  static constexpr uint32_t Type = 488;
  CCreateClaimEvent(const CObjectId& target, const CObjectId& claimant, uint32_t titleId, const CObjectId& claim)
      : CTypedEvent(Type, target) {
    GetData().claimant = claimant;
    GetData().titleId = titleId;
    GetData().claim = claim;
  }
  explicit CCreateClaimEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A court position (66) for the character: 0 none, 1 courtier, 2 chancellor, 3 steward, 4 marshal,
// 5 spymaster, 6 chaplain.
struct CCourtPositionPayload {
  CEventHeader header;
  CObjectId character;
  uint32_t position;
};
static_assert(sizeof(CCourtPositionPayload) == 32);
static_assert(offsetof(CCourtPositionPayload, character) == 20);
static_assert(offsetof(CCourtPositionPayload, position) == 28);

class CCourtPositionEvent : public CTypedEvent<CCourtPositionPayload> {
public:
  static constexpr uint32_t Type = 66;
  CCourtPositionEvent(const CObjectId& target, const CObjectId& character, uint32_t position)
      : CTypedEvent(Type, target) {
    GetData().character = character;
    GetData().position = position;
  }
  explicit CCourtPositionEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// The character's new religion (439), 0..4, in the layout of the value events.
struct CCharacterReligionPayload {
  CEventHeader header;
  uint32_t religion;
  CObjectId character;
};
static_assert(sizeof(CCharacterReligionPayload) == 32);
static_assert(offsetof(CCharacterReligionPayload, religion) == 20);
static_assert(offsetof(CCharacterReligionPayload, character) == 24);

class CCharacterReligionEvent : public CTypedEvent<CCharacterReligionPayload> {
public:
  static constexpr uint32_t Type = 439;
  CCharacterReligionEvent(const CObjectId& target, uint32_t religion, const CObjectId& character)
      : CTypedEvent(Type, target) {
    GetData().religion = religion;
    GetData().character = character;
  }
  explicit CCharacterReligionEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// Friendship made (380) or ended (381), rivalry made (382) or ended (383): the character, then the other.
class CCharacterEvent4 : public CTypedEvent<CHandlePairPayload> {
public:
  CCharacterEvent4(uint32_t type, const CObjectId& target, const CObjectId& character, const CObjectId& other)
      : CTypedEvent(type, target) {
    GetData().first = character;
    GetData().second = other;
  }
  explicit CCharacterEvent4(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// The mother with child (421) by her spouse, on the day it happened.
struct CImpregnationPayload {
  CEventHeader header;
  CObjectId mother;
  CObjectId father;
  CPayloadDate date;
};
static_assert(sizeof(CImpregnationPayload) == 44);
static_assert(offsetof(CImpregnationPayload, mother) == 20);
static_assert(offsetof(CImpregnationPayload, father) == 28);
static_assert(offsetof(CImpregnationPayload, date) + offsetof(CPayloadDate, date) == 40);

class CImpregnationEvent : public CTypedEvent<CImpregnationPayload> {
public:
  static constexpr uint32_t Type = 421;
  CImpregnationEvent(const CObjectId& target, const CObjectId& mother, const CObjectId& father, const CDate& date)
      : CTypedEvent(Type, target) {
    GetData().mother = mother;
    GetData().father = father;
    GetData().date = date;
  }
  explicit CImpregnationEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A child born (422): everything the child is made of, under a run-time handle made by whoever decided
// the birth, so every machine registers the same child.
struct CBirthPayload {
  CEventHeader header;
  CObjectId mother;
  CObjectId father;
  uint32_t home;  // the mother's home value, given to the child
  CPayloadDate date;
  float attributes[6];  // martial, diplomacy, intrigue, stewardship, health, fertility
  uint32_t female;      // 1 for a girl
  uint32_t religion;
  uint32_t culture;
  CObjectId child;
};
static_assert(sizeof(CBirthPayload) == 92);
static_assert(offsetof(CBirthPayload, mother) == 20);
static_assert(offsetof(CBirthPayload, father) == 28);
static_assert(offsetof(CBirthPayload, home) == 36);
static_assert(offsetof(CBirthPayload, date) + offsetof(CPayloadDate, date) == 44);
static_assert(offsetof(CBirthPayload, attributes) == 48);
static_assert(offsetof(CBirthPayload, female) == 72);
static_assert(offsetof(CBirthPayload, religion) == 76);
static_assert(offsetof(CBirthPayload, culture) == 80);
static_assert(offsetof(CBirthPayload, child) == 84);

class CBirthEvent : public CTypedEvent<CBirthPayload> {
public:
  static constexpr uint32_t Type = 422;
  // The fields are the caller's to fill.
  explicit CBirthEvent(const CObjectId& target) : CTypedEvent(Type, target) {}
  explicit CBirthEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// An assassination (444): who ordered it and whom it is aimed at. The character receiver decides the
// outcome; the issuer sends success 1 and discovered 0.
struct CAssassinatePayload {
  CEventHeader header;
  CObjectId instigator;  // the ruler of the ordering country
  CObjectId target;
  uint8_t success;     // 1 when the attempt succeeds
  uint8_t discovered;  // 1 when the plot is discovered
  uint16_t unused;
};
static_assert(sizeof(CAssassinatePayload) == 40);
static_assert(offsetof(CAssassinatePayload, instigator) == 20);
static_assert(offsetof(CAssassinatePayload, target) == 28);
static_assert(offsetof(CAssassinatePayload, success) == 36);
static_assert(offsetof(CAssassinatePayload, discovered) == 37);

class CAssassinateEvent : public CTypedEvent<CAssassinatePayload> {
public:
  static constexpr uint32_t Type = 444;
  CAssassinateEvent(const CObjectId& receiver, const CObjectId& instigator, const CObjectId& target, uint8_t success,
                    uint8_t discovered)
      : CTypedEvent(Type, receiver) {
    GetData().instigator = instigator;
    GetData().target = target;
    GetData().success = success;
    GetData().discovered = discovered;
  }
  explicit CAssassinateEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};

// A character made for a country's court (448). The creator seeds the game's generator with the seed,
// so every machine makes the same character.
struct CCharacterCreationPayload {
  static constexpr size_t NameSize = 64;
  CEventHeader header;
  CObjectId country;  // its id is the country whose court receives the character
  uint32_t seed;
  uint32_t passedOn;  // copied into the new character
  uint32_t female;
  uint32_t kind;  // 1..7
  uint32_t religion;
  uint32_t culture;
  CObjectId character;  // the new character's handle
  CObjectId parent;     // for the kinds that descend from a character
  char name[NameSize];  // NUL-terminated; empty: a random first name of the culture and sex
};
static_assert(sizeof(CCharacterCreationPayload) == 132);
static_assert(offsetof(CCharacterCreationPayload, country) == 20);
static_assert(offsetof(CCharacterCreationPayload, seed) == 28);
static_assert(offsetof(CCharacterCreationPayload, passedOn) == 32);
static_assert(offsetof(CCharacterCreationPayload, female) == 36);
static_assert(offsetof(CCharacterCreationPayload, kind) == 40);
static_assert(offsetof(CCharacterCreationPayload, religion) == 44);
static_assert(offsetof(CCharacterCreationPayload, culture) == 48);
static_assert(offsetof(CCharacterCreationPayload, character) == 52);
static_assert(offsetof(CCharacterCreationPayload, parent) == 60);
static_assert(offsetof(CCharacterCreationPayload, name) == 68);

class CCharacterCreationEvent : public CTypedEvent<CCharacterCreationPayload> {
public:
  static constexpr uint32_t Type = 448;
  // The fields are the caller's to fill.
  explicit CCharacterCreationEvent(const CObjectId& target) : CTypedEvent(Type, target) {}
  explicit CCharacterCreationEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
  // The name ends inside its field.
  bool HasValidName() const { return std::memchr(GetData().name, 0, CCharacterCreationPayload::NameSize) != nullptr; }
};
