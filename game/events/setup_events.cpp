/*
 * Fills the broadcast set-up records: a player's country choice and the host's option words.
 */
#include "events/setup_events.h"

#include <algorithm>

CCountryChoiceEvent::CCountryChoiceEvent(uint32_t player, int32_t country, bool fromHost)
    : CWireEvent(std::in_place, Type, BroadcastObjectId) {
  CCountryChoicePayload& data = GetData();
  data.player = player;
  data.country = country;
  data.fromHost = fromHost ? 1 : 0;
}

// The array reference lets only exactly nine words compile.
COptionsEvent::COptionsEvent(const uint32_t (&words)[9]) : CWireEvent(std::in_place, Type, BroadcastObjectId) {
  std::copy(std::begin(words), std::end(words), GetData().words);
}
