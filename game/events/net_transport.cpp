/*
 * Updates one record of a session's player table, checking the index against both the current
 * count and MaxPlayers.
 */
#include "events/net_transport.h"

#include <algorithm>

void HandlePing(INetTransport& session, uint32_t index) {
  if (index >= session.PlayerCount() || index >= INetTransport::MaxPlayers) return;
  CNetPlayer& player = session.Player(index);
  // A lag of 250 becomes 150; one of 60 becomes 0.
  player.lag = std::max(player.lag - 100, 0);
}

void DropPlayer(INetTransport& session, uint32_t index) {
  if (index < session.PlayerCount() && index < INetTransport::MaxPlayers) session.Player(index).active = 0;
}
