#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/typed_event.h"

// The raising of a division. The advance set and the troop counts travel as the memory image of their
// objects: a 4-byte slot that carries nothing, then the values.
struct CCreateDivisionPayload {
  CEventHeader header;
  CObjectId divisionId;  // the division registers under it
  uint32_t home;         // province id
  CObjectId leader;      // a character
  uint32_t culture;
  uint32_t advancesSlot;
  uint32_t advanceWords[5];
  uint32_t strengthSlot;
  float strength[7];  // by troop type
  uint8_t siegeTrain;
  uint8_t winterEquipment;
  uint8_t mercenaries;
  uint8_t padding;
  uint32_t owner;  // country id when sent to the realm receiver; 0 when sent to the country itself
};
static_assert(sizeof(CCreateDivisionPayload) == 108);
static_assert(offsetof(CCreateDivisionPayload, divisionId) == 20);
static_assert(offsetof(CCreateDivisionPayload, home) == 28);
static_assert(offsetof(CCreateDivisionPayload, leader) == 32);
static_assert(offsetof(CCreateDivisionPayload, culture) == 40);
static_assert(offsetof(CCreateDivisionPayload, advancesSlot) == 44);
static_assert(offsetof(CCreateDivisionPayload, advanceWords) == 48);
static_assert(offsetof(CCreateDivisionPayload, strengthSlot) == 68);
static_assert(offsetof(CCreateDivisionPayload, strength) == 72);
static_assert(offsetof(CCreateDivisionPayload, siegeTrain) == 100);
static_assert(offsetof(CCreateDivisionPayload, mercenaries) == 102);
static_assert(offsetof(CCreateDivisionPayload, owner) == 104);

// _CQZEVT_CREATE_DIVISION_. The object also holds one handle of its own, null from either constructor.
class CCreateDivisionEvent : public CTypedEvent<CCreateDivisionPayload> {
public:
  static constexpr uint32_t Type = 104;

  explicit CCreateDivisionEvent(const CObjectId& target) : CTypedEvent(Type, target) {}
  // Rebuilt from a network message.
  explicit CCreateDivisionEvent(const CReceivedRecord& received) : CTypedEvent(received) {}

  const CObjectId& GetHeldId() const { return heldId_; }

private:
  CObjectId heldId_;
};

// _CQZEVT_DIVISION_LOSSES_, addressed to a division: the raising record, zero but its header, with one
// battle day's losses after it.
struct CDivisionLossesPayload {
  CEventHeader header;
  uint8_t raising[88];  // the fields of the raising record after its header, all zero
  uint32_t lossesSlot;
  float losses[7];  // men by troop type
  float moraleLoss;
};
static_assert(sizeof(CDivisionLossesPayload) == 144);
static_assert(offsetof(CDivisionLossesPayload, lossesSlot) == 108);
static_assert(offsetof(CDivisionLossesPayload, losses) == 112);
static_assert(offsetof(CDivisionLossesPayload, moraleLoss) == 140);

class CDivisionLossesEvent : public CTypedEvent<CDivisionLossesPayload> {
public:
  static constexpr uint32_t Type = 282;

  explicit CDivisionLossesEvent(const CObjectId& target) : CTypedEvent(Type, target) {}
};
