/*
 * Builds and parses the session's wire frames as plain byte vectors, without touching a socket. A
 * discovery frame opens with a four-byte mark, a link frame with its kind byte. Builders append
 * fields in the order the readers take them, integers low byte first and names as a length byte
 * plus the bytes, so a change on one side needs the same change on the other. Readers of
 * structured frames walk a CReader over what follows the opening and refuse leftover bytes.
 */
#include "platform/session_frames.h"

#include <cstring>

namespace SessionFrames {

namespace {

constexpr uint8_t QueryMark[4] = {'V', 'D', 'N', 'Q'};
constexpr uint8_t AnswerMark[4] = {'V', 'D', 'N', 'A'};
// Mark, instance, five words, port, name length.
constexpr size_t AnswerFixed = 4 + 16 + 5 * 4 + 2 + 1;

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutName(std::vector<uint8_t>& out, const std::string& name) {
  const std::string cut = CutName(name);
  out.push_back(uint8_t(cut.size()));
  out.insert(out.end(), cut.begin(), cut.end());
}

// Reads forward through a frame; every read checks the bytes that are there.
class CReader {
public:
  CReader(const uint8_t* bytes, size_t count) : bytes_(bytes), count_(count) {}

  bool U8(uint8_t& value) {
    // at_ moves only after a check like this one, so it never passes count_ and the subtraction
    // cannot wrap.
    if (count_ - at_ < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  bool U16(uint16_t& value) {
    if (count_ - at_ < 2) return false;
    value = uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t& value) {
    if (count_ - at_ < 4) return false;
    value = uint32_t(bytes_[at_]) | uint32_t(bytes_[at_ + 1]) << 8 | uint32_t(bytes_[at_ + 2]) << 16 |
            uint32_t(bytes_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (count_ - at_ < n) return false;
    std::memcpy(out, bytes_ + at_, n);
    at_ += n;
    return true;
  }
  bool Name(std::string& name) {
    uint8_t length = 0;
    // The length is tested before the bytes are touched: 64 is refused even when 64 bytes follow.
    if (!U8(length) || length > CSessionInfo::MaxNameLength || count_ - at_ < length) return false;
    name.assign(reinterpret_cast<const char*>(bytes_ + at_), length);
    at_ += length;
    return true;
  }
  size_t Left() const { return count_ - at_; }
  const uint8_t* Here() const { return bytes_ + at_; }

private:
  const uint8_t* bytes_;
  size_t count_;
  size_t at_ = 0;
};

bool StartsWith(const uint8_t* bytes, size_t count, const uint8_t (&mark)[4]) {
  return bytes && count >= 4 && std::memcmp(bytes, mark, 4) == 0;
}

}  // namespace

std::string CutName(const std::string& name) {
  return name.size() > CSessionInfo::MaxNameLength ? name.substr(0, CSessionInfo::MaxNameLength) : name;
}

std::vector<uint8_t> Query() { return {std::begin(QueryMark), std::end(QueryMark)}; }

// A query is the bare mark, so a longer datagram that starts with it is not one.
bool IsQuery(const uint8_t* bytes, size_t count) { return count == 4 && StartsWith(bytes, count, QueryMark); }

std::vector<uint8_t> Answer(const CSessionInfo& session, uint16_t enetPort) {
  // Room for the longest answer: one allocation, and g++ 12 sees no growth to warn about in Release.
  std::vector<uint8_t> out;
  out.reserve(AnswerFixed + CSessionInfo::MaxNameLength);
  out.insert(out.end(), std::begin(AnswerMark), std::end(AnswerMark));
  out.insert(out.end(), std::begin(session.instance), std::end(session.instance));
  PutU32(out, session.flags);
  PutU32(out, session.maxPlayers);
  PutU32(out, session.currentPlayers);
  PutU32(out, session.user1);
  PutU32(out, session.user2);
  out.push_back(uint8_t(enetPort));
  out.push_back(uint8_t(enetPort >> 8));
  PutName(out, session.name);
  return out;
}

bool ReadAnswer(const uint8_t* bytes, size_t count, CSessionInfo& session) {
  // The fixed part is 4 + 16 + 20 + 2 + 1 = 43 bytes, which is a whole answer when the name is
  // empty.
  if (!StartsWith(bytes, count, AnswerMark) || count < AnswerFixed) return false;
  CReader reader(bytes + 4, count - 4);
  CSessionInfo read;
  // The && chain runs left to right, so this order is the wire order, and the first short field
  // stops it.
  const bool ok = reader.Bytes(read.instance, 16) && reader.U32(read.flags) && reader.U32(read.maxPlayers) &&
                  reader.U32(read.currentPlayers) && reader.U32(read.user1) && reader.U32(read.user2) &&
                  reader.U16(read.hostPort) && reader.Name(read.name) && reader.Left() == 0;
  // Counts that contradict each other, such as 5 players of at most 4, are refused before session
  // is touched.
  if (!ok || read.maxPlayers > CSessionInfo::MaxPlayers || read.currentPlayers > read.maxPlayers) return false;
  session = read;
  return true;
}

std::vector<uint8_t> JoinFrame(const std::string& name) {
  std::vector<uint8_t> out{Join};
  PutName(out, name);
  return out;
}

bool ReadJoin(const uint8_t* bytes, size_t count, std::string& name) {
  if (!bytes || count < 2 || bytes[0] != Join) return false;
  CReader reader(bytes + 1, count - 1);
  // Bytes after the name make this false although name is already filled, so use it only on true.
  return reader.Name(name) && reader.Left() == 0;
}

std::vector<uint8_t> WelcomeFrame(const CWelcome& welcome) {
  std::vector<uint8_t> out{Welcome};
  PutU32(out, welcome.yourId);
  PutU32(out, welcome.hostId);
  // Capped at what ReadWelcome accepts: of 40 players the first 32 are written, and the count byte
  // says 32.
  const size_t n =
      welcome.players.size() < CSessionInfo::MaxPlayers ? welcome.players.size() : CSessionInfo::MaxPlayers;
  out.push_back(uint8_t(n));
  for (size_t i = 0; i < n; ++i) {
    PutU32(out, welcome.players[i].id);
    PutName(out, welcome.players[i].name);
  }
  return out;
}

bool ReadWelcome(const uint8_t* bytes, size_t count, CWelcome& welcome) {
  // Kind, two ids and the player count make 10 bytes, a whole frame when the count is 0.
  if (!bytes || count < 10 || bytes[0] != Welcome) return false;
  CReader reader(bytes + 1, count - 1);
  CWelcome read;
  uint8_t n = 0;
  if (!reader.U32(read.yourId) || !reader.U32(read.hostId) || !reader.U8(n)) return false;
  // 0 stands for no player, so neither id may be it; the cap on n bounds the loop below.
  if (read.yourId == 0 || read.hostId == 0 || n > CSessionInfo::MaxPlayers) return false;
  for (uint8_t i = 0; i < n; ++i) {
    CPlayerName player;
    if (!reader.U32(player.id) || player.id == 0 || !reader.Name(player.name)) return false;
    read.players.push_back(std::move(player));
  }
  if (reader.Left() != 0) return false;
  welcome = std::move(read);
  return true;
}

std::vector<uint8_t> RefuseFrame() { return {Refuse}; }

std::vector<uint8_t> PlayerFrame(Kind kind, uint32_t id, const std::string& name) {
  std::vector<uint8_t> out{kind};
  PutU32(out, id);
  PutName(out, name);
  return out;
}

bool ReadPlayer(const uint8_t* bytes, size_t count, Kind kind, CPlayerName& player) {
  if (!bytes || count < 6 || bytes[0] != kind) return false;
  CReader reader(bytes + 1, count - 1);
  CPlayerName read;
  if (!reader.U32(read.id) || read.id == 0 || !reader.Name(read.name) || reader.Left() != 0) return false;
  player = std::move(read);
  return true;
}

std::vector<uint8_t> MessageFrame(Kind kind, uint32_t id, const uint8_t* message, size_t size) {
  std::vector<uint8_t> out{kind};
  out.reserve(5 + size);
  PutU32(out, id);
  if (size) out.insert(out.end(), message, message + size);
  return out;
}

bool ReadMessage(const uint8_t* bytes, size_t count, Kind kind, uint32_t& id, std::vector<uint8_t>& message) {
  // Below 6 bytes nothing follows the kind and id, so an empty message is refused. That test comes
  // first so that count - 5 cannot wrap. The longest frame taken is 65,545 bytes.
  if (!bytes || count < 6 || bytes[0] != kind || count - 5 > ISessionTransport::MaxMessage) return false;
  CReader reader(bytes + 1, count - 1);
  // 0 passes here, unlike in ReadPlayer, because a ToPlayer frame uses it for all players.
  if (!reader.U32(id)) return false;
  message.assign(reader.Here(), reader.Here() + reader.Left());
  return true;
}

}  // namespace SessionFrames
