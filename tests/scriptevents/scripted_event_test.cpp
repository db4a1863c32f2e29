/*
 * Checks a scripted event from the reading of its text block, through the describing and running
 * of its actions, to its answer to trigger and execute messages. The effects in the blocks are
 * probes: their calls land in one shared list with a letter, a value, the context's seed and the
 * generator's seed. The country in slot 6 writes to the same list, so effects and hand-over show
 * in one sequence. Most tests evaluate against province 5, whose holder leads to that country.
 * Scheduler, event hooks and texts are shared between tests, so they are set and cleared with
 * care.
 */
#include "scriptevents/scripted_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "platform/message_box.h"
#include "scriptevents/effect_list.h"
#include "scriptevents/mean_time_to_happen.h"
#include "scriptevents/probe.h"
#include "scriptevents/scripted_event_messages.h"
#include "support/damage.h"
#include "support/texts.h"

namespace {
namespace scripted_event_test {

namespace {

// A country that records what its scripted-event slot is handed.
class CRecordingCountry : public CCountry {
public:
  // Recorded before the base class does its work, so the "C0" entry stands after all that the
  // event ran before handing itself over. The base class still gets the call, which lets a
  // computer-played country go on to choose an action.
  int OnScriptedEventHook(CScriptedEvent* event, const CEvaluationContext& context) override {
    handed.push_back(event);
    seeds.push_back(context.GetSeed());
    ProbeCalls().push_back({'C', 0, -1, context.GetSeed(), 0});
    return CCountry::OnScriptedEventHook(event, context);
  }
  bool IsComputerPlayed() const override { return computer; }

  // Read while a trigger is being handled, so a test sets it before sending one.
  bool computer = false;
  // Borrowed pointers: the events belong to the test that read them. The seed at the same index in
  // the next list came with the event.
  std::vector<CScriptedEvent*> handed;
  std::vector<uint32_t> seeds;
};

// Puts a recording country in slot 6 and gives province 5 a holder from it, so that a province
// event on 5 finds its country there.
class ScriptedEventTest : public ProbeWorld {
protected:
  ScriptedEventTest() {
    // Province 5 belongs to country 6, which records what it is handed.
    auto* country = new CRecordingCountry;
    country->SetId(CObjectId(ObjectKind::Country, 6));
    // The slot is filled before the holder is made below, whose second argument names country 6.
    Countries.Set(6, country);
    countries.push_back(country);
    recorder = country;
    CTitle::Get(5)->SetHolder(Person(60, 6));
  }
  ~ScriptedEventTest() override {
    // A computer-played country posts its choice to the shared scheduler; a message left there
    // would be popped by a later test.
    GetScheduler().Clear();
    UnloadTexts(dir);
  }

  // An event of the scope read from the first statement's block.
  std::unique_ptr<CScriptedEvent> Read(const std::string& text, uint32_t scope = SCOPE_PROVINCE) {
    auto event = std::make_unique<CScriptedEvent>(scope);
    // The statement in front of the block has been read by now, so the event sees only what is
    // between the braces.
    event->ReadBlock(ParserAfterFirstStatement(text));
    return event;
  }
  // Keeps the letter and value of each call, as "P1" for preparing the effect of value 1 or "X10"
  // for executing that of value 10. Seeds are left out and compared through ProbeCalls() itself.
  static std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const ProbeCall& call : ProbeCalls()) calls.push_back(call.call + std::to_string(call.value));
    return calls;
  }
  // Makes this side a client in a running session whose host is the given player. The number is
  // captured by value because the hooks are called after this function has returned; they stay in
  // force until replaced.
  static void Client(uint32_t hostPlayer) {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
    EventHooks().sessionHostPlayer = [hostPlayer] { return hostPlayer; };
  }

