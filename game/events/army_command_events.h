#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

// The records of the commands that move divisions between armies and merge, disband and dissolve them.

// _CQZEVT_REQUEST_MERGE_ (70): the army that absorbs and the army merged into it.
struct CMergeRequestPayload {
  CEventHeader header;
  CObjectId receiving;
  CObjectId merged;
};
static_assert(sizeof(CMergeRequestPayload) == 36);
static_assert(offsetof(CMergeRequestPayload, receiving) == 20);
static_assert(offsetof(CMergeRequestPayload, merged) == 28);

class CMergeRequestEvent : public CTypedEvent<CMergeRequestPayload> {
public:
  static constexpr uint32_t Type = 70;
  CMergeRequestEvent(const CObjectId& target, const CObjectId& receiving, const CObjectId& merged)
      : CTypedEvent(Type, target) {
    GetData().receiving = receiving;
    GetData().merged = merged;
  }
};

// _CQZEVT_CREATE_ARMY_ (100): a new empty army of the country in a province. The agent handle is null
// from every issuer; the second new handle is made by the issuer and travels unused.
struct CCreateArmyPayload {
  CEventHeader header;
  uint32_t province;
  uint32_t spare;       // carries nothing
  CPayloadDate unused;  // zero
  CObjectId agent;
  CPayloadDate issued;  // the game date of the order
  CObjectId army;
  CObjectId secondId;
  CObjectId spareId;  // null
};
static_assert(sizeof(CCreateArmyPayload) == 76);
static_assert(offsetof(CCreateArmyPayload, province) == 20);
static_assert(offsetof(CCreateArmyPayload, agent) == 36);
static_assert(offsetof(CCreateArmyPayload, issued) == 44);
static_assert(offsetof(CCreateArmyPayload, army) == 52);
static_assert(offsetof(CCreateArmyPayload, secondId) == 60);
static_assert(offsetof(CCreateArmyPayload, spareId) == 68);

class CCreateArmyEvent : public CTypedEvent<CCreateArmyPayload> {
public:
  static constexpr uint32_t Type = 100;
  CCreateArmyEvent(const CObjectId& target, uint32_t province, const CDate& issued, const CObjectId& army,
                   const CObjectId& secondId)
      : CTypedEvent(Type, target) {
    GetData().province = province;
    GetData().issued = issued;
    GetData().army = army;
    GetData().secondId = secondId;
  }
};

// _CQZEVT_TRANSFER_ALL_ARMIES_ (84) and _CQZEVT_TRANSFER_ALL_LEADERS_ (85): from one army to another.
struct CTransferAllPayload {
  CEventHeader header;
  CObjectId source;
  CObjectId destination;
  uint32_t spare;  // 0
};
static_assert(sizeof(CTransferAllPayload) == 40);
static_assert(offsetof(CTransferAllPayload, source) == 20);
static_assert(offsetof(CTransferAllPayload, destination) == 28);
static_assert(offsetof(CTransferAllPayload, spare) == 36);

class CTransferAllEvent : public CTypedEvent<CTransferAllPayload> {
public:
  CTransferAllEvent(uint32_t type, const CObjectId& target, const CObjectId& source, const CObjectId& destination)
      : CTypedEvent(type, target) {
    GetData().source = source;
    GetData().destination = destination;
  }
};

// _CQZEVT_ADD_DIVISION_ (105): the army that receives the division, and the division.
// _CQZEVT_REMOVE_DIVISION_ (107) has the same layout with the division in both handles.
struct CDivisionCommandPayload {
  CEventHeader header;
  CObjectId first;
  CObjectId division;
  uint32_t value;  // 0
};
static_assert(sizeof(CDivisionCommandPayload) == 40);
static_assert(offsetof(CDivisionCommandPayload, first) == 20);
static_assert(offsetof(CDivisionCommandPayload, division) == 28);
static_assert(offsetof(CDivisionCommandPayload, value) == 36);

class CDivisionCommandEvent : public CTypedEvent<CDivisionCommandPayload> {
public:
  CDivisionCommandEvent(uint32_t type, const CObjectId& target, const CObjectId& first, const CObjectId& division)
      : CTypedEvent(type, target) {
    GetData().first = first;
    GetData().division = division;
  }
};

// _CQZEVT_KILL_DIVISION_ (106).
struct CKillDivisionPayload {
  CEventHeader header;
  CObjectId division;
  uint8_t ordered;  // the owner disbands it by order; not read by the handler
  uint8_t notify;   // tell the human owner of the division's home province
  uint8_t padding[2];
  uint32_t spare;  // 0
};
static_assert(sizeof(CKillDivisionPayload) == 36);
static_assert(offsetof(CKillDivisionPayload, division) == 20);
static_assert(offsetof(CKillDivisionPayload, ordered) == 28);
static_assert(offsetof(CKillDivisionPayload, notify) == 29);
static_assert(offsetof(CKillDivisionPayload, spare) == 32);

class CKillDivisionEvent : public CTypedEvent<CKillDivisionPayload> {
public:
  static constexpr uint32_t Type = 106;
  CKillDivisionEvent(const CObjectId& target, const CObjectId& division, uint8_t ordered, uint8_t notify)
      : CTypedEvent(Type, target) {
    GetData().division = division;
    GetData().ordered = ordered;
    GetData().notify = notify;
  }
};

// _CQZEVT_REQUEST_CANCEL_CONSTRUCTION_ (235) and _CQZEVT_CANCEL_CONSTRUCTION_ (236): a construction
// site's handle.
struct CConstructionSitePayload {
  CEventHeader header;
  CObjectId site;
};
static_assert(sizeof(CConstructionSitePayload) == 28);
static_assert(offsetof(CConstructionSitePayload, site) == 20);

class CConstructionSiteEvent : public CTypedEvent<CConstructionSitePayload> {
public:
  CConstructionSiteEvent(uint32_t type, const CObjectId& target, const CObjectId& site) : CTypedEvent(type, target) {
    GetData().site = site;
  }
};
