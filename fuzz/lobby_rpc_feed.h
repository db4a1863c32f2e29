#pragma once

// Feeds one peer's bytes to both ends of the lobby's remote calls: to a ClientLobby as if a lobby server
// sent them, and to the program's own server as if a client did (requests name the first connection
// identity, (3334, 1)). Each reads them as frames from one end of a socket pair whose other end wrote
// them and closed. check(condition, what) is told each promise kept: the client's events are those the
// lobby screen knows, and both channels stay consistent (every member a user in that game, every
// user's game one that exists); the server's channel is empty again once its client has gone.

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>

#include "net/lobby/ClientLobby.h"
#include "net/lobby/lobby_server.h"
#include "net/lobby/lobby_service.h"
#include "net/lobby/mn_identity.h"

// Writes the bytes into the socket and ends the sending side.
inline void SendAndShut(int handle, std::string_view bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t put = ::send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += size_t(put);
  }
  ::shutdown(handle, SHUT_WR);
}

template <class Check>
void FeedLobbyServer(std::string_view bytes, Check check) {
  CreateIdentityRegistry(0, 0);
  RegisterRpcServerHandlers();
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  {
    LobbyService service(-1, -1, "Vordane", "Vordane", "127.0.0.1", 1, LobbyServiceSettings{});
    service.SetLog([](const std::string&) {});
    service.Adopt(pair[0]);
    // What the server answers is read away, so that no answer waits on a full socket.
    std::thread drain([&] {
      char answer[4096];
      while (::recv(pair[1], answer, sizeof answer, 0) > 0) {
      }
    });
    SendAndShut(pair[1], bytes);
    for (int round = 0; round < 1000 && service.clients() > 0; ++round) service.ServeOnce(10);
    check(service.clients() == 0, "the connection ends with its client");
    LobbyServerContext& context = service.context();
    {
      MutexLock hold(context.provider.lock);
      check(context.provider.Consistent(), "the server's channel stays consistent");
      check(context.provider.users().count() == 0 && context.provider.games().empty(), "the server's channel empties");
    }
    // Closing the connection, when the check failed, ends the drain.
    ::shutdown(pair[1], SHUT_RDWR);
    drain.join();
  }
  ::close(pair[1]);
  DestroyIdentityRegistry();
}

// inspect, when given, sees the client's channel as the feed left it, under its lock.
template <class Check, class Inspect = void (*)(const Gameprovider&)>
void FeedClientLobby(std::string_view bytes, Check check, Inspect inspect = nullptr) {
  CreateIdentityRegistry(0, 0);
  RegisterRpcHandlers();
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  {
    ClientLobby lobby(10000);
    lobby.SetIdentity(LobbyIdentity);
    lobby.socket().attach(pair[0]);
    check(lobby.StartTransport(), "the transport starts");
    SendAndShut(pair[1], bytes);
    lobby.transport().joinReader();
    for (LobbyEvent event = lobby.PopEvent(); event.kind != -1; event = lobby.PopEvent()) {
      const bool known = event.kind == 1 || event.kind == 3 || event.kind == 5 || event.kind == 7 || event.kind == 11 ||
                         event.kind == 13 || event.kind == 21 ||
                         ((event.kind == 19 || event.kind == 20) && event.value == 0);
      check(known, "an event the lobby screen knows");
    }
    MutexLock hold(lobby.provider().lock);
    check(lobby.provider().Consistent(), "the channel stays consistent");
    if (inspect) inspect(lobby.provider());
  }
  ::close(pair[1]);
  DestroyIdentityRegistry();
}

template <class Check>
void FeedLobbyRpc(std::string_view bytes, Check check) {
  FeedClientLobby(bytes, check);
  FeedLobbyServer(bytes, check);
}
