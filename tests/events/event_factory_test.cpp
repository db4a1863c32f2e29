#include "events/event_factory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "country/country.h"
#include "event_system.h"
#include "events/battle_result_event.h"
#include "events/character_events.h"
#include "events/chat_event.h"
#include "events/create_division_event.h"
#include "events/date_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/record_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/typed_event.h"
#include "events/unit_path_event.h"
#include "events/value_event.h"
#include "military/unit.h"
#include "payload_bytes.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/fake_network.h"
#include "support/temp_dir.h"

namespace {
namespace event_factory_test {

namespace {

// A message as the wire carries it: the length word, two unused bytes, the payload, padding.
std::vector<uint8_t> Wire(const std::vector<uint8_t>& payload) {
  const uint16_t length = uint16_t(payload.size() + 2);
  std::vector<uint8_t> bytes(CNetMessage::ByteCount(length));
  bytes[0] = uint8_t(length);
  bytes[1] = uint8_t(length >> 8);
  std::memcpy(bytes.data() + 4, payload.data(), payload.size());
  return bytes;
}

// A payload of the given size and type whose other bytes count up from 1.
std::vector<uint8_t> Payload(uint32_t type, size_t size) {
  std::vector<uint8_t> payload(size);
  for (size_t i = 0; i < size; ++i) payload[i] = uint8_t(i + 1);
  std::memcpy(payload.data(), &type, sizeof type);
  return payload;
}

void PutU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) { std::memcpy(&bytes[offset], &value, 2); }

std::vector<uint8_t> PayloadOf(const CQZEvent& event) {
  return std::vector<uint8_t>(event.GetPayload(), event.GetPayload() + event.GetSize());
}

// Attach and factory, as the receive loop runs them.
std::unique_ptr<CQZEvent> Rebuild(const std::vector<uint8_t>& bytes, uint32_t sender = 101) {
  CNetMessage message;
  if (!message.Attach(bytes.data(), bytes.size(), sender)) return nullptr;
  return CreateEventFromMessage(message);
}

// A command of the unit requests as the units will build it: a unit handle and a flag byte.
struct DisbandRequest {
  CEventHeader header;
  CObjectId unit;
  uint8_t flag;
  uint8_t unused[3];
};
static_assert(sizeof(DisbandRequest) == 32);

class DisbandRequestEvent : public CTypedEvent<DisbandRequest> {
public:
  explicit DisbandRequestEvent(const CObjectId& unit) : CTypedEvent(_CQZEVT_REQUEST_DISBAND_UNIT_, RouterId) {
    GetData().unit = unit;
  }
};

class Factory : public EventSystem {
protected:
  Factory() { NullPlatformMessageBox().ResetRecord(); }

  // Lines written to savedebug.txt so far.
  size_t DebugLines() const {
    const std::string text = dir.Read("savedebug.txt");
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
  }

