/*
 * Combat and battle-notice events are checked here as bytes, as messages and as traffic between
 * two machines. The layout tests read the finished payload at fixed offsets, so they catch a moved
 * field that the getters would hide. Rebuild then takes an event through a message and the
 * factory, and Bytes gives the payload to compare. The last test sends through a fake network
 * instead: each event is posted and flushed as one machine, then received as the other, and the
 * log text added meanwhile tells whether it was refused.
 */
#include "events/combat_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "payload_bytes.h"
#include "support/fake_network.h"
#include "support/temp_dir.h"

namespace {
namespace combat_event_test {

namespace {

class CombatEvents : public EventSystem {
protected:
  // The refusal test reads savedebug.txt from this directory.
  TempDir dir;
};

// Copies the message into a separate buffer and attaches a second message to it under the given
// sender. The result is null if Attach refuses the bytes. Buffer and messages end with the call,
// so the returned event must not point into them.
std::unique_ptr<CQZEvent> Rebuild(const CQZEvent& event, uint32_t sender) {
  const CNetMessage message(event);
  std::vector<uint8_t> bytes(message.GetBuffer(), message.GetBuffer() + message.GetByteCount());
  CNetMessage received;
  if (!received.Attach(bytes.data(), bytes.size(), sender)) return nullptr;
  return CreateEventFromMessage(received);
}

std::vector<uint8_t> Bytes(const CQZEvent& event) {
  return std::vector<uint8_t>(event.GetPayload(), event.GetPayload() + event.GetSize());
}

}  // namespace

// The target handle sits at 12 and each record's own fields start at 20, after the header.
TEST_F(CombatEvents, RecordsLieWhereTheWireExpectsThem) {
  const CObjectId combat(4712, 9);
  CCombatEvent phase(_CQZEVT_COMBAT_PHASE_, combat, 1, combat, CDate(3, 4, 1066));
  EXPECT_EQ(phase.GetSize(), 40);
  EXPECT_EQ(U32At(phase, 20), 1u);
  EXPECT_TRUE(HandleAt(phase, 24, 4712, 9));
  EXPECT_EQ(U32At(phase, 32), 0u);
  EXPECT_EQ(CDate(phase.GetData().date), CDate(3, 4, 1066));

  CCombatUnitEvent add(_CQZEVT_COMBAT_ADD_UNIT_, combat, CObjectId(4712, 31), true);
  EXPECT_EQ(add.GetSize(), 40);
  EXPECT_TRUE(HandleAt(add, 12, 4712, 9));
  EXPECT_TRUE(HandleAt(add, 20, 4712, 9));
  EXPECT_TRUE(HandleAt(add, 28, 4712, 31));
  EXPECT_EQ(U8At(add, 36), 1u);
  // The flag fills only byte 36. The three bytes after it still count towards the size of 40, so
  // they must be zero, not leftover memory.
  EXPECT_EQ(FirstNonZero(add, 37, 40), -1);

  CCombatRetreatEvent whole(combat, NullObjectId, 495, false);
  EXPECT_EQ(whole.GetSize(), 36);
  EXPECT_TRUE(HandleAt(whole, 20, 0, 0));
  EXPECT_EQ(U32At(whole, 28), 495u);
  EXPECT_EQ(U8At(whole, 32), 0u);

  CProvBattleLostEvent lost(77, 495, true);
  EXPECT_EQ(lost.GetSize(), 28);
  EXPECT_TRUE(HandleAt(lost, 12, 3, 77));
  EXPECT_EQ(U32At(lost, 20), 495u);
  // Read as sixteen bits, at the same offset where a won notice keeps its number of countries.
  EXPECT_EQ(U16At(lost, 24), 1u);
}

TEST_F(CombatEvents, ABattleWonNoticeCarriesTheBeatenCountriesThenTheCombat) {
  const uint32_t beaten[] = {12, 340, 1422};
  CProvBattleWonEvent won(5, 495, beaten, CObjectId(4712, 9));
  // The catalogue's 42 + 4 n, checked by every peer; the fields end at 48.
  EXPECT_EQ(won.GetSize(), 54);
  EXPECT_EQ(EventSizeRule(_CQZEVT_PROVBATTLEWON_).SizeFor(3), 54u);
  EXPECT_TRUE(HandleAt(won, 12, 3, 5));
  EXPECT_EQ(U32At(won, 20), 495u);
  EXPECT_EQ(U16At(won, 24), 3u);
  EXPECT_EQ(U32At(won, 28), 12u);
  EXPECT_EQ(U32At(won, 32), 340u);
  EXPECT_EQ(U32At(won, 36), 1422u);
  // The handle follows the list, so its offset moves with the count: 28 + 4 x 3 = 40 here, and 28
  // with no countries.
  EXPECT_TRUE(HandleAt(won, 40, 4712, 9));
  EXPECT_EQ(FirstNonZero(won, 48, 54), -1);
  EXPECT_EQ(won.GetCountry(2), 1422u);
  // Index 3 equals the count. Its slot would be offset 40, where the combat handle's 4712 lies, so
  // the getter has to check the index to give 0.
  EXPECT_EQ(won.GetCountry(3), 0u);
  EXPECT_EQ(won.GetCombat(), CObjectId(4712, 9));

  CProvBattleWonEvent none(5, 495, {}, CObjectId(4712, 9));
  EXPECT_EQ(none.GetSize(), 42);
  EXPECT_TRUE(HandleAt(none, 28, 4712, 9));
}

TEST_F(CombatEvents, EachRecordCrossesTheNetworkByteForByteInItsOwnClass) {
  const CObjectId combat(4712, 9);
  const uint32_t beaten[] = {12, 340};
  struct Case {
    std::unique_ptr<CQZEvent> event;
    // The class the factory builds, which can differ from the one constructed: a unit event
    // returns as CCombatEvent, a lost notice as CProvBattleWonEvent.
    const std::type_info& cls;
  };
  Case cases[] = {
      {std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_CREATE_, CObjectId(4, 495), 1, combat, CDate(1, 2, 1066)),
       typeid(CCombatEvent)},
      {std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, combat, 1, combat, CDate(1, 2, 1066)),
       typeid(CCombatEvent)},
      {std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_REMOVE_UNIT_, combat, CObjectId(4712, 3), true),
       typeid(CCombatEvent)},
      {std::make_unique<CCombatRetreatEvent>(combat, CObjectId(4712, 3), 495, true), typeid(CCombatRetreatEvent)},
      {std::make_unique<CProvBattleWonEvent>(7, 495, beaten, combat), typeid(CProvBattleWonEvent)},
      {std::make_unique<CProvBattleLostEvent>(7, 495, true), typeid(CProvBattleWonEvent)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.event->GetType());
    std::unique_ptr<CQZEvent> received = Rebuild(*c.event, 101);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(typeid(*received), c.cls);
    EXPECT_EQ(Bytes(*received), Bytes(*c.event));
  }
}

