/*
 * Turns lobby calls into bytes and back. The builder lays down a header with a zero size, appends
 * the arguments and patches the size in at the end; the Build functions are chains over it.
 * Decoding reads the header, compares its size with the received length and lets the signature
 * found for the id decide how the argument bytes are cut up.
 */
#include "net/lobby/rpc_message.h"

#include <cstring>

namespace {

// Lowest byte first, whatever the machine's own order: 24 becomes 18 00 00 00 in hex.
void PutLittle(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(value >> shift));
}

void PutBig(std::string& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(value >> shift));
}

uint32_t Little(const char* at) {
  // Plain char may be signed; a byte of 0x80 or more would then fill the higher bits with ones.
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint32_t Big(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

}  // namespace

const char* RpcSignature(uint32_t id) {
  // Indexed by request id. An empty string is a call without arguments, which differs from null.
  static const char* const signatures[RpcSlots] = {
      "ttit", "i", "i", "i", "", "i", "", "i", nullptr, nullptr, "", "i",
      "t",    "i", "i", "iitttit", "i", "ii", "i", "i", "tti", "ii", "t", "t",
  };
  return id < RpcSlots ? signatures[id] : nullptr;
}

RpcBuilder::RpcBuilder(const MNIdentity& sender, const MNIdentity& target, uint32_t id) {
  PutLittle(bytes_, 0);
  PutLittle(bytes_, sender.low);
  PutLittle(bytes_, sender.high);
  PutLittle(bytes_, target.low);
  PutLittle(bytes_, target.high);
  PutLittle(bytes_, id);
}

RpcBuilder& RpcBuilder::Int(uint32_t value) {
  PutBig(bytes_, value);
  return *this;
}

RpcBuilder& RpcBuilder::Text(std::string_view text) {
  // Without a NUL, find gives npos and the whole text stays. "ab" is written as the length 3, two
  // bytes and a NUL.
  text = text.substr(0, text.find('\0'));
  PutBig(bytes_, uint32_t(text.size() + 1));
  bytes_.append(text);
  bytes_.push_back('\0');
  return *this;
}

std::string RpcBuilder::Finish() {
  std::string size;
  PutLittle(size, uint32_t(bytes_.size()));
  // Four bytes replace the four placeholder bytes, so the arguments do not move.
  bytes_.replace(0, 4, size);
  return bytes_;
}

std::string BuildHostGame(const MNIdentity& self, std::string_view name, std::string_view version,
                          uint32_t maximumPlayers, std::string_view extra) {
  return RpcBuilder(self, self, RpcHostGame).Text(name).Text(version).Int(maximumPlayers).Text(extra).Finish();
}

std::string BuildJoinGame(const MNIdentity& self, uint32_t gameId) {
  return RpcBuilder(self, self, RpcJoinGame).Int(gameId).Finish();
}

std::string BuildBareRequest(const MNIdentity& self, uint32_t id) { return RpcBuilder(self, self, id).Finish(); }

std::string BuildEnterChannel(const MNIdentity& self, std::string_view userName) {
  return RpcBuilder(self, self, RpcEnterChannel).Text(userName).Finish();
}

std::string BuildChat(const MNIdentity& self, std::string_view line) {
  return RpcBuilder(self, self, RpcChat).Text(line).Finish();
}

bool ReadRpcHeader(const char* message, size_t length, RpcHeader& header) {
  if (length < RpcHeaderSize) return false;
  header.size = Little(message);
  header.sender = {Little(message + 4), Little(message + 8)};
  header.target = {Little(message + 12), Little(message + 16)};
  header.id = Little(message + 20);
  return true;
}

bool DecodeRpcArguments(const char* arguments, size_t length, const char* signature, std::vector<RpcValue>& values) {
  values.clear();
  size_t at = 0;
  for (; *signature; ++signature) {
    // at never passes length, so this subtraction cannot wrap.
    if (length - at < 4) return false;
    const uint32_t value = Big(arguments + at);
    at += 4;
    RpcValue decoded;
    if (*signature == 'i') {
      decoded.integer = value;
    } else {
      // The length counts the NUL: for 3 the NUL must be at arguments[at + 2]. Zero is refused
      // first, as the index would then fall before the text.
      if (value < 1 || value > length - at || arguments[at + value - 1] != '\0') return false;
      decoded.text = arguments + at;
      at += value;
    }
    values.push_back(decoded);
  }
  return true;
}

bool DecodeRpcMessage(const char* message, size_t length, RpcHeader& header, std::vector<RpcValue>& values) {
  if (!ReadRpcHeader(message, length, header) || header.size != length) return false;
  const char* signature = RpcSignature(header.id);
  return signature && DecodeRpcArguments(message + RpcHeaderSize, length - RpcHeaderSize, signature, values);
}
