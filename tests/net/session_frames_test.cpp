// Damaged frames from another machine: a cut or corrupted copy of a discovery answer, a join answer or a
// notice is refused or read as exactly what it says; a cut game message is dropped by the session.

#include "platform/session_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/value_event.h"
#include "net_session_support.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace session_frames_test {

namespace {

namespace F = SessionFrames;

std::vector<std::vector<uint8_t>> SampleFrames() {
  CSessionInfo session;
  session.name = "Alice \xA7Y";
  session.user1 = 0x5EED;
  session.user2 = 20071122;
  session.currentPlayers = 3;
  return {F::Answer(session, 29410), F::WelcomeFrame({2, 1, {{1, "Host"}, {3, "B\xE9la"}}}),
          F::PlayerFrame(F::Created, 5, "Twin"), F::PlayerFrame(F::Destroyed, 1, "Hostess"), F::JoinFrame("P\xE9ter")};
}

// Whatever a reader takes of the bytes, it writes back as the same bytes.
int Accepted(const std::vector<uint8_t>& bytes) {
  int taken = 0;
  CSessionInfo session;
  if (F::ReadAnswer(bytes.data(), bytes.size(), session)) {
    EXPECT_EQ(F::Answer(session, session.hostPort), bytes);
    ++taken;
  }
  F::CWelcome welcome;
  if (F::ReadWelcome(bytes.data(), bytes.size(), welcome)) {
    EXPECT_EQ(F::WelcomeFrame(welcome), bytes);
    ++taken;
  }
  for (F::Kind kind : {F::Created, F::Destroyed}) {
    F::CPlayerName player;
    if (!F::ReadPlayer(bytes.data(), bytes.size(), kind, player)) continue;
    EXPECT_EQ(F::PlayerFrame(kind, player.id, player.name), bytes);
    ++taken;
  }
  std::string name;
  if (F::ReadJoin(bytes.data(), bytes.size(), name)) {
    EXPECT_EQ(F::JoinFrame(name), bytes);
    ++taken;
  }
  return taken;
}

TEST(SessionFrames, CutAndCorruptedFramesAreDropped) {
  const auto frames = SampleFrames();
  for (const auto& frame : frames) {
    EXPECT_EQ(Accepted(frame), 1);
    for (size_t n = 0; n < frame.size(); ++n)
      EXPECT_EQ(Accepted(std::vector<uint8_t>(frame.begin(), frame.begin() + long(n))), 0) << "cut to " << n;
  }
  CRandom random;
  random.Seed(50);
  for (int n = 0; n < 400; ++n) {
    const auto& frame = frames[size_t(n) % frames.size()];
    const std::string damaged = Damaged(std::string(frame.begin(), frame.end()), n, random);
    EXPECT_LE(Accepted(std::vector<uint8_t>(damaged.begin(), damaged.end())), 1);
  }
  // Limits: a name of 64 bytes, 33 players, a message one byte too long.
  std::vector<uint8_t> longName = F::PlayerFrame(F::Created, 5, "");
  longName.back() = 64;
  longName.insert(longName.end(), 64, 'x');
  EXPECT_EQ(Accepted(longName), 0);
  std::vector<uint8_t> crowd = F::WelcomeFrame({2, 1, {}});
  crowd.back() = 33;
  for (uint32_t i = 1; i <= 33; ++i) {
    const auto entry = F::PlayerFrame(F::Created, i, "p");
    crowd.insert(crowd.end(), entry.begin() + 1, entry.end());
  }
  EXPECT_EQ(Accepted(crowd), 0);
  const std::vector<uint8_t> big(ISessionTransport::MaxMessage + 1, 7);
  uint32_t id = 0;
  std::vector<uint8_t> message;
  EXPECT_FALSE(F::ReadMessage(F::MessageFrame(F::FromPlayer, 3, big.data(), big.size()).data(), big.size() + 5,
                              F::FromPlayer, id, message));
  EXPECT_TRUE(F::ReadMessage(F::MessageFrame(F::FromPlayer, 3, big.data(), big.size() - 1).data(), big.size() + 4,
                             F::FromPlayer, id, message));
}

// A relayed game message cut short, or of three bytes or fewer, is dropped by the session without harm;
// a whole one is queued.
TEST_F(SessionTest, CutGameMessagesAreDroppedByTheSession) {
  CNetSession& host = Hosted("Host");
  CNetSession& client = Joined("Client");
  Use(host);
  host.EnumPlayers();
  GetScheduler().Clear();
  CValueEvent ping(_CQZEVT_PING_, SessionReceiverId);
  ping.GetData().value = 1;  // the client's own record
  CNetMessage message(ping);
  const std::vector<uint8_t> whole(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
  auto* transport = &client;
  for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(20), whole.size() - 4, whole.size() - 1})
    transport->SendToAll(whole.data(), n);
  transport->SendToAll(whole.data(), whole.size());
  CRandom random;
  random.Seed(9);
  for (int n = 0; n < 60; ++n) {
    const std::string damaged = Damaged(std::string(whole.begin(), whole.end()), n, random);
    if (!damaged.empty()) transport->SendToAll(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
  }
  const auto queued = PollQueued(host);
  ASSERT_GE(queued.size(), 1u);
  EXPECT_EQ(queued[0]->GetType(), uint32_t(_CQZEVT_PING_));
  for (const auto& event : queued) EXPECT_EQ(event->senderPlayer, client.OwnPlayerId());
}

}  // namespace

}  // namespace session_frames_test
}  // namespace
