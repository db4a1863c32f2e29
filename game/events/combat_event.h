#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"
#include "events/wire_event.h"

// The records of a battle's life, its units and retreats, and the won and lost notices to countries.
// Only the deciding machine makes them: the host refuses a client's copy of types 27 to 36, 113 or 114
// where it arrives (AcceptFromSender).
template <typename Record>
class CHostEvent : public CTypedEvent<Record> {
public:
  using CTypedEvent<Record>::CTypedEvent;
};

// _CQZEVT_COMBAT_CREATE_ (27), _DELETE_ (28), _PHASE_ (32), _STARTED_ (33), _ENDED_ (34); the
// catalogue rebuilds 29 to 31 in this layout too, and their handlers read them as CCombatUnitPayload.
struct CCombatPayload {
  CEventHeader header;
  uint32_t kind;  // 1 land combat; 0 in the start event of a combat read from a saved game
  CObjectId combat;
  CPayloadDate date;  // the day it was made; for COMBAT_CREATE the start date
};

class CCombatEvent
    : public CWireEventOn<CHostEvent<CCombatPayload>, CCombatPayload, TypeGiven, 40, ArgAt<&CCombatPayload::kind, 20>,
                          ArgAt<&CCombatPayload::combat, 24>, ArgAt<&CCombatPayload::date, 32>> {
public:
  using CWireEventOn::CWireEventOn;
};

// _CQZEVT_COMBAT_ADD_UNIT_ (29), _DELETE_UNIT_ (30), _REMOVE_UNIT_ (31), addressed to the combat; the
// combat's handle is repeated at 20.
struct CCombatUnitPayload {
  CEventHeader header;
  CObjectId combat;
  CObjectId unit;
  uint8_t attacker;  // 1 attacking side, 0 defending side
  uint8_t padding[3];
};

class CCombatUnitEvent
    : public CWireEventOn<CHostEvent<CCombatUnitPayload>, CCombatUnitPayload, TypeGiven, 40,
                          ArgAt<&CCombatUnitPayload::combat, 20>, ArgAt<&CCombatUnitPayload::unit, 28>,
                          ArgAt<&CCombatUnitPayload::attacker, 36>> {
public:
  CCombatUnitEvent(uint32_t type, const CObjectId& combat, const CObjectId& unit, bool attacker)
      : CWireEventOn(type, combat, combat, unit, uint8_t(attacker ? 1 : 0)) {}
};

// _CQZEVT_COMBAT_RETREAT_ (35), also the layout of _CQZEVT_COMBAT_RETREAT_NOW_ (36).
struct CCombatRetreatPayload {
  CEventHeader header;
  CObjectId unit;  // the null handle for the whole side
  uint32_t province;
  uint8_t attacker;
  uint8_t padding[3];
};

class CCombatRetreatEvent
    : public CWireEventOn<CHostEvent<CCombatRetreatPayload>, CCombatRetreatPayload, 35, 36,
                          ArgAt<&CCombatRetreatPayload::unit, 20>, ArgAt<&CCombatRetreatPayload::province, 28>,
                          ArgAt<&CCombatRetreatPayload::attacker, 32>> {
public:
  CCombatRetreatEvent(const CObjectId& combat, const CObjectId& unit, uint32_t province, bool attacker)
      : CWireEventOn(combat, unit, province, uint8_t(attacker ? 1 : 0)) {}
  explicit CCombatRetreatEvent(const CReceivedRecord& received) : CWireEventOn(received) {}
};

// _CQZEVT_PROVBATTLEWON_ (113), to a country: the beaten side's country ids, then the combat's handle.
// The size is the catalogue's 42 + 4 n, which every peer checks; the bytes after the handle are zero.
// The catalogue rebuilds _CQZEVT_PROVBATTLELOST_ (114) in this class too: its 28 bytes are read as
// CProvBattleLostPayload.
struct CProvBattleWonPayload {
  CEventHeader header;
  uint32_t province;
  uint16_t count;  // n, the beaten countries
  uint16_t padding;
};
static_assert(sizeof(CProvBattleWonPayload) == 28);
static_assert(offsetof(CProvBattleWonPayload, province) == 20);
static_assert(offsetof(CProvBattleWonPayload, count) == 24);

class CProvBattleWonEvent : public CHostEvent<CProvBattleWonPayload> {
public:
  static constexpr uint32_t Type = 113;
  static constexpr size_t CountriesAt = 28;

  CProvBattleWonEvent(uint32_t country, uint32_t province, std::span<const uint32_t> beaten, const CObjectId& combat);
  explicit CProvBattleWonEvent(const CReceivedRecord& received) : CHostEvent(received), received_(received.size) {}

  // 42 + 4 n from the count each time, never past the bytes that arrived; a 114 rebuilt from its own
  // 28 bytes answers 28.
  uint16_t GetSize() const override;
  uint32_t GetCountry(uint16_t index) const;
  CObjectId GetCombat() const;

private:
  size_t received_ = 0;
};

// _CQZEVT_PROVBATTLELOST_ (114), to a country.
struct CProvBattleLostPayload {
  CEventHeader header;
  uint32_t province;
  uint16_t decisive;  // 0 or 1
  uint16_t padding;
};

class CProvBattleLostEvent
    : public CWireEventOn<CHostEvent<CProvBattleLostPayload>, CProvBattleLostPayload, 114, 28,
                          ArgAt<&CProvBattleLostPayload::province, 20>, ArgAt<&CProvBattleLostPayload::decisive, 24>> {
public:
  CProvBattleLostEvent(uint32_t country, uint32_t province, bool decisive)
      : CWireEventOn(CObjectId(ObjectKind::Country, country), province, uint16_t(decisive ? 1 : 0)) {}
};