  CRecordingCountry* recorder = nullptr;
};

TEST_F(ScriptedEventTest, EveryKeywordOfTheBlock) {
  LoadTexts(dir, {{"EVT_HARVEST", "Harvest in %s"}});
  const auto event = Read(EventFixture("event.txt"));
  // The whole fixture must read without a single report.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(event->GetId(), CObjectId(CScriptedEvent::Kind, 1001));
  // Reading the id also registers the event, so that messages can find it by that id.
  EXPECT_EQ(ResolveObjectId(CObjectId(CScriptedEvent::Kind, 1001)), event.get());
  EXPECT_EQ(event->GetEventId(), 1001u);
  EXPECT_EQ(event->GetName(), std::string("Harvest in ") + GetProvince(5)->GetName());
  EXPECT_TRUE(event->HasPicture());
  EXPECT_EQ(event->GetPicture(), "harvest");
  EXPECT_TRUE(event->IsMapEvent());
  EXPECT_EQ(event->GetScope(), SCOPE_PROVINCE);
  ASSERT_NE(event->GetTrigger(), nullptr);
  ASSERT_NE(event->GetMeanTime(), nullptr);
  EXPECT_EQ(event->GetMeanTime()->GetDays(), 360);
  EXPECT_EQ(event->GetMeanDays(), CMeanTimeToHappen::FloorDays);
  ASSERT_NE(event->GetImmediate(), nullptr);
  EXPECT_EQ(event->GetImmediate()->GetCount(), 1u);
  EXPECT_EQ(event->GetActionCount(), 4);
  const CEvaluationContext context(GetProvince(5));
  // The four actions weigh 10, 20, 30 and 40; an index on either side of them, 4 or -1, weighs
  // nothing.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(event->GetActionWeight(i, context), 10.0f * float(i + 1)) << i;
  EXPECT_EQ(event->GetActionWeight(4, context), 0.0f);
  EXPECT_EQ(event->GetActionWeight(-1, context), 0.0f);
  // With d = 180, 360 days are two halvings of the chance that nothing happens: 1 - 0.5 x 0.5 =
  // 0.75.
  EXPECT_NEAR(event->GetChance(context, 360), 0.75, 1e-6) << "the modifier's condition holds: d = 180";
}

TEST_F(ScriptedEventTest, ChanceAndMeanWithoutTheirBlocks) {
  const CEvaluationContext context(GetProvince(5));
  // Without a mean time the chance is 0 however many days pass, and without an id the event keeps
  // the null id.
  const auto bare = Read("e = { }");
  EXPECT_EQ(bare->GetChance(context, 30), 0.0);
  EXPECT_EQ(bare->GetMeanDays(), CScriptedEvent::NoMeanDays);
  EXPECT_EQ(bare->GetActionCount(), 0);
  EXPECT_EQ(bare->GetId(), NullObjectId);
  // The mean time is the same empty block as in the next case, so only the failing condition can
  // bring the chance to 0.
  const auto failing =
      Read("e = { trigger = { condition = { type = no_effect value = 0 } } mean_time_to_happen = { } }");
  EXPECT_EQ(failing->GetChance(context, 30), 0.0);
  const auto holding = Read("e = { trigger = { } mean_time_to_happen = { } }");
  EXPECT_EQ(holding->GetChance(context, 30), 1.0);
}

// Counting starts at A and stops at the first gap: with A and C the count is 1, and with B alone
// it is 0. The order in the text does not matter, as the case from D back to A shows.
TEST_F(ScriptedEventTest, ActionsCountUpToTheFirstMissing) {
  struct Case {
    const char* text;
    int32_t count;
  } cases[] = {
      {"e = { action_a = { } action_c = { } }", 1},
      {"e = { action_b = { } }", 0},
      {"e = { action_a = { } action_b = { } action_c = { } }", 3},
      {"e = { action_d = { } action_c = { } action_b = { } action_a = { } }", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text)->GetActionCount(), c.count) << c.text;
}

TEST_F(ScriptedEventTest, NamesAndTexts) {
  LoadTexts(dir, {{"ACTIONNAME1001A", "First"},
                  {"ACTIONNAME1001C", "Third"},
                  {"EVT_1001_NAME", "Plain name"},
                  {"EVT_NEWS", "News from %s"},
                  {"JUBILEE_NAME", "Jubilee"}});
  const auto event = Read("e = { id = 1001 }");
  // The key is made of the event's id and a letter for the index: 1001 and 2 give ACTIONNAME1001C.
  EXPECT_EQ(event->GetActionName(2), "Third");
  EXPECT_EQ(event->GetActionName(0), "First");
  EXPECT_EQ(event->GetActionName(7), "First") << "another index asks for A";
  // An event without a name of its own falls back on the key made from its id.
  EXPECT_EQ(event->GetName(), "Plain name");

  const std::string province = GetProvince(5)->GetName();
  // A tag fills the name read before it, so the reverse order leaves the bare key. A number that
  // is no province is reported, an unknown word is not, and a word with a text, as jubilee with
  // JUBILEE_NAME, is put in.
  struct Case {
    const char* text;
    std::string name;
    bool reported;
  } cases[] = {
      {"e = { name = EVT_NEWS tag = 5 }", "News from " + province, false},
      {"e = { tag = 5 name = EVT_NEWS }", "EVT_NEWS", false},
      {"e = { name = EVT_NEWS tag = 1004 }", "EVT_NEWS", true},
      {"e = { name = EVT_NEWS tag = 0 }", "EVT_NEWS", true},
      {"e = { name = EVT_NEWS tag = nowhere }", "EVT_NEWS", false},
      {"e = { name = EVT_NEWS tag = jubilee }", "News from Jubilee", false},
  };
  for (const Case& c : cases) {
    // The record counts on from case to case, so it starts anew for each.
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(Read(c.text)->GetName(), c.name) << c.text;
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.reported ? 1 : 0) << c.text;
  }
}

