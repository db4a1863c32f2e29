/*
 * Drives a ClientLobby over loopback sockets against a fake name server and a fake channel server,
 * and checks what it sends, which events it raises and what its provider holds. Messages are
 * handled on the transport's own thread, so the tests poll the event queue with a deadline and
 * take the provider's lock before they look into it. Where a message must leave no trace, a
 * sentinel message follows it, and the sentinel's event shows that those before it have been dealt
 * with.
 */
#include "net/lobby/ClientLobby.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby_fixture.h"
#include "lobby_rpc_feed.h"
#include "support/fake_channel_server.h"
#include "support/fake_name_server.h"

namespace {
namespace client_lobby_test {

namespace {

using Fake = FakeChannelServer;
using Clock = std::chrono::steady_clock;

// A stand-in for the server's own per-client object, so that a handler of another class sits in slot 12;
// it bears an identity the connection's messages may name, yet is not the connection's.
class ServerSide : public CMNIdentity {
public:
  void OnEnter(const char* name) { entered.push_back(name); }
  std::vector<std::string> entered;
};

// The identity registry and the handler table are shared by the whole process, so each test starts
// with both set up afresh. The fakes are members and so outlive a client made inside a test body.
class ClientLobbyTest : public LobbyTest {
protected:
  void SetUp() override {
    LobbyTest::SetUp();
    CreateIdentityRegistry(0, 0);
    // A filled slot is not overwritten, so the table left by the test before has to be emptied
    // first.
    ASSERT_TRUE(ClearRpcHandlers());
    RegisterRpcHandlers();
    SetRpcHandler(RpcEnterChannel, MakeRpcHandler(&ServerSide::OnEnter));
    // The answer is a status, an address and a port; status 0 sends the client on to the fake.
    names.SetAnswer("C", {0, "127.0.0.1", uint32_t(fake.Port())});
  }
  void TearDown() override {
    DestroyIdentityRegistry();
    LobbyTest::TearDown();
  }

  // A client connected to the fake and given its connection number.
  std::unique_ptr<ClientLobby> Connect() {
    auto lobby = std::make_unique<ClientLobby>(10000);
    EXPECT_EQ(lobby->ConnectToChannel("127.0.0.1", names.Port(), "Vordane", "C"), 0u);
    // This does not wait for the connection number, so a test that depends on it calls
    // WaitForIdentity itself.
    EXPECT_TRUE(lobby->StartTransport());
    return lobby;
  }

