#include "events/record_event.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "events/event_catalogue.h"
#include "events/event_header.h"

namespace {

size_t BlockSize(const CReceivedRecord& received) {
  uint32_t type = 0;
  if (received.size >= sizeof type) std::memcpy(&type, received.bytes, sizeof type);
  const size_t record = std::max<size_t>(EventSizeRule(type).RecordSize(), sizeof(CEventHeader));
  return std::max<size_t>(received.size, record) + 4;
}

}  // namespace

CRecordEvent::CRecordEvent(const CReceivedRecord& received)
    : CQZEvent(NewEventBlock(BlockSize(received))), blockSize_(BlockSize(received)) {
  copyFlag = 1;
  std::memcpy(payload_, received.bytes, received.size);
}

uint16_t CRecordEvent::GetSize() const {
  const CEventSizeRule rule = EventSizeRule(GetType());
  if (!rule.IsKnown()) return uint16_t(sizeof(CEventHeader));
  // A type some code builds with a smaller record has no count where the rule reads one: never report
  // more than the block holds.
  const std::optional<uint32_t> size = rule.SizeOf(payload_, blockSize_);
  return uint16_t(std::min<size_t>(size.value_or(rule.RecordSize()), blockSize_ - 4));
}

CObjectId CRecordEvent::GetDefaultReceiver() const { return EventDefaultReceiver(GetType(), payload_, blockSize_); }
