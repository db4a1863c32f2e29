#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "events/net_transport.h"
#include "platform/session_transport.h"

class CCountryChoiceEvent;
class COptionsEvent;
class CQZEvent;
class CSetOptionsEvent;
struct CPlayerDataPayload;

// A player group of the session, for the console: the session's service, not owned, and the group's id.
struct CNetGroup {
  ISessionTransport* transport = nullptr;
  uint32_t id = 0;
  uint8_t valid = 0;

  // The chat line to the group's members, from the local record: sent and shown here.
  void SendText(const char* text, uint32_t localIndex) const;
};

// The one object through which this machine takes part in a multiplayer game: the connection, the
// sessions found, hosting and joining, the table of up to 32 players, and the messages of the session.
// It sits on the platform's session service (ISessionTransport); made without one it answers every
// operation with failure and the game plays alone.
class CNetSession : public INetTransport {
public:
  static constexpr int32_t MaxSessions = 32;
  // Join's failure (DPERR_... as the game's screens test it).
  static constexpr int32_t JoinFailed = 645;
  // The connection operations of InitConnection.
  static constexpr uint32_t QueryConnection = 0x10000;
  static constexpr uint32_t InitialiseConnection = 0x10001;
  static constexpr uint32_t IpxProvider = 0, TcpIpProvider = 1;
  // How the host's enumeration reported a player.
  static constexpr uint32_t LocalPlayerFlag = 8, RemotePlayerFlag = 0x10;
  static constexpr const char* DefaultSessionName = "QZ2";

  // Null: the session service is not there.
  explicit CNetSession(std::unique_ptr<ISessionTransport> transport);
  ~CNetSession() override;
  CNetSession(const CNetSession&) = delete;
  CNetSession& operator=(const CNetSession&) = delete;

  // --- Connection, sessions and players ---
  // The one provider, TCP/IP, when the service is there.
  bool EnumConnections();
  // Resets the player table first. QueryConnection answers whether the provider is there;
  // InitialiseConnection with TCP/IP sets the address (null or empty: the local network).
  bool InitConnection(uint32_t index, uint32_t operation, const char* address);
  // The found table made anew from the sessions that answered so far: one entry per session, those
  // closed to joining left out, 32 at most; while the session list is the current screen it hears of
  // each (AddSession, or RemoveSession for another version). Answers 0.
  int32_t EnumSessions();
  // With the player's name, "QZ2" as the session's when none is given.
  bool Host(const char* name);
  // 0 joined, JoinFailed otherwise.
  int32_t Join(const char* name, int32_t index);
  // The host lists its players (its own first) and appends the new ones; a client only finds its own.
  bool EnumPlayers();
  void ResetPlayers();
  void ClearCountries();
  void RemovePlayer(uint32_t index, bool resend);
  bool DestroyPlayer(uint32_t id);
  void CloseJoining();
  void Close();
  void FindLocalPlayer();

  // --- Transport and the session's notices ---
  // Every waiting message: notices to HandleSystemMessage, the rest rebuilt and queued.
  void Poll();
  void HandleSystemMessage(const CSessionPacket& notice);

  // --- Set-up messages ---
  // The record's data to every other player, when it has a name.
  void SendPlayerData(uint32_t index);
  // A received record; false when it is not one a peer may send (index or count beyond the table, a
  // name without its NUL).
  bool ApplyPlayerData(const CPlayerDataPayload& data);
  void SendCountryChoice();
  void ResendPlayerCountry(uint32_t id);
  // The host's answer to a player's country request.
  void ArbitrateCountry(const CCountryChoiceEvent& event);
  // A client's handling of a country message; answers whether it concerned this machine's own record
  // (so that the ruler selection follows it).
  bool ApplyCountryChoice(const CCountryChoiceEvent& event, bool fileAccepted);
  // A client's handling of the host's options: the AI aggressiveness, difficulty and game speed go into
  // the settings record. Answers which of the three changed (bits 0, 1, 2).
  uint32_t ApplyOptions(const COptionsEvent& event);
  // The named option flags of the settings, in list order, for the first n there are.
  void ApplyNamedOptions(const CSetOptionsEvent& event);

