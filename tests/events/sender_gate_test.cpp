// Refusing events by sender: what a host takes from its clients and a client from its peers, over a
// session of a host and two clients.

#include "events/sender_gate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "character/trait_ids.h"
#include "core/logs.h"
#include "country/character_world.h"
#include "country/country_hooks.h"
#include "events/character_receiver.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/title_receiver.h"
#include "military/diplomatic_request.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/country_world.h"
#include "support/fake_network.h"
#include "support/raw_event.h"
#include "support/temp_dir.h"

namespace {
namespace sender_gate_test {

namespace {

constexpr uint32_t FRAN = 1278, FLAN = 1080, NORM = 1149;

class SenderGate : public CountryWorld {
protected:
  SenderGate() : host(network.Join(true)), flanders(network.Join(false)), normandy(network.Join(false)) {
    CloseLogs();
    NullPlatformMessageBox().ResetRecord();
    FillTitleReceiverSlots();
    GameHooks().createTitleReceiver();
    EventHooks().playerCountry = [this](uint32_t player) -> int32_t {
      if (player == host.OwnPlayerId()) return FRAN;
      if (player == flanders.OwnPlayerId()) return FLAN;
      if (player == normandy.OwnPlayerId()) return NORM;
      return -1;
    };
    for (uint32_t id : {FRAN, FLAN, NORM}) Make(id);
    king = Character(FRAN, 0, 1, Countries[FRAN]);
    count = Character(FLAN, 0, 1, Countries[FLAN]);
    courtier = Character(FLAN);
    pope = Character(FRAN);
  }
  ~SenderGate() override {
    GameHooks().deleteTitleReceiver();
    GameHooks() = CGameHooks();
    CloseLogs();
  }

  static std::unique_ptr<RawEvent> Event(uint32_t type, const CObjectId& target) {
    return std::make_unique<RawEvent>(type, EventSizeRule(type).RecordSize(), target);
  }
  static std::unique_ptr<RawEvent> WithU32(uint32_t type, const CObjectId& target, size_t offset, uint32_t value) {
    auto event = Event(type, target);
    event->PutU32(offset, value);
    return event;
  }
  // A ping carries its sender's own record index: flanders 1, normandy 2, a fourth machine 3.
  static std::unique_ptr<RawEvent> Ping(uint32_t index) { return WithU32(_CQZEVT_PING_, SessionReceiverId, 20, index); }
  static std::unique_ptr<RawEvent> WithId(uint32_t type, const CObjectId& target, size_t offset, const CObjectId& id) {
    auto event = Event(type, target);
    event->PutId(offset, id);
    return event;
  }

  static uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }

  size_t DebugLines() const {
    const std::string text = dir.Read("savedebug.txt");
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
  }

  // The bytes of the event arrive at the machine from the sender; answers whether the receive loop
  // queued them. A refusal writes one line, an acceptance none.
  bool Arrives(FakeNetwork::Machine& at, const FakeNetwork::Machine& from, const CQZEvent& event) {
    CNetMessage message(event);
    return Arrives(at, from, std::vector<uint8_t>(message.GetBuffer(), message.GetBuffer() + message.GetByteCount()));
  }
  bool Arrives(FakeNetwork::Machine& at, const FakeNetwork::Machine& from, std::vector<uint8_t> bytes) {
    FakeNetwork::Use(at);
    const size_t before = DebugLines();
    at.Deliver(from.OwnPlayerId(), std::move(bytes));
    ReceiveEventMessages(at);
    const bool queued = GetScheduler().QueueCount() == 1;
    GetScheduler().Clear();
    EXPECT_EQ(DebugLines(), before + (queued ? 0 : 1));
    return queued;
  }

