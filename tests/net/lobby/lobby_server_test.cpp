#include "net/lobby/lobby_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lobby_fixture.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby/lobby_framing.h"
#include "support/lobby_server_process.h"

namespace {
namespace lobby_server_test {

namespace {

using Clock = std::chrono::steady_clock;

class LobbyServerTest : public LobbyTest {
protected:
  void SetUp() override {
    LobbyTest::SetUp();
    SetNetTimeout(2000);
    CreateIdentityRegistry(0, 0);
    RegisterRpcHandlers();
    ASSERT_GT(server.channelPort, 0);
  }
  void TearDown() override {
    DestroyIdentityRegistry();
    LobbyTest::TearDown();
  }

  // A client in the channel under the name, its welcome read; by default on the fixture's server.
  std::unique_ptr<ClientLobby> Enter(const std::string& name, int namePort = 0) {
    auto lobby = std::make_unique<ClientLobby>(10000);
    EXPECT_EQ(lobby->ConnectToChannel("127.0.0.1", namePort ? namePort : server.namePort, "Vordane", "Vordane"), 0u);
    EXPECT_TRUE(lobby->StartTransport());
    EXPECT_TRUE(lobby->WaitForIdentity(2000));
    lobby->EnterChannel(name);
    EXPECT_TRUE(WaitFor(*lobby, {13, 0})) << name;
    return lobby;
  }

