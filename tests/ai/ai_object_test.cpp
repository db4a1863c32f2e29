#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "ai/ai_notify.h"
#include "ai/ai_object.h"
#include "ai/ai_world.h"
#include "app/shell.h"
#include "app/shell_slots.h"
#include "core/settings.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/value_event.h"

namespace {
namespace ai_object_test {

namespace {

// An object that counts its thinks; whether it is active is the test's choice.
class Sleeper : public CAIObject {
public:
  bool IsActive() const override { return active; }
  void Think(uint32_t param) override { thinks.push_back(param); }
  bool active = true;
  std::vector<uint32_t> thinks;
};

class AIObjectTest : public AIWorld {
protected:
  AIObjectTest() { SettingsSlot() = std::make_unique<CSettings>(); }
  ~AIObjectTest() override { SettingsSlot().reset(); }

  // The delays drawn for the arguments, many times over.
  static std::set<int32_t> Draws(uint32_t aggressiveness, int32_t min, int32_t range) {
    GetSettings()->record.aiAggressiveness = aggressiveness;
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(CAIObject::AIDelay(min, range));
    return seen;
  }
};

TEST_F(AIObjectTest, AIDelayShortensBothPartsByATenthPerStepAndNeverAnswersBelowOneDay) {
  struct Case {
    uint32_t aggressiveness;
    int32_t min, range;
    int32_t lowest, highest;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1},
      {4, 1, 1, 1, 1},
      {0, 0, 0, 1, 1},
      {0, 10, 30, 10, 39},
      {4, 10, 30, 6, 23},
      {0, 7, 14, 7, 20},
      {2, 1, 2, 1, 2},
      {10, 10, 30, 1, 1},
      {0, -5, -3, 1, 1},
      // A damaged settings file: anything past 10 counts as 10, and the products do not overflow.
      {4000000000u, 10, 30, 1, 1},
  };
  for (const Case& c : cases) {
    const std::set<int32_t> seen = Draws(c.aggressiveness, c.min, c.range);
    EXPECT_EQ(*seen.begin(), c.lowest) << c.aggressiveness << " " << c.min << " " << c.range;
    EXPECT_EQ(*seen.rbegin(), c.highest) << c.aggressiveness << " " << c.min << " " << c.range;
  }
  GetSettings()->record.aiAggressiveness = 3;
  EXPECT_GE(CAIObject::AIDelay(INT32_MAX, INT32_MAX), INT32_MAX - (3LL * INT32_MAX) / 10);
}

TEST_F(AIObjectTest, ScheduleQueuesALocalTickDueAfterTheDelay) {
  Sleeper sleeper;
  sleeper.RegisterNew();
  for (int32_t delay : {0, 5}) {
    GetScheduler().Clear();
    sleeper.Schedule(delay, 77);
    const std::vector<CQZEvent*> ticks = Waiting(_CQZEVT_AI_TICK_);
    ASSERT_EQ(ticks.size(), 1u) << delay;
    CQZEvent& tick = *ticks[0];
    CDate due = today;
    due.AddDays(delay);
    EXPECT_EQ(tick.GetSize(), 24u);
    EXPECT_EQ(tick.GetHeader().target, sleeper.GetId());
    EXPECT_EQ(CDate(tick.GetHeader().dueDate), due) << delay;
    EXPECT_EQ(static_cast<CValueEvent&>(tick).GetData().value, 77u);
    EXPECT_EQ(tick.sendFlag, 0);
    EXPECT_EQ(tick.executeFlag, 1);
  }
  // Served on its day, it wakes the object with the value.
  GetScheduler().Clear();
  sleeper.Schedule(2, 9);
  NextDay();
  EXPECT_TRUE(sleeper.thinks.empty());
  NextDay();
  EXPECT_EQ(sleeper.thinks, std::vector<uint32_t>{9});
}

TEST_F(AIObjectTest, ATickThinksOnlyForAnActiveObjectWhileTheGameGoesOn) {
  struct Case {
    bool active;
    bool gameExists;
    uint32_t gameOver;
    bool thinks;
  };
  const Case cases[] = {
      {true, true, 0, true}, {false, true, 0, false}, {true, true, 2, false}, {true, false, 0, false}};
  for (const Case& c : cases) {
    Sleeper sleeper;
    sleeper.RegisterNew();
    sleeper.active = c.active;
    gameOver = c.gameOver;
    ShellHooks().gameExists = [c] { return c.gameExists; };
    CValueEvent tick(_CQZEVT_AI_TICK_, sleeper.GetId());
    tick.GetData().value = 4;
    EXPECT_EQ(sleeper.HandleEvent(tick), 3);
    EXPECT_EQ(sleeper.thinks.size(), c.thinks ? 1u : 0u) << c.active << c.gameExists << c.gameOver;
    // The base never schedules again: an object that did not think has no tick waiting.
    EXPECT_TRUE(Waiting(_CQZEVT_AI_TICK_).empty());
  }
  Sleeper sleeper;
  CValueEvent other(_CQZEVT_TICK_RESOURCE_, sleeper.GetId());
  EXPECT_EQ(sleeper.HandleEvent(other), 0);
}

TEST_F(AIObjectTest, UnregisteringBlanksTheFirstEntryAndClearingLeavesTheObjectsAlone) {
  auto first = std::make_unique<Sleeper>();
  Sleeper second;
  first->RegisterInList(4, false);
  second.RegisterInList(4, false);
  first->RegisterInList(4, false);
  second.RegisterInList(4, true);
  auto entries = [] {
    std::vector<CAIObject*> list;
    for (auto it = AIAgentList(4).Begin(); !it.IsEnd(); it.PostIncrement()) list.push_back(it.GetElement());
    return list;
  };
  EXPECT_EQ(entries(), (std::vector<CAIObject*>{&second, first.get(), &second, first.get()}));
  first->UnregisterFromList(4);
  EXPECT_EQ(entries(), (std::vector<CAIObject*>{&second, nullptr, &second, first.get()}));
  first->UnregisterFromList(19);  // not listed there: nothing happens
  EXPECT_TRUE(AIAgentList(19).IsEmpty());

  // An object that goes leaves no entry behind.
  first.reset();
  EXPECT_EQ(entries(), (std::vector<CAIObject*>{&second, nullptr, &second, nullptr}));

  second.RegisterInList(29, false);
  ClearAgentLists();
  for (int32_t list = 0; list < AIAgentListCount; ++list) EXPECT_TRUE(AIAgentList(list).IsEmpty()) << list;
  // Still there, and still woken by its ticks.
  second.RegisterNew();
  CValueEvent tick(_CQZEVT_AI_TICK_, second.GetId());
  EXPECT_EQ(second.HandleEvent(tick), 3);
  EXPECT_EQ(second.thinks.size(), 1u);
}

// Leaving a list finds the object's own node after clearings, purging walks and other objects' comings
// and goings, and leaves every other node as it stands.
TEST_F(AIObjectTest, LeavingAListAfterClearingsAndWalksBlanksOnlyTheObjectsNode) {
  Sleeper a, b, c;
  a.RegisterInList(6, false);
  ClearAgentLists();
  b.RegisterInList(6, false);
  a.RegisterInList(6, true);
  c.RegisterInList(6, false);
  a.RegisterInList(8, false);
  b.UnregisterFromList(6);
  WalkAgentList(6, [](CAIObject&) {});  // unlinks b's blank node
  auto entries = [](int32_t list) {
    std::vector<CAIObject*> found;
    for (auto it = AIAgentList(list).Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(it.GetElement());
    return found;
  };
  ASSERT_EQ(entries(6), (std::vector<CAIObject*>{&a, &c}));
  b.RegisterInList(6, false);
  c.UnregisterFromList(6);
  a.UnregisterFromList(6);
  a.UnregisterFromList(6);  // gone from it already
  EXPECT_EQ(entries(6), (std::vector<CAIObject*>{nullptr, nullptr, &b}));
  EXPECT_EQ(entries(8), (std::vector<CAIObject*>{&a}));
  a.UnregisterFromList(8);
  EXPECT_EQ(entries(8), (std::vector<CAIObject*>{nullptr}));
}

TEST_F(AIObjectTest, AnObjectGoingBlanksOnlyItsEntriesOfTheListsAsTheyNowStand) {
  auto going = std::make_unique<Sleeper>();
  Sleeper staying;
  going->RegisterInList(5, false);
  ClearAgentLists();  // the node it stood in is freed: its going must not touch it
  staying.RegisterInList(5, false);
  going->RegisterInList(5, false);
  going->RegisterInList(7, true);
  staying.RegisterInList(7, false);
  going.reset();
  auto entries = [](int32_t list) {
    std::vector<CAIObject*> found;
    for (auto it = AIAgentList(list).Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(it.GetElement());
    return found;
  };
  EXPECT_EQ(entries(5), (std::vector<CAIObject*>{&staying, nullptr}));
  EXPECT_EQ(entries(7), (std::vector<CAIObject*>{nullptr, &staying}));
  ClearAgentLists();
}

TEST_F(AIObjectTest, AKillFromAPeerIsNeverRebuiltWhileOneMadeHereDeletesTheAgent) {
  CAIKing* king = Agent<CAIKing>(nullptr, fran);
  const CObjectId id = king->GetId();
  king->Kill();
  const std::vector<CQZEvent*> kills = Waiting(_CQZEVT_KILL_);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0]->GetSize(), 28u);
  EXPECT_EQ(kills[0]->sendFlag, 0);
  CObjectId named;
  std::memcpy(&named, kills[0]->GetPayload() + 20, sizeof named);
  EXPECT_EQ(named, id);

  // The same bytes from another machine of the session: the factory builds nothing of them.
  CNetMessage message(*kills[0]);
  message.senderPlayer = 2;
  EXPECT_EQ(CreateEventFromMessage(message), nullptr);
  EXPECT_TRUE(Alive(id));

  GetScheduler().Drain();
  EXPECT_FALSE(Alive(id));
}

}  // namespace

}  // namespace ai_object_test
}  // namespace
