// The platform's session service, one table of cases run on the in-process hub and on ENet over
// 127.0.0.1, and a second process that hosts while this one joins.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/session_transport.h"

namespace {
namespace session_transport_test {

namespace {

using Clock = std::chrono::steady_clock;

// A port pair of its own for each transport test of each process, so that parallel runs do not meet.
uint16_t FreshBasePort() {
  static int used = 0;
  return uint16_t(20000 + (getpid() * 64 + used++ * 2) % 40000);
}

// One machine: its transport and what it has received so far.
struct Machine {
  std::unique_ptr<ISessionTransport> transport;
  std::deque<CSessionPacket> got;

  void Pump() {
    CSessionPacket packet;
    while (transport->Receive(packet)) got.push_back(std::move(packet));
  }
  // Takes the first received packet of that kind, or fails.
  bool Take(CSessionPacket::Kind kind, CSessionPacket& out) {
    for (auto it = got.begin(); it != got.end(); ++it)
      if (it->kind == kind) {
        out = std::move(*it);
        got.erase(it);
        return true;
      }
    return false;
  }
  size_t Count(CSessionPacket::Kind kind) const {
    size_t n = 0;
    for (const CSessionPacket& packet : got) n += packet.kind == kind;
    return n;
  }
};

enum class Kind { Hub, Enet };

class Transport : public testing::TestWithParam<Kind> {
protected:
  Machine& Add() {
    machines.push_back(std::make_unique<Machine>());
    Machine& machine = *machines.back();
    machine.transport = GetParam() == Kind::Hub ? MakeHubTransport(hub) : MakeEnetTransport(port);
    return machine;
  }
  bool IsEnet() const { return GetParam() == Kind::Enet; }

