/*
 * Reads condition blocks from script text, evaluates them and compares the truth value and the
 * probes that ran. The text passes through a parser to ReadConditionBlock, which gives null for a
 * block it refuses; an accepted condition is evaluated in a context that may hold a character, a
 * province or nothing. A probe writes its value to a shared log when evaluated, so the log shows
 * order and early stops. The log, the message box record and the hooks outlive a single block, so
 * what an earlier read left there counts until it is reset.
 */
#include "scriptevents/condition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/title.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "platform/message_box.h"
#include "scriptevents/probe.h"
#include "support/damage.h"

namespace {
namespace condition_test {

namespace {

class ConditionTest : public ProbeWorld {
protected:
  // The condition of the first statement of the text, read in the scope.
  std::unique_ptr<CCondition> Read(const std::string& text, uint32_t scope) {
    return ReadConditionBlock(ParserAfterFirstStatement(text), scope);
  }
  // The keyword of the probe, which the script texts write as no_effect. Its value is also its
  // answer: 0 fails, and the other numbers used here hold.
  const uint32_t probe_ = Probe;
};

TEST_F(ConditionTest, EmptyLogicalConditions) {
  const CEvaluationContext context;
  // An empty and holds because nothing in it fails; an empty or fails because nothing in it holds.
  // A not without a value does not hold, the same as a not around the empty and.
  struct Case {
    const char* text;
    bool holds;
  } cases[] = {
      {"condition = { type = and }", true},
      {"condition = { type = or }", false},
      {"condition = { type = not value = { type = and } }", false},
      {"condition = { type = not }", false},
      {"condition = { type = not value = { type = or } }", true},
  };
  for (const Case& c : cases) {
    const auto condition = Read(c.text, SCOPE_NONE);
    ASSERT_NE(condition, nullptr) << c.text;
    EXPECT_EQ(condition->Evaluate(context), c.holds) << c.text;
  }
}

TEST_F(ConditionTest, EvaluationStopsAtTheDecidingCondition) {
  const CEvaluationContext context(Person(1, 3));
  // The and stops at the 0, before the 2; the or passes 0 and stops at 3. In the not the second
  // value replaces the first, so only 0 is evaluated and its negation holds.
  struct Case {
    const char* text;
    bool holds;
    std::vector<int> evaluated;
  } cases[] = {
      {"condition = { type = and condition = { type = no_effect value = 1 } condition = { type = no_effect value = 0 } "
       "condition = { type = no_effect value = 2 } }",
       false,
       {1, 0}},
      {"condition = { type = or condition = { type = no_effect value = 0 } condition = { type = no_effect value = 3 } "
       "condition = { type = no_effect value = 4 } }",
       true,
       {0, 3}},
      {"condition = { type = not value = { type = no_effect value = 5 } value = { type = no_effect value = 0 } }",
       true,
       {0}},
  };
  for (const Case& c : cases) {
    ProbeLog().clear();
    const auto condition = Read(c.text, SCOPE_CHARACTER);
    ASSERT_NE(condition, nullptr) << c.text;
    EXPECT_EQ(condition->Evaluate(context), c.holds) << c.text;
    EXPECT_EQ(ProbeLog(), c.evaluated) << c.text;
  }
}

TEST_F(ConditionTest, FactoryKnowsTheCommonConditionsInEveryScope) {
  const uint32_t common[] = {KW_AND,    KW_OR,           KW_NOT,     KW_YEAR,           KW_TARGET,
                             KW_EXISTS, KW_TITLE_EXISTS, KW_CRUSADE, KW_AGGRESSIVENESS, KW_DIFFICULTY};
  // The common keywords are made for each scope number tried, 77 included, while the probe and
  // is_alive depend on the scope.
  for (uint32_t scope : {0u, 1u, 2u, 3u, 4u, 77u})
    for (uint32_t keyword : common) EXPECT_NE(CreateCondition(scope, keyword), nullptr) << scope << " " << keyword;
  EXPECT_EQ(CreateCondition(SCOPE_CHARACTER_PAIR, probe_), nullptr);
  EXPECT_EQ(CreateCondition(SCOPE_PROVINCE, KW_IS_ALIVE), nullptr);
  EXPECT_EQ(CreateCondition(SCOPE_CHARACTER_PAIR, KW_IS_ALIVE), nullptr);
  EXPECT_EQ(CreateCondition(SCOPE_NONE, KW_TO), nullptr);
}

TEST_F(ConditionTest, UnknownTypeIsReportedAndDropped) {
  for (uint32_t scope : {SCOPE_CHARACTER_PAIR, SCOPE_PROVINCE}) {
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(Read("condition = { type = no_effect value = 1 }", SCOPE_CHARACTER_PAIR), nullptr);
    EXPECT_EQ(Read("condition = { type = is_alive }", scope), nullptr);
    EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown condition type"), std::string::npos);
  }
  NullPlatformMessageBox().ResetRecord();
  // year is a known type, so the refusal comes from the order alone.
  EXPECT_EQ(Read("condition = { value = 3 type = year }", SCOPE_NONE), nullptr);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("type has to be first"), std::string::npos);
}

TEST_F(ConditionTest, ListsMakeConditionsOfTheirScope) {
  // An or inside a province block makes province conditions: a probe registered only for provinces.
  RegisterConditionMaker(SCOPE_CHARACTER, probe_, nullptr);
  const auto province =
      Read("condition = { type = and condition = { type = or condition = { type = no_effect value = 1 } } }",
           SCOPE_PROVINCE);
  ASSERT_NE(province, nullptr);
  const auto& list = static_cast<const CConditionList&>(*province);
  ASSERT_EQ(list.GetCount(), 1u);
  const auto& inner = static_cast<const CConditionList&>(*list.GetCondition(0));
  EXPECT_EQ(inner.GetInnerScope(), SCOPE_PROVINCE);
  EXPECT_EQ(inner.GetCount(), 1u);
  // The or is still made for a character, but its probe is dropped, because the character maker
  // was set to null above, and the list stays empty.
  const auto character = Read("condition = { type = or condition = { type = no_effect value = 1 } }", SCOPE_CHARACTER);
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(static_cast<const CConditionList&>(*character).GetCount(), 0u);
}

TEST_F(ConditionTest, RejectedBlocksAreSkippedWhole) {
  CConditionList trigger(SCOPE_PROVINCE);
  trigger.ReadBlock(ParserAfterFirstStatement(EventFixture("conditions.txt")));
  EXPECT_EQ(trigger.GetCount(), 4u);  // probe 1, probe 2, the or, the not
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  const CEvaluationContext context(GetProvince(2));
  EXPECT_TRUE(trigger.Evaluate(context));
  // The first two probes log 1 and 2, the or goes past 0 to 3, and the not evaluates 0. A remnant
  // of a rejected block could show up in the count or in this log.
  EXPECT_EQ(ProbeLog(), (std::vector<int>{1, 2, 0, 3, 0}));
}

TEST_F(ConditionTest, CommonConditions) {
  EventHooks().today = [] { return CDate(0, 0, 1100); };
  Country(5);
  CTitle::Get(6)->SetHolder(Person(4, 5));
  // Tags resolve by first letter: A to 5, B to 6 and the rest to 9, for which this test sets up
  // nothing. AAA therefore exists as a country but not as a held title.
  SetTagToIdHook([](const char* tag) -> uint32_t { return tag[0] == 'A' ? 5 : tag[0] == 'B' ? 6 : 9; });
  CountryHooks().crusadeActive = [] { return true; };
  CountryHooks().crusadeTarget = [] { return 17; };
  const CEvaluationContext context;
  // The year is compared as "at least": in 1100 the value 1100 holds, 1101 does not, and a missing
  // value holds too.
  struct Case {
    const char* text;
    bool holds;
  } cases[] = {
      {"condition = { type = year value = 1100 }", true},
      {"condition = { type = year value = 1101 }", false},
      {"condition = { type = year }", true},
      {"condition = { type = exists value = AAA }", true},
      {"condition = { type = exists value = CCC }", false},
      {"condition = { type = title_exists value = BBB }", true},
      {"condition = { type = title_exists value = AAA }", false},
      {"condition = { type = crusade }", true},
      {"condition = { type = target value = 17 }", true},
      {"condition = { type = target value = 18 }", false},
  };
  for (const Case& c : cases) {
    const auto condition = Read(c.text, SCOPE_NONE);
    ASSERT_NE(condition, nullptr) << c.text;
    EXPECT_EQ(condition->Evaluate(context), c.holds) << c.text;
  }
  CountryHooks().crusadeActive = nullptr;
  CountryHooks().crusadeTarget = nullptr;
  EXPECT_FALSE(Read("condition = { type = crusade }", SCOPE_NONE)->Evaluate(context));
  // Without its hook the target matches nothing, not even 0.
  EXPECT_FALSE(Read("condition = { type = target value = 0 }", SCOPE_NONE)->Evaluate(context));
  SetTagToIdHook(nullptr);
}

TEST_F(ConditionTest, DamagedFixtureReadsWithoutACrash) {
  const std::string text = EventFixture("conditions.txt");
  CRandom random;
  // The fixed seed gives the same damage on each run. One generator serves all 40 rounds, so a
  // round depends on the ones before it.
  random.Seed(28);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    parser_ = ParserOver(dir, Damaged(text, n, random));
    while (parser_->ReadStatement() == STATEMENT_READ) {
      CConditionList trigger(SCOPE_PROVINCE);
      trigger.ReadBlock(*parser_);
      ProbeLog().clear();
      const CEvaluationContext context(GetProvince(2));
      // The answer is ignored: the test asks only that reading and evaluating come to an end.
      trigger.Evaluate(context);
    }
  }
}

}  // namespace

}  // namespace condition_test
}  // namespace
