#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "net/lobby/PThreadClient.h"
#include "net/lobby/gameprovider.h"
#include "net/lobby/mn_identity.h"
#include "net/lobby/rpc_transport.h"

class LobbyServerConnection;

// What the connections of one channel share: the channel, the lobby identity every message is sent
// under, the live connections, and the finished ones waiting for their owner to reap them.
struct LobbyServerContext {
  static constexpr uint32_t MaxUsers = 10000;
  static constexpr uint32_t MaxGames = 1000;

  LobbyServerContext() { lobbyIdentity.SetIdentity(LobbyIdentity); }

  Gameprovider provider{MaxGames, MaxUsers};
  CMNIdentity lobbyIdentity;
  std::mutex connectionsMutex;
  std::list<LobbyServerConnection*> connections;
  std::mutex finishedMutex;
  std::condition_variable finishedReady;
  std::deque<LobbyServerConnection*> finished;

  // The next finished connection, waiting at most ms; null when none came.
  LobbyServerConnection* TakeFinished(int ms);
};

// The server's side of one client: it bears the client's connection identity (3334, n) and carries out
// its requests against the shared channel, under "Gameprovider mutex".
class LobbyServerLobby : public CMNIdentity {
public:
  LobbyServerLobby(LobbyServerContext& context, RpcTransport& transport, std::string peerAddress);
  // Takes the client's user out of the channel, closing its game first, and tells the others.
  ~LobbyServerLobby() override;

  void OnHostGame(const char* name, const char* version, uint32_t maximumPlayers, const char* extra);
  void OnJoinGame(uint32_t gameId);
  void OnLeaveGame();
  void OnCloseGame();
  void OnLaunchGame();
  void OnEnterChannel(const char* userName);
  void OnChat(const char* line);

  // Message 14, then the connection joins the live ones and is sent the channel's users and games.
  void Welcome(uint32_t connectionNumber, LobbyServerConnection* connection);
  LobbyUser* user() const { return user_; }

private:
  void Reply(const std::string& message) { QueueRpcMessage(transport_, message); }
  // To every live connection; with a game, to the connections of its members alone.
  void Broadcast(const std::string& message, const LobbyGame* onlyMembers = nullptr);
  void SendChannel();
  // 21 to the members of the user's game, then the game is closed and 16 told to all.
  void CloseAndTell(uint32_t status);

  LobbyServerContext& context_;
  RpcTransport& transport_;
  std::string peerAddress_;
  LobbyUser* user_ = nullptr;
};

// One accepted connection, served on a thread of its own.
class LobbyServerConnection : public PThreadClient {
public:
  explicit LobbyServerConnection(LobbyServerContext& context) : context_(context) {}
  ~LobbyServerConnection() override { stop(); }

  void run() override;
  RpcTransport& transport() { return transport_; }
  LobbyServerLobby* lobby() const { return lobby_.get(); }

private:
  LobbyServerContext& context_;
  RpcTransport transport_{socket(), 10000};
  std::unique_ptr<LobbyServerLobby> lobby_;
};

// Fills the server's slots of the handler table (0, 2, 4, 6, 10, 12, 22); a second call changes nothing.
void RegisterRpcServerHandlers();
