/*
 * Exercises the way event effects are chosen by scope and keyword, read from script text into a
 * list, and then weighed, prepared, executed and described. Script text goes through ReadList into
 * a CEffectList, and the cases compare its answers with the calls the probe effects recorded. The
 * probe call record, the record of shown messages and the string that Describe appends to all keep
 * their contents between steps, so cases clear them before looking at a fresh result. Later cases
 * feed in rejected and damaged script, and also test the base classes that read a value, target,
 * trait or advance.
 */
#include "scriptevents/effect_list.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "character/trait.h"
#include "character/trait_ids.h"
#include "core/keyword_ids.h"
#include "core/token.h"
#include "map/advance.h"
#include "platform/message_box.h"
#include "scriptevents/probe.h"
#include "support/damage.h"
#include "support/texts.h"

namespace {
namespace effect_list_test {

namespace {

class EffectTest : public ProbeWorld {
protected:
  // The list of the first statement's block, read in the scope.
  std::unique_ptr<CEffectList> ReadList(const std::string& text, uint32_t scope) {
    // The scope given here decides which effect types the block may hold, so the same text can
    // give a full list in one scope and an empty one in another.
    auto list = std::make_unique<CEffectList>(scope);
    list->ReadBlock(ParserAfterFirstStatement(text));
    return list;
  }
  // Looks for a fragment in the last message shown, so an earlier message is missed once another
  // follows it.
  static bool Reported(const char* text) { return NullPlatformMessageBox().LastText().find(text) != std::string::npos; }
};

TEST_F(EffectTest, FactoryByScope) {
  // These four keywords get a null pointer, not a fallback effect, in a pair of characters, in no
  // scope and in scope number 9.
  for (uint32_t keyword : {uint32_t(KW_TO), uint32_t(KW_NO_EFFECT), uint32_t(KW_GOLD), ProbeEffect}) {
    EXPECT_EQ(CreateEffect(SCOPE_CHARACTER_PAIR, keyword), nullptr) << keyword;
    EXPECT_EQ(CreateEffect(SCOPE_NONE, keyword), nullptr) << keyword;
    EXPECT_EQ(CreateEffect(9, keyword), nullptr) << keyword;
  }
  const auto to = CreateEffect(SCOPE_PROVINCE_PAIR, KW_TO);
  ASSERT_NE(dynamic_cast<CToEffect*>(to.get()), nullptr);
  // The effect is created for a pair of provinces but holds effects for a single one, hence the
  // narrower scope inside.
  EXPECT_EQ(static_cast<CToEffect&>(*to).GetScope(), SCOPE_PROVINCE);
  EXPECT_EQ(CreateEffect(SCOPE_CHARACTER, KW_TO), nullptr);
  EXPECT_EQ(CreateEffect(SCOPE_PROVINCE_PAIR, KW_NO_EFFECT), nullptr);
  const auto ofCharacter = CreateEffect(SCOPE_CHARACTER, KW_NO_EFFECT);
  const auto ofProvince = CreateEffect(SCOPE_PROVINCE, KW_NO_EFFECT);
  ASSERT_NE(dynamic_cast<CNoEffect*>(ofCharacter.get()), nullptr);
  ASSERT_NE(ofProvince, nullptr);
  // typeid compares the dynamic types, so this shows that both scopes get the very same class,
  // which a cast to CNoEffect would not.
  EXPECT_EQ(typeid(*ofCharacter), typeid(*ofProvince));
}

// The weight starts at ai_chance and is multiplied by the factor of each modifier whose condition
// holds: 50 * 2 * 0.5 = 50, and 50 * 2 = 100 when the second one fails. Without ai_chance it
// starts at 0, so a factor of 2 still gives 0.
TEST_F(EffectTest, WeightIsAiChanceTimesTheFactorsThatHold) {
  const CEvaluationContext context(Person(1, 3));
  const std::string holds = "condition = { type = no_effect value = 1 }";
  const std::string fails = "condition = { type = no_effect value = 0 }";
  struct Case {
    std::string text;
    float weight;
  } cases[] = {
      {"a = { ai_chance = 50 modifier = { factor = 2 " + holds + " } modifier = { factor = 0.5 " + holds + " } }",
       50.0f},
      {"a = { ai_chance = 50 modifier = { factor = 2 " + holds + " } modifier = { factor = 0.5 " + fails + " } }",
       100.0f},
      {"a = { modifier = { factor = 2 " + holds + " } effect = { type = event value = 1 } }", 0.0f},
      {"a = { ai_chance = 7 }", 7.0f},
      {"a = { }", 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadList(c.text, SCOPE_CHARACTER)->Weight(context), c.weight) << c.text;
}

TEST_F(EffectTest, ListForwardsInFileOrder) {
  const auto list = ReadList(
      "a = { effect = { type = event value = 1 } effect = { type = event value = 2 } effect = { type = event value = 3 "
      "} }",
      SCOPE_PROVINCE);
  ASSERT_EQ(list->GetCount(), 3u);
  const CEvaluationContext context(GetProvince(4));
  std::string text = "before:";
  // Describe appends and never clears: "before:" survives, and the second call repeats the three
  // parts.
  list->Describe(text, context);
  list->Describe(text, context);
  EXPECT_EQ(text, "before:[1][2][3][1][2][3]");
  // Describing is recorded as well, so without this the two passes above would stand ahead of P1.
  ProbeCalls().clear();
  list->Prepare(context);
  list->Execute(context);
  std::vector<std::string> calls;
  for (const ProbeCall& call : ProbeCalls()) calls.push_back(call.call + std::to_string(call.value));
  EXPECT_EQ(calls, (std::vector<std::string>{"P1", "P2", "P3", "X1", "X2", "X3"}));
}

TEST_F(EffectTest, ToActsOnTheSecondProvince) {
  CCharacter* holder = Person(9, 6);
  // Person 9 belongs to country 6, so holding title 5 makes that country the owner of province 5,
  // which the check on the inner context relies on.
  CTitle::Get(5)->SetHolder(holder);
  const auto list = ReadList("a = { effect = { type = to effect = { type = event value = 7 } } }", SCOPE_PROVINCE_PAIR);
  ASSERT_EQ(list->GetCount(), 1u);
  const CEvaluationContext pair(GetProvince(2), GetProvince(5));
  std::string text;
  list->Prepare(pair);
  list->Execute(pair);
  list->Describe(text, pair);
  EXPECT_EQ(text, "[7]");
  // One entry each for Prepare, Execute and Describe.
  ASSERT_EQ(ProbeCalls().size(), 3u);
  for (const ProbeCall& call : ProbeCalls()) {
    EXPECT_EQ(call.province, 5);
    // The inner context keeps the seed of the pair, although its province is another one.
    EXPECT_EQ(call.seed, pair.GetSeed());
  }
  // The inner context is a province context of the second province: its country is that one's owner.
  const CEvaluationContext inner(pair, pair.GetSecondProvince());
  EXPECT_EQ(inner.GetCountry(), Country(6));

  ProbeCalls().clear();
  // With no second province there is nothing to act on: the inner effect is neither called nor
  // described.
  const CEvaluationContext alone(GetProvince(2), nullptr);
  text.clear();
  list->Prepare(alone);
  list->Execute(alone);
  list->Describe(text, alone);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ProbeCalls().empty());
}

TEST_F(EffectTest, NoEffectDescribesItselfWithItsText) {
  // The sentence expected below comes from these texts, so they have to be loaded before Describe
  // runs.
  LoadSampleTexts(dir);
  const auto list =
      ReadList("a = { effect = { type = no_effect } effect = { type = event value = 1 } }", SCOPE_CHARACTER);
  ASSERT_EQ(list->GetCount(), 2u);
  const CEvaluationContext context(Person(1, 3));
  std::string text;
  list->Describe(text, context);
  list->Execute(context);
  EXPECT_EQ(text, "Nothing happens.[1]");
  UnloadTexts(dir);
}

TEST_F(EffectTest, RejectedEffectsAreSkippedWhole) {
  const auto list = ReadList(EventFixture("effects.txt"), SCOPE_CHARACTER);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 3);  // gold, the late type, colour
  // Reading goes on after each rejected effect, so the good ones that follow are kept, in file
  // order.
  ASSERT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GetAiChance(), 50);
  EXPECT_EQ(list->GetModifierCount(), 2u);
  const CEvaluationContext context(Person(1, 3));
  std::string text;
  list->Describe(text, context);
  EXPECT_EQ(text, "[1][2][3]");
  // An ai_chance of 50 weighing 100 means that the factors that hold multiply to 2, so the
  // modifiers survived the rejected effects too.
  EXPECT_EQ(list->Weight(context), 100.0f);

  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"a = { effect = { type = event } }", "unknown effect in event file"},  // no probe in pair scope
      {"a = { effect = { value = 1 type = to } }", "type has to be first"},
      {"a = { effect = 5 }", "unknown effect in event file"},
  };
  for (const Case& c : cases) {
    // Without the reset, a message left by the case before could satisfy the check.
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(ReadList(c.text, SCOPE_PROVINCE_PAIR)->GetCount(), 0u) << c.text;
    EXPECT_TRUE(Reported(c.message)) << c.text;
  }
}

