/*
 * Runs the client's channel list and channel lookup against a fake name server on loopback, and in
 * one test against a server in another process. The tests compare the bytes the client sends and
 * what it makes of replies that are whole, cut short, out of range or never sent. The last test
 * skips the client's connection and hands recorded replies, cut or damaged, straight to the
 * readers.
 */
#include "net/lobby/name_server.h"

#include <cstdio>
#include <cstring>

#include "lobby_fixture.h"
#include "lobby_frames_feed.h"
#include "support/fake_name_server.h"

namespace {
namespace name_server_test {

namespace {

using NameServerTest = LobbyTest;
using Answer = FakeNameServer::Answer;

const std::vector<std::string> kChannels = {"Alpha", "Beta"};

// The listener serves only to obtain a port number; it is gone on return, so a caller's connect
// finds nobody listening.
int ClosedPort() {
  Bsocket listener;
  listener.listen(1);
  return int(listener.getPort());
}

std::vector<std::string> List(int port) {
  // The name put in beforehand shows that ListChannels empties the list even when it fails;
  // otherwise it would turn up in the comparisons with an empty result.
  std::vector<std::string> channels = {"left over"};
  ListChannels("127.0.0.1", port, "Vordane", channels);
  return channels;
}

void ExpectAddress(const LobbyAddress& found, const std::string& address, uint32_t port, uint32_t status) {
  EXPECT_EQ(found.getIP(), address);
  EXPECT_EQ(found.getPort(), port);
  EXPECT_EQ(found.status, status);
}

TEST_F(NameServerTest, TheChannelsOfAGameAreAskedForWithCommandThree) {
  FakeNameServer server(kChannels);
  EXPECT_EQ(List(server.Port()), kChannels);
  // Four bytes of command, "8" with its NUL, and seven letters with theirs make 14; the size is
  // given because the text contains NULs. The literal is split after \x03 since the hex escape
  // would otherwise swallow the 8.
  EXPECT_EQ(server.Received(), std::string("\0\0\0\x03"
                                           "8\0Vordane\0",
                                           14));
}

TEST_F(NameServerTest, AListBrokenOffKeepsTheNamesBeforeTheBreak) {
  const std::string longName(101, 'n');
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("c" + std::to_string(i));
  const std::vector<std::string> first256(many.begin(), many.begin() + 256);
  struct Case {
    std::vector<std::string> channels;
    size_t cutAt;  // SIZE_MAX: the whole reply
    std::vector<std::string> expected;
  };
  // A reply has eight bytes before its names, so the first cut falls right after Alpha and the cut
  // at 6 before any name. The name of 101 letters is over the limit and ends the reading, so Beta
  // is lost too. Of 300 names the first 256 are kept.
  for (const Case& c : {Case{kChannels, 8 + FakeNameServer::Frame("Alpha").size(), {"Alpha"}}, Case{kChannels, 6, {}},
                        Case{{"Alpha", longName, "Beta"}, SIZE_MAX, {"Alpha"}}, Case{many, SIZE_MAX, first256},
                        Case{{}, SIZE_MAX, {}}}) {
    FakeNameServer server(c.channels);
    server.CutRepliesAt(c.cutAt);
    EXPECT_EQ(List(server.Port()), c.expected) << c.channels.size() << " " << c.cutAt;
  }
}

TEST_F(NameServerTest, NoNameServerOrASilentOneGivesNoChannels) {
  EXPECT_EQ(List(ClosedPort()), std::vector<std::string>());
  FakeNameServer silent(kChannels);
  silent.Stall();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(List(silent.Port()), std::vector<std::string>());
  // The silent server never answers, so the client has to give up by itself, and within this
  // bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(NameServerTest, LocatingAChannelSendsBothNamesAndPassesTheStatusOn) {
  FakeNameServer server(kChannels);
  server.SetAnswer("Gamma", Answer{2, "", 0});
  server.SetAnswer("Delta", Answer{4, "", 0});
  const uint32_t port = uint32_t(server.Port());
  struct Case {
    const char* channel;
    std::string address;
    uint32_t port;
    uint32_t status;
  };
  // Alpha is located at the fake server's own port. Gamma and Delta return the statuses set above,
  // and Omega, which the server does not know, gets 5. Without status 0 the address is empty and
  // the port 0.
  for (const Case& c : {Case{"Alpha", "127.0.0.1", port, 0}, Case{"Gamma", "", 0, 2}, Case{"Delta", "", 0, 4},
                        Case{"Omega", "", 0, 5}}) {
    ExpectAddress(LocateChannel("127.0.0.1", int(port), "Vordane", c.channel), c.address, c.port, c.status);
  }
  // Only the first lookup is compared, 4 + 2 + 8 + 2 + 6 = 22 bytes, as the later ones follow it
  // in what the server received.
  EXPECT_EQ(server.Received().substr(0, 22), std::string("\0\0\0\x01"
                                                         "8\0Vordane\0"
                                                         "6\0Alpha\0",
                                                         22));
}

TEST_F(NameServerTest, ABrokenLookupIsStatusOneWithoutServerAndThreeAfterIt) {
  ExpectAddress(LocateChannel("127.0.0.1", ClosedPort(), "Vordane", "Alpha"), "", 0, 1);
  struct Case {
    size_t cutAt;
    Answer answer;
  };
  // A reply cut after four bytes, a port above 65535, and an address that takes 101 bytes with its
  // NUL. Each ends as status 3 although the server's answer says 0.
  for (const Case& c : {Case{4, Answer{0, "127.0.0.1", 33943}}, Case{SIZE_MAX, Answer{0, "127.0.0.1", 70000}},
                        Case{SIZE_MAX, Answer{0, std::string(100, 'h'), 33943}}}) {
    FakeNameServer server(kChannels);
    server.SetAnswer("Alpha", c.answer);
    server.CutRepliesAt(c.cutAt);
    ExpectAddress(LocateChannel("127.0.0.1", server.Port(), "Vordane", "Alpha"), "", 0, 3);
  }
  FakeNameServer silent(kChannels);
  silent.Stall();
  ExpectAddress(LocateChannel("127.0.0.1", silent.Port(), "Vordane", "Alpha"), "", 0, 3);
}

TEST_F(NameServerTest, GivenBytesAreReadAsTheReply) {
  FakeNameServer server;
  // The second word is the count, 1, and the length 4 covers "Bay" with its NUL.
  server.SendInstead(
      std::string("\0\0\0\x07\0\0\0\x01"
                  "4\0Bay\0",
                  14));
  EXPECT_EQ(List(server.Port()), std::vector<std::string>{"Bay"});
}

// The name server in another process, over loopback.
TEST_F(NameServerTest, AServerInAnotherProcessAnswersBothCommands) {
  for (const bool list : {true, false}) {
    // With exec the peer takes the place of the shell that popen starts, so pclose reports the
    // peer's own exit status.
    FILE* peer = popen("exec " LOBBY_PEER " Alpha,Beta", "r");
    ASSERT_NE(peer, nullptr);
    char line[64] = {};
    int port = 0;
    ASSERT_TRUE(fgets(line, sizeof line, peer));
    ASSERT_EQ(sscanf(line, "port %d", &port), 1);
    std::string expected;
    if (list) {
      EXPECT_EQ(List(port), kChannels);
      // The question in hex: command 3, "8" and its NUL (3800), then "Vordane" and its NUL. The
      // lookup below has command 1 and adds "5", NUL, "Beta", NUL.
      expected = "000000033800566f7264616e6500";
    } else {
      ExpectAddress(LocateChannel("127.0.0.1", port, "Vordane", "Beta"), "127.0.0.1", uint32_t(port), 0);
      expected = "000000013800566f7264616e650035004265746100";
    }
    char received[256] = {};
    EXPECT_EQ(fscanf(peer, "received %255s", received), 1);
    EXPECT_EQ(std::string(received), expected);
    EXPECT_EQ(pclose(peer), 0);
  }
}

// Every prefix of the server's replies, and damaged copies of them, read by every reader.
TEST_F(NameServerTest, DamagedRepliesKeepTheReadersWithinTheirPromises) {
  FakeNameServer server(kChannels);
  List(server.Port());
  LocateChannel("127.0.0.1", server.Port(), "Vordane", "Beta");
  // The server works alongside the test, so its replies are collected only once both questions are
  // served.
  ASSERT_TRUE(server.WaitServed(2));
  const std::vector<std::string> replies = server.Replies();
  ASSERT_EQ(replies.size(), 2u);
  // A fixed seed makes the same damage in each run, so a failure can be repeated. The shift drops
  // the lowest bits, which are the least random in such a generator.
  uint32_t seed = 76;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  auto check = [](bool kept, const char* what) { EXPECT_TRUE(kept) << what; };
  for (const std::string& reply : replies) {
    for (size_t size = 0; size <= reply.size(); ++size)
      FeedLobbyReaders(std::string_view(reply).substr(0, size), check);
    for (int copy = 0; copy < 200; ++copy) {
      std::string damaged = reply;
      // Flips one to four single bits. Two flips may hit the same bit and cancel out, so a copy
      // can equal the original, and the checks must hold for sound replies as well.
      for (int flips = 1 + int(next() % 4); flips > 0; --flips)
        damaged[next() % damaged.size()] ^= char(1 << next() % 8);
      FeedLobbyReaders(damaged, check);
    }
  }
}

}  // namespace

}  // namespace name_server_test
}  // namespace
