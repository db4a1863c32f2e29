/*
 * Serves one client's connection to a lobby channel: each request changes the shared provider,
 * tells the listed connections what changed, and answers the sender with a result code. Welcome()
 * sends the connection number and the channel as it stands, and enters the connection in the
 * broadcast list; OnEnterChannel() gives it a user, which the game requests then act for. The
 * channel's lock is held across a change and its broadcasts, so clients hear changes in the order
 * they happened. Where both locks are held, the provider's lock is taken before connectionsMutex.
 */
#include "net/lobby/lobby_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::string Message(uint32_t id, uint32_t value) {
  return RpcBuilder(LobbyIdentity, LobbyIdentity, id).Int(value).Finish();
}
std::string Message(uint32_t id, uint32_t first, uint32_t second) {
  return RpcBuilder(LobbyIdentity, LobbyIdentity, id).Int(first).Int(second).Finish();
}

std::string UserEntered(const LobbyUser& user) {
  return RpcBuilder(LobbyIdentity, LobbyIdentity, RpcUserEntered)
      .Text(user.address)
      .Text(user.name)
      .Int(user.userId)
      .Finish();
}

std::string GameAdded(const LobbyGame& game) {
  return RpcBuilder(LobbyIdentity, LobbyIdentity, RpcGameAdded)
      .Int(game.host.userId)
      .Int(game.gameId)
      .Text(game.host.address)
      .Text(game.name)
      .Text(game.version)
      .Int(game.maximumPlayers)
      .Text(game.extra)
      .Finish();
}

}  // namespace