  TempDir dir;
  FakeNetwork network;
  FakeNetwork::Machine& host;
  FakeNetwork::Machine& flanders;
  FakeNetwork::Machine& normandy;
  CCharacter* king = nullptr;
  CCharacter* count = nullptr;
  CCharacter* courtier = nullptr;
  CCharacter* pope = nullptr;
};

// Flanders' player sends each rule's order to the host twice: once as Flanders may, once as it may not.
TEST_F(SenderGate, TheHostTakesFromAClientOnlyOrdersForItsOwnCountry) {
  const CObjectId flan{ObjectKind::Country, FLAN};
  const CObjectId fran{ObjectKind::Country, FRAN};
  // Pending on the host: one Flanders may answer, one only France may.
  auto* toFlanders = new CDiplomaticRequest(FRAN, FLAN);
  auto* toFrance = new CDiplomaticRequest(FLAN, FRAN);
  GetTitleReceiver()->AddTail(toFlanders);
  GetTitleReceiver()->AddTail(toFrance);

  struct Case {
    const char* name;
    std::unique_ptr<CQZEvent> accepted;
    std::unique_ptr<CQZEvent> refused;
  };
  Case cases[] = {
      {"ping and a country's own message", Ping(1),
       Event(_CQZEVT_TIMER_DATE_, BroadcastObjectId)},
      {"an army of its own", Event(_CQZEVT_CREATE_ARMY_, flan), Event(_CQZEVT_CREATE_ARMY_, fran)},
      {"god mode", Event(_CQZEVT_ENABLE_GODMODE_, flan), Event(_CQZEVT_DISABLE_GODMODE_, fran)},
      {"a gift it gives", WithU32(_CQZEVT_SENDGIFT_, fran, 24, FLAN), WithU32(_CQZEVT_SENDGIFT_, flan, 24, FRAN)},
      {"a title command", WithU32(_CQZEVT_GRANTTITLE_, TitleReceiverId, 20, FLAN),
       WithU32(_CQZEVT_USURPTITLE_, TitleReceiverId, 20, FRAN)},
      {"liberating a vassal", WithU32(_CQZEVT_LIBERATE_VASSAL_, TitleReceiverId, 24, FLAN),
       WithU32(_CQZEVT_LIBERATE_VASSAL_, TitleReceiverId, 24, FRAN)},
      {"a declaration of war", WithU32(_CQZEVT_REQ_SETUP_WAR_, TitleReceiverId, 28, FLAN),
       WithU32(_CQZEVT_REQ_SETUP_WAR_, TitleReceiverId, 28, FRAN)},
      {"an answer to a diplomatic event", WithU32(_CQZEVT_DIPLOMATIC_EVENT_, TitleReceiverId, 28, FLAN),
       WithU32(_CQZEVT_DIPLOMATIC_EVENT_, TitleReceiverId, 28, FRAN)},
      {"a diplomatic request", WithU32(_CQZEVT_REQUEST_OFFER_VASSALIZATION_, TitleReceiverId, 28, FLAN),
       WithU32(_CQZEVT_REQUEST_OFFER_ALLIANCE_, TitleReceiverId, 28, FRAN)},
      {"an answer to a request", WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, toFlanders->GetId()),
       WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, toFrance->GetId())},
      {"an answer to no pending request", WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, toFlanders->GetId()),
       WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, CObjectId(ObjectKind::RunTimeBase, 999))},
      {"an assassination", WithId(_CQZEVT_ASSASSINATE_, CharacterReceiverId, 20, count->GetId()),
       WithId(_CQZEVT_ASSASSINATE_, CharacterReceiverId, 20, courtier->GetId())},
      {"a court position", WithId(_CQZEVT_CHANGE_COURT_POS_, CharacterReceiverId, 20, courtier->GetId()),
       WithId(_CQZEVT_CHANGE_COURT_POS_, CharacterReceiverId, 20, king->GetId())},
      {"a value of a character or a country", WithId(_CQZEVT_GOLD_, CharacterReceiverId, 24, courtier->GetId()),
       WithId(_CQZEVT_INCREASE_STABILITY_, CharacterReceiverId, 24, fran)},
      {"a trait", WithId(_CQZEVT_ADD_TRAIT_, CharacterReceiverId, 24, courtier->GetId()),
       WithId(_CQZEVT_REMOVE_TRAIT_, CharacterReceiverId, 24, king->GetId())},
      {"a friendship", WithId(380, CharacterReceiverId, 20, count->GetId()),
       WithId(382, CharacterReceiverId, 20, king->GetId())},
      {"a claim lost, leaving court, peace", WithId(_CQZEVT_LOSECLAIM_, CharacterReceiverId, 20, count->GetId()),
       WithId(_CQZEVT_SET_PEACE_, CharacterReceiverId, 20, king->GetId())},
      {"a choice of a scripted event's action, which the event manager checks",
       Event(_CQZEVT_SELECT_EFFECT_EVENT_, EventManagerId), Event(_CQZEVT_SELECT_EFFECT_EVENT_, CharacterReceiverId)},
      {"a choice of an event-keyword event's action for its own country",
       WithId(_CQZEVT_SET_EVENTSELECTION_, CObjectId(ObjectKind::DatabaseEvent, 5001), 28, flan),
       WithId(_CQZEVT_SET_EVENTSELECTION_, CObjectId(ObjectKind::DatabaseEvent, 5001), 28, fran)},
      {"never: such a choice addressed to anything but an event", Ping(1),
       WithId(_CQZEVT_SET_EVENTSELECTION_, TitleReceiverId, 28, flan)},
      {"never: an event-keyword event tested or run from a client", Ping(1),
       WithId(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId, 28, flan)},
      {"never: an order on an army that is nobody's", Ping(1),
       Event(_CQZEVT_REQUEST_DISBAND_UNIT_, AllFixedReceiversId)},
      // What only the host makes, and a change sent straight to a character.
      {"never: death", Ping(1),
       WithId(_CQZEVT_DEATH_, CharacterReceiverId, 20, courtier->GetId())},
      {"never: straight to a character", Ping(1),
       WithId(_CQZEVT_CHANGE_COURT_POS_, courtier->GetId(), 20, courtier->GetId())},
      {"never: a battle's result", Ping(1),
       Event(_CQZEVT_BATTLE_RESULT_EVENT_, CObjectId(ObjectKind::RunTimeBase, 1))},
      {"never: a type without a row", Ping(1),
       WithId(_CQZEVT_SET_CHAR_RELIGION_, CharacterReceiverId, 24, courtier->GetId())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Arrives(host, flanders, *c.accepted));
    EXPECT_FALSE(Arrives(host, flanders, *c.refused));
  }
  EXPECT_NE(dir.Read("savedebug.txt").find("Event 444 (_CQZEVT_ASSASSINATE_) from player 101 refused"),
            std::string::npos);
}

