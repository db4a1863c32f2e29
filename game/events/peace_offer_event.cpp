/*
 * Packs a set of peace terms into one payload of variable size: a fixed record, then the four
 * handle lists end to end. The constructor sizes the block from the list lengths, while GetSize
 * works from the stored count.
 */
#include "events/peace_offer_event.h"

namespace {

size_t HandleCount(const CPeaceOfferEvent::Terms& terms) {
  return terms.theyYield.size() + terms.theyClaim.size() + terms.weYield.size() + terms.weClaim.size();
}

}  // namespace

CPeaceOfferEvent::CPeaceOfferEvent(uint32_t type, const CObjectId& target, const CObjectId& requestId, uint32_t sender,
                                   uint32_t recipient, CDate requestDate, const Terms& terms)
    : CWireEvent(std::in_place, type, target,
                 sizeof(CPeaceOfferPayload) + 2 + sizeof(CObjectId) * HandleCount(terms) + 2, 1) {
  CPeaceOfferPayload& data = GetData();
  data.requestId = requestId;
  data.sender = sender;
  data.recipient = recipient;
  data.requestDate = requestDate;
  data.war = terms.war;
  data.theyYieldCount = uint32_t(terms.theyYield.size());
  data.theyClaimCount = uint32_t(terms.theyClaim.size());
  data.weYieldCount = uint32_t(terms.weYield.size());
  data.weClaimCount = uint32_t(terms.weClaim.size());
  data.score = CPayloadScore(terms.gold, terms.prestige, terms.piety);
  data.outcomeSign = terms.outcomeSign;
  data.handleCount = uint16_t(HandleCount(terms));
  // Each call returns the offset where the next list begins. The order must match the four counts,
  // since the handles carry no mark of their list.
  size_t offset = offsetof(CPeaceOfferPayload, firstHandle);
  offset = CopyToTail(offset, terms.theyYield);
  offset = CopyToTail(offset, terms.theyClaim);
  offset = CopyToTail(offset, terms.weYield);
  CopyToTail(offset, terms.weClaim);
}

uint16_t CPeaceOfferEvent::GetSize() const {
  // With 3 handles this gives 100 + 2 + 24 = 126; the handles themselves end at 92 + 24 = 116.
  return uint16_t(sizeof(CPeaceOfferPayload) + 2 + sizeof(CObjectId) * GetData().handleCount);
}

const CObjectId* CPeaceOfferEvent::GetHandles() const {
  return reinterpret_cast<const CObjectId*>(TailAt(offsetof(CPeaceOfferPayload, firstHandle)));
}
