/*
 * Runs events through a session receiver and checks what it does to the game date, the clock, the
 * player table and the end-of-game hook. The fixture sets up a clock and fills the event hooks
 * with lambdas, so a test runs an event, then reads the changed state and the log of broadcasts
 * that followed. Events go through RunEvent and take effect at once, so no test drains the
 * scheduler before its checks. Days and months count from zero: 0/0 is the first day of the year.
 */
#include "events/session_receiver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/typed_event.h"
#include "events/value_event.h"
#include "payload_bytes.h"
#include "platform/timer.h"
#include "support/fake_network.h"

namespace {
namespace session_receiver_test {

namespace {

// The header takes 20 of the 28 bytes, which puts the winner at offset 20 and the code at 24.
struct WinnerPayload {
  CEventHeader header;
  uint32_t winner;
  uint32_t gameEndCode;
};
static_assert(sizeof(WinnerPayload) == 28);

class WinnerEvent : public CTypedEvent<WinnerPayload> {
public:
  WinnerEvent(uint32_t winner, uint32_t code) : CTypedEvent(_CQZEVT_WE_HAVE_A_WINNER_, SessionReceiverId) {
    GetData().winner = winner;
    GetData().gameEndCode = code;
  }
};

// A running game with a clock and a session receiver; every broadcast is written down with the date it
// carries and whether it was to be sent.
class Session : public EventSystem {
protected:
  Session() {
    EXPECT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>()));
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().gameHandler = [this](CQZEvent& event) {
      std::string text = EventTypeName(event.GetType());
      // A broadcast of 28 bytes is taken to carry a date, its day at byte 24 and its month at byte
      // 25; one of another size, such as the added report year, is logged without a date.
      if (event.GetSize() == 28) {
        char date[24];
        std::snprintf(date, sizeof date, " %u/%u", U8At(event, 24), U8At(event, 25));
        text += date;
      }
      if (event.sendFlag) text += " sent";
      log.push_back(text);
      return 0;
    };
  }
  ~Session() override { DestroyGameClock(); }

  static int Run(uint32_t type, uint32_t value, const CObjectId& target = SessionReceiverId) {
    auto event = std::make_unique<CValueEvent>(type, target);
    event->GetData().value = value;
    return RunEvent(std::move(event));
  }

