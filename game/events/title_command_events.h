#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// The records of the commands that go to the title receiver {2, 9}: the five title commands, the
// liberation of a vassal, the declaration of war and the answer to a diplomatic event.

// _CQZEVT_GRANTTITLE_ (490), _CQZEVT_GRABTITLE_ (491), _CQZEVT_USURPTITLE_ (492), _CQZEVT_CLAIMTITLE_
// (493) and _CQZEVT_CREATEBISHOPRY_ (494): the issuing country, the character and the title.
struct CTitleCommandPayload {
  CEventHeader header;
  uint32_t country;  // the issuing country's id
  CObjectId character;
  CObjectId title;  // kind 11
};
static_assert(sizeof(CTitleCommandPayload) == 40);
static_assert(offsetof(CTitleCommandPayload, country) == 20);
static_assert(offsetof(CTitleCommandPayload, character) == 24);
static_assert(offsetof(CTitleCommandPayload, title) == 32);

class CTitleCommandEvent : public CTypedEvent<CTitleCommandPayload> {
public:
  CTitleCommandEvent(uint32_t type, const CObjectId& target, uint32_t country, const CObjectId& character,
                     const CObjectId& title)
      : CTypedEvent(type, target) {
    GetData().country = country;
    GetData().character = character;
    GetData().title = title;
  }
};

// _CQZEVT_LIBERATE_VASSAL_ (230): an id and a flag given by the caller, and the issuing country.
struct CLiberateVassalPayload {
  CEventHeader header;
  uint32_t value;    // the id given by the caller
  uint32_t country;  // the issuing country's id
  uint8_t flag;
  uint8_t padding[3];
};
static_assert(sizeof(CLiberateVassalPayload) == 32);
static_assert(offsetof(CLiberateVassalPayload, value) == 20);
static_assert(offsetof(CLiberateVassalPayload, country) == 24);
static_assert(offsetof(CLiberateVassalPayload, flag) == 28);

class CLiberateVassalEvent : public CTypedEvent<CLiberateVassalPayload> {
public:
  static constexpr uint32_t Type = 230;
  CLiberateVassalEvent(const CObjectId& target, uint32_t value, uint32_t country, uint8_t flag)
      : CTypedEvent(Type, target) {
    GetData().value = value;
    GetData().country = country;
    GetData().flag = flag;
  }
};

// _CQZEVT_REQ_SETUP_WAR_ (196) and _CQZEVT_EXEC_SETUP_WAR_ (216); _CQZEVT_WE_DECLARE_WAR_ (184),
// _CQZEVT_THEY_DECLARE_WAR_ (185) and _CQZEVT_JOIN_WAR_ (188) share the layout. The war's handle is
// null in the declaration; the title receiver gives the executed one a new run-time handle, under which
// the war registers. The first kind flag makes a war of kind 1; the second, without the first, kind 2.
struct CWarSetupPayload {
  CEventHeader header;
  CObjectId war;
  uint32_t attacker;  // country id
  uint32_t defender;  // country id
  uint8_t firstKind;
  uint8_t secondKind;
  uint8_t padding[2];
};
static_assert(sizeof(CWarSetupPayload) == 40);
static_assert(offsetof(CWarSetupPayload, war) == 20);
static_assert(offsetof(CWarSetupPayload, attacker) == 28);
static_assert(offsetof(CWarSetupPayload, defender) == 32);
static_assert(offsetof(CWarSetupPayload, firstKind) == 36);
static_assert(offsetof(CWarSetupPayload, secondKind) == 37);

class CWarSetupEvent : public CTypedEvent<CWarSetupPayload> {
public:
  CWarSetupEvent(uint32_t type, const CObjectId& target, const CObjectId& war, uint32_t attacker, uint32_t defender,
                 uint8_t firstKind, uint8_t secondKind)
      : CTypedEvent(type, target) {
    GetData().war = war;
    GetData().attacker = attacker;
    GetData().defender = defender;
    GetData().firstKind = firstKind;
    GetData().secondKind = secondKind;
  }
  // The attacking country.
  CObjectId GetDefaultReceiver() const override { return CObjectId(ObjectKind::Country, GetData().attacker); }
};

// _CQZEVT_DIPLOMATIC_EVENT_ (125) as a country answers a received one: sub-kind 21, the answer (2 or 1,
// by the button pressed), the answering country, the received event's sending country, and the
// received event's bytes 40 to 167 unchanged.
struct CDiplomaticAnswerPayload {
  static constexpr uint32_t AnswerSubKind = 21;
  CEventHeader header;
  uint32_t subKind;
  uint32_t answer;
  uint32_t country;  // the answering country's id
  uint32_t sender;   // the received event's u32 at 28
  uint32_t unused;   // carries nothing; written as 0
  uint8_t copied[120];
  uint32_t value160;
  uint32_t value164;
};
static_assert(sizeof(CDiplomaticAnswerPayload) == 168);
static_assert(offsetof(CDiplomaticAnswerPayload, subKind) == 20);
static_assert(offsetof(CDiplomaticAnswerPayload, answer) == 24);
static_assert(offsetof(CDiplomaticAnswerPayload, country) == 28);
static_assert(offsetof(CDiplomaticAnswerPayload, sender) == 32);
static_assert(offsetof(CDiplomaticAnswerPayload, unused) == 36);
static_assert(offsetof(CDiplomaticAnswerPayload, copied) == 40);
static_assert(offsetof(CDiplomaticAnswerPayload, value160) == 160);
static_assert(offsetof(CDiplomaticAnswerPayload, value164) == 164);

class CDiplomaticAnswerEvent : public CTypedEvent<CDiplomaticAnswerPayload> {
public:
  static constexpr uint32_t Type = 125;
  explicit CDiplomaticAnswerEvent(const CObjectId& target) : CTypedEvent(Type, target) {}
};
