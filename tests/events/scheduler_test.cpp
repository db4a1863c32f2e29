#include "events/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "platform/random.h"

namespace {
namespace scheduler_test {

namespace {

// A value event tagged with its posting number, due at the given date.
std::unique_ptr<CQZEvent> Tagged(uint32_t tag, const CDate& due = CDate()) {
  auto event = std::make_unique<CValueEvent>(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId);
  event->GetData().value = tag;
  event->GetHeader().dueDate = due;
  return event;
}

uint32_t TagOf(const CQZEvent& event) { return static_cast<const CValueEvent&>(event).GetData().value; }

uint32_t LevelFor(uint32_t count) {
  uint32_t level = 0;
  while (count >= (level ? 2 * level : 1)) level = level ? 2 * level : 1;
  return level;
}

// Pops every due event and answers the tags in order.
std::vector<uint32_t> PopAll(CScheduler& scheduler) {
  std::vector<uint32_t> tags;
  while (std::unique_ptr<CQZEvent> event = scheduler.PopDue()) tags.push_back(TagOf(*event));
  return tags;
}

class Scheduler : public EventSystem {
protected:
  CScheduler scheduler;
};

}  // namespace

TEST_F(Scheduler, TheImmediateQueueGoesFirstWhateverTheDates) {
  SetToday(CDate(0, 0, 1100));
  scheduler.Post(Tagged(1, CDate(3, 4, 1066)), 0);  // long past: still the heap
  scheduler.Post(Tagged(2, CDate(0, 0, 0)), 0);     // no date: the queue
  scheduler.Post(Tagged(3, CDate(5, 1, 1200)), 1);  // immediate, whatever its date
  scheduler.Post(Tagged(4, CDate(0, 0, 0)), 0);
  EXPECT_EQ(scheduler.QueueCount(), 3u);
  EXPECT_EQ(scheduler.Count(), 1u);
  EXPECT_EQ(scheduler.TotalCount(), 4u);
  EXPECT_EQ(TagOf(*scheduler.PeekNext()), 2u);
  EXPECT_EQ(TagOf(*scheduler.GetFront()), 1u);

  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{2, 3, 4, 1}));
  EXPECT_TRUE(scheduler.IsIdle());
  EXPECT_EQ(scheduler.PeekNext(), nullptr);
}

// The queue's storage wraps round and grows while wrapped: posting order must survive both, for the
// walk as for the pops.
TEST_F(Scheduler, TheImmediateQueueKeepsPostingOrderAcrossWrapsAndGrowth) {
  uint32_t posted = 0;
  uint32_t popped = 0;
  for (uint32_t round = 0; round < 6; ++round) {
    // Each round posts more than it pops, so the ring fills while its head has moved on.
    for (uint32_t i = 0; i < 40 + 20 * round; ++i) scheduler.Post(Tagged(posted++), 1);
    for (uint32_t i = 0; i < 30; ++i) {
      std::unique_ptr<CQZEvent> event = scheduler.PopDue();
      ASSERT_NE(event, nullptr);
      ASSERT_EQ(TagOf(*event), popped++);
    }
    std::vector<uint32_t> walked;
    scheduler.ForEach([&](CQZEvent& event) { walked.push_back(TagOf(event)); });
    ASSERT_EQ(walked.size(), posted - popped);
    for (size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], popped + i);
    EXPECT_EQ(TagOf(*scheduler.PeekNext()), popped);
  }
  std::vector<uint32_t> rest = PopAll(scheduler);
  ASSERT_EQ(rest.size(), posted - popped);
  for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(rest[i], popped + i);
  EXPECT_TRUE(scheduler.IsIdle());
}