TEST_F(ScriptedEventTest, DescribingReseedsAndMovesTheSeedByTheAction) {
  const auto event = Read(EventFixture("event.txt"));
  const CEvaluationContext context(GetProvince(5));
  const uint32_t seed = context.GetSeed();
  const std::string first = event->DescribeAction(2, context);
  const std::vector<ProbeCall> calls = ProbeCalls();
  // The generator is moved elsewhere between the two descriptions; they can agree only if
  // describing reseeds it.
  GameRandom().Seed(999);
  EXPECT_EQ(event->DescribeAction(2, context), first);
  EXPECT_EQ(first, "[3]");
  ASSERT_EQ(ProbeCalls().size(), 2u);
  EXPECT_EQ(ProbeCalls()[0], ProbeCalls()[1]);
  // Two seeds are at work: the effect sees the context's seed moved by 4711 for each index, here
  // by 9422, while the generator gets the seed unmoved.
  EXPECT_EQ(calls[0].seed, seed + 2u * 4711u);
  EXPECT_EQ(calls[0].generator, seed) << "reseeded from the context";
  // An index past the last action, or one whose action was not read, gives an empty text.
  EXPECT_EQ(event->DescribeAction(4, context), "");
  EXPECT_EQ(Read("e = { action_a = { } }")->DescribeAction(1, context), "");

  ProbeCalls().clear();
  GameRandom().Seed(5);
  // The immediate block counts as index -1, hence the seed less 4711; the subtraction is unsigned
  // and may wrap.
  EXPECT_EQ(event->DescribeImmediate(context), "[10]");
  ASSERT_EQ(ProbeCalls().size(), 1u);
  EXPECT_EQ(ProbeCalls()[0].seed, seed - 4711u);
  EXPECT_EQ(ProbeCalls()[0].generator, 5u) << "not reseeded";
}

TEST_F(ScriptedEventTest, RunningTheImmediateBlockAndAnAction) {
  const auto event = Read(EventFixture("event.txt"));
  const CEvaluationContext context(GetProvince(5));
  event->RunAction(3, context);
  event->RunImmediate(context);
  event->RunAction(4, context);
  // Running an action executes it without preparing, and index 4, asked for last, adds no entry.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"X4", "X10"}));
  EXPECT_EQ(ProbeCalls()[0].seed, context.GetSeed() + 3u * 4711u);
  EXPECT_EQ(ProbeCalls()[1].seed, context.GetSeed() - 4711u);
  ProbeCalls().clear();
  Client(1);
  event->RunImmediate(context);
  EXPECT_TRUE(ProbeCalls().empty()) << "a client runs no immediate effects";
}

