/*
 * Builds the outgoing scenario announcement by filling the event's own record in place.
 */
#include "events/scenario_event.h"

#include "core/object_id.h"
#include "core/text_helpers.h"

CScenarioEvent::CScenarioEvent(uint32_t value, const char* name, uint32_t fileLength, uint32_t checksum)
    : CWireEvent(std::in_place, Type, BroadcastObjectId) {
  CScenarioPayload& data = GetData();
  data.value = value;
  // The array's 128 bytes include the NUL.
  CopyString(name, data.name);
  data.fileLength = fileLength;
  data.checksum = checksum;
}
