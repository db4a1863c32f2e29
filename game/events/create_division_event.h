#pragma once

#include <cstdint>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/wire_event.h"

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
// _CQZEVT_CREATE_DIVISION_. The object also holds one handle of its own, null from either constructor.
class CCreateDivisionEvent
    : public CWireEvent<
          CCreateDivisionPayload, 104, 108, FieldAt<&CCreateDivisionPayload::divisionId, 20>,
          FieldAt<&CCreateDivisionPayload::home, 28>, FieldAt<&CCreateDivisionPayload::leader, 32>,
          FieldAt<&CCreateDivisionPayload::culture, 40>, FieldAt<&CCreateDivisionPayload::advancesSlot, 44>,
          FieldAt<&CCreateDivisionPayload::advanceWords, 48>, FieldAt<&CCreateDivisionPayload::strengthSlot, 68>,
          FieldAt<&CCreateDivisionPayload::strength, 72>, FieldAt<&CCreateDivisionPayload::siegeTrain, 100>,
          FieldAt<&CCreateDivisionPayload::mercenaries, 102>, FieldAt<&CCreateDivisionPayload::owner, 104>> {
public:
  using CWireEvent::CWireEvent;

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
class CDivisionLossesEvent
    : public CWireEvent<CDivisionLossesPayload, 282, 144, FieldAt<&CDivisionLossesPayload::lossesSlot, 108>,
                        FieldAt<&CDivisionLossesPayload::losses, 112>,
                        FieldAt<&CDivisionLossesPayload::moraleLoss, 140>> {
public:
  using CWireEvent::CWireEvent;
};
