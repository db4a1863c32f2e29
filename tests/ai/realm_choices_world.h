#pragma once

// The small world of the computer's realm choices: the diplomatic world's realms, a computer-played
// country that keeps the commands run on it at once (levies, disbanding) instead of carrying them out,
// and the commands and requests it queued for sending, by type.

#include <memory>
#include <utility>
#include <vector>

#include "diplomatic_world.h"
#include "events/scheduler.h"
#include "support/payload_copy.h"

using Kept = std::vector<std::pair<uint32_t, payload_copy::Bytes>>;

// Takes the copies of the type out of the list.
inline std::vector<payload_copy::Bytes> TakeOfType(Kept& list, uint32_t type) {
  std::vector<payload_copy::Bytes> found;
  Kept rest;
  for (auto& [kind, bytes] : list) {
    if (kind == type)
      found.push_back(std::move(bytes));
    else
      rest.emplace_back(kind, std::move(bytes));
  }
  list = std::move(rest);
  return found;
}

class RecordingAI : public CAICountry {
public:
  int HandleEvent(CQZEvent& event) override {
    received.emplace_back(event.GetType(), payload_copy::Copy(event));
    return 0;
  }
  // The commands of the type run on the country since the last call.
  std::vector<payload_copy::Bytes> Received(uint32_t type) { return TakeOfType(received, type); }
  Kept received;
};

class RealmChoicesWorld : public DiplomaticWorld {
protected:
  // The events of the type queued since they were last asked for.
  std::vector<payload_copy::Bytes> Sent(uint32_t type) {
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      queued.emplace_back(event->GetType(), payload_copy::Copy(*event));
    return TakeOfType(queued, type);
  }

  Kept queued;
};
