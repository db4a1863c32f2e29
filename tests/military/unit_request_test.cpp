/*
 * Checks how requests about armies and construction sites turn into commands for the owning
 * country. The tests build a raw request with handles at payload offsets 20 and 28, pass it to the
 * receiver, and read the outcome from countries that record events instead of acting on them.
 * Since the recorders change nothing, armies keep their divisions after a request and can be used
 * again. One test sends requests as network messages from a client to a fake host and reads the
 * scheduler's queue to see which were let in.
 */
#include "military/unit_request_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/unit_events.h"
#include "events/unit_move_add_dest_event.h"
#include "map/map_hooks.h"
#include "support/fake_network.h"
#include "support/raw_event.h"
#include "unit_world.h"

namespace {
namespace unit_request_test {

namespace {

// A country that notes every event it receives, with the handles at 20 and 28.
class RecordingCountry : public CCountry {
public:
  struct Received {
    uint32_t type;
    CObjectId at20;
    CObjectId at28;
    uint8_t byte28;
    std::string bytes;  // the whole payload
  };
  // Copies a handle only when the payload reaches its end: 20 + 8 = 28 bytes for the first, 28 + 8
  // = 36 for the second. Shorter records leave the defaults. From 36 bytes on, byte28 is also the
  // first byte of at28, so a test must know from the type which of the two to read.
  int HandleEvent(CQZEvent& event) override {
    Received r{
        event.GetType(), {}, {}, 0, std::string(reinterpret_cast<const char*>(event.GetPayload()), event.GetSize())};
    if (event.GetSize() >= 36) std::memcpy(&r.at28, event.GetPayload() + 28, 8);
    if (event.GetSize() >= 28) std::memcpy(&r.at20, event.GetPayload() + 20, 8);
    if (event.GetSize() >= 29) r.byte28 = event.GetPayload()[28];
    received.push_back(r);
    return 0;
  }
  std::vector<uint32_t> Types() const {
    std::vector<uint32_t> types;
    for (const Received& r : received) types.push_back(r.type);
    return types;
  }
  std::vector<Received> received;
};

class UnitRequests : public UnitWorld {
protected:
  // 1300 and 1301 are the country numbers that the player and construction hooks return later. The
  // slots are filled first, because the receiver is created through the hook table.
  UnitRequests() : owner(Make<RecordingCountry>(1300)), other(Make<RecordingCountry>(1301)) {
    FillUnitRequestSlots();
    GameHooks().createUnitRequestReceiver();
  }
  // Deletes the receiver before the reset, since the delete call itself goes through the table
  // that the reset empties.
  ~UnitRequests() override {
    GameHooks().deleteUnitRequestReceiver();
    GameHooks() = CGameHooks();
  }

  // Sizes the payload by type: a merge has two handles, so 28 + 8 = 36 bytes. Other types get 32,
  // and their second argument is ignored.
  static std::unique_ptr<RawEvent> Request(uint32_t type, const CObjectId& first,
                                           const CObjectId& second = NullObjectId) {
    auto event = std::make_unique<RawEvent>(type, type == _CQZEVT_REQUEST_MERGE_ ? 36 : 32, AllFixedReceiversId);
    event->PutId(20, first);
    if (type == _CQZEVT_REQUEST_MERGE_) event->PutId(28, second);
    return event;
  }
  // Touches the session hooks and nothing else, so it can be called in mid-test; armies and
  // requests made earlier stay as they are.
  static void BecomeClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
  }