// The host let a request to Flanders lapse while Flanders' answer was on its way: the answer is dropped
// with a line that says so, and no refusal. An answer to a request still pending for another stays refused.
TEST_F(SenderGate, ALateAnswerToALapsedRequestIsDroppedWithoutARefusal) {
  auto* lapsed = new CDiplomaticRequest(FRAN, FLAN);
  const CObjectId id = lapsed->GetId();
  auto* toFrance = new CDiplomaticRequest(FLAN, FRAN);
  CTitleReceiver& receiver = *GetTitleReceiver();
  receiver.AddTail(lapsed);
  receiver.AddTail(toFrance);
  receiver.Remove(lapsed);
  delete lapsed;

  EXPECT_FALSE(Arrives(host, flanders, *WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, id)));
  std::string log = dir.Read("savedebug.txt");
  EXPECT_NE(log.find("Event 471 (_CQZEVT_RESPONSE_) from player 101 dropped: the request it answers has lapsed"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("refused"), std::string::npos) << log;

  EXPECT_FALSE(Arrives(host, flanders, *WithId(_CQZEVT_RESPONSE_, TitleReceiverId, 20, toFrance->GetId())));
  log = dir.Read("savedebug.txt");
  EXPECT_NE(log.find("Event 471 (_CQZEVT_RESPONSE_) from player 101 refused"), std::string::npos) << log;
}

// Excommunications and the pope's prestige that pays for them belong to the papal controller's
// country; while nobody can tell who controls the papacy, nobody may send them.
TEST_F(SenderGate, ExcommunicationIsThePapalControllersAlone) {
  CountryHooks().pope = [this] { return pope; };
  const auto excommunicate = WithId(_CQZEVT_ADD_TRAIT_, CharacterReceiverId, 24, king->GetId());
  excommunicate->PutU32(20, TRAIT_EXCOMMUNICATED);
  const auto lift = WithId(_CQZEVT_REMOVE_TRAIT_, CharacterReceiverId, 24, courtier->GetId());
  lift->PutU32(20, TRAIT_EXCOMMUNICATED);
  const auto cost = WithId(_CQZEVT_PRESTIGE_, CharacterReceiverId, 24, pope->GetId());

  for (const CQZEvent* event : {excommunicate.get(), lift.get(), cost.get()}) {
    SCOPED_TRACE(event->GetType());
    EXPECT_FALSE(Arrives(host, flanders, *event)) << "no controller slot";
    CountryHooks().papalController = [this] { return king; };
    EXPECT_FALSE(Arrives(host, flanders, *event)) << "France controls the papacy";
    CountryHooks().papalController = [this] { return count; };
    EXPECT_TRUE(Arrives(host, flanders, *event));
    CountryHooks().papalController = nullptr;
  }
  // The pope's prestige is still France's own to change otherwise.
  CountryHooks().pope = nullptr;
  EXPECT_FALSE(Arrives(host, flanders, *cost));
}