  TempDir dir;
};

}  // namespace

TEST_F(Factory, EveryNetworkTypeComesBackByteForByte) {
  int supported = 0;
  for (uint32_t type = 0; type < EventTypeCount; ++type) {
    if (!HasNetworkSupport(type)) continue;
    SCOPED_TRACE(type);
    ++supported;
    const CEventSizeRule rule = EventSizeRule(type);
    ASSERT_TRUE(rule.IsKnown());
    std::vector<uint8_t> payload = Payload(type, rule.SizeFor(0));
    if (rule.IsCounted()) PutU16(payload, rule.countOffset, 0);

    std::unique_ptr<CQZEvent> event = Rebuild(Wire(payload));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetSize(), payload.size());
    EXPECT_EQ(PayloadOf(*event), payload);
    EXPECT_EQ(FirstNonZero(*event, payload.size(), payload.size() + 4), -1);
    EXPECT_EQ(event->sendFlag, 0);
    EXPECT_EQ(event->executeFlag, 1);
    EXPECT_EQ(event->copyFlag, 1);
    EXPECT_EQ(event->senderPlayer, 101u);
  }
  EXPECT_EQ(supported, 384);  // the wake-ups (168) and deletions (169) of run-time objects stay local
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Factory, TypesOfAKnownClassComeBackAsThatClass) {
  struct Case {
    uint32_t type;
    const std::type_info& cls;
  };
  const Case cases[] = {
      {_CQZEVT_TIMER_DATE_, typeid(CValueEvent)},
      {_CQZEVT_TIMER_DAY_, typeid(CDateEvent)},
      {_CQZEVT_START_GAME_TIMER_, typeid(CSimpleEvent)},
      {APPMSG_CHATSTRING, typeid(CChatEvent)},
      {_CQZEVT_UNITMOVEPATH_, typeid(CUnitPathEvent)},
      {_CQZEVT_REQUEST_DISBAND_UNIT_, typeid(CRecordEvent)},
      {_CQZEVT_CREATE_DIVISION_, typeid(CCreateDivisionEvent)},
      {_CQZEVT_PRESTIGE_, typeid(CCharacterValueEvent)},
      {_CQZEVT_GOLD_, typeid(CCharacterValueEvent)},
      {_CQZEVT_REMOVE_TRAIT_, typeid(CTraitEvent)},
      {_CQZEVT_CHARACTER_CREATION_, typeid(CCharacterCreationEvent)},
      {_CQZEVT_BATTLE_RESULT_EVENT_, typeid(CBattleResultEvent)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CEventSizeRule rule = EventSizeRule(c.type);
    std::vector<uint8_t> payload = Payload(c.type, rule.SizeFor(0));
    if (rule.IsCounted()) PutU16(payload, rule.countOffset, 0);
    std::unique_ptr<CQZEvent> event = Rebuild(Wire(payload));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(typeid(*event), c.cls);
  }

  // The receivers the catalogue names: fixed, or read from the record as received.
  std::vector<uint8_t> path = Payload(_CQZEVT_UNITMOVEPATH_, 38);
  PutU16(path, 30, 0);
  EXPECT_EQ(Rebuild(Wire(path))->GetDefaultReceiver(), MovementReceiverId);
  const CEventTypeInfo& countryAt = *FindEventType(184);
  ASSERT_EQ(countryAt.receiver, EventReceiverRule::CountryAt);
  std::vector<uint8_t> request = Payload(184, countryAt.size.base);
  const uint32_t country = 345;
  std::memcpy(&request[countryAt.countryOffset], &country, sizeof country);
  EXPECT_EQ(Rebuild(Wire(request))->GetDefaultReceiver(), CObjectId(ObjectKind::Country, 345));
}

TEST_F(Factory, AMessageThatCannotBeTrustedIsDroppedWithOneLogLine) {
  std::vector<uint8_t> lengthAbove = Wire(Payload(_CQZEVT_TIMER_DATE_, 24));
  lengthAbove[0] = 40;
  std::vector<uint8_t> lengthShort = Wire(Payload(_CQZEVT_TIMER_DATE_, 24));
  lengthShort[0] = 10;
  std::vector<uint8_t> chat = Payload(APPMSG_CHATSTRING, 34);
  PutU16(chat, 24, 10);  // the text would be 10 bytes, 4 came

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"3 bytes", {22, 0, 0}},
      {"23 bytes", std::vector<uint8_t>(23, 0)},
      {"a length word above the bytes received", lengthAbove},
      {"a length word short of a header", lengthShort},
      {"type 505", Wire(Payload(505, 20))},
      {"a type far beyond", Wire(Payload(0x80000000u, 20))},
      {"a type without network support", Wire(Payload(APPMSG_NETSPEECH, 20))},
      {"a payload shorter than its record", Wire(Payload(_CQZEVT_TIMER_DATE_, 20))},
      {"a count that disagrees with the length", Wire(chat)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = DebugLines();
    EXPECT_EQ(Rebuild(c.bytes), nullptr);
    EXPECT_EQ(DebugLines(), before + 1);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_NE(dir.Read("savedebug.txt").find("Event 505 has no network support! Needs fix"), std::string::npos);

  // The receive loop queues nothing for them and goes on with the next message.
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  for (const Case& c : cases) client.Deliver(host.OwnPlayerId(), c.bytes);
  client.Deliver(host.OwnPlayerId(), Wire(Payload(_CQZEVT_TIMER_DATE_, 24)));
  ReceiveEventMessages(client);
  EXPECT_EQ(GetScheduler().QueueCount(), 1u);
}

TEST_F(Factory, ARecordSomeCodeBuildsSmallerIsFilledOutWithZeros) {
  // _CQZEVT_UNIT_FINISH_ has a 32-byte record and also goes out as 24 bytes.
  const std::vector<uint8_t> payload = Payload(_CQZEVT_UNIT_FINISH_, 24);
  std::unique_ptr<CQZEvent> event = Rebuild(Wire(payload));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetSize(), 32);
  EXPECT_EQ(std::vector<uint8_t>(event->GetPayload(), event->GetPayload() + 24), payload);
  EXPECT_EQ(FirstNonZero(*event, 24, 36), -1);

  // Sizes in between are not a record of the type.
  EXPECT_EQ(Rebuild(Wire(Payload(_CQZEVT_UNIT_FINISH_, 28))), nullptr);
}

