// The event-keyword engine in the 1066 sample begun as FRAN: the game's set-up makes its database, and
// a fixture read after set-up runs through the session receiver and the events' own handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "events/event_hooks.h"
#include "events/execute_event_event.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/session_receiver.h"
#include "platform/random.h"
#include "sample_game.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "ui/console.h"
#include "ui/keyword_engine_screen_slots.h"
#include "ui/message_log.h"

namespace {
namespace keyword_events_game_test {

namespace {

// Runs keyword events inside a started game, with two engine hooks replaced by recorders: a pop-up
// request lands in popups and an executed choice in converted, so both can be counted without
// opening a window. The first test follows one event from its text to its end: reading it queues a
// test message per live country, running those messages settles it on one country, and a selection
// message closes it. The second test fills the screen-side slots instead and follows single lines
// through the hooks to the console and the message log.
class KeywordEventsGame : public SampleGameTest {
protected:
  KeywordEventsGame() : SampleGameTest(true, [] { FillKeywordEngineSlots(); }) {
    KeywordEngineHooks().openPopup = [this](CGameEvent& event) { popups.push_back(&event); };
    KeywordEngineHooks().executeCommands = [this](CCommandList&, CCountry* country, CCountry*) {
      // Only the country is kept; the command list is not run, so a choice made in a test leaves
      // the game state alone.
      converted.push_back(country);
    };
  }
  // The recorders capture this and the hooks are global, so a default set replaces them before the
  // fixture's vectors go away.
  ~KeywordEventsGame() override { KeywordEngineHooks() = CKeywordEngineHooks(); }

  // The 149s addressed to the database, in the scheduler's order.
  static std::vector<CExecuteEventPayload> QueuedTests() {
    std::vector<CExecuteEventPayload> found;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != CExecuteEventEvent::ExecuteType || event.GetHeader().target != SessionEventTargetId)
        return;
      CExecuteEventPayload payload;
      // Copied out by value, so the result stays usable after the scheduler's events are gone.
      std::memcpy(&payload, event.GetPayload(), sizeof payload);
      found.push_back(payload);
    });
    return found;
  }
  static void Choose(CGameEvent& event, uint32_t country, uint32_t sender) {
    auto choice = std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::SelectionType, event.GetId(),
                                                       event.GetEventId(), country, 0);
    // The constructor takes no sender, so it is set on the finished message before RunEvent takes
    // ownership.
    choice->senderPlayer = sender;
    RunEvent(std::move(choice));
  }

  std::vector<CGameEvent*> popups;
  std::vector<CCountry*> converted;
};

TEST_F(KeywordEventsGame, AnAnyCountryEventOfMarchGoesToTheFirstCountryWhoseTriggerHolds) {
  CEventDatabase* database = GetEventDatabase();
  ASSERT_NE(database, nullptr) << "made by the game's set-up";
  std::unique_ptr<CSessionReceiver> receiver;
  // Made only when the hooks hold no receiver, and kept in the test's scope so that it outlives
  // the messages run below.
  if (!EventHooks().sessionReceiver) receiver = std::make_unique<CSessionReceiver>();

  dir.Write("march.txt",
            "event = { id = 5301 name = \"The Lent Fair\" date = { year = 1066 month = march day = 0 }\r\n"
            "  trigger = { ai = yes } action_a = { command = { which = FRAN } } }\r\n");
  const auto before = QueuedTests();
  CRandom replay;
  // Takes the generator's state before the file is read, so replay.Next() repeats the draws made
  // while posting.
  replay.Seed(GameRandom().State());
  database->ReadFile("march.txt");
  const auto tests = QueuedTests();
  ASSERT_EQ(before.size(), 0u);
  std::vector<uint32_t> posted, live;
  for (const CExecuteEventPayload& payload : tests) {
    EXPECT_EQ(payload.event, CObjectId(ObjectKind::DatabaseEvent, 5301));
    // Day and month count from zero: day = 0 and month = march become CDate(0, 2, 1066).
    EXPECT_EQ(payload.header.dueDate.date, CDate(0, 2, 1066));
    posted.push_back(payload.country.id);
  }
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (Countries[id]) live.push_back(id);
  // The scheduler's order need not be by id, while live is built in ascending order, so posted is
  // sorted before the two are compared.
  std::sort(posted.begin(), posted.end());
  EXPECT_EQ(posted, live) << "one per live country";
  // Posted in id order: each drew its seed in turn.
  for (uint32_t id : posted)
    for (const CExecuteEventPayload& payload : tests) {
      // Next() is called only on a match, which spends one draw per country in ascending id
      // whatever the queue's order.
      if (payload.country.id == id) {
        EXPECT_EQ(payload.value, uint32_t(replay.Next())) << id;
      }
    }

  // Their due day: each reaches the database through the session receiver.
  uint32_t winner = 0;
  // The trigger asks for ai = yes, so the lowest id played by the computer is expected to win;
  // lower ids under a player are passed over.
  for (uint32_t id : posted)
    if (PlayerType[id] == Player::Computer && !winner) winner = id;
  ASSERT_NE(winner, 0u);
  for (uint32_t id : posted)
    RunEvent(std::make_unique<CExecuteEventEvent>(CExecuteEventEvent::ExecuteType, SessionEventTargetId, 5301, id, id));
  CGameEvent* event = FindGameEvent(5301);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(database->HasEventOccurred(5301));
  EXPECT_EQ(event->GetCurrentCountry(), Countries[winner]) << "the later messages changed nothing";
  EXPECT_TRUE(event->active);
  EXPECT_EQ(popups.size(), 1u) << "an any-country event is put before the player";

  // A peer's choice for another country, or once the event no longer waits, is refused.
  Choose(*event, FRAN, 7);
  EXPECT_TRUE(event->active);
  EXPECT_TRUE(converted.empty());
  // The winner's own choice runs the commands once and ends the event, so the repeat below must
  // leave converted at one entry.
  Choose(*event, winner, 7);
  EXPECT_FALSE(event->active);
  EXPECT_EQ(converted, std::vector<CCountry*>{Countries[winner]});
  Choose(*event, winner, 7);
  EXPECT_EQ(converted.size(), 1u) << "an inactive event";
}

// The screens' slots: console lines only with the debug flag, message lines into the log.
TEST_F(KeywordEventsGame, TheEnginesLinesReachTheConsoleAndTheMessageLog) {
  FillConsoleSlots();
  GameHooks().createConsole();
  CreateMessageLog();
  FillKeywordEngineScreenSlots();
  CConsole& console = *GetConsole();
  const CKeywordEngineHooks& hooks = KeywordEngineHooks();
  hooks.debugPrint("Invalid arguments in owned.");
  EXPECT_EQ(console.GetLineCount(), 0) << "without the debug flag";
  console.debugFlag = 1;
  hooks.debugPrint("Invalid arguments in owned.");
  ASSERT_EQ(console.GetLineCount(), 1);
  EXPECT_STREQ(console.GetLine(0), "Invalid arguments in owned.");
  // Counted relative to what the log already holds, so earlier entries do not matter.
  const size_t before = GetMessageLog()->Count();
  hooks.addMessage("January 1, 1066 : The Lent Fair");
  ASSERT_EQ(GetMessageLog()->Count(), before + 1);
  EXPECT_EQ(GetMessageLog()->GetEntries().back()->text, "January 1, 1066 : The Lent Fair");
  ShellHooks().deleteConsole();
  DeleteMessageLog();
}

}  // namespace

}  // namespace keyword_events_game_test
}  // namespace
