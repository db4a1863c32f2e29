#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/lobby/mn_identity.h"

// A remote call of the lobby: a 24-byte header (size, sender, target, request id; little-endian u32s),
// then the arguments, big-endian: an integer is 4 bytes, a text its length L = n + 1, then n bytes and a
// NUL. Requests go from client to server with even ids; the answer to request k is k + 1; 14 to 21 and
// 23 are the server's notices.
constexpr uint32_t RpcHeaderSize = 24;
constexpr uint32_t RpcSlots = 24;

enum RpcId : uint32_t {
  RpcHostGame = 0,
  RpcHostGameResult = 1,
  RpcJoinGame = 2,
  RpcJoinGameResult = 3,
  RpcLeaveGame = 4,
  RpcLeaveGameResult = 5,
  RpcCloseGame = 6,
  RpcCloseGameResult = 7,
  RpcLaunchGame = 10,
  RpcLaunchGameResult = 11,
  RpcEnterChannel = 12,
  RpcEnterChannelResult = 13,
  RpcConnectionNumber = 14,
  RpcGameAdded = 15,
  RpcGameClosed = 16,
  RpcUserJoinedGame = 17,
  RpcUserLeftGame = 18,
  RpcUserLeftChannel = 19,
  RpcUserEntered = 20,
  RpcGameChanged = 21,
  RpcChat = 22,
  RpcChatLine = 23,
};

// The arguments of each id: 'i' an integer, 't' a text; null for ids without a handler (8, 9, 24 on).
const char* RpcSignature(uint32_t id);

// One decoded argument; a text points into the message and ends at its NUL.
struct RpcValue {
  uint32_t integer = 0;
  const char* text = nullptr;
};

// Builds one message, header first.
class RpcBuilder {
public:
  RpcBuilder(const MNIdentity& sender, const MNIdentity& target, uint32_t id);
  RpcBuilder& Int(uint32_t value);
  // The bytes up to the first NUL.
  RpcBuilder& Text(std::string_view text);
  // The finished message with its size field filled in.
  std::string Finish();

private:
  std::string bytes_;
};

// The requests of a client, sent with its connection identity as sender and target.
std::string BuildHostGame(const MNIdentity& self, std::string_view name, std::string_view version,
                          uint32_t maximumPlayers, std::string_view extra);
std::string BuildJoinGame(const MNIdentity& self, uint32_t gameId);
// 4, 6 and 10.
std::string BuildBareRequest(const MNIdentity& self, uint32_t id);
std::string BuildEnterChannel(const MNIdentity& self, std::string_view userName);
std::string BuildChat(const MNIdentity& self, std::string_view line);

struct RpcHeader {
  uint32_t size = 0;
  MNIdentity sender;
  MNIdentity target;
  uint32_t id = 0;
};

// False when fewer than 24 bytes are there.
bool ReadRpcHeader(const char* message, size_t length, RpcHeader& header);
// The arguments after the header by the signature: false unless each lies wholly inside, every text
// with a length of at least 1 and its last byte a NUL. Bytes after the last argument are ignored.
bool DecodeRpcArguments(const char* arguments, size_t length, const char* signature, std::vector<RpcValue>& values);
// A whole received message: its size field equal to length, an id with a signature, arguments inside.
bool DecodeRpcMessage(const char* message, size_t length, RpcHeader& header, std::vector<RpcValue>& values);
