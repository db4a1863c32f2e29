// The session object on the in-process hub: finding, hosting and joining, its player table, polling,
// and what it does when players come and go.

#include "net/net_session.h"

#include <gtest/gtest.h>

#include <cstring>

#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/setup_events.h"
#include "events/value_event.h"
#include "net_session_support.h"
#include "support/raw_event.h"

namespace {
namespace net_session_test {

namespace {

std::string ChatText(const CQZEvent& event) { return static_cast<const CChatEvent&>(event).GetText(); }
uint32_t ChatValue(const CQZEvent& event) { return static_cast<const CChatEvent&>(event).GetData().value; }

TEST_F(SessionTest, SessionsAreListedWithTheVersionAndChecksum) {
  VersionRecord().dataChecksum = 0x5EED;
  CNetSession& alice = Make();
  CNetSession& nameless = Make();
  ASSERT_TRUE(alice.Host("Alice"));
  ASSERT_TRUE(nameless.Host(nullptr));
  EXPECT_TRUE(alice.IsHost());
  EXPECT_TRUE(alice.IsActive());

  CNetSession& seeker = Make();
  EXPECT_EQ(seeker.GetProviderMask(), 2u);
  EXPECT_TRUE(seeker.InitConnection(CNetSession::TcpIpProvider, CNetSession::QueryConnection, nullptr));
  EXPECT_FALSE(seeker.InitConnection(CNetSession::IpxProvider, CNetSession::QueryConnection, nullptr));
  EXPECT_EQ(seeker.EnumSessions(), 0);
  ASSERT_EQ(seeker.GetSessionCount(), 2);
  EXPECT_EQ(seeker.GetFoundSession(0).name, "Alice");
  EXPECT_EQ(seeker.GetFoundSession(1).name, "QZ2");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(seeker.GetFoundSession(i).user1, 0x5EEDu);
    EXPECT_EQ(seeker.GetFoundSession(i).user2, 20071122u);
    EXPECT_TRUE(seeker.IsCompatible(i));
  }
  VersionRecord().dataChecksum = 0x5EEE;
  EXPECT_FALSE(seeker.IsCompatible(0)) << "another data checksum";
  VersionRecord().dataChecksum = 0;

  // A closed session is no longer stored; the count is the caller's to reset.
  alice.CloseJoining();
  seeker.SetSessionCount(0);
  seeker.EnumSessions();
  ASSERT_EQ(seeker.GetSessionCount(), 1);
  EXPECT_EQ(seeker.GetFoundSession(0).name, "QZ2");
}

TEST_F(SessionTest, JoinsThatCannotSucceedAnswer645) {
  CNetSession without(nullptr);
  EXPECT_FALSE(without.EnumConnections());
  EXPECT_FALSE(without.Host("Alone"));
  EXPECT_EQ(without.Join("Alone", 0), CNetSession::JoinFailed);
  EXPECT_FALSE(without.IsActive());

  CNetSession& host = Make();
  ASSERT_TRUE(host.Host("Gone"));
  CNetSession& client = Make();
  client.EnumSessions();
  ASSERT_EQ(client.GetSessionCount(), 1);
  EXPECT_EQ(client.Join("Late", 1), CNetSession::JoinFailed) << "no such index";
  EXPECT_EQ(client.Join("Late", -1), CNetSession::JoinFailed);
  host.Close();
  EXPECT_EQ(client.Join("Late", 0), CNetSession::JoinFailed) << "the host is gone";
  EXPECT_FALSE(client.IsActive());
  EXPECT_FALSE(host.HasService()) << "a closed session is not used again";
  EXPECT_FALSE(host.Host("Again"));
}

TEST_F(SessionTest, TheHostsTableListsEachPlayerOnceItsOwnFirst) {
  CNetSession& host = Make();
  ASSERT_TRUE(host.Host("Host"));
  host.ResetPlayers();
  EXPECT_EQ(host.PlayerCount(), 0u) << "in a session";
  CNetSession& one = Joined("One");
  CNetSession& two = Joined("Two");
  Use(host);
  ASSERT_TRUE(host.EnumPlayers());
  ASSERT_TRUE(host.EnumPlayers());
  EXPECT_TRUE(host.PlayersChanged());
  ASSERT_EQ(host.PlayerCount(), 3u);
  const uint32_t ids[3] = {host.OwnPlayerId(), one.OwnPlayerId(), two.OwnPlayerId()};
  const char* names[3] = {"Host", "One", "Two"};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CNetPlayer& player = host.Player(i);
    EXPECT_EQ(player.id, ids[i]);
    EXPECT_EQ(player.name, names[i]);
    EXPECT_EQ(player.enumFlags, i == 0 ? 8u : 0x10u);
    EXPECT_EQ(player.country, -1);
    EXPECT_EQ(player.chatRecipient, 1);
  }
  EXPECT_EQ(host.GetLocalIndex(), 0);
  EXPECT_EQ(host.FindPlayer(ids[2]), 2);
  EXPECT_EQ(host.FindPlayer(12345), -1);
  // A client only finds itself.
  EXPECT_FALSE(one.EnumPlayers());

