#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The requests that change a character, as character code posts them to the character receiver
// {2, 10}, which re-issues them to the character (or the object) they concern.

// An amount and the character it changes: prestige (377), stability (92), an attribute, health,
// fertility, loyalty, piety or gold (428 to 437).
struct CCharacterValuePayload {
  CEventHeader header;
  float amount;
  CObjectId object;
};

class CCharacterValueEvent
    : public CWireEvent<CCharacterValuePayload, TypeGiven, 32, ArgAt<&CCharacterValuePayload::amount, 20>,
                        ArgAt<&CCharacterValuePayload::object, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// A trait gained (442) or lost (443), in the layout of the value events.
struct CTraitPayload {
  CEventHeader header;
  uint32_t traitId;  // 0..93
  CObjectId character;
};

class CTraitEvent : public CWireEvent<CTraitPayload, TypeGiven, 32, ArgAt<&CTraitPayload::traitId, 20>,
                                      ArgAt<&CTraitPayload::character, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// One character: independence (426), the papal controller (495), miscarriage (501), death in
// childbirth (502), leaving court (503).
struct CCharacterIdPayload {
  CEventHeader header;
  CObjectId character;
};

class CCharacterIdEvent
    : public CWireEvent<CCharacterIdPayload, TypeGiven, 28, ArgAt<&CCharacterIdPayload::character, 20>> {
public:
  using CWireEvent::CWireEvent;
};

// Two handles: the character and the other party (peace, 504; friendship and rivalry, 380 to 383), the
// claimant and the claim (489).
struct CHandlePairPayload {
  CEventHeader header;
  CObjectId first;
  CObjectId second;
};

// The character and the other party (504).
class CSetPeaceEvent : public CWireEvent<CHandlePairPayload, 504, 36, ArgAt<&CHandlePairPayload::first, 20>,
                                         ArgAt<&CHandlePairPayload::second, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// The claimant and the claim (489).
class CLoseClaimEvent : public CWireEvent<CHandlePairPayload, 489, 36, ArgAt<&CHandlePairPayload::first, 20>,
                                          ArgAt<&CHandlePairPayload::second, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// A death (423) on the day it was decided.
struct CDeathPayload {
  CEventHeader header;
  CObjectId character;
  CPayloadDate date;
};

class CDeathEvent
    : public CWireEvent<CDeathPayload, 423, 36, ArgAt<&CDeathPayload::character, 20>, ArgAt<&CDeathPayload::date, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// A new claim (488) under a run-time handle made by whoever asks for it, so every machine registers
// the same one.
struct CCreateClaimPayload {
  CEventHeader header;
  CObjectId claimant;
  uint32_t titleId;  // 0..1422
  CObjectId claim;
};

class CCreateClaimEvent
    : public CWireEvent<CCreateClaimPayload, 488, 40, ArgAt<&CCreateClaimPayload::claimant, 20>,
                        ArgAt<&CCreateClaimPayload::titleId, 28>, ArgAt<&CCreateClaimPayload::claim, 32>> {
public:
  using CWireEvent::CWireEvent;
};

// A court position (66) for the character: 0 none, 1 courtier, 2 chancellor, 3 steward, 4 marshal,
// 5 spymaster, 6 chaplain.
struct CCourtPositionPayload {
  CEventHeader header;
  CObjectId character;
  uint32_t position;
};

class CCourtPositionEvent
    : public CWireEvent<CCourtPositionPayload, 66, 32, ArgAt<&CCourtPositionPayload::character, 20>,
                        ArgAt<&CCourtPositionPayload::position, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// The character's new religion (439), 0..4, in the layout of the value events.
struct CCharacterReligionPayload {
  CEventHeader header;
  uint32_t religion;
  CObjectId character;
};

class CCharacterReligionEvent
    : public CWireEvent<CCharacterReligionPayload, 439, 32, ArgAt<&CCharacterReligionPayload::religion, 20>,
                        ArgAt<&CCharacterReligionPayload::character, 24>> {
public:
  using CWireEvent::CWireEvent;
};

// Friendship made (380) or ended (381), rivalry made (382) or ended (383): the character, then the other.
class CCharacterEvent4 : public CWireEvent<CHandlePairPayload, TypeGiven, 36, ArgAt<&CHandlePairPayload::first, 20>,
                                           ArgAt<&CHandlePairPayload::second, 28>> {
public:
  using CWireEvent::CWireEvent;
};

// The mother with child (421) by her spouse, on the day it happened.
struct CImpregnationPayload {
  CEventHeader header;
  CObjectId mother;
  CObjectId father;
  CPayloadDate date;
};

class CImpregnationEvent
    : public CWireEvent<CImpregnationPayload, 421, 44, ArgAt<&CImpregnationPayload::mother, 20>,
                        ArgAt<&CImpregnationPayload::father, 28>, ArgAt<&CImpregnationPayload::date, 36>> {
public:
  using CWireEvent::CWireEvent;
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

// The fields are the caller's to fill.
class CBirthEvent : public CWireEvent<CBirthPayload, 422, 92, FieldAt<&CBirthPayload::mother, 20>,
                                      FieldAt<&CBirthPayload::father, 28>, FieldAt<&CBirthPayload::home, 36>,
                                      FieldAt<&CBirthPayload::date, 40>, FieldAt<&CBirthPayload::attributes, 48>,
                                      FieldAt<&CBirthPayload::female, 72>, FieldAt<&CBirthPayload::religion, 76>,
                                      FieldAt<&CBirthPayload::culture, 80>, FieldAt<&CBirthPayload::child, 84>> {
public:
  using CWireEvent::CWireEvent;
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

class CAssassinateEvent
    : public CWireEvent<CAssassinatePayload, 444, 40, ArgAt<&CAssassinatePayload::instigator, 20>,
                        ArgAt<&CAssassinatePayload::target, 28>, ArgAt<&CAssassinatePayload::success, 36>,
                        ArgAt<&CAssassinatePayload::discovered, 37>> {
public:
  using CWireEvent::CWireEvent;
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

// The fields are the caller's to fill.
class CCharacterCreationEvent
    : public CWireEvent<
          CCharacterCreationPayload, 448, 132, FieldAt<&CCharacterCreationPayload::country, 20>,
          FieldAt<&CCharacterCreationPayload::seed, 28>, FieldAt<&CCharacterCreationPayload::passedOn, 32>,
          FieldAt<&CCharacterCreationPayload::female, 36>, FieldAt<&CCharacterCreationPayload::kind, 40>,
          FieldAt<&CCharacterCreationPayload::religion, 44>, FieldAt<&CCharacterCreationPayload::culture, 48>,
          FieldAt<&CCharacterCreationPayload::character, 52>, FieldAt<&CCharacterCreationPayload::parent, 60>,
          FieldAt<&CCharacterCreationPayload::name, 68>> {
public:
  using CWireEvent::CWireEvent;
  // The name ends inside its field.
  bool HasValidName() const { return std::memchr(GetData().name, 0, CCharacterCreationPayload::NameSize) != nullptr; }
};
