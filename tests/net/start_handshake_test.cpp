// The start of a multiplayer game on the in-process hub: the load order, the game file's announcement,
// the player types, the boot-up and start handshakes, the lag of silent players, the player groups and
// what a peer may send of all this.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/shell.h"
#include "app/shell_slots.h"
#include "core/settings.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/scenario_event.h"
#include "events/setup_events.h"
#include "events/value_event.h"
#include "gfx/screen_root_hooks.h"
#include "net/network.h"
#include "net_session_support.h"

namespace {
namespace start_handshake_test {

namespace {

constexpr int32_t FRAN = 1278, GERM = 1280, SWED = 1298;

uint32_t WordAt20(const CQZEvent& event) {
  uint32_t value = 0;
  if (event.GetSize() >= 24) std::memcpy(&value, event.GetPayload() + 20, sizeof value);
  return value;
}

std::vector<uint32_t> Types(const std::vector<std::unique_ptr<CQZEvent>>& events) {
  std::vector<uint32_t> types;
  for (const auto& event : events) types.push_back(event->GetType());
  return types;
}

class Handshake : public SessionTest {
protected:
  // A host and a client whose tables both hold the host's record, then the client's.
  void TwoMachines() {
    host = &Hosted("Host");
    client = &Joined("Client");
    Use(*host);
    host->EnumPlayers();
    for (uint32_t i = 0; i < 2; ++i) host->SendPlayerData(i);
    Flush(*host);
    for (const auto& event : PollQueued(*client))
      if (event->GetType() == uint32_t(_CQZEVT_PLAYER_DATA_))
        client->ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData());
    GetScheduler().Clear();
    ASSERT_EQ(client->PlayerCount(), 2u);
    ASSERT_EQ(client->GetLocalIndex(), 1);
  }
  // The machine runs what it queued, in order, the session first as the broadcast chain offers it; what
  // it broadcast goes out at the next Flush. Answers the types run.
  std::vector<uint32_t> RunHere(CNetSession& session) {
    Use(session);
    std::vector<uint32_t> types;
    for (const auto& event : Queued()) {
      types.push_back(event->GetType());
      session.HandleEvent(*event);
      event->Process();
    }
    return types;
  }

  CNetSession* host = nullptr;
  CNetSession* client = nullptr;
};

TEST_F(Handshake, TheHostStartsTheGameOnceEveryRecordHasLoaded) {
  TwoMachines();
  Use(*host);
  host->StartLoading();
  EXPECT_EQ(host->Player(0).active, 1);
  EXPECT_EQ(host->Player(1).active, 0);
  Flush(*host);
  EXPECT_EQ(Types(PollQueued(*client)), std::vector<uint32_t>{APPMSG_LOADGAME});

  // The client is not loaded yet: the host announces itself in every frame, and nothing more.
  host->bootupReadyPending = 1;
  for (int frame = 0; frame < 2; ++frame) {
    Use(*host);
    host->Update();
    EXPECT_EQ(RunHere(*host), std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_});
    Flush(*host);
    const auto got = PollQueued(*client);
    ASSERT_EQ(Types(got), std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_});
    EXPECT_EQ(WordAt20(*got[0]), host->OwnPlayerId());
    EXPECT_EQ(host->bootupReadyPending, 1);
  }

  // The client announces itself once.
  client->bootupReadyPending = 1;
  Use(*client);
  client->Update();
  client->Update();
  EXPECT_EQ(client->bootupReadyPending, 0);
  EXPECT_EQ(RunHere(*client), std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_}) << "run here too";
  EXPECT_EQ(client->Player(1).active, 1);
  Flush(*client);
  const auto arrived = PollQueued(*host);
  ASSERT_EQ(Types(arrived), std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_});
  EXPECT_EQ(host->HandleEvent(*arrived[0]), 3);
  EXPECT_EQ(host->Player(1).active, 1);

  // Both loaded: one frame announces and starts, and the session is closed to newcomers.
  Use(*host);
  host->Update();
  EXPECT_EQ(RunHere(*host), (std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_, _CQZEVT_GAME_STARTED_}));
  EXPECT_EQ(host->bootupReadyPending, 0);
  Flush(*host);
  EXPECT_EQ(Types(PollQueued(*client)), (std::vector<uint32_t>{_CQZEVT_BOOTUP_READY_, _CQZEVT_GAME_STARTED_}));
  CNetSession& late = Make();
  late.EnumSessions();
  EXPECT_EQ(late.GetSessionCount(), 0);

  // An announcement of nobody's id changes nothing and is still the session's.
  CValueEvent stranger(_CQZEVT_BOOTUP_READY_, BroadcastObjectId);
  stranger.GetData().value = 999;
  host->Player(1).active = 0;
  EXPECT_EQ(host->HandleEvent(stranger), 3);
  EXPECT_EQ(host->Player(1).active, 0);
}