  RecordingCountry* owner;
  RecordingCountry* other;
};

}  // namespace

TEST_F(UnitRequests, ADisbandRequestIsCarriedOutForAnArmyOutOfBattle) {
  CUnit* unit = Army(owner, 101);
  auto request = Request(_CQZEVT_REQUEST_DISBAND_UNIT_, unit->GetId());
  // Called through the hook slot rather than by name, which also shows that the fixture connected
  // the receiver. The command reaches the owner during the call, without waiting in the scheduler.
  EXPECT_EQ(EventHooks().unitRequestReceiver(*request), 0);
  ASSERT_EQ(owner->received.size(), 1u);
  EXPECT_EQ(owner->received[0].type, uint32_t(_CQZEVT_DISBAND_UNIT_));
  EXPECT_EQ(owner->received[0].at20, unit->GetId());
  EXPECT_EQ(owner->received[0].byte28, 1);

  // Fighting, gone, or asked by a client: nothing.
  owner->received.clear();
  // Stands for a battle that was found. The address 0x10 is no object, so it can be compared with
  // null but not dereferenced.
  MapHooks().findCombat = [](const CObjectId&) { return reinterpret_cast<CCombat*>(0x10); };
  unit->CombatStarted(CObjectId(ObjectKind::RunTimeBase, 777), true);
  ASSERT_TRUE(unit->IsInCombat());
  HandleUnitRequest(*request);
  auto gone = Request(_CQZEVT_REQUEST_DISBAND_UNIT_, CObjectId(ObjectKind::RunTimeBase, 9999));
  HandleUnitRequest(*gone);
  // A second army, out of battle, so that being a client is the one reason left for dropping its
  // request.
  CUnit* idle = Army(owner, 102);
  auto fromClient = Request(_CQZEVT_REQUEST_DISBAND_UNIT_, idle->GetId());
  BecomeClient();
  HandleUnitRequest(*fromClient);
  EXPECT_TRUE(owner->received.empty());
}

// A client's orders on armies reach the host's receivers only for armies of the client's own country;
// what only the host makes (the battles' receiver, the arrivals of marches) never comes from a client.
TEST_F(UnitRequests, AnotherMachineMayOnlyOrderItsOwnCountrysArmies) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  FakeNetwork::Use(host);
  // The client plays 1300, the owner of mine and alsoMine; the host plays 1301, the owner of
  // theirs. Any other player gets -1, which matches neither.
  EventHooks().playerCountry = [&](uint32_t player) {
    return player == client.OwnPlayerId() ? 1300 : player == host.OwnPlayerId() ? 1301 : -1;
  };
  CUnit* mine = Army(owner, 101);
  CUnit* alsoMine = Army(owner, 101);
  CUnit* theirs = Army(other, 101);
  const auto arrives = [&](const CQZEvent& event) {
    CNetMessage message(event);
    host.Deliver(client.OwnPlayerId(),
                 std::vector<uint8_t>(message.GetBuffer(), message.GetBuffer() + message.GetByteCount()));
    ReceiveEventMessages(host);
    // Letting a message in means queueing its event, not running it. Clearing the queue after the
    // count lets the next message start from zero and keeps the cases from changing the armies.
    const bool queued = GetScheduler().QueueCount() == 1;
    GetScheduler().Clear();
    return queued;
  };
  const auto order = [](const CUnit* unit) {
    return std::make_unique<CUnitMoveAddDestEvent>(unit->GetId(), uint16_t(104), 1, CDate());
  };
  // The accepted event guards against a false pass: if delivery itself broke, the refusal would
  // still look right but the acceptance would fail.
  struct Case {
    const char* name;
    std::unique_ptr<CQZEvent> accepted;
    std::unique_ptr<CQZEvent> refused;
  };
  // The foreign army is tried in either place of a merge, so checking one handle would not be
  // enough. The last three refusals name the client's own army, so ownership cannot be what stops
  // them.
  Case cases[] = {
      {"disband", Request(_CQZEVT_REQUEST_DISBAND_UNIT_, mine->GetId()),
       Request(_CQZEVT_REQUEST_DISBAND_UNIT_, theirs->GetId())},
      {"merge", Request(_CQZEVT_REQUEST_MERGE_, mine->GetId(), alsoMine->GetId()),
       Request(_CQZEVT_REQUEST_MERGE_, mine->GetId(), theirs->GetId())},
      {"merge into another's", Request(_CQZEVT_REQUEST_MERGE_, alsoMine->GetId(), mine->GetId()),
       Request(_CQZEVT_REQUEST_MERGE_, theirs->GetId(), mine->GetId())},
      {"march", order(mine), order(theirs)},
      {"march for nobody", order(mine),
       std::make_unique<CUnitMoveAddDestEvent>(CObjectId(ObjectKind::RunTimeBase, 9999), uint16_t(104), 1, CDate())},
      {"never: a battle's check", order(mine),
       std::make_unique<CUnitEvent>(_CQZEVT_UNITMOVECANCEL_, CombatReceiverId, mine->GetId(), 1)},
      {"never: a battle's end", order(mine),
       std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, CombatReceiverId, 1, mine->GetId(), CDate())},
      {"never: an arrival", order(mine), std::make_unique<CArrivalEvent>(mine->GetId(), 104)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(arrives(*c.accepted));
    EXPECT_FALSE(arrives(*c.refused));
  }
  // Refused at the gate, not by the receiver: the host's receiver carries out what reaches it.
  HandleUnitRequest(*Request(_CQZEVT_REQUEST_DISBAND_UNIT_, mine->GetId()));
  // Exactly one command: the events queued in the loop were cleared before they ran.
  EXPECT_EQ(owner->Types(), std::vector<uint32_t>{_CQZEVT_DISBAND_UNIT_});
}