std::string LobbyPeerAddress(int handle) {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  // A peer that is not IPv4 gives an empty address, as does a failed lookup.
  if (::getpeername(handle, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  return ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) ? text : "";
}

LobbyServerLobby::LobbyServerLobby(LobbyServerContext& context, LobbyOutlet& outlet, std::string peerAddress)
    : context_(context), outlet_(outlet), peerAddress_(std::move(peerAddress)) {}

LobbyServerLobby::~LobbyServerLobby() {
  {
    // Leaving the list first keeps this object's own farewell, and everyone else's broadcasts,
    // from reaching a connection that is going away. The mutex is released before the provider's
    // lock is taken, which keeps the lock order.
    std::lock_guard<std::mutex> hold(context_.connectionsMutex);
    context_.connections.remove(this);
  }
  {
    MutexLock hold(context_.provider.lock);
    if (user_) {
      // The game is closed here rather than left to RemoveUser, so that the others are told of it
      // before they hear that its host has gone.
      if (context_.provider.CheckHost(user_) == LobbyDone) {
        const uint32_t hostId = user_->userId;
        context_.provider.CloseGame(user_);
        Broadcast(Message(RpcGameClosed, hostId));
      }
      Broadcast(Message(RpcUserLeftChannel, user_->userId));
      // The user's id goes into the broadcast above, since this call deletes the user.
      context_.provider.RemoveUser(user_);
      user_ = nullptr;
    }
  }
  Unregister();
}

// With onlyMembers set, the caller must hold the provider's lock, because the members and the
// other connections' users are read here. Connections that have not entered the channel are then
// passed over.
void LobbyServerLobby::Broadcast(const std::string& message, const LobbyGame* onlyMembers) {
  std::lock_guard<std::mutex> hold(context_.connectionsMutex);
  for (LobbyServerLobby* lobby : context_.connections) {
    if (onlyMembers && (!lobby->user_ || !onlyMembers->members.Find(lobby->user_->userId))) continue;
    lobby->outlet_.Queue(message);
  }
}

// Sends users first, then each game followed by its members, because a join names a user and a
// game that the client must already know. The caller holds the provider's lock.
void LobbyServerLobby::SendChannel() {
  for (const auto& entry : context_.provider.users()) Reply(UserEntered(*entry.second));
  for (const auto& [gameId, game] : context_.provider.games()) {
    Reply(GameAdded(game));
    for (const auto& member : game.members) Reply(Message(RpcUserJoinedGame, gameId, member.first));
  }
}

void LobbyServerLobby::Welcome(uint32_t connectionNumber) {
  Reply(Message(RpcConnectionNumber, connectionNumber));
  // Joining the broadcasts under the channel's lock: every change comes either in this picture or after.
  MutexLock hold(context_.provider.lock);
  {
    std::lock_guard<std::mutex> listed(context_.connectionsMutex);
    context_.connections.push_back(this);
  }
  SendChannel();
}

void LobbyServerLobby::OnEnterChannel(const char* userName) {
  MutexLock hold(context_.provider.lock);
  uint32_t code;
  // A repeated request under the same name gets LobbyUserNameTaken, one under another name
  // LobbyAlreadyInGame; neither touches the existing user.
  if (user_) {
    // One user per connection: a second one would stay in the channel after the client left.
    code = user_->name == userName ? LobbyUserNameTaken : LobbyAlreadyInGame;
  } else {
    const auto added = context_.provider.AddUser(peerAddress_, userName);
    code = added.first;
    if (code == LobbyDone) {
      user_ = added.second;
      Broadcast(UserEntered(*user_));
      SendChannel();
    }
  }
  Reply(Message(RpcEnterChannelResult, code));
}

void LobbyServerLobby::OnHostGame(const char* name, const char* version, uint32_t maximumPlayers, const char* extra) {
  MutexLock hold(context_.provider.lock);
  // Before the client has entered the channel user_ is null and the code is LobbyNoUser, so user_
  // is followed only after LobbyDone. The provider returns just a code; the new game's id is read
  // from its host.
  const uint32_t code = context_.provider.AddGame(user_, name, version, maximumPlayers, extra);
  if (code == LobbyDone)
    if (const LobbyGame* game = context_.provider.FindGame(user_->gameId)) Broadcast(GameAdded(*game));
  Reply(Message(RpcHostGameResult, code));
}

void LobbyServerLobby::OnJoinGame(uint32_t gameId) {
  MutexLock hold(context_.provider.lock);
  const uint32_t code = context_.provider.JoinGame(gameId, user_);
  // The broadcast goes to the listed connections, the joining one among them, and is queued ahead
  // of the result.
  if (code == LobbyDone) Broadcast(Message(RpcUserJoinedGame, gameId, user_->userId));
  Reply(Message(RpcJoinGameResult, code));
}

// Ends the game hosted by user_, with the provider's lock held and the host already confirmed by
// the caller. The status goes to the members alone, while the game still has its member list;
// closing destroys the game, and then the whole channel is told.
void LobbyServerLobby::CloseAndTell(uint32_t status) {
  const LobbyGame* game = context_.provider.FindGame(user_->gameId);
  if (game) Broadcast(Message(RpcGameChanged, status, game->gameId), game);
  context_.provider.CloseGame(user_);
  Broadcast(Message(RpcGameClosed, user_->userId));
}

void LobbyServerLobby::OnLeaveGame() {
  MutexLock hold(context_.provider.lock);
  const uint32_t code = context_.provider.LeaveGame(user_);
  // The game ends when its host leaves. The host still gets LobbyUserIsHost as its result, not
  // LobbyDone, although the game has been closed.
  if (code == LobbyUserIsHost)
    CloseAndTell(11);
  else if (code == LobbyDone)
    Broadcast(Message(RpcUserLeftGame, user_->userId));
  Reply(Message(RpcLeaveGameResult, code));
}

void LobbyServerLobby::OnCloseGame() {
  MutexLock hold(context_.provider.lock);
  // Without a user the 0 is never sent, because CloseGame answers LobbyNoUser and the broadcast is
  // skipped.
  const uint32_t hostId = user_ ? user_->userId : 0;
  const uint32_t code = context_.provider.CloseGame(user_);
  if (code == LobbyDone) Broadcast(Message(RpcGameClosed, hostId));
  Reply(Message(RpcCloseGameResult, code));
}

void LobbyServerLobby::OnLaunchGame() {
  MutexLock hold(context_.provider.lock);
  const uint32_t code = context_.provider.CheckHost(user_);
  // A launched game leaves the lobby's list: its members get status 10 with the game's id, then
  // everyone hears that it closed.
  if (code == LobbyDone) CloseAndTell(10);
  Reply(Message(RpcLaunchGameResult, code));
}

// The line goes out as received, to the sender too, and has no result message. It takes no
// provider lock, since no user or game is read.
void LobbyServerLobby::OnChat(const char* line) {
  Broadcast(RpcBuilder(LobbyIdentity, LobbyIdentity, RpcChatLine).Text(line).Finish());
}

// Ties the seven request messages to the methods above; those other than chat answer with a result
// code.
void RegisterRpcServerHandlers() {
  SetRpcHandler(RpcHostGame, MakeRpcHandler(&LobbyServerLobby::OnHostGame));
  SetRpcHandler(RpcJoinGame, MakeRpcHandler(&LobbyServerLobby::OnJoinGame));
  SetRpcHandler(RpcLeaveGame, MakeRpcHandler(&LobbyServerLobby::OnLeaveGame));
  SetRpcHandler(RpcCloseGame, MakeRpcHandler(&LobbyServerLobby::OnCloseGame));
  SetRpcHandler(RpcLaunchGame, MakeRpcHandler(&LobbyServerLobby::OnLaunchGame));
  SetRpcHandler(RpcEnterChannel, MakeRpcHandler(&LobbyServerLobby::OnEnterChannel));
  SetRpcHandler(RpcChat, MakeRpcHandler(&LobbyServerLobby::OnChat));
}
