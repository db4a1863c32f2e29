/*
 * Checks how the posting operations use an event's send and execute flags to make a network copy,
 * a local delivery or both, and whether the event runs at once or is stored first. Tests that
 * depend on the role set up a host, a client or a lone player, call the operation, then look at
 * the shared scheduler, the messages sent and what the session receiver got. The scheduler and
 * hooks are global, so loops that run events clear what an earlier case left behind.
 */
#include "events/posting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"

namespace {
namespace posting_test {

namespace {

class Posting : public EventSystem {
protected:
  // Events addressed to SessionReceiverId reach this object through the hook, so deliveries can be
  // counted in receiver.types. A test that needs another receiver replaces the pointer.
  Posting() { EventHooks().sessionReceiver = &receiver; }

  // An event for the session receiver with both flags set the other way round from what is tested.
  static std::unique_ptr<CSimpleEvent> Command(uint8_t send = 0, uint8_t execute = 0) {
    auto event = std::make_unique<CSimpleEvent>(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId);
    event->sendFlag = send;
    event->executeFlag = execute;
    return event;
  }

  RecordingIdentified receiver{SessionReceiverId};
};

}  // namespace

TEST_F(Posting, OnlyAClientOfAnActiveSessionIsNotTheHost) {
  // The result is false only when a session exists, is active and is hosted elsewhere. The first
  // row is a lone player, who passes even though the host value is false.
  const struct {
    bool exists, active, host, want;
  } cases[] = {
      {false, false, false, true}, {true, false, false, true}, {true, true, true, true}, {true, true, false, false}};
  for (const auto& c : cases) {
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [e = c.exists] { return e; };
    hooks.sessionActive = [a = c.active] { return a; };
    hooks.sessionIsHost = [h = c.host] { return h; };
    EXPECT_EQ(hooks.IsHostOrSinglePlayer(), c.want) << c.exists << c.active << c.host;
  }
}

TEST_F(Posting, QueuedOperationsSetTheirFlagsAndChooseTheStore) {
  struct Case {
    const char* name;
    bool host;
    std::function<void()> post;
    uint8_t send, execute;
    bool dated;
  };
  const CDate later(4, 2, 1067);
  const Case cases[] = {
      {"queue keeps both flags", true, [] { QueueEvent(Command(1, 0)); }, 1, 0, false},
      {"queue ignores the date", true,
       [&] {
         // Posted in the ordinary way, a dated event goes to the heap. QueueEvent must put it in
         // the immediate queue all the same, so Count() stays 0.
         auto event = Command(0, 1);
         event->GetHeader().dueDate = later;
         QueueEvent(std::move(event));
       },
       0, 1, false},
      {"broadcast", false, [] { BroadcastEvent(Command()); }, 1, 1, false},
      {"send on the host", true, [] { SendEvent(Command(1, 0)); }, 0, 1, false},
      {"send on a client", false, [] { SendEvent(Command(0, 1)); }, 1, 0, false},
      {"local at a date", false, [&] { ScheduleLocalEvent(Command(1, 0), later); }, 0, 1, true},
      {"local without a date", true, [] { ScheduleLocalEvent(Command(1, 0), CDate()); }, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An event left from the previous case would break the count of one and could be what PeekNext
    // returns.
    GetScheduler().Clear();
    ActAs(c.host);
    c.post();
    ASSERT_EQ(GetScheduler().TotalCount(), 1u);
    // Count() covers only the dated heap and TotalCount() the queue as well, so the pair tells
    // which store took the event.
    EXPECT_EQ(GetScheduler().Count(), c.dated ? 1u : 0u);
    const CQZEvent& event = *GetScheduler().PeekNext();
    EXPECT_EQ(event.sendFlag, c.send);
    EXPECT_EQ(event.executeFlag, c.execute);
    if (c.dated) {
      EXPECT_EQ(CDate(event.GetHeader().dueDate), later);
    }
  }
}

// A client only sends its commands to the host; the host (or a single player) carries them out.
TEST_F(Posting, SendEventIsACopyOnAClientAndADeliveryOnTheHost) {
  for (bool host : {false, true}) {
    SCOPED_TRACE(host ? "host" : "client");
    receiver.types.clear();
    sent.clear();
    JoinSession(host);
    SendEvent(Command());
    // On a client the event has only its send flag set, so running it leaves a copy in the
    // outgoing list and delivers nothing. The copy goes out with the flush below.
    GetScheduler().Drain();
    EXPECT_EQ(GetScheduler().NetworkOutCount(), host ? 0u : 1u);
    EXPECT_EQ(receiver.types.size(), host ? 1u : 0u);
    GetScheduler().FlushNetworkOut();
    EXPECT_EQ(sent.size(), host ? 0u : 1u);
  }
}

// Each operation takes ownership and must leave nothing stored. The row's flags are set before the
// call: submit on a client starts with send 0 and execute 1 and still ends with a copy and no
// delivery, so the operation must have reversed them. An event that is delivered returns the
// receiver's 7.
TEST_F(Posting, AtOnceOperationsRunProcessAndDeleteTheEvent) {
  struct Case {
    const char* name;
    bool host;
    std::function<int(std::unique_ptr<CQZEvent>)> run;
    uint8_t send, execute;  // before the call
    bool copied, delivered;
    int result;
  };
  auto runEvent = [](std::unique_ptr<CQZEvent> e) { return RunEvent(std::move(e)); };
  auto executeNow = [](std::unique_ptr<CQZEvent> e) { return ExecuteEventNow(std::move(e)); };
  auto submitNow = [](std::unique_ptr<CQZEvent> e) { return SubmitEventNow(std::move(e)); };
  auto sendOnly = [](std::unique_ptr<CQZEvent> e) {
    SendEventOnly(std::move(e));
    // Fills the result column with a number that neither a delivery (7) nor an undelivered event
    // (0) gives.
    return -1;
  };
  const Case cases[] = {
      {"run keeps the flags", true, runEvent, 1, 0, true, false, 0},
      {"execute now", false, executeNow, 0, 0, true, true, 7},
      {"submit on the host", true, submitNow, 0, 0, false, true, 7},
      {"submit on the host keeps a set send flag", true, submitNow, 1, 0, true, true, 7},
      {"submit on a client", false, submitNow, 0, 1, true, false, 0},
      {"send only", true, sendOnly, 0, 1, true, false, -1},
  };
  receiver.answer = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetScheduler().Clear();
    receiver.types.clear();
    ActAs(c.host);
    // Lives outside the event, so it can still be read once the event is gone.
    bool deleted = false;
    auto event = std::make_unique<WatchedEvent>(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId, &deleted);
    event->sendFlag = c.send;
    event->executeFlag = c.execute;
    EXPECT_EQ(c.run(std::move(event)), c.result);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(GetScheduler().NetworkOutCount(), c.copied ? 1u : 0u);
    EXPECT_EQ(receiver.types.size(), c.delivered ? 1u : 0u);
    EXPECT_TRUE(GetScheduler().IsIdle());
  }
}

TEST_F(Posting, SendEventOnlyToNobodySendsNothing) {
  auto event = Command();
  event->GetHeader().target = NullObjectId;
  SendEventOnly(std::move(event));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(Posting, StampAndProcessDatesTheEventTodayAndLeavesItToTheCaller) {
  SetToday(CDate(9, 10, 1071));
  receiver.answer = 5;
  // The event is on the stack and passed by reference, so the call must not delete it and its
  // header can be read afterwards.
  CSimpleEvent event(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId);
  event.GetHeader().dueDate = CDate(1, 1, 1066);
  EXPECT_EQ(StampAndProcessEvent(event), 5);
  EXPECT_EQ(CDate(event.GetHeader().dueDate), CDate(9, 10, 1071));
  EXPECT_EQ(receiver.types.size(), 1u);
}

namespace {

// Runs a command it sends and executes at once from inside the event it handles, as a computer player
// declares war inside the day.
class NestingReceiver : public CIdentifiedObject {
public:
  NestingReceiver() : CIdentifiedObject(SessionReceiverId) {}
  int HandleEvent(CQZEvent& event) override {
    // The type tells the two levels apart. The inner command's type posts nothing further, which
    // ends the recursion after one step.
    const bool outer = event.GetType() != _CQZEVT_UPDATE_PLAYERS_;
    log.push_back(outer ? "outer" : "inner");
    if (outer) {
      ExecuteEventNow(std::make_unique<CSimpleEvent>(_CQZEVT_UPDATE_PLAYERS_, SessionReceiverId));
      log.push_back("outer done");
    }
    return 3;
  }
  std::vector<std::string> log;
};

}  // namespace

// A client runs the host's days to their end before the next message; the host runs a command it sends
// while the days run only after them, as its clients will. Alone, on a client, or inside any other event
// it runs at once.
TEST_F(Posting, OnASessionHostACommandSentWhileTheDaysRunRunsAfterThem) {
  NestingReceiver nesting;
  EventHooks().sessionReceiver = &nesting;
  // In the first order the inner command is held back until Drain; in the second it runs inside
  // ExecuteEventNow, between the two outer entries.
  const std::vector<std::string> after = {"outer", "outer done", "inner"};
  const std::vector<std::string> inside = {"outer", "inner", "outer done"};
  const struct {
    const char* name;
    bool session, host;
    uint32_t outer;
    const std::vector<std::string>& order;
  } cases[] = {{"host", true, true, _CQZEVT_TIMER_DATE_, after},
               {"host, another event", true, true, _CQZEVT_EXECUTE_EVENT_, inside},
               {"client", true, false, _CQZEVT_TIMER_DATE_, inside},
               {"alone", false, true, _CQZEVT_TIMER_DATE_, inside}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nesting.log.clear();
    sent.clear();
    GetScheduler().Clear();
    if (c.session)
      JoinSession(c.host);
    else
      EventHooks().sessionExists = [] { return false; };
    RunEvent(std::make_unique<CSimpleEvent>(c.outer, SessionReceiverId));
    GetScheduler().Drain();
    EXPECT_EQ(nesting.log, c.order);
    GetScheduler().FlushNetworkOut();
    // The outer event's send flag stays 0, so the one message can only be the inner command's.
    // Without a session the flush drops it.
    EXPECT_EQ(sent.size(), c.session ? 1u : 0u) << "the command is sent once";
  }
}

}  // namespace posting_test
}  // namespace
