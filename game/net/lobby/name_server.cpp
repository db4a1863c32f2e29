/*
 * Asks the name server its two questions. Each goes out as a command number followed by framed
 * texts, and the reply is taken apart by a Read function that needs nothing but a connected
 * socket. A step that fails ends the exchange, leaving the caller a short list or a status that
 * says so.
 */
#include "net/lobby/name_server.h"

#include <memory>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"

namespace {

// A connection to the name server whose reads give up after the library's time-out.
bool ConnectExchange(Bsocket& socket, const std::string& host, int port) {
  return socket.connect(port, host) == 1 && socket.setReceiveTimeout(NetTimeout());
}

}  // namespace

void ReadChannelList(Bsocket& socket, std::vector<std::string>& channels) {
  uint32_t ignored = 0, count = 0;
  // The first number is read only to move past it; the second counts the names.
  if (!ReadU32(socket, ignored) || !ReadU32(socket, count)) return;
  // A count of 300 stops after 256 names.
  for (uint32_t i = 0; i < count && i < MaxChannels; ++i) {
    std::unique_ptr<char[]> name;
    if (ReadFramedMessage(socket, name, NameServerTextMax) < 1) return;
    channels.emplace_back(name.get());
  }
}

void ListChannels(const std::string& host, int port, const std::string& game, std::vector<std::string>& channels) {
  channels.clear();
  Bsocket socket(0, 1);
  if (!ConnectExchange(socket, host, port)) return;
  if (SendU32(socket, NameServerList) && SendFramedMessage(socket, game.c_str()) > 0) ReadChannelList(socket, channels);
  socket.close();
}

LobbyAddress ReadChannelAddress(Bsocket& socket) {
  uint32_t status = 0, port = 0;
  std::unique_ptr<char[]> address;
  // Status, address and port come in this order whatever the status is, so a not-found reply must
  // carry all three as well.
  if (!ReadU32(socket, status) || ReadFramedMessage(socket, address, NameServerTextMax) < 1 || !ReadU32(socket, port))
    return {"", 0, LobbyAddress::ConnectionBroke};
  // A found channel must name a port one can connect to.
  if (status == LobbyAddress::Found && (port < 1 || port > 65535)) return {"", 0, LobbyAddress::ConnectionBroke};
  return {address.get(), port, status};
}

LobbyAddress LocateChannel(const std::string& host, int port, const std::string& game, const std::string& channel) {
  Bsocket socket(0, 1);
  if (!ConnectExchange(socket, host, port)) return {"", 0, LobbyAddress::NoNameServer};
  // This answer stands when a send fails.
  LobbyAddress found{"", 0, LobbyAddress::ConnectionBroke};
  if (SendU32(socket, NameServerLocate) && SendFramedMessage(socket, game.c_str()) > 0 &&
      SendFramedMessage(socket, channel.c_str()) > 0)
    found = ReadChannelAddress(socket);
  socket.close();
  return found;
}