// A client takes everything from the host; from another client only session traffic and orders on
// that client's own armies, which every machine runs at once.
TEST_F(SenderGate, AClientTakesGameStateOnlyFromTheHost) {
  const CObjectId norm{ObjectKind::Country, NORM};
  EXPECT_TRUE(Arrives(flanders, host, *WithId(_CQZEVT_DEATH_, courtier->GetId(), 20, courtier->GetId())));
  EXPECT_TRUE(Arrives(flanders, host, *Event(_CQZEVT_TIMER_DATE_, BroadcastObjectId)));
  EXPECT_TRUE(Arrives(flanders, host, *Event(_CQZEVT_CREATE_ARMY_, norm)));

  EXPECT_TRUE(Arrives(flanders, normandy, *Ping(2)));
  EXPECT_TRUE(Arrives(flanders, normandy, *Event(_CQZEVT_KILL_DIVISION_, norm)));
  EXPECT_FALSE(Arrives(flanders, normandy, *Event(_CQZEVT_KILL_DIVISION_, CObjectId(ObjectKind::Country, FLAN))));
  EXPECT_TRUE(Arrives(flanders, normandy, *WithU32(_CQZEVT_SENDGIFT_, CObjectId(ObjectKind::Country, FLAN), 24, NORM)));
  EXPECT_FALSE(Arrives(flanders, normandy, *WithU32(_CQZEVT_SENDGIFT_, norm, 24, FRAN)))
      << "a gift in another's name";
  EXPECT_FALSE(Arrives(flanders, normandy, *WithU32(_CQZEVT_GRANTTITLE_, TitleReceiverId, 20, NORM)))
      << "the host's receiver decides it";
  const CObjectId event{ObjectKind::DatabaseEvent, 5001};
  EXPECT_TRUE(Arrives(flanders, normandy, *WithId(_CQZEVT_SET_EVENTSELECTION_, event, 28, norm)))
      << "a peer's own choice runs everywhere";
  EXPECT_FALSE(Arrives(flanders, normandy, *WithId(_CQZEVT_SET_EVENTSELECTION_, event, 28, CObjectId(ObjectKind::Country, FRAN))));
  EXPECT_TRUE(Arrives(flanders, host, *WithId(_CQZEVT_EXECUTE_EVENT_, event, 28, norm))) << "the host's run, copied";
  EXPECT_FALSE(Arrives(flanders, normandy, *WithId(_CQZEVT_DEATH_, courtier->GetId(), 20, courtier->GetId())));
}