  // Each new record went to the others as player data; the clients build the same table from it.
  Flush(host);
  for (CNetSession* client : {&one, &two}) {
    for (const auto& event : PollQueued(*client)) {
      ASSERT_EQ(event->GetType(), uint32_t(_CQZEVT_PLAYER_DATA_));
      EXPECT_TRUE(client->ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData()));
    }
    ASSERT_EQ(client->PlayerCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(client->Player(i).id, ids[i]);
  }
  EXPECT_EQ(two.GetLocalIndex(), 2);

  // Removing record 0 of three moves the others down and empties the last place.
  host.RemovePlayer(0, false);
  EXPECT_EQ(host.PlayerCount(), 2u);
  EXPECT_EQ(host.Player(0).id, ids[1]);
  EXPECT_EQ(host.Player(1).id, ids[2]);
  EXPECT_EQ(host.Player(2).id, 0u);
  EXPECT_FALSE(host.Player(2).name);

  host.ResetPlayers();
  EXPECT_EQ(host.PlayerCount(), 0u);
  CNetSession alone(nullptr);
  alone.ResetPlayers();
  EXPECT_EQ(alone.PlayerCount(), 1u) << "outside a session";
}

// Player data from a peer acts only within the table and with its name's NUL inside its field.
TEST_F(SessionTest, PlayerDataOutsideTheTableIsRefused) {
  CNetSession session(nullptr);
  CPlayerDataEvent data;
  CPlayerDataPayload& record = data.GetData();
  record.id = 7;
  std::strcpy(record.name, "Seven");
  struct Case {
    uint32_t index;
    int32_t count;
    bool taken;
    uint32_t countAfter;
  };
  const Case cases[] = {{2, 3, true, 3},    {1, 2, true, 3},     {3, 3, false, 3},  {5, 40, true, 32},
                        {31, 40, true, 32}, {32, 40, false, 32}, {0, 0, false, 32}, {0, -4, false, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    record.index = c.index;
    record.playerCount = c.count;
    EXPECT_EQ(session.ApplyPlayerData(record), c.taken);
    EXPECT_EQ(session.PlayerCount(), c.countAfter);
  }
  EXPECT_EQ(session.Player(31).name, "Seven");
  std::memset(record.name, 'x', sizeof record.name);
  record.index = 4;
  record.playerCount = 5;
  EXPECT_FALSE(session.ApplyPlayerData(record)) << "a name without its NUL";
}

TEST_F(SessionTest, OnePollTakesEveryWaitingMessage) {
  CNetSession& host = Hosted("Host");
  CNetSession& client = Joined("Client");
  Use(host);
  host.EnumPlayers();
  // The client has the host's table: a keep-alive goes out only under its own place in it.
  Flush(host);
  for (const auto& event : PollQueued(client))
    if (event->GetType() == _CQZEVT_PLAYER_DATA_)
      client.ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData());
  ASSERT_EQ(client.GetLocalIndex(), 1);
  GetScheduler().Clear();
  // Three messages that carry the client's own record index, 1, as the host takes them.
  const uint32_t types[3] = {_CQZEVT_PING_, _CQZEVT_PLAYER_START_, _CQZEVT_I_WANT_SCENARIO_};
  for (uint32_t type : types) {
    auto message = std::make_unique<CValueEvent>(type, SessionReceiverId);
    message->GetData().value = 1;
    CNetMessage bytes(*message);
    SendEventMessage(client, bytes);
  }
  const auto queued = PollQueued(host);
  ASSERT_EQ(queued.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(queued[i]->GetType(), types[i]);
    EXPECT_EQ(queued[i]->senderPlayer, client.OwnPlayerId());
  }
  EXPECT_TRUE(PollQueued(host).empty());
}

// A keep-alive carries its sender's place in the host's table: a client that has not found itself there
// yet sends none, which the host would refuse as another player's.
TEST_F(SessionTest, AClientSendsNoKeepAliveBeforeTheTableListsIt) {
  CNetSession& host = Hosted("Host");
  CNetSession& client = Joined("Client");
  PollQueued(host);
  Use(host);
  host.EnumPlayers();
  auto keepAlive = [&client] {
    CValueEvent ping(_CQZEVT_PING_, SessionReceiverId);
    ping.GetData().value = uint32_t(client.GetLocalIndex());
    SendEventMessage(client, CNetMessage(ping));
  };
  auto pings = [&host] {
    std::vector<uint32_t> values;
    for (const auto& event : PollQueued(host))
      if (event->GetType() == _CQZEVT_PING_) values.push_back(static_cast<CValueEvent&>(*event).GetData().value);
    return values;
  };
  keepAlive();
  std::vector<uint8_t> bytes;
  uint32_t sender = 0;
  EXPECT_FALSE(host.Receive(bytes, sender)) << "sent under the host's place, " << bytes.size() << " bytes";

  Flush(host);
  for (const auto& event : PollQueued(client))
    if (event->GetType() == _CQZEVT_PLAYER_DATA_)
      client.ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData());
  ASSERT_EQ(client.GetLocalIndex(), 1);
  keepAlive();
  EXPECT_EQ(pings(), std::vector<uint32_t>{1});
}

