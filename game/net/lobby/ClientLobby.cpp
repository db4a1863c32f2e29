/*
 * Keeps the player's side of a lobby connection: it finds and connects to a channel, sends
 * requests, and turns incoming messages into a local picture of users and games. ConnectToChannel
 * comes first, and the requests carry the connection identity that OnConnectionNumber sets, so
 * WaitForIdentity belongs before them. The On... handlers update provider_ under its own lock and
 * then queue events and chat lines under mutex_, from where callers fetch them with PopEvent and
 * TakeChatLines. The handlers here release one lock before taking the other.
 */
#include "net/lobby/ClientLobby.h"

#include <chrono>

ClientLobby::ClientLobby(int32_t maxFrameLength) : transport_(socket_, maxFrameLength) {
  transport_.SetOwnTarget(this);
  // Without this wake-up, a WaitForIdentity on a connection that has already ended would sit out
  // its whole time-out.
  transport_.SetReaderEndHook([this] {
    std::lock_guard<std::mutex> hold(mutex_);
    readerEnded_ = true;
    identityChanged_.notify_all();
  });
}

ClientLobby::~ClientLobby() {
  {
    // Threads inside WaitForIdentity still use the mutex and the condition. They are woken by
    // destroying_, and the destructor goes on only when the last has left, so neither is destroyed
    // under them.
    std::unique_lock<std::mutex> hold(mutex_);
    destroying_ = true;
    identityChanged_.notify_all();
    identityChanged_.wait(hold, [this] { return waiters_ == 0; });
  }
  transport_.Shutdown(1000);
  connectionIdentity_.Unregister();
  Unregister();
}

void ClientLobby::ListChannels(const std::string& host, int port, const std::string& game) {
  // Filled without holding mutex_, so the other methods are not blocked during the network
  // exchange; only the finished list is moved in under the lock.
  std::vector<std::string> names;
  ::ListChannels(host, port, game, names);
  std::lock_guard<std::mutex> hold(mutex_);
  channelNames_ = std::move(names);
}

std::vector<std::string> ClientLobby::ChannelNames() {
  std::lock_guard<std::mutex> hold(mutex_);
  return channelNames_;
}

uint32_t ClientLobby::ConnectToChannel(const std::string& host, int port, const std::string& game,
                                       const std::string& channel) {
  LobbyAddress found = LocateChannel(host, port, game, channel);
  if (found.status != LobbyAddress::Found) return found.status;
  SetIdentity(LobbyIdentity);
  if (socket_.connect(int(found.port), found.address) != 1) return LobbyAddress::ConnectionBroke;
  // Locked only after the blocking lookup and connect are over. On failure connected_ and
  // lobbyAddress_ keep their earlier values.
  std::lock_guard<std::mutex> hold(mutex_);
  connected_ = true;
  lobbyAddress_ = std::move(found);
  return LobbyAddress::Found;
}

bool ClientLobby::WaitForIdentity(int ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  ++waiters_;
  // The count is not used up by waiting, so a number that arrived before this call is answered at
  // once.
  identityChanged_.wait_for(hold, std::chrono::milliseconds(ms),
                            [this] { return identityPosts_ > 0 || readerEnded_ || destroying_; });
  const bool got = identityPosts_ > 0 && !destroying_;
  // The last waiter to leave wakes the destructor, which may be waiting for waiters_ to reach 0.
  if (--waiters_ == 0) identityChanged_.notify_all();
  return got;
}

bool ClientLobby::Send(const std::string& message) { return QueueRpcMessage(transport_, message); }

bool ClientLobby::EnterChannel(const std::string& userName) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    userName_ = userName;
  }
  return Send(BuildEnterChannel(ConnectionIdentity(), userName));
}

bool ClientLobby::HostGame(const std::string& name, const std::string& version, uint32_t maximumPlayers,
                           const std::string& extra) {
  return Send(BuildHostGame(ConnectionIdentity(), name, version, maximumPlayers, extra));
}

