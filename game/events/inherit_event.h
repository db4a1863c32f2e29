#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_score.h"
#include "events/wire_event.h"

// The character receiver re-issues the event to the heir. (Older notes name the first handle the
// testator, the second the heir and the word at 36 the summarised character's id.)
struct CInheritPayload {
  CEventHeader header;
  CObjectId heir;
  CObjectId testator;         // the character who left the share
  uint32_t formOfGovernment;  // of the testator's realm: 0 feudal, 1 republican, 2 ecclesiastical, 3 knight order
  CPayloadScore score;
  uint32_t titleCount;
  uint32_t claimCount;
  uint32_t warCount;
  uint16_t handleCount;  // titles + claims + wars
  uint16_t unused;
  CObjectId firstHandle;  // where the handles begin; they run on past the record
};

// An inheritance (_CQZEVT_INHERIT_): the share of what a character left that passes to one heir.
class CInheritEvent
    : public CWireEvent<CInheritPayload, TypeGiven, 80, FieldAt<&CInheritPayload::heir, 20>,
                        FieldAt<&CInheritPayload::testator, 28>, FieldAt<&CInheritPayload::formOfGovernment, 36>,
                        FieldAt<&CInheritPayload::score, 40>, FieldAt<&CInheritPayload::titleCount, 56>,
                        FieldAt<&CInheritPayload::warCount, 64>, FieldAt<&CInheritPayload::handleCount, 68>,
                        FieldAt<&CInheritPayload::firstHandle, 72>> {
public:
  // The share as the character code hands it over.
  struct Summary {
    uint32_t formOfGovernment = 0;
    float gold = 0;
    float prestige = 0;
    float piety = 0;
    std::span<const CObjectId> titles;
    std::span<const CObjectId> claims;
    std::span<const CObjectId> wars;
  };

  CInheritEvent(uint32_t type, const CObjectId& target, const CObjectId& heir, const CObjectId& testator,
                const Summary& summary);
  // Rebuilt from a network message.
  explicit CInheritEvent(const CReceivedRecord& received) : CWireEvent(received) {}

  // Read from the count field, so a payload rebuilt from a message answers what was sent.
  uint16_t GetSize() const override;
  // Titles, then claims, then wars, handleCount in all.
  const CObjectId* GetHandles() const;
};
