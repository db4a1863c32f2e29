#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/object_id.h"
#include "events/payload_date.h"

// The first 20 bytes of every event payload. Payloads cross the network as their memory image, so
// these offsets belong to the wire format.
struct CEventHeader {
  uint32_t type = 0;  // 0..504
  // A day number below 1 means no date: the scheduler runs the event as soon as it reaches it.
  CPayloadDate dueDate;
  CObjectId target;
};

static_assert(std::is_standard_layout_v<CEventHeader> && std::is_trivially_copyable_v<CEventHeader>);
static_assert(sizeof(CEventHeader) == 20);
static_assert(offsetof(CEventHeader, type) == 0);
static_assert(offsetof(CEventHeader, dueDate) + offsetof(CPayloadDate, date) == 8);
static_assert(offsetof(CEventHeader, target) == 12);
static_assert(offsetof(CEventHeader, target) + offsetof(CObjectId, id) == 16);