  // Pumps every machine until the condition holds, for at most three seconds.
  bool Settle(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    for (;;) {
      for (auto& machine : machines) machine->Pump();
      if (done()) return true;
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  bool Host(Machine& host, const std::string& session, const std::string& player) {
    CSessionInfo description;
    description.name = session;
    description.user1 = 0xC0FFEE;
    description.user2 = 20071122;
    // Another program may hold the port: the next pair is tried.
    for (int tries = 0; tries < 5; ++tries) {
      if (host.transport->Host(description, player)) return true;
      if (!IsEnet()) return false;
      port = FreshBasePort();
      host.transport = MakeEnetTransport(port);
    }
    return false;
  }

  // The sessions a search from this machine finds, the others pumped meanwhile.
  std::vector<CSessionInfo> Search(Machine& seeker, size_t atLeast = 1) {
    seeker.transport->SetAddress("127.0.0.1");
    std::vector<CSessionInfo> found;
    Settle([&] {
      found = seeker.transport->FindSessions();
      return found.size() >= atLeast;
    });
    return found;
  }

  // Join blocks until the host answers: the other machines are pumped on a thread of their own meanwhile.
  bool Join(Machine& joiner, const CSessionInfo& session, const std::string& name) {
    std::atomic<bool> done{false};
    std::thread pump([&] {
      while (!done) {
        for (auto& machine : machines)
          if (machine.get() != &joiner) machine->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const bool joined = joiner.transport->Join(session, name);
    done = true;
    pump.join();
    return joined;
  }

  std::shared_ptr<CSessionHub> hub = MakeSessionHub();
  uint16_t port = FreshBasePort();
  std::vector<std::unique_ptr<Machine>> machines;
};

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

TEST_P(Transport, FindJoinAndNamesComeBackByteForByte) {
  Machine& host = Add();
  Machine& client = Add();
  EXPECT_FALSE(host.transport->InSession());
  ASSERT_TRUE(Host(host, "Alice \xA7Y\xE9", "H\xE9l\xA7ne"));
  EXPECT_TRUE(host.transport->IsHost());
  EXPECT_NE(host.transport->LocalPlayerId(), 0u);

  const std::vector<CSessionInfo> found = Search(client);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Alice \xA7Y\xE9");
  EXPECT_EQ(found[0].user1, 0xC0FFEEu);
  EXPECT_EQ(found[0].user2, 20071122u);
  EXPECT_EQ(found[0].maxPlayers, 32u);
  EXPECT_EQ(found[0].flags & CSessionInfo::JoinDisabled, 0u);

  ASSERT_TRUE(Join(client, found[0], "B\xE9r\xA7"));
  const uint32_t clientId = client.transport->LocalPlayerId();
  EXPECT_NE(clientId, 0u);
  EXPECT_NE(clientId, host.transport->LocalPlayerId());
  EXPECT_EQ(client.transport->HostPlayerId(), host.transport->LocalPlayerId());
  EXPECT_FALSE(client.transport->IsHost());

  CSessionPacket created;
  ASSERT_TRUE(Settle([&] { return host.Take(CSessionPacket::PlayerCreated, created); }));
  EXPECT_EQ(created.player, clientId);
  EXPECT_EQ(created.name, "B\xE9r\xA7");
  const std::vector<CSessionPlayerEntry> players = host.transport->Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_TRUE(players[0].local);
  EXPECT_EQ(players[0].name, "H\xE9l\xA7ne");
  EXPECT_EQ(players[1].id, clientId);
  EXPECT_EQ(players[1].name, "B\xE9r\xA7");
  // A name longer than 63 bytes is cut to 63.
  Machine& third = Add();
  ASSERT_TRUE(Join(third, found[0], std::string(80, '\xE9')));
  ASSERT_TRUE(Settle([&] { return host.Take(CSessionPacket::PlayerCreated, created); }));
  EXPECT_EQ(created.name, std::string(63, '\xE9'));
}

// Messages arrive whole, in the order sent, stamped with the id of the machine they came from; the host
// relays a client's message to all or to the one it names.
TEST_P(Transport, SendsArriveInOrderWithTheirSendersId) {
  Machine& host = Add();
  ASSERT_TRUE(Host(host, "Order", "Host"));
  const std::vector<CSessionInfo> found = Search(Add());
  ASSERT_EQ(found.size(), 1u);
  Machine& one = *machines[1];
  Machine& two = Add();
  ASSERT_TRUE(Join(one, found[0], "One"));
  ASSERT_TRUE(Join(two, found[0], "Two"));
  const uint32_t hostId = host.transport->LocalPlayerId();
  const uint32_t oneId = one.transport->LocalPlayerId();
  const uint32_t twoId = two.transport->LocalPlayerId();
  ASSERT_TRUE(Settle([&] { return host.Count(CSessionPacket::PlayerCreated) == 2; }));
  for (auto& machine : machines) machine->got.clear();

  for (uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(one.transport->Send(0, Bytes(24 + i, i).data(), 24 + i));
  ASSERT_TRUE(host.transport->Send(twoId, Bytes(8, 99).data(), 8));
  ASSERT_TRUE(two.transport->Send(oneId, Bytes(12, 77).data(), 12));
  ASSERT_TRUE(Settle([&] { return host.got.size() == 20 && two.got.size() == 21 && one.got.size() == 1; }));
  for (Machine* machine : {&host, &two}) {
    size_t i = 0;
    for (const CSessionPacket& packet : machine->got) {
      if (packet.player != oneId) continue;
      EXPECT_EQ(packet.kind, CSessionPacket::Message);
      EXPECT_EQ(packet.bytes, Bytes(24 + i, uint8_t(i))) << i;
      ++i;
    }
    EXPECT_EQ(i, 20u);
  }
  // What the host sent itself is not ordered among what it relays.
  EXPECT_EQ(std::count_if(two.got.begin(), two.got.end(),
                          [&](const CSessionPacket& p) { return p.player == hostId && p.bytes == Bytes(8, 99); }),
            1);
  EXPECT_EQ(one.got.front().player, twoId);
  EXPECT_EQ(one.got.front().bytes, Bytes(12, 77));

  // The largest message is taken, one byte more is not.
  const std::vector<uint8_t> largest = Bytes(ISessionTransport::MaxMessage, 3);
  EXPECT_FALSE(one.transport->Send(0, Bytes(ISessionTransport::MaxMessage + 1, 3).data(), largest.size() + 1));
  EXPECT_FALSE(host.transport->Send(0, Bytes(ISessionTransport::MaxMessage + 1, 3).data(), largest.size() + 1));
  EXPECT_FALSE(one.transport->Send(0, largest.data(), 0));
  ASSERT_TRUE(one.transport->Send(0, largest.data(), largest.size()));
  ASSERT_TRUE(Settle([&] { return two.got.size() == 22; }));
  EXPECT_EQ(two.got.back().bytes, largest);
  EXPECT_EQ(two.got.back().player, oneId);
}

// 32 players at most; a closed session is reported closed and refuses joins.
TEST_P(Transport, ThirtyThreeIsOneTooManyAndClosedMeansClosed) {
  Machine& host = Add();
  ASSERT_TRUE(Host(host, "Full", "Host"));
  const std::vector<CSessionInfo> found = Search(Add());
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(Join(*machines[1], found[0], "P1"));
  for (int i = 2; i < 32; ++i) ASSERT_TRUE(Join(Add(), found[0], "P" + std::to_string(i))) << i;
  EXPECT_EQ(host.transport->Players().size(), 32u);
  Machine& late = Add();
  EXPECT_FALSE(Join(late, found[0], "P32"));
  EXPECT_FALSE(late.transport->InSession());

  // One leaves: there is room again until the host closes joining.
  machines[5]->transport->Close();
  ASSERT_TRUE(Settle([&] { return host.transport->Players().size() == 31; }));
  host.transport->CloseJoining();
  EXPECT_FALSE(Join(late, found[0], "P32"));
  Machine& seeker = Add();
  const std::vector<CSessionInfo> again = Search(seeker);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].flags & CSessionInfo::JoinDisabled, 0u);
}

// Who hears what when players leave, are removed, or the host goes.
TEST_P(Transport, NoticesOfPlayersThatGoAndOfTheLostSession) {
  Machine& host = Add();
  ASSERT_TRUE(Host(host, "Notices", "Hostess"));
  const std::vector<CSessionInfo> found = Search(Add());
  ASSERT_EQ(found.size(), 1u);
  Machine& one = *machines[1];
  Machine& two = Add();
  Machine& three = Add();
  ASSERT_TRUE(Join(one, found[0], "One"));
  ASSERT_TRUE(Join(two, found[0], "Two"));
  ASSERT_TRUE(Join(three, found[0], "Three"));
  ASSERT_TRUE(Settle([&] { return two.Count(CSessionPacket::PlayerCreated) == 1; })) << "three's arrival";
  const uint32_t hostId = host.transport->LocalPlayerId();
  const uint32_t oneId = one.transport->LocalPlayerId();
  const uint32_t twoId = two.transport->LocalPlayerId();
  for (auto& machine : machines) machine->got.clear();

  one.transport->Close();
  EXPECT_FALSE(one.transport->InSession());
  CSessionPacket gone;
  ASSERT_TRUE(Settle(
      [&] { return host.Count(CSessionPacket::PlayerDestroyed) && two.Count(CSessionPacket::PlayerDestroyed); }));
  for (Machine* machine : {&host, &two}) {
    ASSERT_TRUE(machine->Take(CSessionPacket::PlayerDestroyed, gone));
    EXPECT_EQ(gone.player, oneId);
    EXPECT_EQ(gone.name, "One");
  }
  for (auto& machine : machines) machine->got.clear();

  // The host removes two: two hears of its own end only, three of two's.
  ASSERT_TRUE(host.transport->DestroyPlayer(twoId));
  ASSERT_TRUE(Settle(
      [&] { return two.Count(CSessionPacket::PlayerDestroyed) && three.Count(CSessionPacket::PlayerDestroyed); }));
  ASSERT_TRUE(two.Take(CSessionPacket::PlayerDestroyed, gone));
  EXPECT_EQ(gone.player, twoId);
  ASSERT_TRUE(three.Take(CSessionPacket::PlayerDestroyed, gone));
  EXPECT_EQ(gone.player, twoId);
  EXPECT_TRUE(Settle([&] { return !two.transport->InSession(); }));
  EXPECT_EQ(two.Count(CSessionPacket::SessionLost), 0u);

  // The host goes: "destroyed" for its id, then the lost session.
  host.transport->Close();
  ASSERT_TRUE(Settle([&] { return three.Count(CSessionPacket::SessionLost) == 1; }));
  ASSERT_EQ(three.got.size(), 2u);
  EXPECT_EQ(three.got[0].kind, CSessionPacket::PlayerDestroyed);
  EXPECT_EQ(three.got[0].player, hostId);
  EXPECT_EQ(three.got[0].name, "Hostess");
  EXPECT_EQ(three.got[1].kind, CSessionPacket::SessionLost);
  EXPECT_FALSE(three.transport->InSession());
  EXPECT_FALSE(three.transport->Send(0, Bytes(4, 1).data(), 4));
}

// Groups: every machine hears of a group made or ended elsewhere; only its maker, or the host, ends it;
// members are players of the session.
TEST_P(Transport, GroupsAreHeardOfEverywhereAndEndedByTheirMakers) {
  Machine& host = Add();
  EXPECT_EQ(host.transport->CreateGroup("Outside"), 0u) << "no session yet";
  ASSERT_TRUE(Host(host, "Groups", "Hostess"));
  const std::vector<CSessionInfo> found = Search(Add());
  ASSERT_EQ(found.size(), 1u);
  Machine& one = *machines[1];
  Machine& two = Add();
  ASSERT_TRUE(Join(one, found[0], "One"));
  ASSERT_TRUE(Join(two, found[0], "Two"));
  ASSERT_TRUE(Settle([&] { return one.Count(CSessionPacket::PlayerCreated) == 1; }));
  const uint32_t hostId = host.transport->LocalPlayerId(), oneId = one.transport->LocalPlayerId();
  for (auto& machine : machines) machine->got.clear();

  const uint32_t council = one.transport->CreateGroup("Council");
  const uint32_t court = host.transport->CreateGroup("Court");
  ASSERT_NE(council, 0u);
  ASSERT_NE(court, 0u);
  EXPECT_NE(council, court);
  EXPECT_NE(council, oneId);
  ASSERT_TRUE(Settle([&] {
    return host.Count(CSessionPacket::GroupCreated) == 1 && one.Count(CSessionPacket::GroupCreated) == 1 &&
           two.Count(CSessionPacket::GroupCreated) == 2;
  }));
  CSessionPacket made;
  ASSERT_TRUE(host.Take(CSessionPacket::GroupCreated, made));
  EXPECT_EQ(made.player, council);
  EXPECT_EQ(made.name, "Council");

  // Members are the session's players, once each; a group heard of can be filled too.
  EXPECT_TRUE(two.transport->AddPlayerToGroup(council, hostId));
  EXPECT_TRUE(two.transport->AddPlayerToGroup(council, oneId));
  EXPECT_FALSE(two.transport->AddPlayerToGroup(council, oneId));
  EXPECT_FALSE(two.transport->AddPlayerToGroup(council, 999));
  EXPECT_FALSE(two.transport->AddPlayerToGroup(12345, hostId));
  EXPECT_EQ(two.transport->GroupMembers(council), (std::vector<uint32_t>{hostId, oneId}));
  EXPECT_TRUE(two.transport->DeletePlayerFromGroup(council, hostId));
  EXPECT_FALSE(two.transport->DeletePlayerFromGroup(council, hostId));
  EXPECT_EQ(two.transport->GroupMembers(council), std::vector<uint32_t>{oneId});

  // Two may not end one's group, nor the host's; one ends its own, the host any.
  EXPECT_FALSE(two.transport->DestroyGroup(council));
  EXPECT_FALSE(one.transport->DestroyGroup(court));
  EXPECT_TRUE(one.transport->DestroyGroup(council));
  ASSERT_TRUE(Settle([&] {
    return host.Count(CSessionPacket::GroupDestroyed) == 1 && two.Count(CSessionPacket::GroupDestroyed) == 1;
  }));
  EXPECT_TRUE(two.transport->GroupMembers(council).empty());
  EXPECT_TRUE(host.transport->DestroyGroup(court));
  ASSERT_TRUE(Settle([&] { return two.Count(CSessionPacket::GroupDestroyed) == 2; }));
  EXPECT_EQ(one.Count(CSessionPacket::GroupDestroyed), 1u) << "the host's group only: its own it made";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Transport, testing::Values(Kind::Hub, Kind::Enet),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::Hub ? "Hub" : "Enet";
                         });

// Nothing answers on a port where no one hosts: the join gives up within its time.
TEST(EnetTransport, AJoinThatNobodyAnswersFailsInTime) {
  auto client = MakeEnetTransport(FreshBasePort());
  CSessionInfo nowhere;
  nowhere.hostAddress = htonl(INADDR_LOOPBACK);
  nowhere.hostPort = FreshBasePort();
  const auto start = Clock::now();
  EXPECT_FALSE(client->Join(nowhere, "Nobody"));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(ISessionTransport::JoinTimeoutMs + 1000));
  EXPECT_FALSE(client->InSession());
}

// Two processes: a child hosts and echoes what it receives to its sender; this process finds it on the
// loopback, joins, and leaves. The child ends when its client has gone.
TEST(EnetTransport, TwoProcessesPlayOverTheLoopback) {
  const uint16_t port = FreshBasePort();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto host = MakeEnetTransport(port);
    CSessionInfo description;
    description.name = "Fork \xE9";
    const bool hosting = host->Host(description, "Echo");
    const char mark = hosting ? 1 : 0;
    if (write(ready[1], &mark, 1) != 1 || !hosting) _exit(2);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int echoed = 0;
    while (Clock::now() < deadline) {
      CSessionPacket packet;
      while (host->Receive(packet)) {
        if (packet.kind == CSessionPacket::Message)
          echoed += host->Send(packet.player, packet.bytes.data(), packet.bytes.size());
        if (packet.kind == CSessionPacket::PlayerDestroyed) _exit(echoed == 3 ? 0 : 3);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _exit(4);
  }
  close(ready[1]);
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  close(ready[0]);
  ASSERT_EQ(mark, 1);

  auto client = MakeEnetTransport(port);
  client->SetAddress("127.0.0.1");
  std::vector<CSessionInfo> found;
  for (int i = 0; i < 300 && found.empty(); ++i) {
    found = client->FindSessions();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Fork \xE9");
  ASSERT_TRUE(client->Join(found[0], "Client"));
  for (uint8_t i = 0; i < 3; ++i) ASSERT_TRUE(client->Send(client->HostPlayerId(), Bytes(100, i).data(), 100));
  std::vector<CSessionPacket> echoes;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (echoes.size() < 3 && Clock::now() < deadline) {
    CSessionPacket packet;
    while (client->Receive(packet))
      if (packet.kind == CSessionPacket::Message) echoes.push_back(std::move(packet));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(echoes.size(), 3u);
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(echoes[i].player, client->HostPlayerId());
    EXPECT_EQ(echoes[i].bytes, Bytes(100, i));
  }
  client->Close();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

// The screens search on every event; the network hears a query at most every 500 ms, and at once for a
// new address.
TEST(EnetTransport, SearchesAskTheNetworkAtMostEveryHalfSecond) {
  const uint16_t port = FreshBasePort();
  const int listener = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(uint16_t(port + 1));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  auto queries = [listener] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int count = 0;
    char buffer[512];
    while (recv(listener, buffer, sizeof buffer, 0) > 0) ++count;
    return count;
  };

  auto seeker = MakeEnetTransport(port);
  ASSERT_TRUE(seeker->SetAddress("127.0.0.1"));
  for (int i = 0; i < 20; ++i) seeker->FindSessions();
  EXPECT_EQ(queries(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int i = 0; i < 20; ++i) seeker->FindSessions();
  EXPECT_EQ(queries(), 1) << "the next one after the interval";
  ASSERT_TRUE(seeker->SetAddress("127.0.0.1"));
  seeker->FindSessions();
  EXPECT_EQ(queries(), 1) << "a new address is asked at once";
  close(listener);
}

}  // namespace session_transport_test
}  // namespace
