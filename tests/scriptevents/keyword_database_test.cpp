/*
 * Tests how the event database reads event files, posts timed test messages to the scheduler and
 * answers those messages when they come due. The usual case writes an event block as text, looks
 * at the CExecuteEventEvent messages it queued, then hands the database a message through Test and
 * checks popups, done marks and what was queued next. The database, the scheduler, the game's
 * random generator and today are shared state, so cases clear the queue between reading events and
 * testing them. The last case reads damaged copies of the fixture files and fires whatever they
 * yield.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "scriptevents/keyword_world.h"
#include "support/damage.h"

namespace {
namespace keyword_database_test {

namespace {

// Each case runs with FRAN as the local country, which is what makes FRAN's own events open
// popups. The hook is global, so the destructor empties it again and no later test inherits it.
class KeywordDatabaseTest : public KeywordWorld {
protected:
  KeywordDatabaseTest() {
    EventHooks().localCountry = [] { return KeywordFran; };
  }
  ~KeywordDatabaseTest() override { EventHooks().localCountry = nullptr; }

  void CopyFixtures() {
    for (const char* name : {"keyword_events.txt", "keyword_more.txt", "keyword_self.txt"}) {
      std::ifstream in(Fixture(name), std::ios::binary);
      // Binary mode keeps the bytes and line ends of the fixture as they are. The database is
      // later given bare file names, so all three files have to be in dir before the first one is
      // read.
      dir.Write(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
  }
  static std::vector<uint32_t> Countries149(const std::vector<Queued>& queued) {
    // Keeps the order of the queue, so callers can check who is tested first as well as who is
    // tested at all.
    std::vector<uint32_t> ids;
    for (const Queued& q : queued) ids.push_back(q.payload.country.id);
    return ids;
  }
};

TEST_F(KeywordDatabaseTest, AnEmptyDatabaseDoesNothingAndDrawsNothing) {
  GameRandom().Seed(5);
  // An id the database does not hold still gets the answer 3, the same as a test that runs. The
  // two 0 answers below are for messages the database does not take.
  EXPECT_EQ(Test(5001, KeywordFran), 3);
  Database().ScheduleRandomEvent(KeywordFran);
  EXPECT_EQ(GameRandom().State(), 5u) << "no draw";
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  CSimpleEvent broadcast(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
  EXPECT_EQ(Database().HandleEvent(broadcast), 0);
  CExecuteEventEvent elsewhere(CExecuteEventEvent::ExecuteType, CObjectId(ObjectKind::DatabaseEvent, 5001), 5001,
                               KeywordFran, 1);
  EXPECT_EQ(Database().HandleEvent(elsewhere), 0) << "only what is addressed to the database";
}

TEST_F(KeywordDatabaseTest, TheFixturesReadWithTheirIncludesAndEveryRefusalReported) {
  CopyFixtures();
  Database().ReadFile("keyword_events.txt");
  // The list names the included file too, after the one that includes it. keyword_self.txt lies in
  // the same directory but is absent, since nothing has included it yet.
  EXPECT_EQ(Database().GetFileNames(), (std::vector<std::string>{"keyword_events.txt", "keyword_more.txt"}));
  ASSERT_EQ(Database().GetEvents().size(), 4u);
  EXPECT_EQ(Database().GetPoolCount(), 2u);
  EXPECT_NE(FindGameEvent(5101), nullptr);
  CGameEvent* paris = FindGameEvent(5001);
  ASSERT_NE(paris, nullptr);
  EXPECT_STREQ(paris->GetName(), "The Tournament at Paris");
  EXPECT_EQ(paris->GetAction(0).name, "Hold a feast");
  EXPECT_EQ(paris->GetAction(0).aiChance, 50u);
  CGameEvent* fair = FindGameEvent(5002);
  ASSERT_NE(fair, nullptr);
  EXPECT_EQ(fair->GetTrigger().Count(), 12u) << "every keyword but the unknown one";
  EXPECT_STREQ(fair->GetName(), "The Fair of Saint-Denis");

  // A file that includes itself is read once; a chain of nine stops at the eighth.
  NullPlatformMessageBox().ResetRecord();
  Database().ReadFile("keyword_self.txt");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("already being read"), std::string::npos);
  EXPECT_NE(FindGameEvent(5201), nullptr);
  // Each chain file puts its include before its own event, so the events are read from the inside
  // out. chain8's include of chain9 is refused, which costs event 8009 alone: 8008 and the files
  // above it carry on with their own events.
  for (int i = 1; i <= 9; ++i)
    dir.Write("chain" + std::to_string(i) + ".txt",
              (i < 9 ? "include = \"chain" + std::to_string(i + 1) + ".txt\"\n" : std::string()) +
                  "event = { id = " + std::to_string(8000 + i) + " }\n");
  NullPlatformMessageBox().ResetRecord();
  Database().ReadFile("chain1.txt");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("nested too deep"), std::string::npos);
  EXPECT_NE(FindGameEvent(8008), nullptr);
  EXPECT_EQ(FindGameEvent(8009), nullptr);
  EXPECT_NE(FindGameEvent(8001), nullptr) << "the events after the refused include";

  // Three ways to leave the directory: an absolute path, a parent step written with backslashes,
  // and parent steps buried in the middle of a path.
  for (const char* name : {"/etc/passwd", "..\\\\keyword_self.txt", "a/../../b.txt"}) {
    SCOPED_TRACE(name);
    NullPlatformMessageBox().ResetRecord();
    ReadEvents(std::string("include = \"") + name + "\"");
    EXPECT_NE(NullPlatformMessageBox().LastText().find("include refused"), std::string::npos);
  }
  NullPlatformMessageBox().ResetRecord();
  // Taken after the include cases, so the difference counts 8100 alone: reading stops at nonsense
  // and never reaches 8101.
  const size_t before = Database().GetEvents().size();
  ReadEvents("event = { id = 8100 }\nnonsense = 1\nevent = { id = 8101 }");
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown data defined in event database"), std::string::npos);
  EXPECT_EQ(Database().GetEvents().size(), before + 1) << "the rest of the file is skipped";
  ReadEvents("event = { id = 8102 name = Cut ");
  EXPECT_STREQ(Database().GetEvents().back()->GetName(), "Cut") << "a block ended by the file's end";
}

TEST_F(KeywordDatabaseTest, AnAnyCountryEventGoesToTheFirstCountryWhoseTriggerHolds) {
  // Called for its effect: 1041 becomes a live country here, and its id then puts it ahead of NORM
  // and FRAN in the queue.
  Country(1041);
  ReadEvents(
      "event = { id = 9001 date = { year = 1066 month = april day = 0 } offset = 20 "
      "deathdate = { year = 1067 month = january day = 0 } "
      "trigger = { ai = yes } action_a = { command = { which = 1 } } }");
  const auto queued = QueuedMessages(CExecuteEventEvent::ExecuteType);
  ASSERT_EQ(Countries149(queued), (std::vector<uint32_t>{1041, KeywordNorm, KeywordFran})) << "live countries by id";
  CGameEvent* event = FindGameEvent(9001);
  const CDate start = event->startDate;
  // Months and days count from 0, so april is 3. With an offset of 20 the start may be the date
  // itself, but it must lie before CDate(20, 3, 1066), which leaves days 0 to 19.
  EXPECT_TRUE(start.IsNotBefore(CDate(0, 3, 1066)) && CDate(20, 3, 1066).IsAfter(start)) << "within the offset";
  for (const Queued& q : queued) {
    EXPECT_EQ(q.due, start);
    EXPECT_EQ(q.payload.header.target, SessionEventTargetId);
  }
  GetScheduler().Clear();
  // A human 1041 fails ai = yes, which leaves the event to the next message. Only EXPECTs stand
  // between this line and the switch back to Computer, so no failed check can end the case with
  // 1041 still human.
  PlayerType[1041] = Player::LocalHuman;
  // The messages are handed over by hand, so today has to be moved to their due date. The new post
  // for 1041 is then counted from there: start plus the offset of 20 days.
  today = start;
  for (uint32_t id : {1041u, KeywordNorm, KeywordFran}) EXPECT_EQ(Test(9001, id), 3);
  PlayerType[1041] = Player::Computer;
  // 1041 failed its trigger and, before the death date, was posted again; NORM got the event; FRAN's
  // message found it happened.
  EXPECT_TRUE(Database().HasEventOccurred(9001));
  EXPECT_EQ(event->GetCurrentCountry(), Country(KeywordNorm));
  EXPECT_TRUE(event->active);
  EXPECT_EQ(popups.size(), 1u) << "an any-country event is shown here";
  const auto again = QueuedMessages(CExecuteEventEvent::ExecuteType);
  ASSERT_EQ(Countries149(again), std::vector<uint32_t>{1041});
  CDate later = start;
  later.AddDays(20);
  EXPECT_EQ(again[0].due, later);
}

TEST_F(KeywordDatabaseTest, DeadlinesDeathDatesAndDoneEvents) {
  // Past its deadline when added: kept, never posted.
  ReadEvents("event = { id = 9101 country = FRAN date = { year = 1065 month = january day = 0 } offset = 10 }");
  EXPECT_EQ(Database().GetEvents().size(), 1u);
  EXPECT_TRUE(QueuedMessages(CExecuteEventEvent::ExecuteType).empty());
  // A failing trigger before the death date: tested again after the offset, or tomorrow without one.
  ReadEvents(
      "event = { id = 9102 country = FRAN deathdate = { year = 1067 month = january day = 0 } "
      "trigger = { year = 2000 } }");
  ReadEvents(
      "event = { id = 9103 country = FRAN offset = 30 deathdate = { year = 1067 month = january day = 0 } "
      "trigger = { year = 2000 } }");
  // Reading the blocks may already have posted tests; clearing leaves only what the two failed
  // tests below post.
  GetScheduler().Clear();
  EXPECT_EQ(Test(9102, KeywordFran, 1), 3);
  EXPECT_EQ(Test(9103, KeywordFran, 1), 3);
  auto queued = QueuedMessages(CExecuteEventEvent::ExecuteType);
  ASSERT_EQ(queued.size(), 2u);
  CDate tomorrow = today, month = today;
  tomorrow.AddDays(1);
  month.AddDays(30);
  EXPECT_EQ(queued[0].due, tomorrow);
  EXPECT_EQ(queued[1].due, month);
  EXPECT_NE(queued[0].payload.value, queued[1].payload.value) << "a new seed each";
  GetScheduler().Clear();
  // This is exactly the death date: the day itself already counts as too late, so the failing
  // trigger posts nothing more.
  today = CDate(0, 0, 1067);
  EXPECT_EQ(Test(9102, KeywordFran, 1), 3);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u) << "the death date has come";

  // Disabled events count as never happened.
  CGameEvent* done = ReadEvents("event = { id = 9104 country = FRAN }");
  Database().MarkEventDone(*done);
  EXPECT_TRUE(Database().HasEventOccurred(9104));
  done->disabled = true;
  Database().MarkEventDone(*done);
  EXPECT_FALSE(Database().HasEventOccurred(9104));
  EXPECT_EQ(Test(9104, KeywordFran), 3);
  EXPECT_TRUE(popups.empty()) << "a disabled event never fires";
}

TEST_F(KeywordDatabaseTest, ADeadCountrysEventRunsForTheProvinceOwner) {
  CGameEvent* event =
      ReadEvents("event = { id = 9201 country = NORM province = 1 action_a = { command = { which = 1 } } }");
  GetScheduler().Clear();
  // The message names 1041, which is not live here, although the block says NORM. The country in
  // the message decides, and the owner of the event's province takes its place.
  EXPECT_EQ(Test(9201, 1041), 3);
  EXPECT_EQ(event->GetCurrentCountry(), Country(KeywordFran)) << "the owner of province 1 stood in";
  EXPECT_EQ(popups.size(), 1u) << "the owner is the local player";
  // Province 5000 has no owner to step in, so the current country stays null while the message is
  // still answered with 3.
  CGameEvent* nowhere = ReadEvents("event = { id = 9202 country = NORM province = 5000 }");
  EXPECT_EQ(Test(9202, 1041), 3);
  EXPECT_EQ(nowhere->GetCurrentCountry(), nullptr);
}

TEST_F(KeywordDatabaseTest, ARandomEventChainsTheCountrysNextDraw) {
  CGameEvent* event =
      ReadEvents("event = { id = 9301 random = yes trigger = { ai = yes } action_a = { command = { which = 3 } } }");
  ReadEvents("event = { id = 9302 random = yes country = FRAN }");
  ReadEvents("event = { id = 9303 random = yes }");
  EXPECT_TRUE(QueuedMessages(CExecuteEventEvent::ExecuteType).empty()) << "random events wait for a draw";
  // The seeds try different draws. Each must give NORM one message, for 9301 or 9303, due 600 to
  // 1297 days ahead with both ends included. Clearing inside the loop keeps the expected count at
  // one.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    GameRandom().Seed(seed);
    Database().ScheduleRandomEvent(KeywordNorm);
    const auto queued = QueuedMessages(CExecuteEventEvent::ExecuteType);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_NE(queued[0].payload.event.id, 9302u) << "FRAN's own";
    EXPECT_EQ(queued[0].payload.country, CObjectId(ObjectKind::Country, KeywordNorm));
    const int32_t ahead = queued[0].due.ToDayNumber() - today.ToDayNumber();
    EXPECT_GE(ahead, 600);
    EXPECT_LE(ahead, 1297);
    GetScheduler().Clear();
  }
  // At its due date it runs for NORM, which draws NORM's next event (not itself: it is active) and does
  // not count as done.
  EXPECT_EQ(Test(9301, KeywordNorm), 3);
  EXPECT_TRUE(event->active);
  EXPECT_FALSE(Database().HasEventOccurred(9301));
  auto queued = QueuedMessages(CExecuteEventEvent::ExecuteType);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].payload.event.id, 9303u);
  const int32_t ahead = queued[0].due.ToDayNumber() - today.ToDayNumber();
  EXPECT_TRUE(ahead >= 600 && ahead <= 1297) << ahead;
  // With every candidate out of reach the draws end after 101 without a post.
  GetScheduler().Clear();
  // 1041 is not a live country in this case, so of the two calls only FRAN's posts a message.
  Database().ScheduleRandomEvent(KeywordFran);
  Database().ScheduleRandomEvent(1041);
  EXPECT_EQ(QueuedMessages(CExecuteEventEvent::ExecuteType).size(), 1u) << "FRAN may draw 9302 or 9303";
  GetScheduler().Clear();
  // 9301 is still active from its test above, so with these two set as well no random event is
  // left for FRAN.
  FindGameEvent(9302)->active = true;
  FindGameEvent(9303)->active = true;
  Database().ScheduleRandomEvent(KeywordFran);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
}

TEST_F(KeywordDatabaseTest, RandomEventsBeyondThePoolStayListedButUndrawn) {
  // Adds one event more than the pool holds, with ids from 1. AddEvent takes over the unique_ptr,
  // and the extra event is kept in the list without a place in the pool.
  for (uint32_t id = 1; id <= CEventDatabase::PoolSize + 1; ++id) {
    auto event = std::make_unique<CGameEvent>();
    event->SetId(id);
    event->random = true;
    Database().AddEvent(std::move(event));
  }
  EXPECT_EQ(Database().GetEvents().size(), size_t(CEventDatabase::PoolSize) + 1);
  EXPECT_EQ(Database().GetPoolCount(), CEventDatabase::PoolSize);
}

TEST_F(KeywordDatabaseTest, FireNowAndResetServeTheConsole) {
  // The -2 does not stay in the command: it reads 1 once the event has fired, and 2 after the
  // capital is set to 2 and the database is reset. Reset therefore works the value out anew
  // instead of keeping the 1.
  CGameEvent* event = ReadEvents("event = { id = 9401 country = FRAN action_a = { command = { which = -2 } } }");
  ReadEvents("event = { id = 9402 country = FRAN date = { year = 1066 month = june day = 0 } }");
  EXPECT_EQ(QueuedMessages(CExecuteEventEvent::ExecuteType).size(), 1u);
  Database().FireEventNow(KeywordFran, 9401);
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(event->GetAction(0).Commands()[0]->which, 1);
  // 1041 is not live and 9999 is no event; both requests pass without a popup, so the count stays
  // at one.
  Database().FireEventNow(1041, 9401);
  Database().FireEventNow(KeywordFran, 9999);
  EXPECT_EQ(popups.size(), 1u);
  Country(KeywordFran)->capital = 2;
  Database().Reset();
  EXPECT_EQ(event->GetAction(0).Commands()[0]->which, 2);
  // Reset does not take the queued test out. The message is still counted and only its target is
  // blanked.
  const auto queued = QueuedMessages(CExecuteEventEvent::ExecuteType);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].payload.header.target, NullObjectId) << "the queued test is dropped when it comes";
}

}  // namespace

namespace {

TEST_F(KeywordDatabaseTest, DamagedCopiesOfTheFixturesReadAndFireSafely) {
  CopyFixtures();
  CRandom random;
  // The fixed seed makes the damage repeat from run to run, so the file name and copy number in
  // the trace are enough to find a failing input again.
  random.Seed(85);
  for (const char* name : {"keyword_events.txt", "keyword_more.txt", "keyword_self.txt"}) {
    std::ifstream in(Fixture(name), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A fixture that did not open would read as an empty string, which the next check
    // stops, since damaging nothing would prove nothing.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << name;
    for (int n = 0; n < 30; ++n) {
      SCOPED_TRACE(testing::Message() << name << " copy " << n);
      // A fresh database for each copy keeps the events and done marks of the last copy from
      // hiding what this one does.
      DeleteEventDatabase();
      CreateEventDatabase();
      dir.Write("damaged.txt", Damaged(text, n, random));
      Database().ReadFile("damaged.txt");
      for (const auto& event : Database().GetEvents())
        for (uint32_t country : {KeywordFran, KeywordNorm}) {
          EXPECT_EQ(Test(event->GetEventId(), country), 3);
          Database().FireEventNow(country, event->GetEventId());
        }
      Database().ScheduleRandomEvent(KeywordNorm);
      // Drain lets the messages queued by the firing and the draw run against the damaged events
      // too; Clear drops whatever is left before the database is replaced.
      GetScheduler().Drain();
      GetScheduler().Clear();
    }
  }
}

}  // namespace

}  // namespace keyword_database_test
}  // namespace