TEST_F(Handshake, TheClocksStartWhenTheHostHasSeenEveryPlayerStart) {
  TwoMachines();
  auto start = [](uint32_t index) {
    auto event = std::make_unique<CValueEvent>(_CQZEVT_PLAYER_START_, BroadcastObjectId);
    event->GetData().value = index;
    return event;
  };
  EXPECT_EQ(client->HandleEvent(*start(1)), 0) << "only the host counts";
  EXPECT_EQ(client->Player(1).started, 0);

  Use(*host);
  EXPECT_EQ(host->HandleEvent(*start(40)), 3);
  EXPECT_EQ(host->HandleEvent(*start(0)), 3);
  EXPECT_TRUE(RunHere(*host).empty());
  EXPECT_EQ(host->HandleEvent(*start(1)), 3);
  EXPECT_EQ(RunHere(*host), std::vector<uint32_t>{_CQZEVT_START_GAME_TIMER_});
  Flush(*host);
  EXPECT_EQ(Types(PollQueued(*client)), std::vector<uint32_t>{_CQZEVT_START_GAME_TIMER_});

  // The winner: only the local record's, and only in a session.
  Use(*client);
  client->AnnounceWinner(0);
  EXPECT_TRUE(Queued().empty());
  client->AnnounceWinner(1);
  const auto won = Queued();
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0]->GetType(), uint32_t(_CQZEVT_WE_HAVE_A_WINNER_));
  EXPECT_EQ(won[0]->GetSize(), 28u);
  EXPECT_EQ(won[0]->GetHeader().target, SessionReceiverId);
  EXPECT_EQ(int32_t(WordAt20(*won[0])), -1);
  EXPECT_EQ(won[0]->GetPayload()[24], 1);
}

// A player's record as the host sends it: counts raise the table, never shrink it; a name fills the
// field to its last byte but one.
TEST_F(Handshake, PlayerDataRaisesTheCountAndCarriesNamesOf63) {
  CNetSession session(nullptr);
  CPlayerDataPayload record{};
  record.id = 7;
  record.index = 1;
  record.playerCount = 2;
  ASSERT_TRUE(session.ApplyPlayerData(record));
  ASSERT_EQ(session.PlayerCount(), 2u);
  record.index = 2;
  record.playerCount = 3;
  ASSERT_TRUE(session.ApplyPlayerData(record));
  EXPECT_EQ(session.PlayerCount(), 3u) << "3 raises 2";
  CNetPlayer& fourth = session.Player(3);
  fourth.name = "kept";
  record.index = 3;
  record.playerCount = 4;
  ASSERT_TRUE(session.ApplyPlayerData(record));
  record.index = 1;
  record.playerCount = 3;
  ASSERT_TRUE(session.ApplyPlayerData(record));
  EXPECT_EQ(session.PlayerCount(), 4u) << "a smaller count leaves 4";
  record.index = 40;
  record.playerCount = 41;
  EXPECT_FALSE(session.ApplyPlayerData(record));
  EXPECT_EQ(session.PlayerCount(), 4u);

  // Over the hub: 63 characters arrive whole, a longer name is cut to them.
  TwoMachines();
  for (size_t length : {size_t(63), size_t(80)}) {
    SCOPED_TRACE(length);
    host->Player(1).name = std::string(length, 'n');
    Use(*host);
    host->SendPlayerData(1);
    Flush(*host);
    const auto got = PollQueued(*client);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(client->ApplyPlayerData(static_cast<CPlayerDataEvent&>(*got[0]).GetData()));
    EXPECT_EQ(client->Player(1).name, std::string(63, 'n'));
  }
}