TEST_F(CombatEvents, TheHostDropsAHostsEventThatAClientSent) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  const CObjectId combat(4712, 9);

  const uint32_t beaten[] = {3};
  std::unique_ptr<CQZEvent> cases[] = {
      std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_PHASE_, combat, 1, combat, CDate()),
      std::make_unique<CCombatUnitEvent>(_CQZEVT_COMBAT_ADD_UNIT_, combat, CObjectId(4712, 3), true),
      std::make_unique<CCombatRetreatEvent>(combat, NullObjectId, 495, false),
      std::make_unique<CProvBattleWonEvent>(7, 495, beaten, combat),
      std::make_unique<CProvBattleLostEvent>(7, 495, false),
  };
  // Taken by non-const reference because SendEventOnly receives ownership; the array's pointer is
  // empty afterwards.
  for (std::unique_ptr<CQZEvent>& event : cases) {
    SCOPED_TRACE(event->GetType());
    FakeNetwork::Use(client);
    client.sent.clear();
    SendEventOnly(std::move(event));
    GetScheduler().FlushNetworkOut();
    ASSERT_EQ(client.sent.size(), 1u);

    FakeNetwork::Use(host);
    // The log grows from case to case, so only the text past this length belongs to the current
    // event.
    const std::string before = dir.Read("savedebug.txt");
    ReceiveEventMessages(host);
    EXPECT_EQ(GetScheduler().PopDue(), nullptr) << "refused where it arrives";
    const std::string after = dir.Read("savedebug.txt").substr(before.size());
    EXPECT_NE(after.find("refused: not the sender's to send"), std::string::npos) << after;
    EXPECT_NE(after.find("player " + std::to_string(client.OwnPlayerId())), std::string::npos) << after;
  }

  // The same record from the host runs on the client.
  FakeNetwork::Use(host);
  host.sent.clear();
  ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_CREATE_, CObjectId(4, 495), 1, combat, CDate()));
  GetScheduler().FlushNetworkOut();
  ASSERT_EQ(host.sent.size(), 1u);
  FakeNetwork::Use(client);
  ReceiveEventMessages(client);
  std::unique_ptr<CQZEvent> received = GetScheduler().PopDue();
  ASSERT_NE(received, nullptr);
  // Taken after receipt, so this search covers Process alone; a refusal on arrival would already
  // have left PopDue with nothing.
  const std::string before = dir.Read("savedebug.txt");
  received->Process();
  EXPECT_EQ(dir.Read("savedebug.txt").substr(before.size()).find("refused"), std::string::npos);
}

}  // namespace combat_event_test
}  // namespace
