// The lobby server of one channel on loopback:
//   vordane-lobby NAME_PORT CHANNEL_PORT [GAME [CHANNEL]]
// It answers the name server's two questions on NAME_PORT (the channels of GAME, where CHANNEL is) and
// serves the channel's clients on CHANNEL_PORT; a port of 0 takes a free one. Once listening it prints
// "ports NAME_PORT CHANNEL_PORT". It runs until it is killed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"
#include "net/lobby/lobby_server.h"
#include "net/lobby/name_server.h"

namespace {

bool SendText(Bsocket& socket, const std::string& text) { return SendFramedMessage(socket, text.c_str()) > 0; }

// One question of the name server's protocol.
void AnswerNameQuery(Bsocket& connection, const std::string& game, const std::string& channel, uint32_t port) {
  connection.setReceiveTimeout(5000);
  uint32_t command = 0;
  std::unique_ptr<char[]> askedGame;
  if (!ReadU32(connection, command) || ReadFramedMessage(connection, askedGame, NameServerTextMax) < 1) return;
  const bool ourGame = game == askedGame.get();
  if (command == NameServerList) {
    SendU32(connection, 0);
    SendU32(connection, ourGame ? 1 : 0);
    if (ourGame) SendText(connection, channel);
  } else if (command == NameServerLocate) {
    std::unique_ptr<char[]> askedChannel;
    if (ReadFramedMessage(connection, askedChannel, NameServerTextMax) < 1) return;
    const uint32_t status = !ourGame                       ? LobbyAddress::GameNotFound
                            : channel != askedChannel.get() ? LobbyAddress::ChannelNotFound
                                                           : LobbyAddress::Found;
    SendU32(connection, status);
    SendText(connection, status == LobbyAddress::Found ? "127.0.0.1" : "");
    SendU32(connection, status == LobbyAddress::Found ? port : 0);
  }
}

int Port(const char* text) {
  const long port = std::strtol(text, nullptr, 10);
  return port >= 0 && port <= 65535 ? int(port) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || Port(argv[1]) < 0 || Port(argv[2]) < 0) {
    std::fprintf(stderr, "usage: vordane-lobby NAME_PORT CHANNEL_PORT [GAME [CHANNEL]]\n");
    return 2;
  }
  const std::string game = argc > 3 ? argv[3] : "Vordane";
  const std::string channel = argc > 4 ? argv[4] : "Vordane";
  Bsocket names(uint32_t(Port(argv[1])), 1);
  Bsocket clients(uint32_t(Port(argv[2])), 1);
  if (names.listen(16) != 1 || clients.listen(64) != 1) {
    std::fprintf(stderr, "vordane-lobby: cannot listen\n");
    return 1;
  }
  CreateIdentityRegistry(0, 0);
  RegisterRpcServerHandlers();
  auto context = std::make_unique<LobbyServerContext>();
  std::printf("ports %u %u\n", names.getPort(), clients.getPort());
  std::fflush(stdout);

  std::thread nameServer([&] {
    for (int handle; (handle = names.accept()) >= 0;) {
      Bsocket connection;
      connection.attach(handle);
      AnswerNameQuery(connection, game, channel, clients.getPort());
    }
  });
  // A client may be gone before start() has returned: the reaper waits for that return.
  std::mutex starting;
  std::thread reaper([&] {
    for (;;) {
      LobbyServerConnection* finished = context->TakeFinished(1000);
      std::lock_guard<std::mutex> hold(starting);
      delete finished;
    }
  });
  for (;;) {
    const int handle = clients.accept();
    if (handle < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    auto* connection = new LobbyServerConnection(*context);
    connection->socket().attach(handle);
    std::lock_guard<std::mutex> hold(starting);
    if (!connection->start()) delete connection;
  }
}
