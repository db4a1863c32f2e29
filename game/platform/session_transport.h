#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Our stand-in for the multiplayer session service: one provider (UDP/IP), sessions found by a search,
// hosted or joined, players with ids the host hands out, guaranteed ordered messages relayed by the host,
// and notices of players that come and go. Names and texts are 8-bit bytes and come back as given.
struct CSessionInfo {
  static constexpr size_t MaxNameLength = 63;
  static constexpr uint32_t MaxPlayers = 32;
  static constexpr uint32_t JoinDisabled = 0x20;        // DPSESSION_JOINDISABLED
  static constexpr uint32_t NewPlayersDisabled = 0x01;  // DPSESSION_NEWPLAYERSDISABLED

  uint8_t instance[16] = {};  // never drawn from the game's generator
  std::string name;           // at most MaxNameLength bytes
  uint32_t flags = 0;
  uint32_t maxPlayers = MaxPlayers;
  uint32_t currentPlayers = 0;
  uint32_t user1 = 0;  // the data checksum
  uint32_t user2 = 0;  // the version number
  // Where the host listens; filled by the search, read by Join.
  uint32_t hostAddress = 0;  // IPv4, network order
  uint16_t hostPort = 0;

  bool JoiningClosed() const { return (flags & (JoinDisabled | NewPlayersDisabled)) != 0; }
};

// One thing the session hands the game: a message of another player, or a notice of the session itself.
struct CSessionPacket {
  enum Kind : uint8_t { Message, PlayerCreated, PlayerDestroyed, SessionLost, GroupCreated, GroupDestroyed };
  Kind kind = Message;
  uint32_t player = 0;  // the sender of a message; the player or group a notice is about
  std::string name;     // the player's or group's name (notices)
  std::vector<uint8_t> bytes;
};

// One player of the session as the host lists it.
struct CSessionPlayerEntry {
  uint32_t id = 0;
  std::string name;
  bool local = false;
};

class ISessionTransport {
public:
  // The largest message a player may send.
  static constexpr size_t MaxMessage = 65540;
  // Join answers within this time.
  static constexpr int JoinTimeoutMs = 5000;
  // A peer silent this long is dropped. The players decide first: the game's drop dialog opens after
  // 1,000 ticks (15 s) of silence and offers to drop the silent player 990 ticks (15 s) later.
  static constexpr int SilenceTimeoutMs = 120000;

  virtual ~ISessionTransport() = default;

  // Where the search asks and Join connects: empty for every interface's broadcast and 127.0.0.1,
  // else a host name or an IPv4 address. False when the name does not resolve.
  virtual bool SetAddress(const char* address) = 0;
  // Sends a search (at most once per call and every 500 ms) and answers the sessions that replied since
  // the first call, without waiting. Each session appears once.
  virtual std::vector<CSessionInfo> FindSessions() = 0;
  // Opens a session of that description with the local player of that name.
  virtual bool Host(const CSessionInfo& description, const std::string& playerName) = 0;
  // Joins a found session; false when the host refuses or does not answer in time.
  virtual bool Join(const CSessionInfo& session, const std::string& playerName) = 0;
  // Leaves or ends the session; the host's players hear of it as a lost session.
  virtual void Close() = 0;

  virtual bool InSession() const = 0;
  virtual bool IsHost() const = 0;
  virtual uint32_t LocalPlayerId() const = 0;
  virtual uint32_t HostPlayerId() const = 0;
  // The players of the session, the local one first; on a client only those it has heard of.
  virtual std::vector<CSessionPlayerEntry> Players() const = 0;

  // To one player, or to every other player with 0. False for an empty or oversized message, or outside
  // a session.
  virtual bool Send(uint32_t to, const uint8_t* bytes, size_t count) = 0;
  // The next message or notice; false when nothing waits. Never blocks.
  virtual bool Receive(CSessionPacket& packet) = 0;

  // Host: no one joins any more, and searches report the flags.
  virtual void CloseJoining() = 0;
  // Host: removes another player; any machine: its own id leaves the session.
  virtual bool DestroyPlayer(uint32_t id) = 0;

  // --- Groups: named sets of the session's players. Every machine hears of a group made or ended
  // elsewhere (GroupCreated, GroupDestroyed); membership is kept where it is changed. Nothing is sent
  // to a group. ---
  // The new group's id (never a player's), or 0 outside a session.
  virtual uint32_t CreateGroup(const std::string& name) = 0;
  // A group made on this machine; the host may end any group. False for any other id.
  virtual bool DestroyGroup(uint32_t group) = 0;
  // False for a group or player this machine does not know, or a player already in (or not in) it.
  virtual bool AddPlayerToGroup(uint32_t group, uint32_t player) = 0;
  virtual bool DeletePlayerFromGroup(uint32_t group, uint32_t player) = 0;
  // In the order they were added; empty for a group this machine does not know.
  virtual std::vector<uint32_t> GroupMembers(uint32_t group) const = 0;
};

// The UDP transport: a discovery socket and an ENet host on our port pair (VORDANE_NET_PORT moves the
// base; the search answers on base + 1). No socket opens before a search, a host or a join.
std::unique_ptr<ISessionTransport> MakeEnetTransport(uint16_t basePort = 0);
// The base port: VORDANE_NET_PORT when it is a valid port, else our default.
uint16_t SessionBasePort();

// Sessions inside one process, for tests: transports made from one hub see each other's sessions and
// talk through it at once, with the ENet transport's rules.
class CSessionHub;
std::shared_ptr<CSessionHub> MakeSessionHub();
std::unique_ptr<ISessionTransport> MakeHubTransport(const std::shared_ptr<CSessionHub>& hub);
