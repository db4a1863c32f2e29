#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "net/lobby/Bsocket.h"
#include "net/lobby/gameprovider.h"
#include "net/lobby/mn_identity.h"
#include "net/lobby/name_server.h"
#include "net/lobby/rpc_transport.h"

// What the lobby screen polls: a reply's or notice's kind and value; (-1, -1) when nothing waits.
struct LobbyEvent {
  int32_t kind = -1;
  int32_t value = -1;
  friend bool operator==(const LobbyEvent&, const LobbyEvent&) = default;
};

// The player's side of the online lobby. It bears the lobby identity (3333, 666) once connected, the
// server's messages to which run its handlers on the transport's reader thread; its requests go out under
// the connection identity (3334, n) that message 14 gives. Everything the server says is data: names,
// addresses, versions and chat are copied, never used as a pattern.
class ClientLobby : public CMNIdentity {
public:
  static constexpr size_t MaxEvents = 1024;  // a full queue drops the new event
  static constexpr size_t MaxChatLines = 256;  // a full queue drops its oldest line
  static constexpr uint32_t MaxUsers = 10000;
  static constexpr uint32_t MaxGames = 1000;

  explicit ClientLobby(int32_t maxFrameLength = 10000);
  // Lets the writer send what is queued (at most a second), then closes and joins; a WaitForIdentity
  // under way on another thread returns false first.
  ~ClientLobby() override;

  void ListChannels(const std::string& host, int port, const std::string& game);
  std::vector<std::string> ChannelNames();
  // 0 when connected; otherwise the lookup's status, or 3 when the lobby server cannot be reached.
  uint32_t ConnectToChannel(const std::string& host, int port, const std::string& game, const std::string& channel);
  bool StartTransport() { return transport_.start(); }
  // True once message 14 came; false after ms, once the reader has ended, or while being destroyed.
  bool WaitForIdentity(int ms);

  // Each false when the send queue is full.
  bool EnterChannel(const std::string& userName);
  bool HostGame(const std::string& name, const std::string& version, uint32_t maximumPlayers, const std::string& extra);
  bool JoinLobbyGame(uint32_t gameId);
  bool LeaveLobbyGame();
  bool CloseLobbyGame();
  bool LaunchGame();
  // Sent as "<user name>: text".
  bool SendChat(const std::string& text);

  LobbyEvent PopEvent();
  // The chat lines come since the last call, oldest first.
  std::vector<std::string> TakeChatLines();

  // Hold provider().lock around every use.
  Gameprovider& provider() { return provider_; }
  std::string JoinAddress();
  std::string UserName();
  MNIdentity ConnectionIdentity() const { return connectionIdentity_.GetIdentity(); }
  bool connected() const { return connected_; }
  LobbyAddress lobbyAddress();
  RpcTransport& transport() { return transport_; }
  Bsocket& socket() { return socket_; }

  // The server's messages.
  void OnHostResult(uint32_t code) { AddEvent(RpcHostGameResult, code); }
  void OnJoinResult(uint32_t code) { AddEvent(RpcJoinGameResult, code); }
  void OnLeaveResult(uint32_t code) { AddEvent(RpcLeaveGameResult, code); }
  void OnCloseResult(uint32_t code) { AddEvent(RpcCloseGameResult, code); }
  void OnLaunchResult(uint32_t code) { AddEvent(RpcLaunchGameResult, code); }
  void OnEnterResult(uint32_t code) { AddEvent(RpcEnterChannelResult, code); }
  void OnConnectionNumber(uint32_t n);
  void OnGameAdded(uint32_t hostUserId, uint32_t gameId, const char* hostAddress, const char* name,
                   const char* version, uint32_t maximumPlayers, const char* extra);
  void OnGameClosed(uint32_t hostUserId);
  void OnUserJoinedGame(uint32_t gameId, uint32_t userId);
  void OnUserLeftGame(uint32_t userId);
  void OnUserLeftChannel(uint32_t userId);
  void OnUserEntered(const char* address, const char* name, uint32_t userId);
  void OnGameChanged(uint32_t status, uint32_t gameId);
  void OnChatLine(const char* line);

private:
  void AddEvent(uint32_t kind, uint32_t value);
  bool Send(const std::string& message);

  CMNIdentity connectionIdentity_;
  Bsocket socket_{0, 1};
  Gameprovider provider_{MaxGames, MaxUsers};
  std::mutex mutex_;  // everything below
  std::condition_variable identityChanged_;
  std::deque<LobbyEvent> events_;
  std::deque<std::string> chatLines_;
  std::string joinAddress_;
  std::vector<std::string> channelNames_;
  std::string userName_;
  LobbyAddress lobbyAddress_;
  uint32_t identityPosts_ = 0;
  bool readerEnded_ = false;
  bool destroying_ = false;
  int waiters_ = 0;
  bool connected_ = false;
  RpcTransport transport_;  // last: its threads end before the rest goes
};

// Fills the client's slots of the handler table (1, 3, 5, 7, 11, 13 to 21, 23); a second call changes
// nothing.
void RegisterRpcHandlers();
