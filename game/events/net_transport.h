#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One record of the session's player table.
struct CNetPlayer {
  uint32_t id = 0;                  // the player's id in the session; 0 in a cleared record
  uint32_t reserved = 0;            // always 0; carried in _CQZEVT_PLAYER_DATA_
  std::optional<std::string> name;  // the short name, 8-bit bytes as given; none in a cleared record
  uint32_t enumFlags = 0;           // 8 local, 0x10 remote, as the host's enumeration reported the player
  int32_t country = -1;             // -1: none
  // The loaded flag: the player's machine has loaded the game (_CQZEVT_BOOTUP_READY_); cleared when
  // the player is dropped from the game.
  uint8_t active = 0;
  uint8_t started = 0;        // pressed start (_CQZEVT_PLAYER_START_)
  uint8_t chatRecipient = 0;  // the chat window sends typed lines to this player
  int32_t lag = 0;            // raised by the session while the player is silent, lowered by its pings
};

// What the event system needs of a multiplayer session: guaranteed delivery of whole messages to every
// other player or to one, the messages of the other players with their sender's player id, and the
// session's state. The session keeps its own system messages to itself.
class INetTransport {
public:
  static constexpr uint32_t MaxPlayers = 32;

  virtual ~INetTransport() = default;

  // Answer whether the session took the message (a busy session is retried by the implementation).
  virtual bool SendToAll(const uint8_t* bytes, size_t count) = 0;
  virtual bool SendToPlayer(uint32_t player, const uint8_t* bytes, size_t count) = 0;
  // Takes the next waiting message; false when none waits.
  virtual bool Receive(std::vector<uint8_t>& message, uint32_t& sender) = 0;

  virtual uint32_t OwnPlayerId() const = 0;
  // The player id of the machine that hosts the session (this machine's own on the host).
  virtual uint32_t HostPlayerId() const = 0;
  virtual bool IsHost() const = 0;
  // This machine takes part in a session.
  virtual bool IsActive() const = 0;
  virtual uint32_t PlayerCount() const = 0;
  // index 0 .. MaxPlayers - 1; this machine's slot is the index of its own player.
  virtual CNetPlayer& Player(uint32_t index) = 0;
  // The index of the first record with that player id; -1 when none has it.
  virtual int32_t FindPlayer(uint32_t id) const = 0;
};

// CNetwork::HandlePing: the player at that index answered; its lag counter drops by 100, not below 0.
// An index not below the number of players is ignored.
void HandlePing(INetTransport& session, uint32_t index);
// The player at that index leaves the game: its record's active flag is cleared. An index not below the
// number of players is ignored.
void DropPlayer(INetTransport& session, uint32_t index);