TEST_F(Handshake, TheGameFileIsAnnouncedWithItsSizeAndSignedByteSum) {
  TwoMachines();
  dir.Write("scenarios/two.qzg", std::string("\x01\xFF", 2));
  dir.Write("scenarios/high.qzg", std::string("\x80", 1));
  struct Case {
    const char* name;
    uint32_t size;
    int32_t sum;
  };
  Use(*host);
  for (const Case& c : {Case{"scenarios\\two", 2, 0}, Case{"scenarios\\high", 1, -128}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(host->AnnounceScenario(c.name, 4711));
    Flush(*host);
    const auto got = PollQueued(*client);
    ASSERT_EQ(got.size(), 1u);
    const CScenarioPayload& data = static_cast<CScenarioEvent&>(*got[0]).GetData();
    EXPECT_EQ(data.value, 4711u);
    EXPECT_STREQ(data.name, c.name);
    EXPECT_EQ(data.fileLength, c.size);
    EXPECT_EQ(int32_t(data.checksum), c.sum);
  }
  // Nothing a client could ask for in vain: no file, a name longer than the field, no session.
  Use(*host);
  EXPECT_FALSE(host->AnnounceScenario("scenarios\\missing", 1));
  EXPECT_FALSE(host->AnnounceScenario(("scenarios\\" + std::string(120, 'x')).c_str(), 1));
  CNetSession alone(nullptr);
  EXPECT_FALSE(alone.AnnounceScenario("scenarios\\two", 1));
  Flush(*host);
  EXPECT_TRUE(PollQueued(*client).empty());
}

TEST_F(Handshake, PlayerTypesFollowTheRecordsCountries) {
  TwoMachines();
  CNetSession& third = Joined("Third");
  Use(*host);
  host->EnumPlayers();
  host->Player(0).country = FRAN;
  host->Player(1).country = GERM;
  host->Player(2).country = 5000;  // from a peer: no such country
  std::fill(std::begin(PlayerType), std::end(PlayerType), 9u);
  host->SetPlayerTypes();
  EXPECT_EQ(PlayerType[FRAN], Player::LocalHuman);
  EXPECT_EQ(PlayerType[GERM], Player::RemoteHuman);
  EXPECT_EQ(PlayerType[RebelCountryId], Player::Rebels);
  EXPECT_EQ(PlayerType[SWED], Player::Computer);
  EXPECT_EQ(std::count(std::begin(PlayerType), std::end(PlayerType), Player::Computer), CountryTagCount - 3);
  static_cast<void>(third);
  std::fill(std::begin(PlayerType), std::end(PlayerType), Player::Computer);
}

TEST_F(Handshake, GroupsAreMadeFilledAndEndedInTheirSlots) {
  TwoMachines();
  ShellHooks().frontEndShown = [] { return true; };
  Use(*host);
  host->CreateGroup("Council", 3);
  const CNetGroup* group = host->GetGroup(3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->valid, 1);
  GetScheduler().Clear();  // the host's own players-changed notice, not wanted here
  const auto notices = PollQueued(*client);
  ASSERT_FALSE(notices.empty());
  ASSERT_EQ(notices[0]->GetType(), uint32_t(APPMSG_CHATSTRING));
  EXPECT_EQ(std::string(static_cast<CChatEvent&>(*notices[0]).GetText()), "%707Group Created\n");

  host->AddPlayerToGroup(1, 3);
  host->AddPlayerToGroup(0, 3);
  EXPECT_EQ(group->transport->GroupMembers(group->id),
            (std::vector<uint32_t>{client->OwnPlayerId(), host->OwnPlayerId()}));
  host->DeletePlayerFromGroup(1, 3);
  EXPECT_EQ(group->transport->GroupMembers(group->id), std::vector<uint32_t>{host->OwnPlayerId()});

  host->MessageGroup("to the council", 3);
  const auto line = Queued();
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0]->GetHeader().target, CObjectId(ObjectKind::ChatTarget, group->id));
  EXPECT_EQ(static_cast<CChatEvent&>(*line[0]).GetData().value, 0u) << "the host's record";

  // Empty slots and slots past the ten do nothing.
  for (uint32_t slot : {4u, 10u, 99u}) {
    host->AddPlayerToGroup(1, slot);
    host->MessageGroup("nobody", slot);
    host->CreateGroup("Beyond", slot >= 10 ? slot : 99);
  }
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(host->GetGroup(4), nullptr);

  // A second group in the slot ends the first; closing empties it.
  const uint32_t first = group->id;
  host->CreateGroup("Second council", 3);
  EXPECT_NE(host->GetGroup(3)->id, first);
  ISessionTransport* transport = host->GetGroup(3)->transport;
  EXPECT_TRUE(transport->GroupMembers(first).empty());
  host->CloseGroup(3);
  EXPECT_EQ(host->GetGroup(3), nullptr);
  EXPECT_FALSE(transport->AddPlayerToGroup(first, host->OwnPlayerId()));

  // Alone, nothing is made.
  CNetSession alone(nullptr);
  alone.CreateGroup("Alone", 0);
  EXPECT_EQ(alone.GetGroup(0), nullptr);
}

