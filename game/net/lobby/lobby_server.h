#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "net/lobby/gameprovider.h"
#include "net/lobby/mn_identity.h"
#include "net/lobby/rpc_transport.h"

class LobbyServerLobby;

// Where the server's messages to one client go: its own send queue, whatever carries it.
class LobbyOutlet {
public:
  virtual ~LobbyOutlet() = default;
  // False when the message was dropped (a malformed size field, or a full queue).
  virtual bool Queue(std::string_view message) = 0;
};

// What the clients of one channel share: the channel, the lobby identity every message is sent under,
// and the welcomed clients.
struct LobbyServerContext {
  static constexpr uint32_t MaxUsers = 10000;
  static constexpr uint32_t MaxGames = 1000;

  LobbyServerContext() { lobbyIdentity.SetIdentity(LobbyIdentity); }

  Gameprovider provider{MaxGames, MaxUsers};
  CMNIdentity lobbyIdentity;
  std::mutex connectionsMutex;
  std::list<LobbyServerLobby*> connections;
};

// The server's side of one client: it bears the client's connection identity (3334, n) and carries out
// its requests against the shared channel, under "Gameprovider mutex".
class LobbyServerLobby : public CMNIdentity {
public:
  LobbyServerLobby(LobbyServerContext& context, LobbyOutlet& outlet, std::string peerAddress);
  // Leaves the broadcasts, takes the client's user out of the channel, closing its game first, and
  // tells the others.
  ~LobbyServerLobby() override;

  void OnHostGame(const char* name, const char* version, uint32_t maximumPlayers, const char* extra);
  void OnJoinGame(uint32_t gameId);
  void OnLeaveGame();
  void OnCloseGame();
  void OnLaunchGame();
  void OnEnterChannel(const char* userName);
  void OnChat(const char* line);

  // Message 14, then the client joins the broadcasts and is sent the channel's users and games.
  void Welcome(uint32_t connectionNumber);
  LobbyUser* user() const { return user_; }
  // Whether the client's user is in the channel; read on the thread that runs the handlers.
  bool entered() const { return user_ != nullptr; }

private:
  void Reply(const std::string& message) { outlet_.Queue(message); }
  // To every live connection; with a game, to the connections of its members alone.
  void Broadcast(const std::string& message, const LobbyGame* onlyMembers = nullptr);
  void SendChannel();
  // 21 to the members of the user's game, then the game is closed and 16 told to all.
  void CloseAndTell(uint32_t status);

  LobbyServerContext& context_;
  LobbyOutlet& outlet_;
  std::string peerAddress_;
  LobbyUser* user_ = nullptr;
};

// The IPv4 address of a connection's peer as text; empty for any other kind of socket.
std::string LobbyPeerAddress(int handle);

// Fills the server's slots of the handler table (0, 2, 4, 6, 10, 12, 22); a second call changes nothing.
void RegisterRpcServerHandlers();