// The look behind the head, which the drain fetches ahead by, counts across the ring's wrap and ends at
// the tail.
TEST_F(Scheduler, TheQueueLooksBehindItsHeadAcrossTheWrap) {
  std::vector<std::unique_ptr<CQZEvent>> events;
  CEventQueue queue;
  for (uint32_t tag = 0; tag < 64; ++tag) queue.Push((events.emplace_back(Tagged(tag))).get());
  for (uint32_t i = 0; i < 60; ++i) queue.PopHead();
  for (uint32_t tag = 64; tag < 70; ++tag) queue.Push((events.emplace_back(Tagged(tag))).get());  // past the end
  ASSERT_EQ(queue.Count(), 10u);
  for (uint32_t places = 0; places < 10; ++places) EXPECT_EQ(TagOf(*queue.Behind(places)), 60 + places);
  EXPECT_EQ(queue.Behind(10), nullptr);
  EXPECT_EQ(CEventQueue().Behind(0), nullptr);
}

TEST_F(Scheduler, ADatedEventWaitsForItsDay) {
  SetToday(CDate(28, 11, 1066));
  scheduler.Post(Tagged(1, CDate(29, 11, 1066)), 0);
  scheduler.Post(Tagged(2, CDate(0, 0, 1067)), 0);
  EXPECT_EQ(scheduler.PopDue(), nullptr);
  SetToday(CDate(29, 11, 1066));
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{1}));
  SetToday(CDate(3, 0, 1067));
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{2}));
}

// A stays at the root; C, the last node, is sifted down and stays above B on equal dates.
TEST_F(Scheduler, EqualDatesComeOutInTheHeapsOrderNotThePostingOrder) {
  SetToday(CDate(0, 0, 1100));
  for (uint32_t tag : {1, 2, 3}) scheduler.Post(Tagged(tag, CDate(1, 1, 1066)), 0);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{1, 3, 2}));
}

TEST_F(Scheduler, PoppingTheLastDatedEventLeavesAnEmptyHeap) {
  SetToday(CDate(0, 0, 1100));
  scheduler.Post(Tagged(1, CDate(1, 1, 1066)), 0);
  EXPECT_EQ(scheduler.Level(), 1u);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{1}));
  EXPECT_EQ(scheduler.Count(), 0u);
  EXPECT_EQ(scheduler.Level(), 0u);
  EXPECT_EQ(scheduler.GetFront(), nullptr);
  // And it fills again from the root.
  scheduler.Post(Tagged(2, CDate(1, 1, 1066)), 0);
  scheduler.Post(Tagged(3, CDate(0, 1, 1066)), 0);
  EXPECT_EQ(scheduler.Level(), 2u);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{3, 2}));
}

TEST_F(Scheduler, ManyRandomDatedEventsComeOutInDateOrder) {
  CRandom random;
  random.Seed(4712);
  SetToday(CDate(0, 0, 2000));
  constexpr uint32_t total = 3000;
  for (uint32_t i = 1; i <= total; ++i) {
    CDate due;
    due.SetFromDayNumber(1066 * CDate::DaysPerYear + random.Next() % 2000);  // many equal dates
    scheduler.Post(Tagged(uint32_t(due.ToDayNumber()), due), 0);
    ASSERT_EQ(scheduler.Count(), i);
    ASSERT_EQ(scheduler.Level(), LevelFor(i));
  }
  int32_t previous = 0;
  for (uint32_t left = total; left > 0; --left) {
    std::unique_ptr<CQZEvent> event = scheduler.PopDue();
    ASSERT_NE(event, nullptr);
    const int32_t day = CDate(event->GetHeader().dueDate).ToDayNumber();
    ASSERT_EQ(uint32_t(day), TagOf(*event));
    ASSERT_GE(day, previous);
    previous = day;
    ASSERT_EQ(scheduler.Count(), left - 1);
    ASSERT_EQ(scheduler.Level(), LevelFor(left - 1));
  }
  EXPECT_EQ(scheduler.PopDue(), nullptr);
}