TEST_F(ScriptedEventTest, TriggerPreparesRunsAndHandsTheEventToItsCountry) {
  const auto event = Read(EventFixture("event.txt"));
  const CEvaluationContext context(GetProvince(5));
  const uint32_t seed = context.GetSeed();
  CTriggerEvent trigger(event->GetId(), context);
  // Any seed other than the context's will do: it makes the reseeding visible in the first call.
  GameRandom().Seed(12345);
  EXPECT_EQ(event->HandleEvent(trigger), 3);
  // All the actions are prepared in order, then the immediate block, before anything runs. The
  // immediate block is then executed and the country handed the event last.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P10", "X10", "C0"}));
  EXPECT_EQ(ProbeCalls()[0].generator, seed) << "reseeded before preparing";
  EXPECT_EQ(ProbeCalls()[0].seed, seed) << "prepared with the seed unmoved";
  EXPECT_EQ(ProbeCalls()[5].seed, seed - 4711u) << "the immediate block runs with the seed moved by -1";
  ASSERT_EQ(recorder->handed.size(), 1u);
  EXPECT_EQ(recorder->handed[0], event.get());
  EXPECT_EQ(recorder->seeds[0], seed);

  // On a client the trigger comes from the host: prepared and handed on, the immediate block not run.
  ProbeCalls().clear();
  Client(1);
  CTriggerEvent received(event->GetId(), context);
  // The sender must be the host player named in Client(1), or the trigger would be dropped.
  received.senderPlayer = 1;
  event->HandleEvent(received);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P10", "C0"}));
}

TEST_F(ScriptedEventTest, TriggersAndOrdersFromElsewhereAreDropped) {
  const auto event = Read(EventFixture("event.txt"));
  const CEvaluationContext context(GetProvince(5));
  struct Case {
    const char* what;
    bool client;
    uint32_t sender;
    uint32_t type;
  } cases[] = {
      {"a trigger from a peer, on the host", false, 2, CTriggerEvent::Type},
      {"a trigger from a peer, on a client", true, 2, CTriggerEvent::Type},
      {"a trigger made on a client", true, CQZEvent::NoSender, CTriggerEvent::Type},
      {"an order from a peer, on the host", false, 2, CExecuteEffectEvent::Type},
      {"an order on a client", true, CQZEvent::NoSender, CExecuteEffectEvent::Type},
  };
  for (const Case& c : cases) {
    // Back to the default hooks, under which this side acts as host; otherwise a client case would
    // carry over into the next.
    EventHooks() = CEventHooks();
    if (c.client) Client(1);
    std::unique_ptr<CQZEvent> message;
    if (c.type == CTriggerEvent::Type)
      message = std::make_unique<CTriggerEvent>(event->GetId(), context);
    else
      message = std::make_unique<CExecuteEffectEvent>(event->GetId(), 0, context);
    message->senderPlayer = c.sender;
    // A dropped message returns 3 just as a handled one does, so only the empty probe list tells
    // them apart.
    EXPECT_EQ(event->HandleEvent(*message), 3) << c.what;
    EXPECT_TRUE(ProbeCalls().empty()) << c.what;
  }
  EXPECT_TRUE(recorder->handed.empty());
  // A choice of action is not a message for the event itself, and a type it does not know returns
  // 0.
  CSelectEffectEvent other(event->GetId(), 0, context);
  EXPECT_EQ(event->HandleEvent(other), 0);
}

TEST_F(ScriptedEventTest, ATriggerWithoutCountryDoesNothing) {
  CCharacter* gone = Person(7, 6);
  const auto event = Read("e = { immidiate = { effect = { type = event value = 10 } } }", SCOPE_CHARACTER);
  const CEvaluationContext context(gone);
  // Once unregistered the character can no longer be found from the context, so there is no
  // country to hand the event to, and neither preparing nor the immediate block takes place.
  gone->Unregister();
  CTriggerEvent trigger(event->GetId(), context);
  EXPECT_EQ(event->HandleEvent(trigger), 3);
  EXPECT_TRUE(ProbeCalls().empty());
  EXPECT_TRUE(recorder->handed.empty());
  // A province without owner.
  CTriggerEvent ownerless(event->GetId(), CEvaluationContext(GetProvince(2)));
  event->HandleEvent(ownerless);
  EXPECT_TRUE(ProbeCalls().empty());
}

