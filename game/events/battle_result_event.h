#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/typed_event.h"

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
static_assert(sizeof(CBattleResultPayload) == 120);
static_assert(offsetof(CBattleResultPayload, resultSlot) == 20);
static_assert(offsetof(CBattleResultPayload, province) == 24);
static_assert(offsetof(CBattleResultPayload, startDate) == 28);
static_assert(offsetof(CBattleResultPayload, startDate) + offsetof(CPayloadDate, date) == 32);
static_assert(offsetof(CBattleResultPayload, endDate) + offsetof(CPayloadDate, date) == 40);
static_assert(offsetof(CBattleResultPayload, attackerLossesSlot) == 44);
static_assert(offsetof(CBattleResultPayload, attackerLosses) == 48);
static_assert(offsetof(CBattleResultPayload, defenderLossesSlot) == 76);
static_assert(offsetof(CBattleResultPayload, defenderLosses) == 80);
static_assert(offsetof(CBattleResultPayload, aggressorIsAttacker) == 108);
static_assert(offsetof(CBattleResultPayload, attackerWon) == 109);
static_assert(offsetof(CBattleResultPayload, attackerCount) == 112);
static_assert(offsetof(CBattleResultPayload, defenderCount) == 116);

// _CQZEVT_BATTLE_RESULT_EVENT_, addressed to a war.
class CBattleResultEvent : public CTypedEvent<CBattleResultPayload> {
public:
  static constexpr uint32_t Type = 485;

  explicit CBattleResultEvent(const CObjectId& war) : CTypedEvent(Type, war) {}
  // Rebuilt from a network message.
  explicit CBattleResultEvent(const CReceivedRecord& received) : CTypedEvent(received) {}
};