TEST_F(UnitRequests, AMergeMovesEveryDivisionThenLeadersArmiesAndDisbandsTheMergedArmy) {
  CUnit* receiving = Army(owner, 101, {10});
  CUnit* merged = Army(owner, 101, {20, 30});
  const CObjectId first = merged->GetDivisions().Begin().GetElement()->GetId();
  const CObjectId second = merged->GetDivisions().GetTailNode()->element->GetId();
  auto request = Request(_CQZEVT_REQUEST_MERGE_, receiving->GetId(), merged->GetId());
  EXPECT_EQ(HandleUnitRequest(*request), 0);
  EXPECT_EQ(owner->Types(),
            (std::vector<uint32_t>{_CQZEVT_ADD_DIVISION_, _CQZEVT_ADD_DIVISION_, _CQZEVT_TRANSFER_ALL_LEADERS_,
                                   _CQZEVT_TRANSFER_ALL_ARMIES_, _CQZEVT_DISBAND_UNIT_}));
  const auto& r = owner->received;
  ASSERT_EQ(r.size(), 5u);
  // The handles change roles between records. An added division has the receiving army at 20 and
  // the division at 28, while the two transfers have the giving army at 20 and the taking one at
  // 28.
  EXPECT_EQ(r[0].at20, receiving->GetId());
  EXPECT_EQ(r[0].at28, first);
  EXPECT_EQ(r[1].at28, second);
  for (int i : {2, 3}) {
    EXPECT_EQ(r[i].at20, merged->GetId());
    EXPECT_EQ(r[i].at28, receiving->GetId());
  }
  EXPECT_EQ(r[4].at20, merged->GetId());
  EXPECT_EQ(r[4].byte28, 1);
}

TEST_F(UnitRequests, MergesThatCannotBeAreDropped) {
  CUnit* a = Army(owner, 101);
  CUnit* b = Army(owner, 101);
  CUnit* foreign = Army(other, 101);
  const struct {
    const char* what;
    CUnit* receiving;
    CUnit* merged;
  } cases[] = {{"itself", a, a}, {"other owners", a, foreign}, {"a missing army", a, nullptr}};
  // A dropped merge answers 0 just like a completed one, so it is the empty records at the end
  // that show nothing was sent. A null merged army becomes the handle 9999, which has no object
  // behind it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto request = Request(_CQZEVT_REQUEST_MERGE_, c.receiving->GetId(),
                           c.merged ? c.merged->GetId() : CObjectId(ObjectKind::RunTimeBase, 9999));
    EXPECT_EQ(HandleUnitRequest(*request), 0);
  }
  // An army marked as deleted is answered with 3 instead of 0, again without a command to either
  // country.
  b->MarkDeleted();
  auto deleting = Request(_CQZEVT_REQUEST_MERGE_, a->GetId(), b->GetId());
  EXPECT_EQ(HandleUnitRequest(*deleting), 3);
  EXPECT_TRUE(owner->received.empty());
  EXPECT_TRUE(other->received.empty());
}

