/*
 * Checks how CEventRouter passes events to the family receivers in EventHooks() and which answer
 * returns to the sender. Each test sends a disband request to a fixed or broadcast id, then
 * compares the answer and the ids that the fixture's receivers recorded. EventSystem resets hooks
 * and object tables in its constructor, so the router member is built on fresh tables and the
 * fixture body fills the hooks last.
 */
#include "events/event_router.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "core/registry.h"
#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/simple_event.h"

namespace {
namespace event_router_test {

namespace {

// The six family receivers write down their id and answer 10 + id.
class Router : public EventSystem {
protected:
  Router() {
    CEventHooks& hooks = EventHooks();
    auto family = [this](uint32_t id) {
      return [this, id](CQZEvent&) {
        reached.push_back(id);
        // Answers start at 11, so a delivered event can't be mistaken for the 0 of one that
        // reached no family.
        return int(10 + id);
      };
    };
    hooks.unitRequestReceiver = family(1);
    hooks.combatReceiver = family(2);
    hooks.movementReceiver = family(3);
    hooks.realmReceiver = family(6);
    hooks.titleReceiver = family(9);
    hooks.characterReceiver = family(10);
    hooks.isGameRunning = [] { return true; };
  }

  static int Send(const CObjectId& target) {
    CSimpleEvent event(_CQZEVT_REQUEST_DISBAND_UNIT_, target);
    return event.Process();
  }

  CEventRouter router;
  std::vector<uint32_t> reached;
};

using Ids = std::vector<uint32_t>;

}  // namespace

TEST_F(Router, EachFamilyIdReachesItsReceiverWithItsAnswer) {
  for (uint32_t id : {1u, 2u, 3u, 6u, 9u, 10u}) {
    SCOPED_TRACE(id);
    reached.clear();
    EXPECT_EQ(Send(CObjectId(ObjectKind::FixedReceiver, id)), int(10 + id));
    EXPECT_EQ(reached, Ids{id});
  }
  // Ids that name no family reach the router and end there.
  for (uint32_t id : {4u, 5u, 8u, 12u, 40u}) {
    SCOPED_TRACE(id);
    reached.clear();
    EXPECT_EQ(Send(CObjectId(ObjectKind::FixedReceiver, id)), 0);
    EXPECT_EQ(reached, Ids{});
  }
}

TEST_F(Router, ABroadcastReachesEveryFamilyOnceInOrder) {
  const Ids all{1, 2, 3, 6, 9, 10};
  // The receivers answer 11 to 20 here, yet a broadcast returns 0: their answers don't come back
  // to the sender.
  EXPECT_EQ(Send(AllFixedReceiversId), 0);
  EXPECT_EQ(reached, all);
  reached.clear();
  // Through the broadcast chain (no game object has started: the chain ends after the router).
  EXPECT_EQ(Send(BroadcastObjectId), 0);
  EXPECT_EQ(reached, all);
}

TEST_F(Router, OnAClientNothingGetsThrough) {
  JoinSession(false);
  EXPECT_EQ(Send(TitleReceiverId), 0);
  EXPECT_EQ(Send(AllFixedReceiversId), 0);
  EXPECT_EQ(Send(BroadcastObjectId), 0);
  EXPECT_EQ(reached, Ids{});
  // The host executes what reaches it.
  JoinSession(true);
  // 10 + 9, the title receiver's own answer.
  EXPECT_EQ(Send(TitleReceiverId), 19);
}

TEST_F(Router, ItHoldsItsHandleAndLeavesTheTablesWhenItGoes) {
  EXPECT_EQ(static_cast<CIdHolder&>(router).GetId(), RouterId);
  {
    // This second router takes over the handle while the fixture's router is still alive. When it
    // goes, the table entry and routerHandler are emptied and the older router is not put back, so
    // the sends below reach nobody.
    CEventRouter next;
    EXPECT_EQ(ResolveIdHolder(RealmReceiverId), &next);
  }
  EXPECT_EQ(ObjectTables().router, nullptr);
  EXPECT_FALSE(EventHooks().routerHandler);
  EXPECT_EQ(Send(RealmReceiverId), 0);
  EXPECT_EQ(reached, Ids{});
}

}  // namespace event_router_test
}  // namespace