  // Pops events until this one (true) or two seconds have passed.
  static bool WaitFor(ClientLobby& lobby, LobbyEvent wanted) {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      const LobbyEvent event = lobby.PopEvent();
      if (event == wanted) return true;
      if (event.kind == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  template <class Condition>
  static bool Eventually(ClientLobby& lobby, Condition condition) {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      {
        MutexLock hold(lobby.provider().lock);
        if (condition(lobby.provider())) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  LobbyServerProcess server{VORDANE_LOBBY};
};

TEST_F(LobbyServerTest, TwoClientsHostJoinChatAndLaunch) {
  std::unique_ptr<ClientLobby> ann, bob;
  std::thread first([&] { ann = Enter("Ann"); });
  std::thread second([&] { bob = Enter("Bob"); });
  first.join();
  second.join();
  ASSERT_TRUE(ann && bob);
  EXPECT_NE(ann->ConnectionIdentity(), bob->ConnectionIdentity());

  ann->EnterChannel("Ann");
  EXPECT_TRUE(WaitFor(*ann, {13, LobbyUserNameTaken}));
  ann->HostGame("G", "v1", 32, "v1");
  EXPECT_TRUE(WaitFor(*ann, {1, 0}));
  uint32_t gameId = 0;
  ASSERT_TRUE(Eventually(*bob, [&](Gameprovider& p) {
    for (const auto& [id, game] : p.games())
      if (game.name == "G") gameId = id;
    return gameId != 0;
  }));
  bob->JoinLobbyGame(gameId);
  EXPECT_TRUE(WaitFor(*bob, {3, 0}));
  EXPECT_TRUE(
      Eventually(*ann, [&](Gameprovider& p) { return p.FindGame(gameId) && p.FindGame(gameId)->memberCount() == 2; }));

  ann->SendChat("hello");
  bob->SendChat("hey");
  for (ClientLobby* lobby : {ann.get(), bob.get()}) {
    std::vector<std::string> lines;
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (lines.size() < 2 && Clock::now() < until)
      for (const std::string& line : lobby->TakeChatLines()) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"<Ann>: hello", "<Bob>: hey"}));
  }

  bob->LaunchGame();
  EXPECT_TRUE(WaitFor(*bob, {11, LobbyNotHost}));
  ann->LaunchGame();
  // The members hear of the launch before the host's reply.
  EXPECT_TRUE(WaitFor(*ann, {21, 10}));
  EXPECT_TRUE(WaitFor(*ann, {11, 0}));
  EXPECT_TRUE(WaitFor(*bob, {21, 10}));
  EXPECT_EQ(bob->JoinAddress(), "127.0.0.1");
  bob->LaunchGame();
  EXPECT_TRUE(WaitFor(*bob, {11, LobbyNoSuchGame}));
}

TEST_F(LobbyServerTest, AHostThatVanishesClosesItsGameThenLeaves) {
  auto ann = Enter("Ann");
  auto bob = Enter("Bob");
  ann->HostGame("G", "v1", 32, "v1");
  ASSERT_TRUE(Eventually(*bob, [](Gameprovider& p) { return p.games().size() == 1; }));
  while (bob->PopEvent().kind != -1) {
  }
  ann.reset();
  EXPECT_TRUE(WaitFor(*bob, {7, 0}));
  EXPECT_TRUE(WaitFor(*bob, {19, 0}));
  MutexLock hold(bob->provider().lock);
  EXPECT_TRUE(bob->provider().games().empty());
  EXPECT_EQ(bob->provider().users().count(), 1u);
}

TEST_F(LobbyServerTest, TheServerSurvivesClientsThatVanishAtRandom) {
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 214013 + 2531011) >> 16 & 0x7FFF; };
  for (int batch = 0; batch < 10; ++batch) {
    std::vector<std::thread> clients;
    for (int i = 0; i < 10; ++i) {
      const uint32_t plan = next();
      clients.emplace_back([this, plan, batch, i] {
        ClientLobby lobby(10000);
        if (lobby.ConnectToChannel("127.0.0.1", server.namePort, "Vordane", "Vordane") != 0) return;
        lobby.StartTransport();
        if (plan % 4 == 0) return;  // gone before its number
        lobby.WaitForIdentity(2000);
        lobby.EnterChannel("u" + std::to_string(batch * 10 + i));
        if (plan % 4 >= 2) lobby.HostGame("g" + std::to_string(batch * 10 + i), "v1", 32, "v1");
        if (plan % 4 == 3) lobby.JoinLobbyGame(1000 + plan % 50);
        if (plan & 16) std::this_thread::sleep_for(std::chrono::milliseconds(plan % 7));
        if (plan & 32) lobby.socket().close();
      });
    }
    for (auto& client : clients) client.join();
  }
  ASSERT_TRUE(server.Alive());
  auto last = Enter("Last");
  EXPECT_TRUE(Eventually(*last, [](Gameprovider& p) { return p.Consistent(); }));
  last.reset();
  // Once every vanished client is reaped the channel is empty again.
  bool empty = false;
  for (int tries = 0; tries < 20 && !empty; ++tries) {
    auto probe = Enter("Probe" + std::to_string(tries));
    MutexLock hold(probe->provider().lock);
    empty = probe->provider().users().count() == 1 && probe->provider().games().empty();
    if (!empty) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(empty);
  EXPECT_TRUE(server.Alive());
}

// A raw connection to one of the server's ports, its reads giving up after five seconds.
std::unique_ptr<Bsocket> Open(int port) {
  auto socket = std::make_unique<Bsocket>(0, 1);
  if (socket->connect(port, "127.0.0.1") != 1 || !socket->setReceiveTimeout(5000)) return nullptr;
  return socket;
}

// The next message the server sent, decoded; its id, or -1 when none came whole.
int64_t ReadMessage(Bsocket& socket, std::vector<RpcValue>& values, FrameRecord& frame) {
  RpcHeader header;
  if (ReadRawFrame(socket, frame, 10000) < 1 || !DecodeRpcMessage(frame.payload.get(), frame.length, header, values))
    return -1;
  return header.id;
}

// The connection number of the server's welcome (message 14), or 0.
uint32_t ReadWelcome(Bsocket& socket) {
  std::vector<RpcValue> values;
  FrameRecord frame;
  return ReadMessage(socket, values, frame) == RpcConnectionNumber ? values[0].integer : 0;
}

// Whether the server ends the connection within five seconds (whatever it sent before is skipped).
bool EndedByServer(Bsocket& socket) {
  char bytes[4096];
  for (;;) {
    const ssize_t got = ::recv(socket.getHandle(), bytes, sizeof bytes, 0);
    if (got > 0) continue;
    return got == 0 || errno == ECONNRESET;
  }
}

void Send(Bsocket& socket, const std::string& bytes) {
  ASSERT_EQ(socket._write(bytes.data(), int(bytes.size())), int(bytes.size()));
}

std::string Frame(const std::string& payload) {
  return std::to_string(payload.size()) + std::string(1, '\0') + payload;
}

// Raises the soft limit on descriptors to at least n where the hard limit allows; false where it does not.
bool AllowDescriptors(rlim_t n) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= n) return true;
  if (limit.rlim_max < n) return false;
  limit.rlim_cur = n;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The server's log as far as it is written.
std::string ReadLog(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Waits (at most five seconds: the log says its counts at most once a second) for the text in the log.
bool LogSays(const std::string& path, const std::string& text) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    if (ReadLog(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "the log does not say \"" << text << "\":\n" << ReadLog(path);
  return false;
}

std::string LogPath() {
  return ::testing::TempDir() + "vordane_lobby_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
}

// Idle connections, silent or stopped halfway through a question or a frame, hold up no one: with 20 at
// the name server and 2,000 in the channel (each welcomed, so the server holds them all), a client still
// finds the channel and enters it. That should take well under a second; the check allows five, for
// sanitizer builds on a loaded machine, and prints what it measured.
TEST_F(LobbyServerTest, IdleConnectionsHoldUpNoLookupAndNoEntry) {
  if (!AllowDescriptors(2400)) GTEST_SKIP() << "fewer than 2,400 descriptors allowed";
  SetNetTimeout(10000);  // the game's own client gives up after ten seconds
  std::vector<std::unique_ptr<Bsocket>> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(Open(server.namePort));
    ASSERT_TRUE(idle.back());
    if (i % 2)
      Send(*idle.back(), std::string("\0\0\0\x03"
                                     "8\0Vor",
                                     9));
  }
  for (int i = 0; i < 2000; ++i) {
    idle.push_back(Open(server.channelPort));
    ASSERT_TRUE(idle.back()) << i;
    if (i % 3 == 1) Send(*idle.back(), "500");
    if (i % 3 == 2) Send(*idle.back(), Frame(std::string(100, 'x')).substr(0, 50));
  }
  for (size_t i = 20; i < idle.size(); ++i) ASSERT_NE(ReadWelcome(*idle[i]), 0u) << "idle client " << i;

  const auto start = Clock::now();
  std::vector<std::string> channels;
  ListChannels("127.0.0.1", server.namePort, "Vordane", channels);
  EXPECT_EQ(channels, std::vector<std::string>{"Vordane"});
  auto ann = Enter("Ann");
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  std::printf("looked up and entered in %lld ms beside %zu idle connections\n", static_cast<long long>(took.count()),
              idle.size());
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_TRUE(server.Alive());
}

// The limits, each set low in a server of its own; each closing is counted in the log.
TEST_F(LobbyServerTest, TheCapRefusesClientsPastItAndTheLogCountsThem) {
  const std::string log = LogPath();
  LobbyServerProcess limited(VORDANE_LOBBY, "Vordane", "Vordane", {"--clients", "2"}, log);
  auto first = Open(limited.channelPort);
  auto second = Open(limited.channelPort);
  ASSERT_TRUE(first && second);
  ASSERT_NE(ReadWelcome(*first), 0u);
  ASSERT_NE(ReadWelcome(*second), 0u);
  auto third = Open(limited.channelPort);
  ASSERT_TRUE(third);
  EXPECT_TRUE(EndedByServer(*third));
  EXPECT_TRUE(LogSays(log, "refused past the cap of 2: 1,"));
  // A place freed is a place taken.
  first.reset();
  bool welcomed = false;
  for (int tries = 0; tries < 50 && !welcomed; ++tries) {
    auto next = Open(limited.channelPort);
    ASSERT_TRUE(next);
    welcomed = ReadWelcome(*next) != 0;
    if (!welcomed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(welcomed);
  std::remove(log.c_str());
}

TEST_F(LobbyServerTest, AClientThatNeverEntersIsClosedAndOneThatEnteredStays) {
  const std::string log = LogPath();
  LobbyServerProcess limited(VORDANE_LOBBY, "Vordane", "Vordane", {"--idle-ms", "1000", "--name-ms", "1000"}, log);
  auto ann = Enter("Ann", limited.namePort);
  auto silent = Open(limited.channelPort);
  auto silentQuery = Open(limited.namePort);
  ASSERT_TRUE(silent && silentQuery);
  ASSERT_NE(ReadWelcome(*silent), 0u);
  EXPECT_TRUE(EndedByServer(*silent));
  EXPECT_TRUE(EndedByServer(*silentQuery));
  EXPECT_TRUE(LogSays(log, "closed idle: 1,"));
  EXPECT_TRUE(LogSays(log, "closed unanswered: 1"));
  // Well past its idle time, the client in the channel is still served.
  ann->SendChat("still here");
  std::vector<std::string> lines;
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (lines.empty() && Clock::now() < until) lines = ann->TakeChatLines();
  EXPECT_EQ(lines, std::vector<std::string>{"<Ann>: still here"});
  std::remove(log.c_str());
}

TEST_F(LobbyServerTest, AFrameLeftUnfinishedClosesItsClientAlone) {
  const std::string log = LogPath();
  LobbyServerProcess limited(VORDANE_LOBBY, "Vordane", "Vordane", {"--frame-ms", "200"}, log);
  auto ann = Enter("Ann", limited.namePort);
  auto bob = Enter("Bob", limited.namePort);
  while (ann->PopEvent().kind != -1) {
  }
  // Half an enter-channel request, straight onto Bob's socket.
  const std::string request = BuildEnterChannel(bob->ConnectionIdentity(), "Cid");
  const std::string half = Frame(request).substr(0, 20);
  ASSERT_EQ(::send(bob->socket().getHandle(), half.data(), half.size(), MSG_NOSIGNAL), ssize_t(half.size()));
  EXPECT_TRUE(WaitFor(*ann, {RpcUserLeftChannel, 0}));
  EXPECT_TRUE(LogSays(log, "closed in an unfinished frame: 1;"));
  ann->SendChat("alone");
  std::vector<std::string> lines;
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (lines.empty() && Clock::now() < until) lines = ann->TakeChatLines();
  EXPECT_EQ(lines, std::vector<std::string>{"<Ann>: alone"});
  std::remove(log.c_str());
}

TEST_F(LobbyServerTest, ALookupPastTheNameServersCapWaitsForAPlaceInsteadOfFailing) {
  LobbyServerProcess limited(VORDANE_LOBBY, "Vordane", "Vordane", {"--name-queries", "2", "--name-ms", "300"});
  auto first = Open(limited.namePort);
  auto second = Open(limited.namePort);
  ASSERT_TRUE(first && second);
  std::vector<std::string> channels;
  ListChannels("127.0.0.1", limited.namePort, "Vordane", channels);
  EXPECT_EQ(channels, std::vector<std::string>{"Vordane"});
}

// What held before must hold: random bytes, lying sizes, frames cut short, calls under other identities
// or out of turn, and thousands of connections opened and dropped leave the server up and serving.
TEST_F(LobbyServerTest, HostileClientsLeaveTheServerServing) {
  const MNIdentity stranger{ConnectionIdentityLow, 999999};
  std::string lyingSize = BuildChat(stranger, "hi");
  lyingSize[0] = char(0xFF);
  uint32_t seed = 2024;
  std::string noise;
  for (int i = 0; i < 5000; ++i) noise.push_back(char((seed = seed * 1103515245u + 12345u) >> 16));
  const std::vector<std::string> channelBytes = {
      noise,
      std::string("99999999999\0xxxxxxxxxx", 22),
      std::string(40, '7'),
      std::string("-5\0", 3),
      Frame(lyingSize),
      Frame(BuildChat(stranger, "as another")),
      Frame(BuildJoinGame(stranger, 4242)),
      Frame(std::string(30, '\0')),
      Frame(BuildHostGame(stranger, "G", "v", 8, "x")).substr(0, 30),
  };
  for (const std::string& bytes : channelBytes) {
    auto socket = Open(server.channelPort);
    ASSERT_TRUE(socket);
    ASSERT_NE(ReadWelcome(*socket), 0u);
    Send(*socket, bytes);
  }
  for (const std::string& bytes : {noise,
                                   std::string("\0\0\0\x01"
                                               "9999\0",
                                               9),
                                   std::string(3, '\0')}) {
    auto socket = Open(server.namePort);
    ASSERT_TRUE(socket);
    Send(*socket, bytes);
  }
  // Requests out of turn from a client that never entered.
  {
    auto socket = Open(server.channelPort);
    ASSERT_TRUE(socket);
    const uint32_t number = ReadWelcome(*socket);
    ASSERT_NE(number, 0u);
    const MNIdentity self{ConnectionIdentityLow, number};
    for (const std::string& request :
         {BuildJoinGame(self, 1000), BuildBareRequest(self, RpcLeaveGame), BuildBareRequest(self, RpcCloseGame),
          BuildBareRequest(self, RpcLaunchGame), BuildHostGame(self, "G", "v", 8, "x")})
      Send(*socket, Frame(request));
  }
  for (int i = 0; i < 3000; ++i) {
    Bsocket socket(0, 1);
    ASSERT_EQ(socket.connect(i % 2 ? server.channelPort : server.namePort, "127.0.0.1"), 1) << i;
  }
  ASSERT_TRUE(server.Alive());
  auto ann = Enter("Ann");
  std::vector<std::string> channels;
  ListChannels("127.0.0.1", server.namePort, "Vordane", channels);
  EXPECT_EQ(channels, std::vector<std::string>{"Vordane"});
  EXPECT_TRUE(server.Alive());
}

}  // namespace

}  // namespace lobby_server_test
}  // namespace