// A record shorter than every layout built for its type is refused and logged, not filled out with
// zeros: a court position of 24 bytes would put a character at position 0. The types some code builds
// short on purpose come in at that size, every other type at its full record only.
TEST_F(Factory, ARecordShorterThanEveryLayoutOfItsTypeIsRefused) {
  struct Case {
    uint32_t type;
    uint16_t size;
    bool taken;
  };
  const Case cases[] = {
      {_CQZEVT_CHANGE_COURT_POS_, 24, false},
      {_CQZEVT_CHANGE_COURT_POS_, 28, false},
      {_CQZEVT_CHANGE_COURT_POS_, 32, true},
      {_CQZEVT_UNIT_FINISH_, 24, true},
      {_CQZEVT_INCREASE_STABILITY_, 32, true},
      {_CQZEVT_INCREASE_STABILITY_, 28, false},
      {_CQZEVT_PROVCHANGEOWNER_, 24, true},
      {_CQZEVT_PROVBATTLELOST_, 28, true},
      {_CQZEVT_UNPAUSE_, 20, true},
      {_CQZEVT_PRESTIGE_, 24, true},
      {_CQZEVT_PRESTIGE_, 20, false},
      {_CQZEVT_CREATE_DIVISION_, 108, true},
      {_CQZEVT_DIVISION_LOSSES_, 140, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " of " + std::to_string(c.size) + " bytes");
    const size_t before = DebugLines();
    std::unique_ptr<CQZEvent> event = Rebuild(Wire(Payload(c.type, c.size)));
    EXPECT_EQ(event != nullptr, c.taken);
    EXPECT_EQ(DebugLines(), before + (c.taken ? 0 : 1));
  }
  const std::string log = dir.Read("savedebug.txt");
  EXPECT_NE(log.find("Event 66 (_CQZEVT_CHANGE_COURT_POS_) from player 101 dropped: a record of 24 bytes"),
            std::string::npos);
}