TEST_F(ScriptedEventTest, ExecuteRunsTheChosenActionOnly) {
  const auto event = Read(EventFixture("event.txt"));
  const CEvaluationContext context(GetProvince(5));
  CExecuteEffectEvent execute(event->GetId(), 1, context);
  EXPECT_EQ(event->HandleEvent(execute), 3);
  // Everything is prepared again as for a trigger, but only the action of index 1, whose value is
  // 2, is executed.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P10", "X2"}));
  EXPECT_EQ(ProbeCalls()[5].seed, context.GetSeed()) << "the seed is not moved for the chosen action";
  ProbeCalls().clear();
  // The second index is -1 when taken as signed. It must not pass for the immediate block; like 4,
  // it prepares and executes nothing.
  for (uint32_t index : {4u, 0xFFFFFFFFu}) {
    CExecuteEffectEvent outside(event->GetId(), index, context);
    event->HandleEvent(outside);
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P10", "P1", "P2", "P3", "P4", "P10"}));
}

TEST_F(ScriptedEventTest, TheComputerWeighsTheActionsAndSendsItsChoice) {
  FillScriptedEventSlots();
  recorder->computer = true;
  // With weights 0 and 5 the choice is the second action whatever the generator gives.
  const auto event = Read("e = { id = 1001 action_a = { ai_chance = 0 } action_b = { ai_chance = 5 } }");
  const CEvaluationContext context(GetProvince(5));
  CTriggerEvent trigger(event->GetId(), context);
  event->HandleEvent(trigger);
  std::unique_ptr<CQZEvent> posted = GetScheduler().PopDue();
  ASSERT_NE(posted, nullptr);
  ASSERT_EQ(posted->GetType(), CSelectEffectEvent::Type);
  // The size is checked before the copy below, which would otherwise read past a shorter payload.
  ASSERT_EQ(posted->GetSize(), sizeof(CSelectEffectPayload));
  CSelectEffectPayload payload;
  std::memcpy(&payload, posted->GetPayload(), sizeof payload);
  // The choice goes to a fixed receiver and carries the event's id in its payload, rather than
  // going to the event directly.
  EXPECT_EQ(payload.header.target, CObjectId(ObjectKind::FixedReceiver, 11));
  EXPECT_EQ(payload.event, event->GetId());
  EXPECT_EQ(payload.action, 1u) << "the only action of any weight";
  // The context survives the trip through the payload with seed and province intact, so the chosen
  // action can run on the seed it was weighed with.
  const CEvaluationContext sent(payload.context);
  EXPECT_EQ(sent.GetSeed(), context.GetSeed());
  EXPECT_EQ(sent.GetProvince(), GetProvince(5));
  EXPECT_EQ(GetScheduler().PopDue(), nullptr);
}

// Passes by getting through: results are not compared, since damage may change any of them.
TEST_F(ScriptedEventTest, DamagedFixtureReadsWithoutACrash) {
  const std::string text = EventFixture("event.txt");
  CRandom random;
  // A fixed seed gives the same forty damaged texts on each run, and the trace names the one that
  // failed.
  random.Seed(103);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    parser_ = ParserOver(dir, Damaged(text, n, random));
    // Damage can split the text into several statements or none; each one that still reads is
    // treated as an event.
    while (parser_->ReadStatement() == STATEMENT_READ) {
      CScriptedEvent event(SCOPE_PROVINCE);
      event.ReadBlock(*parser_);
      const CEvaluationContext context(GetProvince(5));
      (void)event.GetName();
      (void)event.GetChance(context, 30);
      for (int32_t i = 0; i < event.GetActionCount(); ++i) (void)event.DescribeAction(i, context);
      CTriggerEvent trigger(event.GetId(), context);
      event.HandleEvent(trigger);
      // The index runs through 0 to 4, so it also falls outside the fixture's four actions.
      CExecuteEffectEvent execute(event.GetId(), uint32_t(n % 5), context);
      event.HandleEvent(execute);
    }
    // Messages from this round may name events that no longer exist.
    GetScheduler().Clear();
  }
}

}  // namespace

}  // namespace scripted_event_test
}  // namespace