TEST_F(SessionTest, AJoinInTheFrontEndIsAnnounced) {
  ShellHooks().frontEndShown = [] { return true; };
  CNetSession& host = Hosted("Host");
  CNetSession& client = Joined("B\xE9la");
  auto queued = PollQueued(host);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0]->GetType(), uint32_t(APPMSG_CHATSTRING));
  EXPECT_EQ(ChatText(*queued[0]), "B\xE9la joins");
  EXPECT_EQ(ChatValue(*queued[0]), 0xFFFFFFFFu);
  EXPECT_EQ(queued[0]->GetHeader().target, BroadcastObjectId);
  EXPECT_EQ(queued[1]->GetType(), uint32_t(_CQZEVT_UPDATE_PLAYERS_));
  // The host sent its country and its table's records.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u);
  Flush(host);

  // A client hears of a later join too, but only the host updates its players.
  PollQueued(client);
  Joined("Third");
  queued = PollQueued(client);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(ChatText(*queued[0]), "Third joins");
  // Outside the front end nothing is queued.
  ShellHooks().frontEndShown = [] { return false; };
  PollQueued(host);
  Joined("Fourth");
  EXPECT_TRUE(PollQueued(host).empty());
}

// Two players of one name: the notice's id tells which record goes.
TEST_F(SessionTest, ALeaveBeforeTheGameRemovesThatPlayersRecord) {
  ShellHooks().frontEndShown = [] { return true; };
  CNetSession& host = Hosted("Host");
  CNetSession& first = Joined("Twin");
  CNetSession& second = Joined("Twin");
  Use(host);
  host.EnumPlayers();
  PollQueued(host);
  GetScheduler().Clear();
  host.ClearPlayersChanged();

  first.Close();
  const auto queued = PollQueued(host);
  ASSERT_EQ(host.PlayerCount(), 2u);
  EXPECT_EQ(host.Player(1).id, second.OwnPlayerId());
  EXPECT_TRUE(host.PlayersChanged());
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(ChatText(*queued[0]), "Twin leaves");
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u) << "the host sends its remaining records again";
  GetScheduler().Clear();
  // A leave of an id no record holds changes nothing.
  host.HandleSystemMessage({CSessionPacket::PlayerDestroyed, 999, "Twin", {}});
  EXPECT_EQ(host.PlayerCount(), 2u);
  EXPECT_TRUE(Queued().empty());
}

