#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Bsocket;

// The two exchanges with the lobby's name server, each on a connection of its own. Failures are never
// reported: they show as a short channel list or as status 1 (no name server) or 3 (broken off).

// Where the lobby server of a channel listens, and the name server's answer.
class LobbyAddress {
public:
  enum Status : uint32_t {
    Found = 0,
    NoNameServer = 1,
    TimedOut = 2,
    ConnectionBroke = 3,
    GameNotFound = 4,
    ChannelNotFound = 5,
  };

  LobbyAddress() = default;
  LobbyAddress(std::string address, uint32_t port, uint32_t status)
      : address(std::move(address)), port(port), status(status) {}

  const std::string& getIP() const { return address; }
  uint32_t getPort() const { return port; }

  std::string address;
  uint32_t port = 0;
  uint32_t status = NoNameServer;
};

// The name server's commands.
constexpr uint32_t NameServerLocate = 1;
constexpr uint32_t NameServerList = 3;
// The longest channel name or server address frame, NUL included.
constexpr int32_t NameServerTextMax = 100;
// Channel names kept of one reply; the rest is not read.
constexpr uint32_t MaxChannels = 256;

// Replaces channels with the channels of a game; empty when the name server gave no answer.
void ListChannels(const std::string& host, int port, const std::string& game, std::vector<std::string>& channels);
LobbyAddress LocateChannel(const std::string& host, int port, const std::string& game, const std::string& channel);

// The replies, read from a connected socket: the channel names up to the first bad frame, and the
// located address ({"", 0, 3} when the reply is cut or names no port).
void ReadChannelList(Bsocket& socket, std::vector<std::string>& channels);
LobbyAddress ReadChannelAddress(Bsocket& socket);