TEST_F(Scheduler, ForEachVisitsTheQueueThenTheHeapInPreOrder) {
  for (uint32_t tag : {10, 11}) scheduler.Post(Tagged(tag), 1);
  // Distinct dates in rising order stay where they are put: root 1, left 2, right 3, 2's left 4.
  for (uint32_t tag : {1, 2, 3, 4}) scheduler.Post(Tagged(tag, CDate(int8_t(tag), 0, 1066)), 0);
  std::vector<uint32_t> tags;
  scheduler.ForEach([&](CQZEvent& event) { tags.push_back(TagOf(event)); });
  EXPECT_EQ(tags, (std::vector<uint32_t>{10, 11, 1, 2, 4, 3}));
}

TEST_F(Scheduler, ClearDeletesEverythingButTheInput) {
  scheduler.Post(Tagged(1), 1);
  scheduler.Post(Tagged(2, CDate(1, 1, 1066)), 0);
  scheduler.Post(Tagged(3, CDate(2, 1, 1066)), 0);
  scheduler.QueueNetworkMessage(std::make_unique<CNetMessage>(*Tagged(4)));
  scheduler.PostInput(Tagged(5));
  scheduler.Clear();
  EXPECT_TRUE(scheduler.IsIdle());
  EXPECT_EQ(scheduler.Level(), 0u);
  EXPECT_EQ(scheduler.NetworkOutCount(), 0u);
  EXPECT_EQ(scheduler.InputCount(), 1u);
  // What is left is deleted with the scheduler; the leak checker sees to it.
  scheduler.Post(Tagged(6, CDate(1, 1, 1066)), 0);
}

