/*
 * Checks the random and random_list effects by running blocks of script text with the generator in
 * a known state. A test reads a block into an effect, RunAt seeds the shared generator so that the
 * first draw has the wanted remainder, and the probes inside the block record their execution. The
 * recorded values show which entries the draw chose. Describe gives the text of the same effect,
 * in which the short formats loaded by the fixture make header, percentage and brackets visible.
 */
#include "scriptevents/random_effects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "scriptevents/probe.h"
#include "support/texts.h"

namespace {
namespace random_effects_test {

namespace {

class RandomEffectsTest : public ProbeWorld {
protected:
  RandomEffectsTest() {
    RegisterRandomEffects();
    LoadTexts(dir, {{"EE_RANDOM_CHARACTER", "R%d"},
                    {"EE_RANDOM_PROVINCE", "P%d"},
                    {"EE_RANDOMLIST_HEADER_CHARACTER", "L%d:"},
                    {"EE_RANDOM_ENTRY", "E%d="}});
  }
  ~RandomEffectsTest() override { UnloadTexts(dir); }

  // A failed read is reported with the block's text but does not end the test: the null is handed
  // back, so a caller that goes on must be ready for it.
  std::unique_ptr<CEffect> Effect(const std::string& block, uint32_t scope = SCOPE_CHARACTER) {
    std::unique_ptr<CEffect> effect = ReadEffectBlock(ParserAfterFirstStatement("effect = { " + block + " }"), scope);
    EXPECT_NE(effect, nullptr) << block;
    return effect;
  }
  // A generator state whose next draw modulo the divisor is r.
  static uint32_t StateDrawing(int r, int divisor) {
    // The search has no other way out, so r must lie in 0 to divisor - 1. It draws from a
    // generator of its own and leaves the game's alone.
    for (uint32_t state = 0;; ++state) {
      CRandom random;
      random.Seed(state);
      if (random.Next() % divisor == r) return state;
    }
  }
  // The values of the probes executed when the first draw modulo the divisor is r.
  static std::vector<int> RunAt(CEffect& effect, int r, int divisor = 100) {
    ProbeCalls().clear();
    const CEvaluationContext context(GetProvince(5));
    // Seeded last, so that the effect takes the first draw. The divisor must be the one the effect
    // itself uses: 100 for a chance, the sum of the weights for a list.
    GameRandom().Seed(StateDrawing(r, divisor));
    effect.Execute(context);
    std::vector<int> values;
    for (const ProbeCall& call : ProbeCalls())
      if (call.call == 'X') values.push_back(call.value);
    return values;
  }
  static std::string Describe(CEffect& effect) {
    // The leading mark shows that Describe appends: if it replaced the text, the mark would be
    // gone.
    std::string text = "<";
    effect.Describe(text, CEvaluationContext(GetProvince(5)));
    return text;
  }
};

TEST_F(RandomEffectsTest, AChanceRunsItsEffectsForTheDrawsBelowIt) {
  const auto random =
      Effect("type = random chance = 50 effect = { type = event value = 1 } effect = { type = event value = 2 }");
  // A draw runs the effects when it is less than the chance: of 50, draw 49 runs both and draw 50
  // neither.
  struct Case {
    int r;
    std::vector<int> runs;
  } cases[] = {{0, {1, 2}}, {49, {1, 2}}, {50, {}}, {99, {}}};
  for (const Case& c : cases) EXPECT_EQ(RunAt(*random, c.r), c.runs) << c.r;

  // Both halves go to the even number, 33.5 to 34 and 32.5 to 32, so the last draws that run are
  // 33 and 31. Chances outside 0 to 100 are held to the nearer end.
  struct Rounding {
    const char* chance;
    const char* shown;
    int lastRun;  // the highest draw that runs the effect, -1 for none
  } roundings[] = {{"33.5", "<R34[1]", 33}, {"32.5", "<R32[1]", 31}, {"-5", "<R0[1]", -1}, {"150", "<R100[1]", 99}};
  for (const Rounding& c : roundings) {
    const auto effect =
        Effect(std::string("type = random chance = ") + c.chance + " effect = { type = event value = 1 }");
    EXPECT_EQ(Describe(*effect), c.shown) << c.chance;
    // StateDrawing would never return for -1 or 100, so the draws on both sides of the limit are
    // tried only where they exist.
    if (c.lastRun >= 0) {
      EXPECT_EQ(RunAt(*effect, c.lastRun).size(), 1u) << c.chance;
    }
    if (c.lastRun < 99) {
      EXPECT_TRUE(RunAt(*effect, c.lastRun + 1).empty()) << c.chance;
    }
  }
}

TEST_F(RandomEffectsTest, DescriptionsBracketByEntryCountAndScope) {
  // In character scope a single effect follows bare, and two are bracketed; province scope
  // brackets even none. List weights are shown as rounded shares of the total: 1 and 2 of 3 give
  // 33 and 67.
  struct Case {
    const char* block;
    uint32_t scope;
    const char* text;
  } cases[] = {
      {"type = random chance = 20 effect = { type = event value = 1 }", SCOPE_CHARACTER, "<R20[1]"},
      {"type = random chance = 20 effect = { type = event value = 1 } effect = { type = event value = 2 }",
       SCOPE_CHARACTER, "<R20 = (\n[1][2])\n"},
      {"type = random chance = 20", SCOPE_CHARACTER, "<R20"},
      {"type = random chance = 20 effect = { type = event value = 1 }", SCOPE_PROVINCE, "<P20 ([1])\n"},
      {"type = random chance = 20", SCOPE_PROVINCE, "<P20 ()\n"},
      {"type = random_list 1 = { type = event value = 1 } 2 = { type = event value = 2 }", SCOPE_CHARACTER,
       "<L2:E33=[1]E67=[2]"},
      {"type = random_list 50 = { type = event value = 1 } 50 = { type = random chance = 10 effect = { type = event "
       "value = 2 } effect = { type = event value = 3 } } }",
       SCOPE_PROVINCE, "<L2:E50=[1]E50=P10 ([2][3])\n"},
  };
  for (const Case& c : cases) {
    const auto effect = Effect(c.block, c.scope);
    if (effect) {
      EXPECT_EQ(Describe(*effect), c.text) << c.block;
    }
  }
}

TEST_F(RandomEffectsTest, OneEntryOfAListRunsByWeight) {
  const auto list = Effect(
      "type = random_list 1 = { type = event value = 1 } 1 = { type = event value = 2 } 98 = { type = event value = 3 "
      "}");
  // The weights 1, 1 and 98 split the 100 draws into 0, 1 and 2 to 99.
  struct Case {
    int r;
    std::vector<int> runs;
  } cases[] = {{0, {1}}, {1, {2}}, {2, {3}}, {99, {3}}};
  for (const Case& c : cases) EXPECT_EQ(RunAt(*list, c.r), c.runs) << c.r;

  // An inner list draws when it runs, after the outer draw.
  const auto nested = Effect(
      "type = random_list 1 = { type = random_list 1 = { type = event value = 1 } 1 = { type = event value = 2 } }");
  const CEvaluationContext context(GetProvince(5));
  GameRandom().Seed(5);
  CRandom replay;
  replay.Seed(5);
  // The outer list draws even though it has a single entry, so the inner choice is the second
  // draw, modulo the inner total of 2.
  replay.Next();
  const int inner = replay.Next() % 2;
  ProbeCalls().clear();
  nested->Execute(context);
  ASSERT_EQ(ProbeCalls().size(), 1u);
  EXPECT_EQ(ProbeCalls()[0].value, inner + 1);
  // Equal states mean that exactly these two draws had been made when the probe ran.
  EXPECT_EQ(ProbeCalls()[0].generator, replay.State());
}

TEST_F(RandomEffectsTest, BadEntriesAreDroppedOrCountNothing) {
  // An entry whose effect cannot be made goes whole; a negative weight is reported and counts 0.
  NullPlatformMessageBox().ResetRecord();
  const auto list = Effect(
      "type = random_list 5 = { type = no_such_effect } -3 = { type = event value = 1 } 2 = { type = event value = 2 "
      "}");
  auto* random = dynamic_cast<CRandomListEffect*>(list.get());
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_EQ(random->GetWeights(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(random->GetTotal(), 2);
  // The total is 2, hence the divisor. The entry of weight 0 covers no draw, so both reach the
  // last one.
  EXPECT_EQ(RunAt(*list, 0, 2), (std::vector<int>{2}));
  EXPECT_EQ(RunAt(*list, 1, 2), (std::vector<int>{2}));

  // A total of 0 runs nothing and draws nothing.
  const auto empty = Effect("type = random_list 0 = { type = event value = 1 }");
  const CEvaluationContext context(GetProvince(5));
  GameRandom().Seed(8);
  ProbeCalls().clear();
  empty->Execute(context);
  EXPECT_TRUE(ProbeCalls().empty());
  // The state is still the seed, which shows that no draw was made.
  EXPECT_EQ(GameRandom().State(), 8u);
  // A total of 0 gives a share of 0 instead of a division by zero.
  EXPECT_EQ(Describe(*empty), "<L1:E0=[1]");

  // Neither ai_chance nor modifier belongs in a random block.
  NullPlatformMessageBox().ResetRecord();
  // The stray ai_chance costs one message, but the effect is still made, and its weight is 0
  // rather than 5.
  const auto random2 = Effect("type = random chance = 100 ai_chance = 5 effect = { type = event value = 1 }");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_EQ(random2->Weight(CEvaluationContext(GetProvince(5))), 0.0f);
}

}  // namespace

}  // namespace random_effects_test
}  // namespace
