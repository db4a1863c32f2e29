#pragma once

#include <cstddef>
#include <cstdint>

#include "events/event_header.h"
#include "events/wire_event.h"

struct CScenarioPayload {
  CEventHeader header;
  uint32_t value;       // given by the sender
  char name[128];       // NUL-terminated
  uint32_t fileLength;  // in bytes
  uint32_t checksum;    // the sum of the file's bytes, each taken as a signed 8-bit value
};

// The host's announcement of the scenario file played (APPMSG_SCENARIO), to everybody.
class CScenarioEvent
    : public CWireEvent<CScenarioPayload, 2, 160, FieldAt<&CScenarioPayload::value, 20>,
                        FieldAt<&CScenarioPayload::name, 24>, FieldAt<&CScenarioPayload::fileLength, 152>,
                        FieldAt<&CScenarioPayload::checksum, 156>> {
public:
  // A longer name is cut to 127 characters.
  CScenarioEvent(uint32_t value, const char* name, uint32_t fileLength, uint32_t checksum);
  // Rebuilt from a network message.
  explicit CScenarioEvent(const CReceivedRecord& received) : CWireEvent(received) {}
};