TEST_F(Factory, TheWireCarriesTheLengthWordAndPadsToFourBytes) {
  struct Case {
    const char* name;
    std::unique_ptr<CQZEvent> event;
    uint16_t length;
    size_t bytes;
  };
  const uint16_t path[] = {5, 6, 7};
  Case cases[] = {
      {"a 20-byte record", std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId), 22, 24},
      {"a chat of 3 characters", std::make_unique<CChatEvent>("abc", 0, ChatTargetId), 36, 40},
      {"a path of 3 provinces", std::make_unique<CUnitPathEvent>(CObjectId(4712, 9), 1, path), 46, 48},
  };
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeNetwork::Use(host);
    host.sent.clear();
    SetToday(CDate(4, 2, 1130));
    const std::vector<uint8_t> payload = PayloadOf(*c.event);
    const uint32_t type = c.event->GetType();
    SendEventOnly(std::move(c.event));
    GetScheduler().FlushNetworkOut();
    ASSERT_EQ(host.sent.size(), 1u);
    const std::vector<uint8_t>& wire = host.sent[0];
    EXPECT_EQ(wire.size(), c.bytes);
    EXPECT_EQ(LengthWord(wire), c.length);

    // The other machine rebuilds the same record, dated with the sender's day of sending.
    FakeNetwork::Use(client);
    ReceiveEventMessages(client);
    std::unique_ptr<CQZEvent> received = GetScheduler().PopDue();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->GetSize(), payload.size());
    EXPECT_EQ(received->GetType(), type);
    EXPECT_EQ(CDate(received->GetHeader().dueDate), CDate(4, 2, 1130));
    EXPECT_EQ(std::vector<uint8_t>(received->GetPayload() + 12, received->GetPayload() + received->GetSize()),
              std::vector<uint8_t>(payload.begin() + 12, payload.end()));
  }
}

TEST_F(Factory, AMessageToOnePlayerReachesOnlyThatPlayer) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& joining = network.Join(false);
  FakeNetwork::Machine& other = network.Join(false);
  CSimpleEvent event(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId);
  SendEventMessageTo(host, CNetMessage(event), joining.OwnPlayerId());
  EXPECT_EQ(joining.inbox.size(), 1u);
  EXPECT_TRUE(other.inbox.empty());
  ASSERT_FALSE(joining.inbox.empty());
  EXPECT_EQ(joining.inbox.front().first, host.OwnPlayerId());
  EXPECT_EQ(joining.inbox.front().second.size(), 24u);
}

TEST_F(Factory, TwoMachinesExchangeACommandByteForByte) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  FakeNetwork::Machine& other = network.Join(false);

  // The client only sends its command; the flush at the end of its frame puts it on the wire.
  FakeNetwork::Use(client);
  SetToday(CDate(7, 8, 1140));
  std::vector<uint32_t> senders;
  EventHooks().unitRequestReceiver = [&](CQZEvent& event) {
    senders.push_back(event.senderPlayer);
    return 0;
  };
  CEventRouter router;
  // The army is the client's country's, as the host takes such an order from nobody else.
  CCountry country;
  country.SetId(CObjectId(ObjectKind::Country, 1300));
  Countries.Set(1300, &country);
  CUnit army(&country);
  army.Register(CObjectId(4713, 77));
  EventHooks().playerCountry = [&client](uint32_t player) { return player == client.OwnPlayerId() ? 1300 : -1; };
  SendEvent(std::make_unique<DisbandRequestEvent>(CObjectId(4713, 77)));
  GetScheduler().Drain();
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(client.sent.size(), 1u);
  EXPECT_TRUE(senders.empty());
  const std::vector<uint8_t> wire = client.sent[0];
  EXPECT_EQ(other.inbox.size(), 1u);
  EXPECT_TRUE(client.inbox.empty());

  // The host rebuilds it byte for byte and knows who sent it.
  FakeNetwork::Use(host);
  ReceiveEventMessages(host);
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  const CQZEvent& received = *GetScheduler().PeekNext();
  EXPECT_EQ(received.GetSize(), 32);
  EXPECT_EQ(PayloadOf(received), std::vector<uint8_t>(wire.begin() + 4, wire.begin() + 4 + 32));
  EXPECT_EQ(CDate(received.GetHeader().dueDate), CDate(7, 8, 1140));
  EXPECT_TRUE(HandleAt(received, 20, 4713, 77));
  EXPECT_EQ(received.senderPlayer, client.OwnPlayerId());
  EXPECT_EQ(received.sendFlag, 0);
  EXPECT_EQ(received.executeFlag, 1);

  // Run on the host, it reaches the unit requests through the router with its sender.
  GetScheduler().Drain();
  EXPECT_EQ(senders, std::vector<uint32_t>{client.OwnPlayerId()});
}

}  // namespace event_factory_test
}  // namespace