bool ClientLobby::JoinLobbyGame(uint32_t gameId) { return Send(BuildJoinGame(ConnectionIdentity(), gameId)); }
bool ClientLobby::LeaveLobbyGame() { return Send(BuildBareRequest(ConnectionIdentity(), RpcLeaveGame)); }
bool ClientLobby::CloseLobbyGame() { return Send(BuildBareRequest(ConnectionIdentity(), RpcCloseGame)); }
bool ClientLobby::LaunchGame() { return Send(BuildBareRequest(ConnectionIdentity(), RpcLaunchGame)); }

bool ClientLobby::SendChat(const std::string& text) {
  // The name is put into the text itself, between angle brackets and followed by a colon, so
  // receivers get a finished line. UserName takes mutex_, so it must not be held here.
  std::string line(1, '<');
  line.append(UserName()).append(">: ").append(text);
  return Send(BuildChat(ConnectionIdentity(), line));
}

LobbyEvent ClientLobby::PopEvent() {
  std::lock_guard<std::mutex> hold(mutex_);
  // An empty queue answers a default LobbyEvent, so callers can poll without waiting.
  if (events_.empty()) return {};
  const LobbyEvent event = events_.front();
  events_.pop_front();
  return event;
}

std::vector<std::string> ClientLobby::TakeChatLines() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<std::string> lines(chatLines_.begin(), chatLines_.end());
  chatLines_.clear();
  return lines;
}

std::string ClientLobby::JoinAddress() {
  std::lock_guard<std::mutex> hold(mutex_);
  return joinAddress_;
}

std::string ClientLobby::UserName() {
  std::lock_guard<std::mutex> hold(mutex_);
  return userName_;
}

LobbyAddress ClientLobby::lobbyAddress() {
  std::lock_guard<std::mutex> hold(mutex_);
  return lobbyAddress_;
}

void ClientLobby::AddEvent(uint32_t kind, uint32_t value) {
  std::lock_guard<std::mutex> hold(mutex_);
  // When the queue is full the new event is dropped and the older ones stay, the reverse of
  // OnChatLine, which drops its oldest line.
  if (events_.size() < MaxEvents) events_.push_back({int32_t(kind), int32_t(value)});
}

void ClientLobby::OnConnectionNumber(uint32_t n) {
  // Set before the count goes up, so a caller released by WaitForIdentity finds the identity in
  // place.
  connectionIdentity_.SetIdentity(ConnectionIdentityLow, n);
  std::lock_guard<std::mutex> hold(mutex_);
  ++identityPosts_;
  identityChanged_.notify_all();
}

void ClientLobby::OnGameAdded(uint32_t hostUserId, uint32_t gameId, const char*, const char* name,
                              const char* version, uint32_t maximumPlayers, const char* extra) {
  uint32_t code;
  {
    MutexLock hold(provider_.lock);
    code = provider_.AddGameWithId(provider_.FindUser(hostUserId), name, version, maximumPlayers, gameId, extra);
  }
  // The provider's answer travels as the event's value, under the same kind as the reply to a host
  // request, although this message announces an added game.
  AddEvent(RpcHostGameResult, code);
}

void ClientLobby::OnGameClosed(uint32_t hostUserId) {
  uint32_t code;
  {
    MutexLock hold(provider_.lock);
    code = provider_.CloseGame(provider_.FindUser(hostUserId));
  }
  AddEvent(RpcCloseGameResult, code);
}

void ClientLobby::OnUserJoinedGame(uint32_t gameId, uint32_t userId) {
  uint32_t code;
  {
    MutexLock hold(provider_.lock);
    code = provider_.JoinGame(gameId, provider_.FindUser(userId));
  }
  AddEvent(RpcJoinGameResult, code);
}

