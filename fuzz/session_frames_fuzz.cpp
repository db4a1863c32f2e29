// What another machine's session sends over UDP: discovery answers, the host's answers to a join, the
// notices of players and groups and the relayed messages. Every reader takes exactly the frames its
// writer makes: whatever it accepts is written back to the same bytes, with names of at most 63 bytes,
// at most 32 players, no player id 0 and no message over 65,540 bytes.
//
// The input is one frame, offered to every reader.

#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "platform/session_frames.h"

namespace F = SessionFrames;

namespace {

bool Same(const std::vector<uint8_t>& written, const uint8_t* data, size_t size) {
  return written.size() == size && std::equal(written.begin(), written.end(), data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSessionInfo session;
  if (F::ReadAnswer(data, size, session)) {
    FUZZ_CHECK(session.name.size() <= CSessionInfo::MaxNameLength);
    FUZZ_CHECK(session.maxPlayers <= CSessionInfo::MaxPlayers && session.currentPlayers <= session.maxPlayers);
    FUZZ_CHECK(Same(F::Answer(session, session.hostPort), data, size));
  }
  F::CWelcome welcome;
  if (F::ReadWelcome(data, size, welcome)) {
    FUZZ_CHECK(welcome.yourId != 0 && welcome.hostId != 0 && welcome.players.size() <= CSessionInfo::MaxPlayers);
    for (const F::CPlayerName& player : welcome.players)
      FUZZ_CHECK(player.id != 0 && player.name.size() <= CSessionInfo::MaxNameLength);
    FUZZ_CHECK(Same(F::WelcomeFrame(welcome), data, size));
  }
  for (F::Kind kind : {F::Created, F::Destroyed, F::GroupCreated, F::GroupDestroyed}) {
    F::CPlayerName player;
    if (!F::ReadPlayer(data, size, kind, player)) continue;
    FUZZ_CHECK(player.id != 0 && player.name.size() <= CSessionInfo::MaxNameLength);
    FUZZ_CHECK(Same(F::PlayerFrame(kind, player.id, player.name), data, size));
  }
  for (F::Kind kind : {F::ToPlayer, F::FromPlayer}) {
    uint32_t id = 0;
    std::vector<uint8_t> message;
    if (!F::ReadMessage(data, size, kind, id, message)) continue;
    FUZZ_CHECK(!message.empty() && message.size() <= ISessionTransport::MaxMessage);
    FUZZ_CHECK(Same(F::MessageFrame(kind, id, message.data(), message.size()), data, size));
  }
  std::string name;
  if (F::ReadJoin(data, size, name)) {
    FUZZ_CHECK(name.size() <= CSessionInfo::MaxNameLength);
    FUZZ_CHECK(Same(F::JoinFrame(name), data, size));
  }
  FUZZ_CHECK(F::IsQuery(data, size) == Same(F::Query(), data, size));
  return 0;
}
