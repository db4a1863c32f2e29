#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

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

class CTitleCommandEvent
    : public CWireEvent<CTitleCommandPayload, TypeGiven, 40, ArgAt<&CTitleCommandPayload::country, 20>,
                        ArgAt<&CTitleCommandPayload::character, 24>, ArgAt<&CTitleCommandPayload::title, 32>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_LIBERATE_VASSAL_ (230): an id and a flag given by the caller, and the issuing country.
struct CLiberateVassalPayload {
  CEventHeader header;
  uint32_t value;    // the id given by the caller
  uint32_t country;  // the issuing country's id
  uint8_t flag;
  uint8_t padding[3];
};

class CLiberateVassalEvent
    : public CWireEvent<CLiberateVassalPayload, 230, 32, ArgAt<&CLiberateVassalPayload::value, 20>,
                        ArgAt<&CLiberateVassalPayload::country, 24>, ArgAt<&CLiberateVassalPayload::flag, 28>> {
public:
  using CWireEvent::CWireEvent;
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

class CWarSetupEvent
    : public CWireEvent<CWarSetupPayload, TypeGiven, 40, ArgAt<&CWarSetupPayload::war, 20>,
                        ArgAt<&CWarSetupPayload::attacker, 28>, ArgAt<&CWarSetupPayload::defender, 32>,
                        ArgAt<&CWarSetupPayload::firstKind, 36>, ArgAt<&CWarSetupPayload::secondKind, 37>> {
public:
  using CWireEvent::CWireEvent;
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

// The fields are the caller's to fill.
class CDiplomaticAnswerEvent
    : public CWireEvent<CDiplomaticAnswerPayload, 125, 168, FieldAt<&CDiplomaticAnswerPayload::subKind, 20>,
                        FieldAt<&CDiplomaticAnswerPayload::answer, 24>, FieldAt<&CDiplomaticAnswerPayload::country, 28>,
                        FieldAt<&CDiplomaticAnswerPayload::sender, 32>, FieldAt<&CDiplomaticAnswerPayload::unused, 36>,
                        FieldAt<&CDiplomaticAnswerPayload::copied, 40>,
                        FieldAt<&CDiplomaticAnswerPayload::value160, 160>,
                        FieldAt<&CDiplomaticAnswerPayload::value164, 164>> {
public:
  using CWireEvent::CWireEvent;
};