TEST_F(Scheduler, RemoveByReceiverNeutralisesWithoutRemoving) {
  RecordingIdentified session(SessionReceiverId);
  EventHooks().sessionReceiver = &session;
  SetToday(CDate(0, 0, 1100));
  CScheduler& global = GetScheduler();
  auto post = [&](uint32_t type, const CObjectId& target, uint32_t tag, const CDate& due) {
    auto event = std::make_unique<CValueEvent>(type, target);
    event->GetData().value = tag;
    ScheduleLocalEvent(std::move(event), due);
  };
  post(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId, 1, CDate());
  post(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId, 2, CDate(4, 5, 1066));
  post(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId, 3, CDate(4, 5, 1066));  // the predicate refuses it
  post(_CQZEVT_EXECUTE_EVENT_, SessionReceiverId, 4, CDate());               // another target
  post(_CQZEVT_TIMER_DAY_, SessionEventTargetId, 5, CDate());                // another type

  std::vector<uint32_t> asked;
  const uint32_t removed = global.RemoveByReceiver(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId, [&](CQZEvent& e) {
    asked.push_back(TagOf(e));
    return TagOf(e) == 3 ? 2 : 1;  // only exactly 1 counts
  });
  EXPECT_EQ(removed, 2u);
  EXPECT_EQ(asked, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(global.TotalCount(), 5u);

  global.Drain();
  EXPECT_TRUE(global.IsIdle());
  EXPECT_EQ(session.types, (std::vector<uint32_t>{_CQZEVT_EXECUTE_EVENT_, _CQZEVT_TIMER_DAY_, _CQZEVT_EXECUTE_EVENT_}));
}

// The heap keeps each event's type beside it: after posts and pops have sifted the places around,
// the removal must still find every event of the type and target, and no other.
TEST_F(Scheduler, RemoveByReceiverFindsItsTypeWhereverSiftingMovedIt) {
  SetToday(CDate(0, 0, 1066));
  constexpr uint32_t types[] = {_CQZEVT_EXECUTE_EVENT_, _CQZEVT_TIMER_DAY_, _CQZEVT_TIMER_MONTH_};
  CRandom random;
  random.Seed(99);
  for (uint32_t tag = 0; tag < 300; ++tag) {
    CDate due;
    due.SetFromDayNumber(1066 * CDate::DaysPerYear + 1 + random.Next() % 400);
    auto event = std::make_unique<CValueEvent>(types[tag % 3], tag % 2 ? SessionEventTargetId : SessionReceiverId);
    event->GetData().value = tag;
    event->GetHeader().dueDate = due;
    scheduler.Post(std::move(event), 0);
  }
  scheduler.Post(Tagged(1000), 1);  // the queue: another target
  SetToday(CDate(0, 5, 1066));
  while (scheduler.PopDue()) {
  }
  std::vector<uint32_t> left;
  scheduler.ForEach([&](CQZEvent& e) { left.push_back(TagOf(e)); });

  std::vector<uint32_t> expected;
  for (uint32_t tag : left)
    if (tag < 300 && tag % 3 == 0 && tag % 2 == 1 && tag % 5 != 0) expected.push_back(tag);
  std::vector<uint32_t> removed;
  EXPECT_EQ(scheduler.RemoveByReceiver(_CQZEVT_EXECUTE_EVENT_, SessionEventTargetId,
                                       [](CQZEvent& e) { return TagOf(e) % 5 != 0 ? 1 : 0; }),
            expected.size());
  scheduler.ForEach([&](CQZEvent& e) {
    if (e.GetHeader().target.IsNull()) removed.push_back(TagOf(e));
  });
  std::sort(expected.begin(), expected.end());
  std::sort(removed.begin(), removed.end());
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(scheduler.TotalCount(), left.size()) << "neutralised events still count until they run";
}

TEST_F(Scheduler, DrainAlsoRunsWhatItsEventsPostWhileDue) {
  SetToday(CDate(0, 0, 1066));
  struct Reposting : RecordingIdentified {
    using RecordingIdentified::RecordingIdentified;
    int HandleEvent(CQZEvent& event) override {
      if (event.GetType() == _CQZEVT_TIMER_DAY_) {
        QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_MONTH_, SessionReceiverId));
        ScheduleLocalEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_YEAR_, SessionReceiverId), CDate(0, 0, 1066));
        ScheduleLocalEvent(std::make_unique<CSimpleEvent>(_CQZEVT_GAME_END_, SessionReceiverId), CDate(1, 0, 1066));
      }
      return RecordingIdentified::HandleEvent(event);
    }
  } reposting(SessionReceiverId);
  EventHooks().sessionReceiver = &reposting;
  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, SessionReceiverId));
  GetScheduler().Drain();
  EXPECT_EQ(reposting.types, (std::vector<uint32_t>{_CQZEVT_TIMER_DAY_, _CQZEVT_TIMER_MONTH_, _CQZEVT_TIMER_YEAR_}));
  EXPECT_EQ(GetScheduler().Count(), 1u);  // tomorrow's stays
}

// A null event (the network factory's answer for a type it cannot make) never enters a store, so it
// cannot stop a frame's run of events early.
TEST_F(Scheduler, NullEventsAreNeverQueued) {
  RecordingIdentified session(SessionReceiverId);
  EventHooks().sessionReceiver = &session;
  QueueEvent(nullptr);
  BroadcastEvent(nullptr);
  SendEvent(nullptr);
  ScheduleLocalEvent(nullptr, CDate(1, 1, 1066));
  GetScheduler().Post(nullptr, 1);
  GetScheduler().PostInput(nullptr);
  EXPECT_TRUE(GetScheduler().IsIdle());
  EXPECT_FALSE(GetScheduler().RunNext());

  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, SessionReceiverId));
  QueueEvent(nullptr);
  QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_MONTH_, SessionReceiverId));
  EXPECT_TRUE(GetScheduler().RunNext());
  EXPECT_TRUE(GetScheduler().RunNext());
  EXPECT_FALSE(GetScheduler().RunNext());
  EXPECT_EQ(session.types.size(), 2u);
  EXPECT_EQ(RunEvent(nullptr), 0);
}

