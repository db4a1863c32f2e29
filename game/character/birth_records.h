#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"

// The records of a pregnancy, a birth and a made character as they travel: the header, then the fields.

// IMPREGNATION (421), 44 bytes.
struct CImpregnationRecord {
  CEventHeader header;
  CObjectId mother;
  CObjectId father;
  CPayloadDate date;  // of conception
};
static_assert(sizeof(CImpregnationRecord) == 44);
static_assert(offsetof(CImpregnationRecord, father) == 28);
static_assert(offsetof(CImpregnationRecord, date) == 36);

// BIRTH (422), 92 bytes.
struct CBirthRecord {
  CEventHeader header;
  CObjectId mother;
  CObjectId father;
  uint32_t home;  // the mother's home province, the child's home and origin
  CPayloadDate date;
  // Martial, diplomacy, intrigue, stewardship, health, fertility.
  float attributes[6];
  uint32_t female;
  uint32_t religion;
  uint32_t culture;
  CObjectId child;  // a run-time handle chosen by the deciding side
};
static_assert(sizeof(CBirthRecord) == 92);
static_assert(offsetof(CBirthRecord, home) == 36);
static_assert(offsetof(CBirthRecord, date) == 40);
static_assert(offsetof(CBirthRecord, attributes) == 48);
static_assert(offsetof(CBirthRecord, female) == 72);
static_assert(offsetof(CBirthRecord, culture) == 80);
static_assert(offsetof(CBirthRecord, child) == 84);

// CHARACTER_CREATION (448), 132 bytes, addressed to the character receiver.
struct CCreationRecord {
  static constexpr size_t NameSize = 64;
  CEventHeader header;
  CObjectId country;  // its id selects the live country
  uint32_t seed;
  uint32_t originProvince;
  uint32_t female;
  uint32_t kind;  // 1..7, any other value the general kind
  uint32_t religion;
  uint32_t culture;
  CObjectId character;  // the new character's handle
  CObjectId parent;     // kind 7 only
  char name[NameSize];  // empty: a random first name
};
static_assert(sizeof(CCreationRecord) == 132);
static_assert(offsetof(CCreationRecord, seed) == 28);
static_assert(offsetof(CCreationRecord, kind) == 40);
static_assert(offsetof(CCreationRecord, character) == 52);
static_assert(offsetof(CCreationRecord, parent) == 60);
static_assert(offsetof(CCreationRecord, name) == 68);

// Kinds of made characters.
namespace MadeKind {
inline constexpr uint32_t Pretender = 6;
inline constexpr uint32_t Bastard = 7;
}  // namespace MadeKind