// While the game runs a client that loses the host sees HOSTLEFT and the question; a client that leaves
// is shown with its country and no longer counts as loaded. A lost session queues its notice only in the
// front end.
TEST_F(SessionTest, LeavesDuringTheGameAndTheLostSession) {
  bool frontEnd = false;
  ShellHooks().frontEndShown = [&] { return frontEnd; };
  EventHooks().isGameRunning = [&] { return !frontEnd; };
  CNetSession& host = Hosted("Host");
  CNetSession& one = Joined("One");
  CNetSession& two = Joined("Two");
  Use(host);
  host.EnumPlayers();
  host.SendPlayerData(0);
  Flush(host);
  for (CNetSession* client : {&one, &two})
    for (const auto& event : PollQueued(*client))
      if (event->GetType() == uint32_t(_CQZEVT_PLAYER_DATA_))
        client->ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData());
  ASSERT_EQ(two.PlayerCount(), 3u);
  two.Player(1).country = 113;
  two.Player(1).active = 1;

  one.Close();
  auto queued = PollQueued(two);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(ChatText(*queued[0]), "One (Lone County) left");
  EXPECT_EQ(two.Player(1).active, 0);
  EXPECT_EQ(two.PlayerCount(), 3u) << "records stay while the game runs";
  EXPECT_TRUE(questions.empty());

  host.Close();
  queued = PollQueued(two);
  ASSERT_EQ(queued.size(), 1u) << "the lost session queues nothing in the game";
  EXPECT_EQ(ChatText(*queued[0]), "The host left");
  EXPECT_EQ(questions, std::vector<std::string>{"HOST_DROP_MSG_CLIENT0"});

  frontEnd = true;
  two.HandleSystemMessage({CSessionPacket::SessionLost, 0, "", {}});
  queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->GetType(), uint32_t(_CQZEVT_SESSION_REMOVED_));
  EXPECT_EQ(queued[0]->GetHeader().target, BroadcastObjectId);
}

// The slots give the event system this machine's session: the host lets a client's order through for
// the client's own country only.
TEST_F(SessionTest, TheHostRunsAClientsOrderOnlyForItsOwnCountry) {
  auto owned = std::make_unique<CNetSession>(MakeHubTransport(hub));
  CNetSession& host = *owned;
  host.EnumConnections();
  host.InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
  ASSERT_TRUE(host.Host("Host"));
  host.ResetPlayers();
  SetNetSession(std::move(owned));
  FillSessionSlots();
  CNetSession& client = Joined("Client");
  host.EnumPlayers();
  host.Player(1).country = 1080;
  EXPECT_EQ(EventHooks().playerCountry(client.OwnPlayerId()), 1080);
  EXPECT_EQ(EventHooks().playerCountry(4242), -1);
  EXPECT_EQ(EventHooks().sessionHostPlayer(), host.OwnPlayerId());
  EXPECT_TRUE(EventHooks().IsSessionActive());
  GetScheduler().Clear();

  for (uint32_t country : {1080u, 1278u}) {
    RawEvent order(_CQZEVT_CREATE_ARMY_, EventSizeRule(_CQZEVT_CREATE_ARMY_).RecordSize(),
                   CObjectId(ObjectKind::Country, country));
    CNetMessage message(order);
    SendEventMessage(client, message);
  }
  host.Poll();
  const auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->GetHeader().target, CObjectId(ObjectKind::Country, 1080));
}

}  // namespace

}  // namespace net_session_test
}  // namespace