  // Built before the constructor body runs, so it is already in the hooks when a test starts, and
  // destroyed after the clock.
  CSessionReceiver receiver;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Session, EachDayMovesTheDateThenRunsItsMonthAndThenItsDay) {
  // Three days from 28/4 give 29/4, 0/5 and 1/5; only the second enters a new month, and its month
  // event precedes its day event.
  GetGameClock()->SetDate(CDate(28, 4, 1200));
  EXPECT_EQ(Run(_CQZEVT_TIMER_DATE_, 3), 0);
  EXPECT_EQ(log, (Log{"_CQZEVT_TIMER_DAY_ 29/4", "_CQZEVT_TIMER_MONTH_ 0/5", "_CQZEVT_TIMER_DAY_ 0/5",
                      "_CQZEVT_TIMER_DAY_ 1/5"}));
  EXPECT_EQ(*GetCurrentDate(), CDate(1, 5, 1200));
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
}

TEST_F(Session, AYearCrossingRunsMonthYearAndTheReportYearBeforeTheDay) {
  JoinSession(true);  // even in a session, none of them goes out
  GetGameClock()->SetDate(CDate(29, 11, 1200));
  Run(_CQZEVT_TIMER_DATE_, 1);
  EXPECT_EQ(log, (Log{"_CQZEVT_TIMER_MONTH_ 0/0", "_CQZEVT_TIMER_YEAR_ 0/0", "_CQZEVT_EYR_ADD_ANOTHER_YEAR_",
                      "_CQZEVT_TIMER_DAY_ 0/0"}));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(Session, TheDayCountIsTakenWithinOneToTen) {
  struct Case {
    uint32_t days;
    int advanced;
  };
  // Another machine may send any count.
  const Case cases[] = {{0, 0}, {1, 1}, {10, 10}, {25, 10}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    GetGameClock()->SetDate(CDate(0, 0, 1200));
    log.clear();
    Run(_CQZEVT_TIMER_DATE_, c.days);
    CDate expected(0, 0, 1200);
    expected.AddDays(c.advanced);
    EXPECT_EQ(*GetCurrentDate(), expected);
  }
}

TEST_F(Session, AtTheLastDayTheDateStaysButDaysStillRun) {
  // The date cannot pass 0/0 of 1454, so both day events carry it and neither brings a month
  // event.
  GetGameClock()->SetDate(CDate(0, 0, 1454));
  Run(_CQZEVT_TIMER_DATE_, 2);
  EXPECT_EQ(log, (Log{"_CQZEVT_TIMER_DAY_ 0/0", "_CQZEVT_TIMER_DAY_ 0/0"}));
  EXPECT_EQ(*GetCurrentDate(), CDate(0, 0, 1454));
}

TEST_F(Session, AWinnerStopsTheClockAndShowsTheEndOfGameBox) {
  std::vector<std::pair<uint32_t, uint32_t>> shown;
  CEventHooks& hooks = EventHooks();
  hooks.showEndOfGameBox = [&](uint32_t local, uint32_t winner) { shown.emplace_back(local, winner); };

  // No main interface: the clock stops all the same.
  GetGameClock()->SetRunning(true);
  EXPECT_EQ(RunEvent(std::make_unique<WinnerEvent>(12, 1)), 0);
  EXPECT_FALSE(GetGameClock()->IsRunning());
  EXPECT_EQ(receiver.GetGameEndCode(), 1u);
  EXPECT_TRUE(shown.empty());

  // The local country lost: the box gets both ids and decides the text.
  hooks.localCountry = [] { return 7u; };
  // The first winner stopped the clock, so it is started again; otherwise the check below would
  // pass without the second event doing anything.
  GetGameClock()->SetRunning(true);
  EXPECT_EQ(RunEvent(std::make_unique<WinnerEvent>(12, 2)), 0);
  EXPECT_FALSE(GetGameClock()->IsRunning());
  EXPECT_EQ(receiver.GetGameEndCode(), 2u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::make_pair(7u, 12u));
}

TEST_F(Session, PingDropAndExecuteGoWhereTheyBelong) {
  FakeNetwork network;
  FakeNetwork::Machine& host = network.Join(true);
  network.Join(false);
  FakeNetwork::Use(host);
  host.players[1].active = 1;
  host.players[1].lag = 150;
  std::vector<uint32_t> database;
  EventHooks().eventDatabase = [&](CQZEvent& event) {
    database.push_back(event.GetType());
    return 3;
  };

  // Each ping takes 100 off the lag and stops at zero: 150, 50, 0.
  EXPECT_EQ(Run(_CQZEVT_PING_, 1), 0);
  EXPECT_EQ(host.players[1].lag, 50);
  EXPECT_EQ(Run(_CQZEVT_PING_, 1), 0);
  EXPECT_EQ(host.players[1].lag, 0);
  host.players[2].lag = 150;
  Run(_CQZEVT_PING_, 2);  // not below the number of players
  EXPECT_EQ(host.players[2].lag, 150);

  // This 3 does not come from the database hook: the list checked below shows that hook ran for
  // the two execute events alone, and those give 0 although the hook returned 3.
  EXPECT_EQ(Run(_CQZEVT_DROP_PLAYER_INGAME_, 1), 3);
  EXPECT_EQ(host.players[1].active, 0);
  EXPECT_EQ(Run(_CQZEVT_DROP_PLAYER_INGAME_, 4000), 3);  // outside the table: nothing

  // {2, 7} and any id of kind 8 reach the receiver as well.
  EXPECT_EQ(Run(_CQZEVT_EXECUTE_EVENT_, 0, SessionEventTargetId), 0);
  EXPECT_EQ(Run(_CQZEVT_EXECUTE_EVENT_, 0, CObjectId(ObjectKind::Session, 5)), 0);
  EXPECT_EQ(database, (std::vector<uint32_t>{_CQZEVT_EXECUTE_EVENT_, _CQZEVT_EXECUTE_EVENT_}));

  EXPECT_EQ(Run(_CQZEVT_TIMER_DAY_, 0), 0);
}

TEST_F(Session, TheNewestReceiverTakesTheHooksAndEmptiesThemWhenItGoes) {
  EXPECT_EQ(EventHooks().sessionReceiver, &receiver);
  EXPECT_EQ(receiver.GetId(), SessionReceiverId);
  {
    CSessionReceiver next;
    EXPECT_EQ(GetSessionReceiver(), &next);
  }
  // The outer receiver is still alive but is not put back: once the newer one goes, the hooks stay
  // empty.
  EXPECT_EQ(EventHooks().sessionReceiver, nullptr);
  EXPECT_EQ(GetSessionReceiver(), nullptr);
}

}  // namespace session_receiver_test
}  // namespace