// The other players' lag grows with the clock and shrinks with their pings; the local record and those
// not loaded never stall the game.
TEST_F(Handshake, OnlyLoadedRemoteRecordsGatherLag) {
  SetNetSession(std::make_unique<CNetSession>(nullptr));
  CNetSession& session = *GetNetSession();
  CPlayerDataPayload record{};
  for (uint32_t i = 0; i < 3; ++i) {
    record.index = i;
    record.id = 10 + i;
    record.playerCount = 3;
    ASSERT_TRUE(session.ApplyPlayerData(record));
  }
  ASSERT_EQ(session.GetLocalIndex(), 0);
  session.Player(0).active = 1;
  session.Player(1).active = 1;
  CNetwork network(true);
  EXPECT_FALSE(network.AddElapsedTime(100, 1099));
  EXPECT_EQ(session.Player(1).lag, 999);
  session.Player(1).lag = 0;
  EXPECT_TRUE(network.AddElapsedTime(100, 1100));
  EXPECT_EQ(session.Player(1).lag, 1000);
  EXPECT_EQ(session.Player(0).lag, 0) << "the local record";
  EXPECT_EQ(session.Player(2).lag, 0) << "not loaded";

  session.Player(1).lag = 40;
  network.AcknowledgePing(1);
  EXPECT_EQ(session.Player(1).lag, 0);
  session.Player(1).lag = 250;
  network.AcknowledgePing(1);
  EXPECT_EQ(session.Player(1).lag, 150);
  for (uint32_t index : {3u, 31u, 40u}) network.AcknowledgePing(index);
  EXPECT_EQ(session.Player(3).lag, 0);
  SetNetSession(nullptr);
  EXPECT_FALSE(network.AddElapsedTime(0, 5000)) << "no session";
}

TEST_F(Handshake, ACountrysPlayerIsNamedByItsRecordOrTheSettings) {
  CNetwork network(true);
  SettingsSlot() = std::make_unique<CSettings>();
  GetSettings()->SetPlayerName("Wilhelm");
  PlayerType[FRAN] = Player::LocalHuman;
  EXPECT_EQ(network.GetCountryPlayerName(FRAN), "Wilhelm") << "no session object: alone";
  SetNetSession(std::make_unique<CNetSession>(nullptr));
  EXPECT_EQ(network.GetCountryPlayerName(FRAN), "Wilhelm");
  EXPECT_EQ(network.GetCountryPlayerName(GERM), "");
  EXPECT_EQ(network.GetCountryPlayerName(99999), "");
  PlayerType[FRAN] = Player::Computer;

  TwoMachines();
  SetNetSession(nullptr);
  // The session the facade reaches is the host's: hand it over for the question and take it back.
  host->Player(0).country = GERM;
  host->Player(1).country = GERM;
  for (auto& owned : sessions)
    if (owned.get() == host) SetNetSession(std::move(owned));
  EXPECT_EQ(network.GetCountryPlayerName(GERM), "Client") << "the last record playing it";
  EXPECT_EQ(network.GetCountryPlayerName(FRAN), "");
  SettingsSlot().reset();
}

TEST_F(Handshake, TheShellReachesTheNetworkThroughItsSlots) {
  FillNetworkSlots();
  CShellHooks& shell = ShellHooks();
  EXPECT_FALSE(shell.networkExists());
  shell.createNetwork();
  ASSERT_TRUE(shell.networkExists());
  ASSERT_NE(GetNetSession(), nullptr);
  EXPECT_FALSE(GetNetSession()->IsActive()) << "idle until a screen hosts or joins";
  EXPECT_FALSE(shell.sessionInGame());
  EXPECT_EQ(shell.sessionPlayerCount(), 1u);
  EXPECT_EQ(shell.localPlayerId(), 0u);
  EXPECT_FALSE(shell.addElapsedTime(0, 5000));
  shell.pollSession();
  GameHooks().setBootupReadyPending();
  EXPECT_EQ(GetNetSession()->bootupReadyPending, 1);
  shell.updateSession();
  EXPECT_TRUE(Queued().empty()) << "outside a session nobody is told";
  GameHooks().clearBootupReadyPending();
  EXPECT_EQ(GetNetSession()->bootupReadyPending, 0);

  GetNetSession()->Player(0).name = "Me";
  GetNetSession()->Player(0).country = SWED;
  GetNetSession()->Player(0).active = 1;
  const CSessionPlayerInfo me = shell.sessionPlayer(0);
  EXPECT_STREQ(me.name, "Me");
  EXPECT_EQ(me.countryId, uint32_t(SWED));
  EXPECT_TRUE(me.ready);
  EXPECT_STREQ(shell.sessionPlayer(7).name, "");
  const std::vector<CChatPeer> peers = ScreenRootHooks().sessionPlayers();
  ASSERT_EQ(peers.size(), 1u);
  EXPECT_TRUE(peers[0].local);
  EXPECT_EQ(peers[0].countryId, uint32_t(SWED));

  shell.deleteNetwork();
  EXPECT_FALSE(shell.networkExists());
  EXPECT_EQ(GetNetSession(), nullptr);
  GameHooks() = CGameHooks();
  ScreenRootHooks() = CScreenRootHooks();
}

}  // namespace

}  // namespace start_handshake_test
}  // namespace