TEST_F(UnitRequests, ACancelledConstructionGoesToTheSitesOwner) {
  CDynamicObject site;
  site.RegisterNew();
  RawEvent request(_CQZEVT_REQUEST_CANCEL_CONSTRUCTION_, 28, AllFixedReceiversId);
  request.PutId(20, site.GetId());
  HandleUnitRequest(request);
  EXPECT_TRUE(other->received.empty()) << "no construction sites yet";
  // The same request that did nothing before now reaches country 1301. Comparing by address also
  // checks that the handle was resolved to the site itself.
  MapHooks().constructionSiteOwner = [&](CDynamicObject* object) { return object == &site ? 1301 : -1; };
  HandleUnitRequest(request);
  ASSERT_EQ(other->Types(), std::vector<uint32_t>{_CQZEVT_CANCEL_CONSTRUCTION_});
  EXPECT_EQ(other->received[0].at20, site.GetId());
}

TEST_F(UnitRequests, CommandIssuersPostTheirRecords) {
  // Has to live until the last step, where Process() needs a router to bring the request to the
  // receiver.
  CEventRouter router;
  CUnit* unit = Army(owner, 101, {5});
  CDivision* division = unit->GetDivisions().Begin().GetElement();
  owner->IssueKillDivision(*division, 1, 0);
  owner->IssueAddDivisionTo(*unit, *division);
  ASSERT_EQ(owner->Types(), (std::vector<uint32_t>{_CQZEVT_KILL_DIVISION_, _CQZEVT_ADD_DIVISION_}));
  EXPECT_EQ(owner->received[0].at20, division->GetId());
  EXPECT_EQ(owner->received[0].byte28, 1);
  EXPECT_EQ(owner->received[1].at20, unit->GetId());
  EXPECT_EQ(owner->received[1].at28, division->GetId());

  // A new army: the province, the date of the order, the caller's handle and one of the issuer's own.
  owner->received.clear();
  const CObjectId made(20, 777);
  owner->IssueCreateArmy(101, made);
  ASSERT_EQ(owner->Types(), std::vector<uint32_t>{_CQZEVT_CREATE_ARMY_});
  const std::string& bytes = owner->received[0].bytes;
  // The last handle ends the record: 68 + 8 = 76. The date takes four bytes from 48: one for the
  // day, one for the month and two for the year.
  ASSERT_EQ(bytes.size(), 76u);
  const auto word = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  };
  const auto handle = [&](size_t at) {
    CObjectId id;
    std::memcpy(&id, bytes.data() + at, 8);
    return id;
  };
  EXPECT_EQ(word(20), 101u);
  EXPECT_TRUE(handle(36).IsNull());
  const CDate today = EventHooks().Today();
  EXPECT_EQ(int(int8_t(bytes[48])), int(today.day));
  EXPECT_EQ(int(int8_t(bytes[49])), int(today.month));
  int16_t year = 0;
  std::memcpy(&year, bytes.data() + 50, 2);
  EXPECT_EQ(year, today.year);
  EXPECT_EQ(handle(52), made);
  EXPECT_FALSE(handle(60).IsNull());
  EXPECT_FALSE(handle(60) == made);
  EXPECT_TRUE(handle(68).IsNull());

  // A disband request is broadcast to the fixed receivers; the router hands it to this one.
  owner->received.clear();
  owner->IssueDisbandUnit(*unit);
  // Unlike the commands above, which reached the owner during the call, this request waits in the
  // scheduler. Popping it by hand lets the test read its header before Process() carries it on.
  std::unique_ptr<CQZEvent> posted = GetScheduler().PopDue();
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->GetType(), uint32_t(_CQZEVT_REQUEST_DISBAND_UNIT_));
  EXPECT_EQ(posted->GetHeader().target, AllFixedReceiversId);
  EXPECT_EQ(posted->sendFlag, 1);
  posted->Process();
  EXPECT_EQ(owner->Types(), std::vector<uint32_t>{_CQZEVT_DISBAND_UNIT_});
}

}  // namespace unit_request_test
}  // namespace
