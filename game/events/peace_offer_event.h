#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/date.h"
#include "core/object_id.h"
#include "events/event_header.h"
#include "events/payload_date.h"
#include "events/payload_score.h"
#include "events/wire_event.h"

struct CPeaceOfferPayload {
  CEventHeader header;
  CObjectId requestId;
  uint32_t sender;     // country id
  uint32_t recipient;  // country id
  CPayloadDate requestDate;
  CObjectId war;  // the war the terms belong to
  // Entries of each list of the terms, in the order the handles follow.
  uint32_t theyYieldCount;  // shown under "POPUP_PEACE_THEY_YIELD"
  uint32_t theyClaimCount;  // "POPUP_PEACE_THEY_CLAIM"
  uint32_t weYieldCount;    // "POPUP_PEACE_WE_YIELD"
  uint32_t weClaimCount;    // "POPUP_PEACE_WE_CLAIM"
  CPayloadScore score;
  uint32_t outcomeSign;
  uint16_t handleCount;  // the sum of the four counts
  uint16_t unused;
  CObjectId firstHandle;  // where the handles begin; they run on past the record
};

// A suit for peace or a peace request (types 479 and 472) with the terms' lists of handles.
class CPeaceOfferEvent
    : public CWireEvent<CPeaceOfferPayload, TypeGiven, 100, FieldAt<&CPeaceOfferPayload::requestId, 20>,
                        FieldAt<&CPeaceOfferPayload::sender, 28>, FieldAt<&CPeaceOfferPayload::recipient, 32>,
                        FieldAt<&CPeaceOfferPayload::requestDate, 36>, FieldAt<&CPeaceOfferPayload::war, 44>,
                        FieldAt<&CPeaceOfferPayload::theyYieldCount, 52>,
                        FieldAt<&CPeaceOfferPayload::weClaimCount, 64>, FieldAt<&CPeaceOfferPayload::score, 68>,
                        FieldAt<&CPeaceOfferPayload::outcomeSign, 84>, FieldAt<&CPeaceOfferPayload::handleCount, 88>,
                        FieldAt<&CPeaceOfferPayload::firstHandle, 92>> {
public:
  // The peace terms as the war code hands them over.
  struct Terms {
    CObjectId war;
    std::span<const CObjectId> theyYield;
    std::span<const CObjectId> theyClaim;
    std::span<const CObjectId> weYield;
    std::span<const CObjectId> weClaim;
    float gold = 0;
    float prestige = 0;
    float piety = 0;
    uint32_t outcomeSign = 0;
  };

  CPeaceOfferEvent(uint32_t type, const CObjectId& target, const CObjectId& requestId, uint32_t sender,
                   uint32_t recipient, CDate requestDate, const Terms& terms);
  // Rebuilt from a network message.
  explicit CPeaceOfferEvent(const CReceivedRecord& received) : CWireEvent(received) {}

  // Read from the count field, so a payload rebuilt from a message answers what was sent.
  uint16_t GetSize() const override;
  // The four lists one after another, handleCount in all.
  const CObjectId* GetHandles() const;
};