// A pause comes only under its sender's own record index (flanders 1, normandy 2), so nobody lifts a pause
// reserved for another; anyone may lift one; the pauser's reminder never comes over the network.
TEST_F(SenderGate, PausesCarryTheirSendersOwnIndexAndTheReminderStaysLocal) {
  struct Case {
    FakeNetwork::Machine* at;
    FakeNetwork::Machine* from;
    uint32_t type;
    uint32_t index;
    bool queued;
  } cases[] = {
      {&host, &flanders, _CQZEVT_PAUSE_, 1, true},       {&host, &flanders, _CQZEVT_PAUSE_, 0, false},
      {&host, &flanders, _CQZEVT_PAUSE_, 2, false},      {&normandy, &flanders, _CQZEVT_PAUSE_, 1, true},
      {&flanders, &host, _CQZEVT_PAUSE_, 0, true},       {&flanders, &host, _CQZEVT_PAUSE_, 2, false},
      {&host, &flanders, _CQZEVT_UNPAUSE_, 0, true},     {&normandy, &flanders, _CQZEVT_UNPAUSE_, 0, true},
      {&host, &flanders, _CQZEVT_PAUSEADD_, 1, false},   {&flanders, &host, _CQZEVT_PAUSEADD_, 1, false},
      {&normandy, &flanders, _CQZEVT_PAUSEADD_, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Arrives(*c.at, *c.from, *WithU32(c.type, BroadcastObjectId, 20, c.index)), c.queued)
        << "type " << c.type << " index " << c.index;
}

// Damaged and unplaced messages: dropped with one line, never a box, never queued.
TEST_F(SenderGate, DamagedOrUnknownOrdersAreDroppedWithoutABox) {
  // A sender nobody plays for.
  FakeNetwork::Machine& stranger = network.Join(false);
  EXPECT_FALSE(Arrives(host, stranger, *WithU32(_CQZEVT_GRANTTITLE_, TitleReceiverId, 20, FLAN)));
  EXPECT_TRUE(Arrives(host, stranger, *Ping(3)));

  // Short of its record: the factory drops it before the gate sees it.
  auto title = WithU32(_CQZEVT_GRANTTITLE_, TitleReceiverId, 20, FLAN);
  CNetMessage message(*title);
  std::vector<uint8_t> shortened(message.GetBuffer(), message.GetBuffer() + message.GetByteCount() - 8);
  shortened[0] = uint8_t(shortened[0] - 8);
  EXPECT_FALSE(Arrives(host, flanders, shortened));

  // Ids out of range.
  EXPECT_FALSE(Arrives(host, flanders, *WithU32(_CQZEVT_GRANTTITLE_, TitleReceiverId, 20, 5000)));
  EXPECT_FALSE(Arrives(host, flanders, *WithU32(_CQZEVT_REQ_SETUP_WAR_, TitleReceiverId, 28, 0xFFFFFFFFu)));
  EXPECT_FALSE(Arrives(host, flanders, *WithId(_CQZEVT_ASSASSINATE_, CharacterReceiverId, 20, CObjectId(10, -1))));
  EXPECT_FALSE(Arrives(host, flanders, *Event(_CQZEVT_CREATE_ARMY_, CObjectId(ObjectKind::Country, 1080 + 65536))));
  // A made character whose name runs past its field, from a client.
  auto creation = WithId(_CQZEVT_CHARACTER_CREATION_, CharacterReceiverId, 20, CObjectId(ObjectKind::Country, FLAN));
  std::memset(creation->GetPayload() + 68, 'x', 64);
  EXPECT_FALSE(Arrives(host, flanders, *creation));

  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// A keep-alive can come before the table that lists its sender (the host's, just ahead of its table): it
// lowers nobody's lag and goes without a line. Any other message of a stranger is refused and logged.
TEST_F(SenderGate, AKeepAliveFromAPlayerNotYetListedGoesQuietly) {
  constexpr uint32_t Unlisted = 4242;
  const struct {
    std::unique_ptr<RawEvent> event;
    size_t lines;
  } cases[] = {{Ping(0), 0}, {WithU32(_CQZEVT_PAUSE_, BroadcastObjectId, 20, 0), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event->GetType());
    FakeNetwork::Use(flanders);
    const size_t before = DebugLines();
    CNetMessage message(*c.event);
    flanders.Deliver(Unlisted, std::vector<uint8_t>(message.GetBuffer(), message.GetBuffer() + message.GetByteCount()));
    ReceiveEventMessages(flanders);
    EXPECT_EQ(GetScheduler().QueueCount(), 0u);
    EXPECT_EQ(DebugLines(), before + c.lines);
    GetScheduler().Clear();
  }
}

// The whole road of a client's order: sent by the client, let through on the host, decided by the host's
// character receiver and sent back out to every machine.
TEST_F(SenderGate, AClientsAssassinationIsDecidedOnTheHost) {
  FillCharacterReceiverSlots();
  CEventRouter router;
  FakeNetwork::Use(flanders);
  Countries[FLAN]->IssueAssassinate(*king);
  GetScheduler().Drain();
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(flanders.sent.size(), 1u);
  EXPECT_EQ(U32At(flanders.sent[0], 4), uint32_t(_CQZEVT_ASSASSINATE_));

  FakeNetwork::Use(host);
  ReceiveEventMessages(host);
  GetScheduler().Drain();
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(host.sent.size(), 1u);
  const std::vector<uint8_t>& decided = host.sent[0];
  EXPECT_EQ(U32At(decided, 4), uint32_t(_CQZEVT_ASSASSINATE_));
  CObjectId target;
  std::memcpy(&target, decided.data() + 4 + 12, sizeof target);
  EXPECT_EQ(target, CObjectId(ObjectKind::Country, FLAN));
  EXPECT_EQ(normandy.inbox.size(), 2u) << "the order, then the host's decision";
}

}  // namespace

}  // namespace sender_gate_test
}  // namespace
