#pragma once

// Feeds one lobby server's bytes to a ClientLobby: they arrive as frames on one end of a socket pair
// whose other end wrote them and closed, and the connection's reader applies them. check(condition,
// what) is told each promise the client keeps: its events are those the lobby screen knows, and its
// channel stays consistent (every member a user in that game, every user's game one that exists).

#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

#include "net/lobby/ClientLobby.h"
#include "net/lobby/mn_identity.h"

template <class Check>
void FeedClientLobby(std::string_view bytes, Check check) {
  CreateIdentityRegistry(0, 0);
  RegisterRpcHandlers();
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  {
    ClientLobby lobby(10000);
    lobby.SetIdentity(LobbyIdentity);
    lobby.socket().attach(pair[0]);
    check(lobby.StartTransport(), "the transport starts");
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t put = ::send(pair[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += size_t(put);
    }
    ::shutdown(pair[1], SHUT_WR);
    lobby.transport().joinReader();
    for (LobbyEvent event = lobby.PopEvent(); event.kind != -1; event = lobby.PopEvent()) {
      const bool known = event.kind == 1 || event.kind == 3 || event.kind == 5 || event.kind == 7 ||
                         event.kind == 11 || event.kind == 13 || event.kind == 21 ||
                         ((event.kind == 19 || event.kind == 20) && event.value == 0);
      check(known, "an event the lobby screen knows");
    }
    MutexLock hold(lobby.provider().lock);
    check(lobby.provider().Consistent(), "the channel stays consistent");
  }
  ::close(pair[1]);
  DestroyIdentityRegistry();
}