TEST_F(Scheduler, InputEventsRunInPostingOrderAndLeaveTheList) {
  RecordingIdentified session(SessionReceiverId);
  EventHooks().sessionReceiver = &session;
  scheduler.PostInput(Tagged(1));
  scheduler.PostInput(std::make_unique<CSimpleEvent>(_CQZEVT_TIMER_DAY_, SessionReceiverId));
  scheduler.RunInputEvents();
  EXPECT_EQ(session.types, (std::vector<uint32_t>{_CQZEVT_EXECUTE_EVENT_, _CQZEVT_TIMER_DAY_}));
  EXPECT_EQ(scheduler.InputCount(), 0u);
  scheduler.RunInputEvents();
  EXPECT_EQ(session.types.size(), 2u);
}

TEST_F(Scheduler, FlushSendsEachMessageStampedWithTodayOnlyInAnActiveSession) {
  SetToday(CDate(7, 3, 1067));
  scheduler.FlushNetworkOut();  // nothing queued, nothing happens
  for (uint32_t tag : {1, 2}) scheduler.QueueNetworkMessage(std::make_unique<CNetMessage>(*Tagged(tag)));
  scheduler.FlushNetworkOut();  // no session: dropped
  EXPECT_EQ(scheduler.NetworkOutCount(), 0u);
  EXPECT_TRUE(sent.empty());

  JoinSession(false);
  for (uint32_t tag : {3, 4}) scheduler.QueueNetworkMessage(std::make_unique<CNetMessage>(*Tagged(tag)));
  scheduler.FlushNetworkOut();
  EXPECT_EQ(scheduler.NetworkOutCount(), 0u);
  ASSERT_EQ(sent.size(), 2u);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(U32In(sent[i], 4 + 20), 3 + i);
    EXPECT_EQ(sent[i][4 + 8], 7);
    EXPECT_EQ(sent[i][4 + 9], 3);
    EXPECT_EQ(sent[i][4 + 10] | sent[i][4 + 11] << 8, 1067);
  }

  EventHooks().sessionActive = [] { return false; };
  scheduler.QueueNetworkMessage(std::make_unique<CNetMessage>(*Tagged(5)));
  scheduler.FlushNetworkOut();
  EXPECT_EQ(sent.size(), 2u);
}

// A client that lags behind holds the host's next days in its queue. What it posts for itself while it
// runs the host's events (a unit's deletion, say) runs ahead of the next of those days, as it did on the
// host, not days later at the tail; the host and a single player keep posting order.
TEST_F(Scheduler, AClientsOwnEventsRunAheadOfTheHostsNextDayItHoldsAlready) {
  auto day = [](uint32_t tag) {
    auto event = std::make_unique<CValueEvent>(_CQZEVT_TIMER_DATE_, SessionReceiverId);
    event->GetData().value = tag;
    return event;
  };
  auto received = [&](std::vector<uint32_t> tags) {
    for (uint32_t tag : tags) scheduler.PostReceived(tag >= 100 ? day(tag) : Tagged(tag));
  };

  JoinSession(false);
  // Wrapped round the ring first, so the place is found across the wrap.
  for (uint32_t i = 0; i < 60; ++i) scheduler.Post(Tagged(0), 1);
  for (uint32_t i = 0; i < 60; ++i) scheduler.PopDue();
  received({1, 2, 100, 3, 101, 4});
  scheduler.Post(Tagged(50), 1);
  scheduler.Post(Tagged(51), 1);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{1, 2, 50, 51, 100, 3, 101, 4}));
  // Without a day queued: at the tail.
  received({5});
  scheduler.Post(Tagged(52), 1);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{5, 52}));

  JoinSession(true);
  received({6, 102});
  scheduler.Post(Tagged(53), 1);
  EXPECT_EQ(PopAll(scheduler), (std::vector<uint32_t>{6, 102, 53}));
}

}  // namespace scheduler_test
}  // namespace
