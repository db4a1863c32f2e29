#pragma once

#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/wire_event.h"

// A finished battle on its way to a war, on every machine. After the header the bytes mirror the
// battle-result record as it lay in memory, its table slots included as words that carry nothing.
struct CBattleResultPayload {
  CEventHeader header;  // target: the war
  uint32_t resultSlot;
  uint32_t province;
  CPayloadDate startDate;
  CPayloadDate endDate;
  uint32_t attackerLossesSlot;
  float attackerLosses[7];  // men by troop type
  uint32_t defenderLossesSlot;
  float defenderLosses[7];
  uint8_t aggressorIsAttacker;  // the war's attacker fought on the battle's attacking side
  uint8_t attackerWon;
  uint16_t padding;
  uint32_t attackerCount;
  uint32_t defenderCount;
};

// _CQZEVT_BATTLE_RESULT_EVENT_, addressed to a war.
class CBattleResultEvent
    : public CWireEvent<
          CBattleResultPayload, 485, 120, FieldAt<&CBattleResultPayload::resultSlot, 20>,
          FieldAt<&CBattleResultPayload::province, 24>, FieldAt<&CBattleResultPayload::startDate, 28>,
          FieldAt<&CBattleResultPayload::endDate, 36>, FieldAt<&CBattleResultPayload::attackerLossesSlot, 44>,
          FieldAt<&CBattleResultPayload::attackerLosses, 48>, FieldAt<&CBattleResultPayload::defenderLossesSlot, 76>,
          FieldAt<&CBattleResultPayload::defenderLosses, 80>, FieldAt<&CBattleResultPayload::aggressorIsAttacker, 108>,
          FieldAt<&CBattleResultPayload::attackerWon, 109>, FieldAt<&CBattleResultPayload::attackerCount, 112>,
          FieldAt<&CBattleResultPayload::defenderCount, 116>> {
public:
  using CWireEvent::CWireEvent;
};
