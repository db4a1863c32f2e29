// The messages of a game's set-up: who may send them, the host's country arbitration, the options a
// client takes, and the sizes the factory rebuilds.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "app/shell_slots.h"
#include "core/named_flag_list.h"
#include "core/settings.h"
#include "events/character_events.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "events/simple_event.h"
#include "net_session_support.h"
#include "support/fake_network.h"
#include "support/raw_event.h"

namespace {
namespace setup_messages_test {

namespace {

constexpr int32_t FRAN = 1278;

// What the machine, seated as the one that received it, queues of the event's bytes from the sender.
bool Arrives(FakeNetwork::Machine& at, const FakeNetwork::Machine& from, const CQZEvent& event) {
  CNetMessage message(event);
  FakeNetwork::Use(at);
  at.Deliver(from.OwnPlayerId(),
             std::vector<uint8_t>(message.GetBuffer(), message.GetBuffer() + message.GetByteCount()));
  ReceiveEventMessages(at);
  const bool queued = GetScheduler().QueueCount() == 1;
  GetScheduler().Clear();
  return queued;
}

std::unique_ptr<CQZEvent> SetupMessage(uint32_t type, uint32_t value = 0) {
  if (type == APPMSG_CHATSTRING) return std::make_unique<CChatEvent>("hello", value, BroadcastObjectId);
  if (type == CSetOptionsEvent::Type) {
    const uint8_t flags[2] = {1, 0};
    return std::make_unique<CSetOptionsEvent>(BroadcastObjectId, flags);
  }
  auto event = std::make_unique<RawEvent>(type, EventSizeRule(type).RecordSize(), BroadcastObjectId);
  if (event->GetSize() >= 24) event->PutU32(20, value);
  return event;
}

// Host 100 with its clients 101 and 102; every machine's table holds them in that order.
TEST_F(SessionTest, SetupMessagesComeOnlyFromThoseWhoMaySendThem) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& one = network.Join(false);
  FakeNetwork::Machine& two = network.Join(false);
  for (uint32_t type : {1u, 2u, 6u, 8u, 10u, 267u, 276u}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(Arrives(one, host, *SetupMessage(type)));
    EXPECT_FALSE(Arrives(one, two, *SetupMessage(type)));
    EXPECT_FALSE(Arrives(host, one, *SetupMessage(type)));
  }
  struct Case {
    uint32_t type;
    FakeNetwork::Machine* at;
    FakeNetwork::Machine* from;
    uint32_t value;
    bool taken;
  };
  const Case cases[] = {
      // A country request names its sender's own player id; a client applies the host's answers only.
      {APPMSG_COUNTRY, &host, &one, 101, true},
      {APPMSG_COUNTRY, &host, &one, 102, false},
      {APPMSG_COUNTRY, &one, &host, 102, true},
      {APPMSG_COUNTRY, &one, &two, 102, false},
      // A file request names its sender's own record.
      {270, &host, &one, 1, true},
      {270, &host, &one, 2, false},
      {270, &host, &two, 2, true},
      // Chat from anyone, under the sender's own index.
      {APPMSG_CHATSTRING, &host, &one, 1, true},
      {APPMSG_CHATSTRING, &host, &one, 0, false},
      {APPMSG_CHATSTRING, &host, &one, 0xFFFFFFFFu, false},
      {APPMSG_CHATSTRING, &two, &one, 1, true},
      {APPMSG_CHATSTRING, &one, &host, 0, true},
      {APPMSG_CHATSTRING, &one, &host, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " from " << c.from->OwnPlayerId() << " value " << c.value);
    EXPECT_EQ(Arrives(*c.at, *c.from, *SetupMessage(c.type, c.value)), c.taken);
  }
}

// The start of the game: what only the host sends, and what each machine sends of its own record alone.
TEST_F(SessionTest, StartMessagesComeOnlyFromTheirOwnRecordsOrTheHost) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& one = network.Join(false);
  FakeNetwork::Machine& two = network.Join(false);
  struct Case {
    uint32_t type;
    FakeNetwork::Machine* at;
    FakeNetwork::Machine* from;
    uint32_t value;
    bool taken;
  };
  const Case cases[] = {
      {_CQZEVT_GAME_STARTED_, &one, &host, 0, true},       {_CQZEVT_GAME_STARTED_, &one, &two, 0, false},
      {_CQZEVT_GAME_STARTED_, &host, &one, 0, false},      {_CQZEVT_START_GAME_TIMER_, &one, &host, 0, true},
      {_CQZEVT_START_GAME_TIMER_, &two, &one, 0, false},   {_CQZEVT_START_GAME_TIMER_, &host, &two, 0, false},
      {_CQZEVT_BOOTUP_READY_, &host, &one, 101, true},     {_CQZEVT_BOOTUP_READY_, &host, &one, 102, false},
      {_CQZEVT_BOOTUP_READY_, &two, &one, 101, true},      {_CQZEVT_BOOTUP_READY_, &one, &host, 101, false},
      {_CQZEVT_PLAYER_START_, &host, &two, 2, true},       {_CQZEVT_PLAYER_START_, &host, &two, 0, false},
      {_CQZEVT_PLAYER_START_, &host, &two, 0xFFFFFFFFu, false},
      {_CQZEVT_PING_, &host, &one, 1, true},               {_CQZEVT_PING_, &host, &one, 2, false},
      {_CQZEVT_PING_, &two, &one, 1, true},                {_CQZEVT_PING_, &one, &host, 0, true},
      {_CQZEVT_PING_, &one, &host, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " from " << c.from->OwnPlayerId() << " value " << c.value);
    EXPECT_EQ(Arrives(*c.at, *c.from, *SetupMessage(c.type, c.value)), c.taken);
  }
}

// Two clients ask for one country: the first to reach the host wins, the second has its record sent back.
TEST_F(SessionTest, TheHostArbitratesCountries) {
  CNetSession& host = Hosted("Host");
  CNetSession& one = Joined("One");
  CNetSession& two = Joined("Two");
  Use(host);
  host.EnumPlayers();
  for (uint32_t i = 0; i < 3; ++i) host.SendPlayerData(i);
  Flush(host);
  for (CNetSession* client : {&one, &two})
    for (const auto& event : PollQueued(*client))
      if (event->GetType() == uint32_t(_CQZEVT_PLAYER_DATA_))
        client->ApplyPlayerData(static_cast<CPlayerDataEvent&>(*event).GetData());
  host.Player(0).country = 1080;

  Use(host);
  host.ArbitrateCountry(CCountryChoiceEvent(one.OwnPlayerId(), FRAN, false));
  host.ArbitrateCountry(CCountryChoiceEvent(two.OwnPlayerId(), FRAN, false));
  // No country while another player has none either: refused too.
  host.ArbitrateCountry(CCountryChoiceEvent(one.OwnPlayerId(), -1, false));
  EXPECT_EQ(host.Player(1).country, FRAN);
  EXPECT_EQ(host.Player(2).country, -1);
  Flush(host);

  const auto answers = PollQueued(two);
  ASSERT_EQ(answers.size(), 3u);
  const int32_t expected[3][2] = {
      {int32_t(one.OwnPlayerId()), FRAN}, {int32_t(two.OwnPlayerId()), -1}, {int32_t(one.OwnPlayerId()), FRAN}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(answers[i]->GetType(), uint32_t(APPMSG_COUNTRY));
    const auto& answer = static_cast<CCountryChoiceEvent&>(*answers[i]);
    EXPECT_EQ(int32_t(answer.GetData().player), expected[i][0]);
    EXPECT_EQ(answer.GetData().country, expected[i][1]);
    EXPECT_EQ(answer.GetData().fromHost, 1);
    EXPECT_EQ(answer.senderPlayer, host.OwnPlayerId());
  }
  // The client takes the host's word once it has accepted the file; its own record snaps back.
  two.Player(2).country = FRAN;
  EXPECT_FALSE(two.ApplyCountryChoice(static_cast<CCountryChoiceEvent&>(*answers[0]), false));
  EXPECT_EQ(two.Player(1).country, -1);
  EXPECT_FALSE(two.ApplyCountryChoice(static_cast<CCountryChoiceEvent&>(*answers[0]), true));
  EXPECT_EQ(two.Player(1).country, FRAN);
  EXPECT_TRUE(two.ApplyCountryChoice(static_cast<CCountryChoiceEvent&>(*answers[1]), true));
  EXPECT_EQ(two.Player(2).country, -1);
  EXPECT_FALSE(two.ApplyCountryChoice(CCountryChoiceEvent(two.OwnPlayerId(), 1041, false), true))
      << "not from the host";
  EXPECT_EQ(two.Player(2).country, -1);
}

TEST_F(SessionTest, AClientTakesTheHostsOptions) {
  SettingsSlot() = std::make_unique<CSettings>();
  CSettings& settings = *GetSettings();
  settings.record.aiAggressiveness = 1;
  settings.record.difficulty = 2;
  settings.record.gameSpeed = 3;
  settings.record.hintsShown = 1;
  CNetSession session(nullptr);
  const uint32_t words[9] = {4, 2, 99, 50, 50, 3, 0, 0, 0};
  EXPECT_EQ(session.ApplyOptions(COptionsEvent(words)), 0b101u);
  EXPECT_EQ(settings.record.aiAggressiveness, 4u);
  EXPECT_EQ(settings.record.difficulty, 2u);
  EXPECT_EQ(settings.record.gameSpeed, 7u) << "kept to the speeds there are";
  EXPECT_EQ(settings.record.hintsShown, 1u) << "the other words are not applied";

  settings.optionFlags->Add(std::make_unique<CNamedFlag>("a", "A", 0));
  settings.optionFlags->Add(std::make_unique<CNamedFlag>("b", "B", 1));
  const uint8_t more[4] = {1, 0, 1, 1};
  session.ApplyNamedOptions(CSetOptionsEvent(BroadcastObjectId, more));
  EXPECT_EQ(settings.optionFlags->GetFlag("a"), 1);
  EXPECT_EQ(settings.optionFlags->GetFlag("b"), 0);
  const uint8_t fewer[1] = {0};
  session.ApplyNamedOptions(CSetOptionsEvent(BroadcastObjectId, fewer));
  EXPECT_EQ(settings.optionFlags->GetFlag("a"), 0);
  EXPECT_EQ(settings.optionFlags->GetFlag("b"), 0);
  SettingsSlot().reset();
}

// A payload of the smaller size some code builds comes back in that code's class.
TEST(SetupMessages, SmallerPayloadsAreRebuiltInTheirOwnClass) {
  struct Case {
    uint32_t type;
    uint16_t size;
    bool characterValue;
    bool simple;
  };
  const Case cases[] = {{92, 32, true, false}, {92, 44, false, false}, {171, 20, false, true}, {171, 24, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " of " << c.size);
    RawEvent event(c.type, c.size, BroadcastObjectId);
    CNetMessage message(event);
    const std::unique_ptr<CQZEvent> rebuilt = CreateEventFromMessage(message);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetSize(), c.size);
    EXPECT_EQ(dynamic_cast<CCharacterValueEvent*>(rebuilt.get()) != nullptr, c.characterValue);
    EXPECT_EQ(dynamic_cast<CSimpleEvent*>(rebuilt.get()) != nullptr, c.simple);
  }
  // The set-up records come back in their classes.
  CNetMessage country(CCountryChoiceEvent(7, FRAN, true));
  const auto rebuilt = CreateEventFromMessage(country);
  ASSERT_NE(dynamic_cast<CCountryChoiceEvent*>(rebuilt.get()), nullptr);
  EXPECT_EQ(static_cast<CCountryChoiceEvent&>(*rebuilt).GetData().country, FRAN);
}

}  // namespace

}  // namespace setup_messages_test
}  // namespace