// The value bases as the catalogue effects use them.
template <class Base>
class CBare : public Base {
public:
  // The empty bodies let a base be created on its own, so that what it reads can be tested apart
  // from what an effect does.
  void Execute(const CEvaluationContext&) override {}
  void Describe(std::string&, const CEvaluationContext&) override {}
};

TEST_F(EffectTest, ValueBasesReadTheirStatements) {
  const CEvaluationContext context(Person(1, 3));
  CBare<CValueEffect> value;
  value.ReadBlock(ParserAfterFirstStatement("e = { value = -2.5 }"));
  EXPECT_EQ(value.GetValue(), -2.5f);

  CBare<CTargetValueEffect> target;
  target.ReadBlock(ParserAfterFirstStatement("e = { value = 3 for = worst_son }"));
  EXPECT_EQ(target.GetValue(), 3.0f);
  EXPECT_EQ(target.GetTarget(), KW_WORST_SON);
  NullPlatformMessageBox().ResetRecord();
  target.ReadBlock(ParserAfterFirstStatement("e = { for = somebody }"));
  EXPECT_TRUE(Reported("Unknown target-type for event-effect."));
  // An unknown word leaves its token type as the target instead of the earlier worst_son, and that
  // resolves to nobody.
  EXPECT_EQ(target.GetTarget(), uint32_t(TOKEN_TEXT));
  EXPECT_TRUE(ResolveEffectTarget(context, target.GetTarget()).IsNull());

  CBare<CTraitEffect> trait;
  // TraitCount, one past the last trait, means no trait, both before reading and after an unknown
  // name.
  EXPECT_EQ(trait.GetTrait(), TraitCount);
  NullPlatformMessageBox().ResetRecord();
  trait.ReadBlock(ParserAfterFirstStatement("e = { value = somebody for = liege }"));
  EXPECT_TRUE(Reported("unknown trait in eventfile"));
  EXPECT_EQ(trait.GetTrait(), TraitCount);
  // The bad trait name does not end the block: the target after it is still read.
  EXPECT_EQ(trait.GetTarget(), KW_LIEGE);
  trait.ReadBlock(ParserAfterFirstStatement("e = { value = fosterling }"));
  EXPECT_EQ(trait.GetTrait(), TraitFromKeyword(KW_FOSTERLING));
  // Needed beside the line above, which would also pass if both sides had failed to find the
  // trait.
  EXPECT_NE(trait.GetTrait(), TraitCount);

  CBare<CAdvanceEffect> advance;
  // Unlike the trait, the advance starts at 0 and becomes AdvanceCount once an unknown name is
  // read.
  EXPECT_EQ(advance.GetAdvance(), 0);
  advance.ReadBlock(ParserAfterFirstStatement("e = { value = somebody }"));
  EXPECT_EQ(advance.GetAdvance(), AdvanceCount);
  advance.ReadBlock(ParserAfterFirstStatement("e = { value = jubilee }"));
  EXPECT_EQ(advance.GetAdvance(), AdvanceIndexFromToken(KW_JUBILEE));
  EXPECT_NE(advance.GetAdvance(), AdvanceCount);
}

TEST_F(EffectTest, DamagedFixtureReadsWithoutACrash) {
  const std::string text = EventFixture("effects.txt");
  CRandom random;
  // A fixed seed gives the same forty damaged texts on every run, so the n in the trace is enough
  // to repeat a failure.
  random.Seed(106);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    parser_ = ParserOver(dir, Damaged(text, n, random));
    while (parser_->ReadStatement() == STATEMENT_READ) {
      for (uint32_t scope : {SCOPE_CHARACTER, SCOPE_PROVINCE_PAIR}) {
        // Both lists read from the one parser, so the second starts wherever the first stopped,
        // which may be in the middle of a statement.
        CEffectList list(scope);
        list.ReadBlock(*parser_);
        // The list of character scope gets this pair of provinces too, so its effects also run in
        // a context they were not read for.
        const CEvaluationContext context(GetProvince(2), GetProvince(3));
        std::string description;
        list.Prepare(context);
        list.Describe(description, context);
        list.Execute(context);
        (void)list.Weight(context);
      }
    }
  }
}

}  // namespace

}  // namespace effect_list_test
}  // namespace
