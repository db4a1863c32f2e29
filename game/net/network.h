#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CNetSession;
class ISessionTransport;

// The one way start-up, the main loop, the frames and the set-up screens reach the multiplayer
// session: it makes the session, forwards to it, and keeps the lag counters of the other players by
// which the game stalls for a missing one. Without a session every forward does nothing or answers
// failure.
class CNetwork {
public:
  // The game stalls for a player whose lag counter reaches this many clock ticks.
  static constexpr int32_t StallTicks = 1000;

  // The session is made unless noSession is set.
  explicit CNetwork(bool noSession);
  virtual ~CNetwork();
  CNetwork(const CNetwork&) = delete;
  CNetwork& operator=(const CNetwork&) = delete;

  // A new session when there is none, on the given service (empty: the one of MakeTransport). Answers true.
  bool CreateSession(std::unique_ptr<ISessionTransport> transport = nullptr);
  // The session deleted.
  void Shutdown();
  // The session closed and deleted, a new one made and its connections enumerated, as the connection
  // screens do before they host or join and after a failure.
  void ReplaceSession();

  // The service of new sessions: the UDP one unless a test gives another (the in-process hub).
  static std::function<std::unique_ptr<ISessionTransport>()>& MakeTransport();

  bool IsHost() const;
  bool EnumConnections();
  bool InitConnection(uint32_t index, uint32_t operation, const char* address);
  int32_t EnumSessions();
  void SetSessionCount(int32_t count);
  int32_t GetSessionCount() const;
  bool HostSession(const char* name);
  int32_t JoinSession(const char* name, int32_t index);
  void ResetPlayers();
  bool EnumPlayers();
  void SendCountryChoice();
  void ResendPlayerCountry(uint32_t id);
  bool AnnounceScenario(const char* name, uint32_t seed);
  void SetPlayerTypes();
  void StartLoading();
  bool DestroyPlayer(uint32_t id);
  void SetBootupReadyPending();
  void ClearBootupReadyPending();
  void UpdateSession();

  // A ping of the record at that index: its lag counter drops by 100, not below 0. Other indexes are
  // ignored.
  void AcknowledgePing(uint32_t index);
  // The clock ticks between two frames raise the lag counter of every other loaded record; true when
  // one of them has reached StallTicks. The local record and records not loaded are left alone.
  bool AddElapsedTime(uint32_t previous, uint32_t current);
  // Who plays the country: in a session the name of the last record playing it, alone the settings'
  // player name when it is played here; empty otherwise.
  std::string GetCountryPlayerName(uint32_t country) const;
};

// The one network object, null before start-up makes it and after shut-down.
CNetwork* GetNetwork();

// The shell's network slots (made at start-up, polled and updated every pass, deleted at shut-down; the
// session's players for the waiting picture), the game's boot-up-ready slots and the screen root's
// players of the chat. The program calls it once.
void FillNetworkSlots();
