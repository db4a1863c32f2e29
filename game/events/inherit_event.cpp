/*
 * Builds an inheritance event whose three handle lists lie end to end in one tail, which the
 * separate counts let a reader split again.
 */
#include "events/inherit_event.h"

namespace {

size_t HandleCount(const CInheritEvent::Summary& summary) {
  return summary.titles.size() + summary.claims.size() + summary.wars.size();
}

}  // namespace

CInheritEvent::CInheritEvent(uint32_t type, const CObjectId& target, const CObjectId& heir, const CObjectId& testator,
                             const Summary& summary)
    : CWireEvent(std::in_place, type, target,
                 sizeof(CInheritPayload) + 2 + sizeof(CObjectId) * HandleCount(summary) + 2, 1) {
  CInheritPayload& data = GetData();
  data.heir = heir;
  data.testator = testator;
  data.formOfGovernment = summary.formOfGovernment;
  data.score = CPayloadScore(summary.gold, summary.prestige, summary.piety);
  data.titleCount = uint32_t(summary.titles.size());
  data.claimCount = uint32_t(summary.claims.size());
  data.warCount = uint32_t(summary.wars.size());
  data.handleCount = uint16_t(HandleCount(summary));
  // The tail starts inside the record, at its last field. With two titles and one claim, titles
  // start at 72, claims at 88 and wars at 96.
  size_t offset = offsetof(CInheritPayload, firstHandle);
  offset = CopyToTail(offset, summary.titles);
  offset = CopyToTail(offset, summary.claims);
  CopyToTail(offset, summary.wars);
}

uint16_t CInheritEvent::GetSize() const {
  // The record already has room for one handle, so two handles give 80 + 2 + 16 = 98 bytes though
  // they end at 88. The 16-bit result holds up to 8181 handles.
  return uint16_t(sizeof(CInheritPayload) + 2 + sizeof(CObjectId) * GetData().handleCount);
}

const CObjectId* CInheritEvent::GetHandles() const {
  return reinterpret_cast<const CObjectId*>(TailAt(offsetof(CInheritPayload, firstHandle)));
}