  // The next n events, waiting up to two seconds for them.
  static std::vector<LobbyEvent> Events(ClientLobby& lobby, size_t n) {
    std::vector<LobbyEvent> events;
    const auto until = Clock::now() + std::chrono::seconds(2);
    // Fewer than n events come back when the time runs out, so a missing event shows up in the
    // caller's comparison.
    while (events.size() < n && Clock::now() < until) {
      const LobbyEvent event = lobby.PopEvent();
      // Kind -1 is the empty queue's answer, not an event.
      if (event.kind == -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else
        events.push_back(event);
    }
    return events;
  }

  FakeNameServer names;
  // 7 is the connection number the fake hands out, seen in the tests as the identity {3334, 7}.
  Fake fake{7};
};

// Raises the event (13, 99). Messages are handled in the order sent, so an unexpected event from
// an earlier one would turn up in front of it.
const std::string Sentinel = Fake::Message(RpcEnterChannelResult, "i", {99});
// Integers and texts are given in separate lists, and the format sets their order in the message:
// "tti" is address, name, then id.
std::string Entered(uint32_t id, const std::string& name, const std::string& address = "10.0.0.1") {
  return Fake::Message(RpcUserEntered, "tti", {id}, {address, name});
}
std::string Game(uint32_t host, uint32_t game, const std::string& name = "G") {
  return Fake::Message(RpcGameAdded, "iitttit", {host, game, 4}, {"ignored", name, "v1", "v1"});
}

TEST_F(ClientLobbyTest, AClientConnectsTakesItsNumberAndEntersTheChannel) {
  names.SetChannels({"C", "D"});
  auto lobby = Connect();
  lobby->ListChannels("127.0.0.1", names.Port(), "Vordane");
  EXPECT_EQ(lobby->ChannelNames(), (std::vector<std::string>{"C", "D"}));
  // The client is registered under the fixed LobbyIdentity. The server's number makes a second
  // identity, which the requests below carry as both sender and target.
  EXPECT_EQ(lobby->GetIdentity(), LobbyIdentity);
  EXPECT_EQ(FindIdentity(LobbyIdentity), lobby.get());
  ASSERT_TRUE(lobby->WaitForIdentity(2000));
  EXPECT_EQ(lobby->ConnectionIdentity(), (MNIdentity{3334, 7}));
  EXPECT_TRUE(lobby->EnterChannel("Ann"));
  // Entering raises two events: the reply, 13 with code 0, then the notice, 20, that a user has
  // entered, here Ann herself.
  EXPECT_EQ(Events(*lobby, 2), (std::vector<LobbyEvent>{{13, 0}, {20, 0}}));
  EXPECT_TRUE(lobby->SendChat("hi"));
  ASSERT_TRUE(fake.WaitRequests(2));
  const auto requests = fake.Requests();
  EXPECT_EQ(requests[0].id, RpcEnterChannel);
  EXPECT_EQ(requests[0].sender, (MNIdentity{3334, 7}));
  EXPECT_EQ(requests[0].target, (MNIdentity{3334, 7}));
  EXPECT_EQ(requests[0].texts, std::vector<std::string>{"Ann"});
  EXPECT_EQ(requests[1].texts, std::vector<std::string>{"<Ann>: hi"});
  // Chat raises no event, so the line that comes back has to be polled for. For the same reason
  // the event queue is still empty at the end.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  std::vector<std::string> chat;
  while (chat.empty() && Clock::now() < deadline) chat = lobby->TakeChatLines();
  EXPECT_EQ(chat, std::vector<std::string>{"<Ann>: hi"});
  MutexLock hold(lobby->provider().lock);
  ASSERT_NE(lobby->provider().FindUser(1000), nullptr);
  EXPECT_EQ(lobby->provider().FindUser(1000)->name, "Ann");
  EXPECT_EQ(lobby->PopEvent(), (LobbyEvent{-1, -1}));
}

TEST_F(ClientLobbyTest, TheServersNoticesChangeTheChannelAndRaiseTheirEvents) {
  struct Case {
    const char* what;
    std::vector<std::string> welcome;
    std::vector<LobbyEvent> events;  // before the sentinel's (13, 99)
    // Called with the provider's lock held; null where the events say enough.
    std::function<bool(ClientLobby&)> after;
  };
  const Case cases[] = {
      {"a user enters", {Entered(1000, "Bob")}, {{20, 0}},
       [](ClientLobby& l) { return l.provider().FindUser(1000) && l.provider().FindUser(1000)->name == "Bob"; }},
      {"a game of a host not in the channel", {Game(1000, 2000)}, {{1, 14}},
       [](ClientLobby& l) { return l.provider().games().empty(); }},
      {"a game of a host in the channel", {Entered(1000, "Bob"), Game(1000, 2000)}, {{20, 0}, {1, 0}},
       [](ClientLobby& l) { return l.provider().FindGame(2000) && l.provider().FindUser(1000)->gameId == 2000; }},
      {"a user joins", {Entered(1000, "Bob"), Entered(1001, "Cid"), Game(1000, 2000),
                        Fake::Message(RpcUserJoinedGame, "ii", {2000, 1001})},
       {{20, 0}, {20, 0}, {1, 0}, {3, 0}}, [](ClientLobby& l) { return l.provider().FindGame(2000)->memberCount() == 2; }},
      {"a host leaves its game", {Entered(1000, "Bob"), Game(1000, 2000), Fake::Message(RpcUserLeftGame, "i", {1000})},
       {{20, 0}, {1, 0}}, [](ClientLobby& l) { return l.provider().games().empty() && l.provider().FindUser(1000)->gameId == 0; }},
      {"a host closes its game", {Entered(1000, "Bob"), Game(1000, 2000), Fake::Message(RpcGameClosed, "i", {1000})},
       {{20, 0}, {1, 0}, {7, 0}}, [](ClientLobby& l) { return l.provider().games().empty(); }},
      {"a user leaves the channel", {Entered(1000, "Bob"), Game(1000, 2000), Fake::Message(RpcUserLeftChannel, "i", {1000})},
       {{20, 0}, {1, 0}, {19, 0}}, [](ClientLobby& l) { return l.provider().users().count() == 0 && l.provider().games().empty(); }},
      {"a launch", {Entered(1000, "Bob", "10.9.8.7"), Game(1000, 2000), Fake::Message(RpcGameChanged, "ii", {10, 2000})},
       {{20, 0}, {1, 0}, {21, 10}}, [](ClientLobby& l) { return l.JoinAddress() == "10.9.8.7"; }},
      {"a launch of an unknown game", {Entered(1000, "Bob", "10.9.8.7"), Game(1000, 2000),
                                        Fake::Message(RpcGameChanged, "ii", {10, 2000}),
                                        Fake::Message(RpcGameChanged, "ii", {10, 3000})},
       {{20, 0}, {1, 0}, {21, 10}, {21, 10}}, [](ClientLobby& l) { return l.JoinAddress() == "10.9.8.7"; }},
      {"a game closed by its host leaving", {Fake::Message(RpcGameChanged, "ii", {11, 5})}, {{21, 11}},
       [](ClientLobby& l) { return l.JoinAddress().empty(); }},
      {"replies", {Fake::Message(1, "i", {1}), Fake::Message(3, "i", {2}), Fake::Message(5, "i", {4}),
                   Fake::Message(7, "i", {9}), Fake::Message(11, "i", {9})},
       {{1, 1}, {3, 2}, {5, 4}, {7, 9}, {11, 9}}, nullptr},
      {"two chat lines", {Fake::Message(RpcChatLine, "t", {}, {"one"}), Fake::Message(RpcChatLine, "t", {}, {"two %s%n"})}, {},
       [](ClientLobby& l) { return l.TakeChatLines() == std::vector<std::string>{"one", "two %s%n"}; }},
      {"a second connection number", {Fake::Message(RpcConnectionNumber, "i", {40})}, {},
       [](ClientLobby& l) {
         // A new number replaces the old identity; if {3334, 7} stayed in the registry, messages
         // to the old number would still find an object.
         return l.ConnectionIdentity() == MNIdentity{3334, 40} && !FindIdentity({3334, 7}) &&
                FindIdentity({3334, 40}) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    auto welcome = c.welcome;
    welcome.push_back(Sentinel);
    // The fake sends the welcome to a client that connects, so it has to be set before Connect.
    fake.SetWelcome(7, welcome);
    auto lobby = Connect();
    auto expected = c.events;
    expected.push_back({13, 99});
    EXPECT_EQ(Events(*lobby, expected.size()), expected) << c.what;
    if (c.after) {
      MutexLock hold(lobby->provider().lock);
      EXPECT_TRUE(c.after(*lobby)) << c.what;
      EXPECT_TRUE(lobby->provider().Consistent()) << c.what;
    }
  }
}

TEST_F(ClientLobbyTest, DamagedOrMisaddressedMessagesAreDropped) {
  ServerSide server;
  // A live, registered object with a fitting handler, but under number 50 while the connection has
  // 7. A message to it must be dropped for its address alone.
  server.SetIdentity(3334, 50);
  const std::string enter = BuildEnterChannel({3334, 50}, "Ann");
  std::string noNul = Fake::Message(RpcChatLine, "t", {}, {"abc"});
  // With the closing NUL overwritten, reading the text as a C string would run past the end of the
  // message.
  noNul.back() = 'd';
  std::string wrongSize = Fake::Message(RpcEnterChannelResult, "i", {5});
  wrongSize[0] = 24;
  auto withId = [](uint32_t id) {
    std::string message = Fake::Message(RpcEnterChannelResult, "i", {5});
    // Byte 20 holds the message id; the table has no handler for 8, for example.
    message[20] = char(id);
    return message;
  };
  std::string nobody = Fake::Message(RpcEnterChannelResult, "i", {5});
  nobody[12] = 1;
  // This one names the client's own identity, but the handler in the slot belongs to ServerSide,
  // and calling it on a ClientLobby would treat the object as the wrong class.
  const std::string enterToClient = RpcBuilder(LobbyIdentity, LobbyIdentity, RpcEnterChannel).Text("Eve").Finish();
  fake.SetWelcome(7, {wrongSize, noNul, withId(8), withId(9), withId(24), nobody, enterToClient, enter, Sentinel});
  auto lobby = Connect();
  // A damaged result that slipped through would put its (13, 5) in front of the sentinel's event.
  EXPECT_EQ(Events(*lobby, 1), (std::vector<LobbyEvent>{{13, 99}}));
  EXPECT_TRUE(lobby->TakeChatLines().empty());
  // Destroying the client ends its threads, so nothing can write to entered while it is read.
  lobby.reset();
  EXPECT_TRUE(server.entered.empty());
}

TEST_F(ClientLobbyTest, TwoFramesInOneSegmentAreHandledInOrder) {
  fake.SetWelcome(7, {});
  auto lobby = Connect();
  ASSERT_TRUE(lobby->WaitForIdentity(2000));
  // Written in one go, both frames may arrive in a single read, and the length in each header is
  // what parts them.
  fake.SendRaw(Fake::Frame(Fake::Message(1, "i", {1})) + Fake::Frame(Fake::Message(3, "i", {2})));
  EXPECT_EQ(Events(*lobby, 2), (std::vector<LobbyEvent>{{1, 1}, {3, 2}}));
}

TEST_F(ClientLobbyTest, AnOversizeFrameEndsTheReaderAndNothingFollows) {
  auto lobby = Connect();
  ASSERT_TRUE(lobby->WaitForIdentity(2000));
  // The header announces 10001 bytes, one past 10000, and that many follow it. A reader that
  // skipped them and went on would reach the sentinel and raise (13, 99).
  fake.SendRaw("10001" + std::string(1, '\0') + std::string(10001, 'x') + Fake::Frame(Sentinel));
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (lobby->transport().running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(lobby->transport().running());
  // Gives an event raised by mistake time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(lobby->PopEvent(), (LobbyEvent{-1, -1}));
}

TEST_F(ClientLobbyTest, LookupStatusesComeBackAndAnUnreachableServerIsThree) {
  // Listening and closing again yields a port on which nobody listens any more.
  Bsocket closed;
  closed.listen(1);
  const uint32_t deadPort = closed.getPort();
  closed.close();
  closed.release();
  names.SetAnswer("four", {4, "", 0});
  names.SetAnswer("five", {5, "", 0});
  names.SetAnswer("dead", {0, "127.0.0.1", deadPort});
  struct Case {
    int port;
    const char* channel;
    uint32_t status;
  };
  // Status 1 means that the name server could not be reached, and 4 and 5 are passed on as it gave
  // them. For 3 the lookup itself succeeded, but the address it gave accepts no connection.
  for (const Case& c : {Case{int(deadPort), "C", 1}, Case{names.Port(), "four", 4}, Case{names.Port(), "five", 5},
                        Case{names.Port(), "dead", 3}}) {
    ClientLobby lobby;
    EXPECT_EQ(lobby.ConnectToChannel("127.0.0.1", c.port, "Vordane", c.channel), c.status) << c.channel;
    EXPECT_FALSE(lobby.connected());
  }
}

TEST_F(ClientLobbyTest, DestructionReleasesAWaiterAndDeliversTheLastRequest) {
  fake.SetWelcome(0, {});
  {
    auto lobby = Connect();
    // The waiter gets the plain pointer because reset changes the unique_ptr while that thread
    // runs.
    ClientLobby* waitedOn = lobby.get();
    auto waiting = std::async(std::launch::async, [waitedOn] { return waitedOn->WaitForIdentity(10000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the waiter is inside by then
    const auto start = Clock::now();
    // The destructor has to wake the waiter, which would otherwise stay inside for its full ten
    // seconds, as a welcome with 0 brings no number.
    lobby.reset();
    EXPECT_FALSE(waiting.get());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  }
  fake.SetWelcome(7, {});
  {
    auto lobby = Connect();
    ASSERT_TRUE(lobby->WaitForIdentity(2000));
    // Queued just before the client goes, the request arrives only if the destructor lets the
    // writer send what is waiting.
    lobby->LaunchGame();
  }
  ASSERT_TRUE(fake.WaitRequests(1));
  EXPECT_EQ(fake.Requests().back().id, RpcLaunchGame);
}

TEST_F(ClientLobbyTest, DestructionWithTheWriterBlockedEndsWithinTwoSeconds) {
  auto lobby = Connect();
  ASSERT_TRUE(lobby->WaitForIdentity(2000));
  fake.StopReading();
  // With the fake not reading, up to 9 MB of chat piles up and the writer gets stuck in a send.
  // The destructor has to break that off instead of waiting for the queue to drain.
  const std::string line(9000, 'c');
  for (int i = 0; i < 1000; ++i) lobby->SendChat(line);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = Clock::now();
  lobby.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  fake.Resume();
}

TEST_F(ClientLobbyTest, TheQueuesAreBounded) {
  ClientLobby lobby;  // not connected: nothing is sent
  // A full queue makes LaunchGame return false; the 5000 keeps the loop finite should there be no
  // bound.
  int queued = 0;
  while (lobby.LaunchGame() && queued < 5000) ++queued;
  EXPECT_EQ(queued, int(RpcTransport::MaxQueued));
  for (uint32_t i = 0; i < 2000; ++i) lobby.OnHostResult(i);
  for (int i = 0; i < 300; ++i) lobby.OnChatLine(std::to_string(i).c_str());
  int events = 0;
  while (lobby.PopEvent().kind != -1) ++events;
  EXPECT_EQ(events, int(ClientLobby::MaxEvents));
  const auto lines = lobby.TakeChatLines();
  ASSERT_EQ(lines.size(), ClientLobby::MaxChatLines);
  // Old lines give way to new ones: of 0 to 299 the last 256 stay, so the first is 300 - 256 = 44.
  EXPECT_EQ(lines.front(), "44");
  EXPECT_EQ(lines.back(), "299");
}

TEST_F(ClientLobbyTest, TheHandlerTableIsFilledOnceAndNotClearedUnderARunningTransport) {
  RpcHandler* before = GetRpcHandler(RpcChatLine);
  RegisterRpcHandlers();
  EXPECT_EQ(GetRpcHandler(RpcChatLine), before);
  EXPECT_FALSE(SetRpcHandler(RpcChatLine, MakeRpcHandler(&ServerSide::OnEnter)));
  EXPECT_EQ(GetRpcHandler(8), nullptr);
  auto lobby = Connect();
  // The running transport looks up its handlers in this table, so clearing is refused until the
  // client is gone.
  EXPECT_FALSE(ClearRpcHandlers());
  lobby.reset();
  EXPECT_TRUE(ClearRpcHandlers());
  EXPECT_EQ(GetRpcHandler(RpcChatLine), nullptr);
}

TEST_F(ClientLobbyTest, ConcurrentRequestsArriveOnceInOrderWhileTheServerFloods) {
  fake.SetRule(RpcJoinGame, nullptr);
  auto lobby = Connect();
  ASSERT_TRUE(lobby->WaitForIdentity(2000));
  constexpr uint32_t Threads = 4, PerThread = 1000;
  std::atomic<bool> done{false};
  std::thread flood([&] {
    for (uint32_t i = 0; !done; ++i) {
      // The offsets keep the notices out of step, so that some name users or games that do not
      // exist. At i = 0 user 1000 enters and opens game 5000, while user 1007 joins game 5003,
      // which has not been added yet.
      const uint32_t user = 1000 + i % 50, game = 5000 + i % 20;
      fake.Send(Entered(user, "u" + std::to_string(user)));
      fake.Send(Game(user, game, "g" + std::to_string(game)));
      fake.Send(Fake::Message(RpcUserJoinedGame, "ii", {5000 + (i + 3) % 20, 1000 + (i + 7) % 50}));
      fake.Send(Fake::Message(RpcGameClosed, "i", {1000 + (i + 11) % 50}));
      fake.Send(Fake::Message(RpcUserLeftChannel, "i", {1000 + (i + 5) % 50}));
      fake.Send(Fake::Message(RpcChatLine, "t", {}, {"flood"}));
    }
  });
  std::vector<std::thread> senders;
  for (uint32_t t = 0; t < Threads; ++t)
    senders.emplace_back([&, t] {
      // The game number carries thread and serial: thread 2 with k = 305 asks for 200305. A
      // request refused by a full queue is tried again, since giving up would leave a gap in the
      // serials.
      for (uint32_t k = 0; k < PerThread; ++k)
        while (!lobby->JoinLobbyGame(t * 100000 + k)) std::this_thread::yield();
    });
  for (auto& sender : senders) sender.join();
  const bool arrived = fake.WaitRequests(Threads * PerThread, 10000);
  // The flood is stopped and joined before the ASSERT, which returns on failure; destroying a
  // thread that is still joinable would end the program.
  done = true;
  flood.join();
  ASSERT_TRUE(arrived);
  std::vector<uint32_t> next(Threads, 0);
  for (const auto& request : fake.Requests()) {
    ASSERT_EQ(request.id, RpcJoinGame);
    const uint32_t thread = request.integers.at(0) / 100000;
    ASSERT_LT(thread, Threads);
    // Threads may mix, but each one's serials must run 0, 1, 2 and so on, so a request lost,
    // doubled or overtaken breaks the count.
    EXPECT_EQ(request.integers[0] % 100000, next[thread]++);
  }
  EXPECT_EQ(next, std::vector<uint32_t>(Threads, PerThread));
  MutexLock hold(lobby->provider().lock);
  EXPECT_TRUE(lobby->provider().Consistent());
}

TEST_F(ClientLobbyTest, DamagedCopiesOfARecordedWelcomeKeepTheClientWithinItsPromises) {
  fake.SetWelcome(7, {Entered(1000, "Bob"), Entered(1001, "Cid"), Game(1000, 2000),
                      Fake::Message(RpcUserJoinedGame, "ii", {2000, 1001}), Fake::Message(RpcChatLine, "t", {}, {"hi"}),
                      Fake::Message(RpcGameChanged, "ii", {10, 2000}), Fake::Message(RpcUserLeftChannel, "i", {1000})});
  {
    auto lobby = Connect();
    ASSERT_TRUE(lobby->WaitForIdentity(2000));
    lobby->EnterChannel("Ann");
    // The welcome raises six events, its chat line none, and entering adds two. Waiting for all
    // eight makes sure the recording is complete.
    EXPECT_EQ(Events(*lobby, 8).size(), 8u);
  }
  const std::string welcome = fake.Sent();
  int broken = 0;
  // Counts each failure but reports just the first four.
  auto check = [&](bool kept, const char* what) {
    if (!kept && ++broken < 5) ADD_FAILURE() << what;
  };
  for (size_t n = 0; n <= welcome.size(); ++n) FeedClientLobby(std::string_view(welcome).substr(0, n), check);
  uint32_t seed = 77;
  for (int copy = 0; copy < 200; ++copy) {
    std::string damaged = welcome;
    for (int flips = 0; flips < 3; ++flips) {
      // The fixed seed repeats the same damage in each run. The first step gives 77 * 214013 +
      // 2531011 = 19010012, which flips bit 0 of byte 74257 % size.
      seed = seed * 214013 + 2531011;
      damaged[(seed >> 8) % damaged.size()] ^= char(1 << (seed >> 28) % 8);
    }
    FeedClientLobby(damaged, check);
  }
  EXPECT_EQ(broken, 0);
}

}  // namespace

}  // namespace client_lobby_test
}  // namespace
