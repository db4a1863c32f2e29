#include "net/lobby/lobby_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby_fixture.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby/lobby_framing.h"
#include "support/lobby_server_process.h"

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

void Send(Bsocket& socket, const std::string& bytes) {
  ASSERT_EQ(socket._write(bytes.data(), int(bytes.size())), int(bytes.size()));
}

std::string Frame(const std::string& payload) {
  return std::to_string(payload.size()) + std::string(1, '\0') + payload;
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