  // --- The start of a game ---
  // Host in a session: the load order to the others; only the host's record counts as loaded.
  void StartLoading();
  // In a session: the game file (the name and ".qzg") to the others with its size and byte sum. False,
  // and nothing sent, outside a session, for a name over 127 characters or a file that cannot be read.
  bool AnnounceScenario(const char* name, uint32_t seed);
  // Every country computer-played (REBE the rebels'), then each record's country played here (the local
  // record) or by a human elsewhere.
  void SetPlayerTypes();
  // Each frame: while boot-up-ready is pending in a session, this machine announces itself loaded; a
  // client once, the host every frame until every record has loaded, when the game starts.
  void Update();
  // The broadcast chain's offer: loaded and start announcements. 3 handled, else 0.
  int HandleEvent(CQZEvent& event);
  // The game starts everywhere; nobody joins any more.
  void PostGameStarted();
  // In a session, from the local record only: the game is won.
  void AnnounceWinner(uint32_t index);

  // --- Player groups, in ten slots ---
  static constexpr uint32_t GroupSlots = 10;
  // A group already in the slot goes first; outside a session the slot stays empty.
  void CreateGroup(const char* name, uint32_t slot);
  void CloseGroup(uint32_t slot);
  void AddPlayerToGroup(uint32_t index, uint32_t slot);
  void DeletePlayerFromGroup(uint32_t index, uint32_t slot);
  void MessageGroup(const char* text, uint32_t slot);
  const CNetGroup* GetGroup(uint32_t slot) const { return slot < GroupSlots ? groups_[slot].get() : nullptr; }

  // --- INetTransport ---
  bool SendToAll(const uint8_t* bytes, size_t count) override;
  bool SendToPlayer(uint32_t player, const uint8_t* bytes, size_t count) override;
  // The next game message; notices met on the way are handled first, in order.
  bool Receive(std::vector<uint8_t>& message, uint32_t& sender) override;
  uint32_t OwnPlayerId() const override { return localId_; }
  uint32_t HostPlayerId() const override;
  bool IsHost() const override { return host_ != 0; }
  bool IsActive() const override { return inSession_ != 0; }
  uint32_t PlayerCount() const override { return uint32_t(playerCount_); }
  CNetPlayer& Player(uint32_t index) override { return players_[index % MaxPlayers]; }
  int32_t FindPlayer(uint32_t id) const override;

  // --- Queries ---
  bool HasService() const { return transport_ != nullptr; }
  int32_t GetSessionCount() const { return sessionCount_; }
  void SetSessionCount(int32_t count) { sessionCount_ = count < 0 ? 0 : count > MaxSessions ? MaxSessions : count; }
  const CSessionInfo& GetFoundSession(int32_t index) const { return sessions_[size_t(index) % MaxSessions]; }
  // The session's version number and data checksum equal this machine's.
  bool IsCompatible(int32_t index) const;
  int32_t GetLocalIndex() const { return localIndex_; }
  uint32_t GetProviderMask() const { return providerMask_; }
  bool PlayersChanged() const { return playersChanged_ != 0; }
  // Every record 0 .. count - 1 has that flag set.
  bool AllPlayers(uint8_t CNetPlayer::*flag) const;
  void ClearPlayersChanged() { playersChanged_ = 0; }
  uint8_t bootupReadyPending = 0;

private:
  void ClearRecords();
  void QueueChatLine(const char* text);
  void PlayerLeft(const CSessionPacket& notice);

  std::unique_ptr<ISessionTransport> transport_;
  int32_t sessionCount_ = 0;
  CSessionInfo sessions_[MaxSessions];
  uint8_t host_ = 0;
  uint8_t inSession_ = 0;
  uint32_t localId_ = 0;
  int32_t localIndex_ = 0;
  uint32_t providerMask_ = 0;
  CNetPlayer players_[MaxPlayers];
  int32_t playerCount_ = 1;
  uint8_t playersChanged_ = 0;
  std::unique_ptr<CNetGroup> groups_[GroupSlots];
};

// The length and byte sum (each byte a signed 8-bit value) of the game file of a path without its
// extension; false when it cannot be read.
bool MeasureGameFile(const char* name, uint32_t& size, uint32_t& sum);

// The one session object, null while there is none. The network facade makes it at start-up.
CNetSession* GetNetSession();
// Takes the session over (null deletes it).
void SetNetSession(std::unique_ptr<CNetSession> session);

// Fills the event hooks of the session: whether it exists, is active, hosts; sending to all; pings,
// drops, the host's player id, the country of a player id and the session's place in the broadcast
// chain. The program calls it once.
void FillSessionSlots();
