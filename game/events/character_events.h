#pragma once

#include <cstddef>
#include <cstdint>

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
};

// Two handles: the character and the other party (peace, 504), the claimant and the claim (489).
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
};

class CLoseClaimEvent : public CTypedEvent<CHandlePairPayload> {
public:
  static constexpr uint32_t Type = 489;
  CLoseClaimEvent(const CObjectId& target, const CObjectId& claimant, const CObjectId& claim)
      : CTypedEvent(Type, target) {
    GetData().first = claimant;
    GetData().second = claim;
  }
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
};
