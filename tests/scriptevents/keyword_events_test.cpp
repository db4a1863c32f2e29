/*
 * Tests a single event object: how its block is read, how the computer or the local player picks
 * an action, and which choices run. Fire hands the event an execute message, which opens a popup
 * for the local country or queues a selection message with the computer's choice. Select, or
 * SendSelection followed by Drain, then brings a choice back to the event, which ends its active
 * state and passes the action's commands to the execute hook. Popups, executed commands, log lines
 * and console lines are recorded on the way and compared afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_date.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "scriptevents/keyword_world.h"

namespace {
namespace keyword_events_test {

namespace {

class KeywordEventsTest : public KeywordWorld {
protected:
  KeywordEventsTest() {
    EventHooks().localCountry = [] { return KeywordFran; };
  }

  // The event's 149 for the country, run at once as the database runs it.
  static void Fire(CGameEvent& event, uint32_t countryId, uint32_t seed) {
    // The last argument is a seed here and an action index in Select; both travel in the value of
    // the message.
    CExecuteEventEvent message(CExecuteEventEvent::ExecuteType, event.GetId(), event.GetEventId(), countryId, seed);
    EXPECT_EQ(event.HandleEvent(message), 3);
  }
  // A sender other than NoSender marks the choice as a peer's, which counts only while the event
  // is active and only for the country it waits for.
  static int Select(CGameEvent& event, uint32_t countryId, uint32_t choice, uint32_t sender = CQZEvent::NoSender) {
    CExecuteEventEvent message(CExecuteEventEvent::SelectionType, event.GetId(), event.GetEventId(), countryId, choice);
    message.senderPlayer = sender;
    return event.HandleEvent(message);
  }
  // The action of the one 124 that the computer's choice broadcast.
  static uint32_t BroadcastChoice(const CGameEvent& event, uint32_t countryId) {
    // This is a copy of the queue, so the value can still be read after Clear. Clearing lets the
    // next round expect exactly one message again. The 99 is no action index, so an empty queue
    // also fails the caller's comparison.
    const auto queued = QueuedMessages(CExecuteEventEvent::SelectionType);
    EXPECT_EQ(queued.size(), 1u);
    if (queued.empty()) return 99;
    EXPECT_EQ(queued[0].payload.header.target, event.GetId());
    EXPECT_EQ(queued[0].payload.country, CObjectId(ObjectKind::Country, countryId));
    GetScheduler().Clear();
    return queued[0].payload.value;
  }
};

TEST_F(KeywordEventsTest, TheBlockGivesIdsNamesAndDates) {
  // Order inside the block matters: only the trigger that follows id = 9 learns the event's id,
  // yet both triggers are kept. Months count from 0, so june with day 3 becomes CDate(3, 5, 1066).
  CGameEvent* early = ReadEvents(
      "event = { trigger = { year = 1 } id = 9 trigger = { year = 2 } name = KEYWORD_MARKET_NAME desc = Words "
      "date = { year = 1066 month = june day = 3 } deathdate = { year = 1067 month = may day = 0 } offset = 10 "
      "style = 2 country = NORM province = 3 random = yes }");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->GetEventId(), 9u);
  EXPECT_EQ(FindGameEvent(9), early);
  ASSERT_EQ(early->GetTrigger().Count(), 2u);
  EXPECT_EQ(early->GetTrigger().Member(0)->eventId, 0u) << "read before the id";
  EXPECT_EQ(early->GetTrigger().Member(1)->eventId, 9u);
  EXPECT_STREQ(early->GetName(), "A Market Day") << "a key";
  EXPECT_STREQ(early->GetDescription(), "Words") << "a word";
  EXPECT_EQ(early->startDate, CDate(3, 5, 1066)) << "a random event keeps its date";
  EXPECT_EQ(early->deathDate, CDate(0, 4, 1067));
  EXPECT_EQ(early->offset, 10u);
  EXPECT_EQ(early->countryId, KeywordNorm);
  EXPECT_EQ(early->province, 3);
  EXPECT_TRUE(early->random);
  EXPECT_EQ(early->GetProvinceOwner(), Country(KeywordNorm));

  // The block gives nothing but an id, so the name, description and action texts are found through
  // the number 5002. Event 6000 has no such texts and gets UnknownText, except for the action that
  // names a key itself.
  CGameEvent* plain = ReadEvents("event = { id = 5002 }");
  EXPECT_STREQ(plain->GetName(), "The Fair of Saint-Denis");
  EXPECT_STREQ(plain->GetDescription(), "Merchants crowd the abbey's fields.");
  EXPECT_EQ(plain->GetActionText(1), "Let them trade");
  EXPECT_EQ(plain->GetActionText(3), "Bless the fair");
  CGameEvent* unnamed = ReadEvents("event = { id = 6000 action_a = { name = KEYWORD_ACTION_FEAST } }");
  EXPECT_STREQ(unnamed->GetName(), CTextDatabase::UnknownText);
  EXPECT_EQ(unnamed->GetActionText(0), "Hold a feast");
  EXPECT_EQ(unnamed->GetActionText(1), CTextDatabase::UnknownText);

  // Texts are cut to their fields.
  CGameEvent* longName = ReadEvents("event = { id = 6001 name = \"" + std::string(400, 'n') + "\" }");
  EXPECT_EQ(std::string(longName->GetName()), std::string(255, 'n'));
}

TEST_F(KeywordEventsTest, TheComputerChoosesByTheChancesOfTheActions) {
  CGameEvent* weighted = ReadEvents(
      "event = { id = 7001 country = NORM action_a = { ai_chance = 50 command = { which = 1 } } "
      "action_b = { ai_chance = 30 command = { which = 1 } } action_c = { ai_chance = 0 command = { which = 1 } } "
      "action_d = { command = { which = 1 } } }");
  CGameEvent* plain = ReadEvents(
      "event = { id = 7002 country = NORM action_a = { command = { which = 1 } } action_c = { command = { which = 1 } "
      "} }");
  GetScheduler().Clear();
  for (uint32_t seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    // The same seed gives the same first number, so the choice can be worked out in advance. For a
    // draw of 187, 187 % 100 = 87 lies past 50 + 30 + 0 and picks action 3, while 187 % 95 = 92
    // lies past 85 + 5 and picks action 2. The second block leaves out action_b, which still holds
    // the values 85 to 89.
    CRandom replay;
    replay.Seed(seed);
    const int draw = replay.Next();
    const int r100 = draw % 100;
    Fire(*weighted, KeywordNorm, seed);
    EXPECT_TRUE(weighted->active);
    EXPECT_EQ(BroadcastChoice(*weighted, KeywordNorm), r100 < 50 ? 0u : r100 < 80 ? 1u : 3u) << r100;
    const int r95 = draw % 95;
    Fire(*plain, KeywordNorm, seed);
    EXPECT_EQ(BroadcastChoice(*plain, KeywordNorm), r95 < 85 ? 0u : r95 < 90 ? 1u : 2u) << r95;
  }
  EXPECT_TRUE(popups.empty());
}

TEST_F(KeywordEventsTest, TheLocalPlayersEventOpensThePopupAndItsChoiceRuns) {
  CGameEvent* event = ReadEvents(
      "event = { id = 7003 name = \"Tithe Dispute\" country = FRAN province = 3 action_a = { command = { which = 1 } } "
      "action_b = { name = \"Let it be\" command = { which = 1 } } }");
  GetScheduler().Clear();
  Fire(*event, KeywordFran, 1);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], event);
  EXPECT_TRUE(event->active);
  EXPECT_TRUE(QueuedMessages(CExecuteEventEvent::SelectionType).empty()) << "the player chooses";

  // The choice travels through the scheduler, so Drain has to deliver it before its results can be
  // checked.
  event->SendSelection(1);
  GetScheduler().Drain();
  EXPECT_FALSE(event->active);
  ASSERT_EQ(executed.size(), 1u);
  // Compared by address: the hook receives the event's own action, not a copy of it.
  EXPECT_EQ(executed[0].list, &event->GetAction(1));
  EXPECT_EQ(executed[0].country, Country(KeywordFran));
  EXPECT_EQ(executed[0].owner, Country(KeywordNorm)) << "the owner of the event's province";
  char date[64] = {};
  FormatGameDate(date, sizeof date, today);
  EXPECT_EQ(messages, std::vector<std::string>{std::string(date) + " : Let it be - Tithe Dispute"});

  // Empty without the slots: the event stays active and nothing is converted.
  KeywordEngineHooks().openPopup = nullptr;
  KeywordEngineHooks().executeCommands = nullptr;
  Fire(*event, KeywordFran, 1);
  EXPECT_TRUE(event->active);
  EXPECT_EQ(Select(*event, KeywordFran, 0), 3);
  EXPECT_FALSE(event->active);
  EXPECT_EQ(executed.size(), 1u) << "nothing converted";
  // An event without a second action logs the simple line.
  CGameEvent* single =
      ReadEvents("event = { id = 7007 name = Quiet country = FRAN action_a = { command = { which = 1 } } }");
  // This event was never fired; a choice without a sender is logged even so.
  EXPECT_EQ(Select(*single, KeywordFran, 0), 3);
  EXPECT_EQ(messages.back(), std::string(date) + " : Quiet");
  // Another country's choice is not the player's to log.
  EXPECT_EQ(Select(*single, KeywordNorm, 0), 3);
  // There is one line for each of the player's three choices: Let it be, the one made with the
  // slots empty, and Quiet. An empty executeCommands therefore does not keep a choice out of the
  // log.
  EXPECT_EQ(messages.size(), 3u);
}

TEST_F(KeywordEventsTest, ChoicesOutsideTheActionsOrCountriesRunNothing) {
  CGameEvent* event = ReadEvents("event = { id = 7004 country = NORM action_a = { command = { which = 1 } } }");
  GetScheduler().Clear();
  Fire(*event, KeywordNorm, 3);
  // Drops the choice the computer has just queued, so the ones made by hand below stand in for it.
  GetScheduler().Clear();
  EXPECT_TRUE(event->active);
  // Action indexes run from 0 to 3, so 4 is the first one outside. It still ends the wait, but no
  // commands run.
  EXPECT_EQ(Select(*event, KeywordNorm, 4), 3);
  EXPECT_FALSE(event->active) << "cleared";
  EXPECT_TRUE(executed.empty());
  // A country that is no live country sets nothing and runs nothing.
  Fire(*event, 1041, 3);
  EXPECT_FALSE(event->active);
  Fire(*event, KeywordNorm, 3);
  GetScheduler().Clear();
  EXPECT_EQ(Select(*event, 1041, 0), 3);
  EXPECT_TRUE(event->active);
  EXPECT_EQ(event->GetCurrentCountry(), Country(KeywordNorm));
  // A peer's choice counts only for the country the event waits for, while it waits.
  EXPECT_EQ(Select(*event, KeywordFran, 0, 5), 3);
  EXPECT_TRUE(event->active);
  EXPECT_TRUE(executed.empty());
  EXPECT_EQ(Select(*event, KeywordNorm, 0, 5), 3);
  EXPECT_FALSE(event->active);
  EXPECT_EQ(executed.size(), 1u);
  // The choice just before this one made the event inactive, so a peer that repeats its message
  // cannot run the commands twice.
  EXPECT_EQ(Select(*event, KeywordNorm, 0, 5), 3);
  EXPECT_EQ(executed.size(), 1u) << "an inactive event";
}

TEST_F(KeywordEventsTest, InvalidCommandsBlockARandomEventAndAreDroppedFromOthers) {
  CGameEvent* random = ReadEvents(
      "event = { id = 7005 random = yes country = NORM action_a = { command = { which = 1 } } "
      "action_b = { command = { which = -5 } } }");
  CGameEvent* plain = ReadEvents(
      "event = { id = 7006 country = NORM action_a = { command = { which = 1 } command = { which = -5 } "
      "command = { which = 2 } } }");
  EXPECT_EQ(plain->GetAction(0).Count(), 3u) << "checked when it fires, not when read";
  GetScheduler().Clear();
  // One invalid command stops a random event as a whole: action A is valid, but B is not, so the
  // event neither becomes active nor queues a choice.
  Fire(*random, KeywordNorm, 1);
  EXPECT_FALSE(random->active);
  EXPECT_EQ(console, std::vector<std::string>{"CommandList B is currently Invalid"});
  EXPECT_TRUE(QueuedMessages(CExecuteEventEvent::SelectionType).empty());
  // Here the invalid command alone is taken out, which moves the third command up to index 1; the
  // event goes on with the two that remain.
  Fire(*plain, KeywordNorm, 1);
  EXPECT_TRUE(plain->active);
  ASSERT_EQ(plain->GetAction(0).Count(), 2u);
  EXPECT_EQ(plain->GetAction(0).Commands()[1]->which, 2);
}

}  // namespace

}  // namespace keyword_events_test
}  // namespace
