#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The records of the commands that move divisions between armies and merge, disband and dissolve them.

// _CQZEVT_REQUEST_MERGE_ (70): the army that absorbs and the army merged into it.
struct CMergeRequestPayload {
  CEventHeader header;
  CObjectId receiving;
  CObjectId merged;
};

class CMergeRequestEvent : public CWireEvent<CMergeRequestPayload, 70, 36, ArgAt<&CMergeRequestPayload::receiving, 20>,
                                             ArgAt<&CMergeRequestPayload::merged, 28>> {
public:
  using CWireEvent::CWireEvent;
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

class CCreateArmyEvent
    : public CWireEvent<CCreateArmyPayload, 100, 76, ArgAt<&CCreateArmyPayload::province, 20>,
                        FieldAt<&CCreateArmyPayload::agent, 36>, ArgAt<&CCreateArmyPayload::issued, 44>,
                        ArgAt<&CCreateArmyPayload::army, 52>, ArgAt<&CCreateArmyPayload::secondId, 60>,
                        FieldAt<&CCreateArmyPayload::spareId, 68>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_TRANSFER_ALL_ARMIES_ (84) and _CQZEVT_TRANSFER_ALL_LEADERS_ (85): from one army to another.
struct CTransferAllPayload {
  CEventHeader header;
  CObjectId source;
  CObjectId destination;
  uint32_t spare;  // 0
};

class CTransferAllEvent
    : public CWireEvent<CTransferAllPayload, TypeGiven, 40, ArgAt<&CTransferAllPayload::source, 20>,
                        ArgAt<&CTransferAllPayload::destination, 28>, FieldAt<&CTransferAllPayload::spare, 36>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_ADD_DIVISION_ (105): the army that receives the division, and the division.
// _CQZEVT_REMOVE_DIVISION_ (107) has the same layout with the division in both handles.
struct CDivisionCommandPayload {
  CEventHeader header;
  CObjectId first;
  CObjectId division;
  uint32_t value;  // 0
};

class CDivisionCommandEvent
    : public CWireEvent<CDivisionCommandPayload, TypeGiven, 40, ArgAt<&CDivisionCommandPayload::first, 20>,
                        ArgAt<&CDivisionCommandPayload::division, 28>, FieldAt<&CDivisionCommandPayload::value, 36>> {
public:
  using CWireEvent::CWireEvent;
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

class CKillDivisionEvent
    : public CWireEvent<CKillDivisionPayload, 106, 36, ArgAt<&CKillDivisionPayload::division, 20>,
                        ArgAt<&CKillDivisionPayload::ordered, 28>, ArgAt<&CKillDivisionPayload::notify, 29>,
                        FieldAt<&CKillDivisionPayload::spare, 32>> {
public:
  using CWireEvent::CWireEvent;
};

// _CQZEVT_REQUEST_CANCEL_CONSTRUCTION_ (235) and _CQZEVT_CANCEL_CONSTRUCTION_ (236): a construction
// site's handle.
struct CConstructionSitePayload {
  CEventHeader header;
  CObjectId site;
};

class CConstructionSiteEvent
    : public CWireEvent<CConstructionSitePayload, TypeGiven, 28, ArgAt<&CConstructionSitePayload::site, 20>> {
public:
  using CWireEvent::CWireEvent;
};