void ClientLobby::OnUserLeftGame(uint32_t userId) {
  MutexLock hold(provider_.lock);
  LobbyUser* user = provider_.FindUser(userId);
  // A host cannot simply leave: LeaveGame answers LobbyUserIsHost and the game is closed instead.
  // Both calls share one hold of the lock, so no other thread that takes it sees the state between
  // them. No event is queued.
  if (provider_.LeaveGame(user) == LobbyUserIsHost) provider_.CloseGame(user);
}

void ClientLobby::OnUserLeftChannel(uint32_t userId) {
  {
    MutexLock hold(provider_.lock);
    provider_.RemoveUser(provider_.FindUser(userId));
  }
  // The value 0 carries no result; the event says only that the user list may have changed.
  AddEvent(RpcUserLeftChannel, 0);
}

void ClientLobby::OnUserEntered(const char* address, const char* name, uint32_t userId) {
  {
    MutexLock hold(provider_.lock);
    provider_.AddUserWithId(address, name, userId);
  }
  AddEvent(RpcUserEntered, 0);
}

void ClientLobby::OnGameChanged(uint32_t status, uint32_t gameId) {
  if (status == 10) {
    std::string address;
    bool found = false;
    {
      MutexLock hold(provider_.lock);
      if (const LobbyGame* game = provider_.FindGame(gameId)) {
        // Copied while the provider's lock is held, because the game may be removed once it is
        // released.
        address = game->host.address;
        found = true;
      }
    }
    if (found) {
      std::lock_guard<std::mutex> hold(mutex_);
      // Stored before the event is queued, so a caller that pops RpcGameChanged with value 10 can
      // read JoinAddress at once. If the game is unknown, the earlier address stays.
      joinAddress_ = std::move(address);
    }
  }
  AddEvent(RpcGameChanged, status);
}

void ClientLobby::OnChatLine(const char* line) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (chatLines_.size() >= MaxChatLines) chatLines_.pop_front();
  chatLines_.emplace_back(line);
}

// Ties each message id to one member function. Some ids serve twice: RpcHostGameResult is routed
// to OnHostResult here, while OnGameAdded also uses it as an event kind.
void RegisterRpcHandlers() {
  SetRpcHandler(RpcHostGameResult, MakeRpcHandler(&ClientLobby::OnHostResult));
  SetRpcHandler(RpcJoinGameResult, MakeRpcHandler(&ClientLobby::OnJoinResult));
  SetRpcHandler(RpcLeaveGameResult, MakeRpcHandler(&ClientLobby::OnLeaveResult));
  SetRpcHandler(RpcCloseGameResult, MakeRpcHandler(&ClientLobby::OnCloseResult));
  SetRpcHandler(RpcLaunchGameResult, MakeRpcHandler(&ClientLobby::OnLaunchResult));
  SetRpcHandler(RpcEnterChannelResult, MakeRpcHandler(&ClientLobby::OnEnterResult));
  SetRpcHandler(RpcConnectionNumber, MakeRpcHandler(&ClientLobby::OnConnectionNumber));
  SetRpcHandler(RpcGameAdded, MakeRpcHandler(&ClientLobby::OnGameAdded));
  SetRpcHandler(RpcGameClosed, MakeRpcHandler(&ClientLobby::OnGameClosed));
  SetRpcHandler(RpcUserJoinedGame, MakeRpcHandler(&ClientLobby::OnUserJoinedGame));
  SetRpcHandler(RpcUserLeftGame, MakeRpcHandler(&ClientLobby::OnUserLeftGame));
  SetRpcHandler(RpcUserLeftChannel, MakeRpcHandler(&ClientLobby::OnUserLeftChannel));
  SetRpcHandler(RpcUserEntered, MakeRpcHandler(&ClientLobby::OnUserEntered));
  SetRpcHandler(RpcGameChanged, MakeRpcHandler(&ClientLobby::OnGameChanged));
  SetRpcHandler(RpcChatLine, MakeRpcHandler(&ClientLobby::OnChatLine));
}
