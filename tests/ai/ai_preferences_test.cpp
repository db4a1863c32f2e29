/*
 * Checks what a fresh CAIPreferences contains and how Read changes it from script text. A test
 * hands text or a file to a parser, Read fills the fields that the text names and answers 0, or -2
 * after an unknown keyword. What the user would have been shown is read from the record of the
 * null message box. The keyword dictionary and the tag hook have to be in place before reading.
 * The last tests use the sample files, first whole and then damaged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_preferences.h"
#include "core/parser.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/script_files.h"
#include "support/temp_dir.h"

namespace {
namespace ai_preferences_test {

namespace {

// Copies a list into a vector, so that order, length and contents are compared in one expectation.
template <class T>
std::vector<T> Items(const CList<T>& list) {
  std::vector<T> items;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) items.push_back(it.GetElement());
  return items;
}

// Turns the pairs into std::pair, which brings the comparison that the expectations use.
std::vector<std::pair<int, int>> Pairs(const CList<CIntPair>& list) {
  std::vector<std::pair<int, int>> pairs;
  for (const CIntPair& pair : Items(list)) pairs.emplace_back(pair.a, pair.b);
  return pairs;
}

// Country tags resolve through a global hook. The fixture answers for two tags and gives 0 for
// every other, so the tests need no loaded countries, and it takes the hook out again afterwards.
class AiPreferences : public testing::Test {
protected:
  AiPreferences() {
    EnsureKeywordDictionary();
    SetTagToIdHook([](const char* tag) -> uint32_t {
      if (std::strcmp(tag, "FRAN") == 0) return 1278;
      if (std::strcmp(tag, "GERM") == 0) return 1280;
      return 0;
    });
  }
  ~AiPreferences() override { SetTagToIdHook(nullptr); }

  // Reads into the same object each time. A second call in one test therefore shows what a later
  // file replaces and what it leaves alone.
  int Read(const std::string& text) {
    auto parser = ParserOver(dir, text);
    return prefs.Read(*parser);
  }

  TempDir dir;
  CAIPreferences prefs;
};

// These values matter beyond a fresh object, because a field the file does not name keeps them.
// The arrays are compared whole, so a changed length fails as well as a changed entry.
TEST_F(AiPreferences, StartsWithTheFixedValues) {
  EXPECT_EQ(prefs.factor, 1.0f);
  EXPECT_EQ(prefs.ferocity, 0);
  EXPECT_EQ(prefs.war, 50);
  EXPECT_EQ(prefs.valueA, 4.0f);
  EXPECT_EQ(prefs.valueB, 0.2f);
  EXPECT_EQ(prefs.valueC, 0.1f);
  const CAIInvasionPrefs& invasion = prefs.invasion;
  for (float weight : {invasion.base, invasion.random, invasion.coastal, invasion.beach, invasion.distance,
                       invasion.pocket, invasion.island, invasion.enemy, invasion.adjacentEnemy})
    EXPECT_EQ(weight, 1.0f);
  EXPECT_TRUE(invasion.target.IsEmpty());
  EXPECT_TRUE(prefs.admiral.target.IsEmpty());
  EXPECT_EQ(std::vector<int32_t>(std::begin(prefs.garrison.values), std::end(prefs.garrison.values)),
            (std::vector<int32_t>{0, 0, 50, 55, 60, 100, 200, 100, 100, 100, 50}));
  EXPECT_EQ(prefs.military.flag, 1);
  EXPECT_EQ(std::vector<float>(std::begin(prefs.military.ratios), std::end(prefs.military.ratios)),
            (std::vector<float>{30.0f, 5.0f, 10.0f, 5.0f, 10.0f}));
  EXPECT_EQ(std::vector<float>(std::begin(prefs.military.factors), std::end(prefs.military.factors)),
            (std::vector<float>{5.0f, 2.0f, 5.0f, 8.0f}));
  const CAIFrontPrefs& front = prefs.front;
  EXPECT_EQ(front.frontReinforcementDays, 6);
  EXPECT_EQ(front.frontPanicRatio, 1.5f);
  EXPECT_EQ(front.frontPanicRatioHuman, 1.0f);
  EXPECT_EQ(front.frontWantedRatio, 2.5f);
  EXPECT_EQ(front.frontMinimumRatio, 1.0f);
  EXPECT_EQ(front.frontSatisfiedRatio, 3.0f);
  EXPECT_EQ(front.frontRatioCap, 1.0f);
  EXPECT_EQ(front.frontBattleHoldRatio, 0.5f);
  EXPECT_EQ(front.frontMode, 1);
  EXPECT_EQ(prefs.construction.share, 0.2f);
  EXPECT_EQ(std::vector<int32_t>(std::begin(prefs.construction.values), std::end(prefs.construction.values)),
            (std::vector<int32_t>{4, 1, 10, 1, 5}));
  EXPECT_EQ(prefs.construction.limit, 5);
  EXPECT_EQ(prefs.construction.years[0], 1900);
  EXPECT_EQ(prefs.construction.years[1], 1946);
}

TEST_F(AiPreferences, ReadsTheTopLevelStatements) {
  ASSERT_EQ(Read("war = 75\nferocity = yes\ncombat = { FRAN, XXXX GERM }\ninfluence = { GERM }\n"), 0);
  EXPECT_EQ(prefs.war, 75);
  EXPECT_EQ(prefs.ferocity, 1);
  // The comma makes no difference, and an unknown tag is not dropped: it stays in its place as 0.
  EXPECT_EQ(Items(prefs.combat), (std::vector<uint32_t>{1278, 0, 1280}));
  EXPECT_EQ(Items(prefs.influence), (std::vector<uint32_t>{1280}));

  // Read again: what the file names is replaced, the rest stays.
  ASSERT_EQ(Read("ferocity = no\ncombat = { GERM }\n"), 0);
  // Only statements present in the second text take effect: war keeps its 75, while the combat
  // list is replaced and not added to.
  EXPECT_EQ(prefs.war, 75);
  EXPECT_EQ(prefs.ferocity, 0);
  EXPECT_EQ(Items(prefs.combat), (std::vector<uint32_t>{1280}));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(AiPreferences, TargetListsKeepMapProvincesOnce) {
  ASSERT_EQ(Read("admiral = { target = { 0 = 5 1004 = 5 17 = 5 17 = 5 17 = 6 } }\n"
                 "invasion = { coastal = 2.5 adjacentenemy = 0.25 target = { 904 = 3 } target = { 101 = 7 } }\n"),
            0);
  // 0 and 1004 lie outside the map's 1 to 1003 and are dropped. The second 17 = 5 is a duplicate,
  // but 17 = 6 stays because the whole pair is compared and not just the province.
  EXPECT_EQ(Pairs(prefs.admiral.target), (std::vector<std::pair<int, int>>{{17, 5}, {17, 6}}));
  EXPECT_EQ(prefs.invasion.coastal, 2.5f);
  EXPECT_EQ(prefs.invasion.adjacentEnemy, 0.25f);
  EXPECT_EQ(prefs.invasion.base, 1.0f);
  // A new target block empties the list first.
  EXPECT_EQ(Pairs(prefs.invasion.target), (std::vector<std::pair<int, int>>{{101, 7}}));
}

// What was read before the unknown word stays, so the first case keeps 60 and never reaches 80. In
// the other two the word stands inside a block, and still the whole file ends there, leaving war
// at its starting 50.
TEST_F(AiPreferences, AnUnknownKeywordIsReportedOnceAndEndsTheFile) {
  struct Case {
    const char* text;
    int war;
  };
  const Case cases[] = {
      {"war = 60\nwarr = 70\nwar = 80\n", 60},
      {"admiral = { target = { 904 = 1 } tagret = 3 }\nwar = 80\n", 50},
      {"invasion = { bsae = 2 }\nwar = 80\n", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Read keeps earlier values, so each case needs a fresh object. Otherwise the 60 from the
    // first case would show up in the second.
    prefs = {};
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(Read(c.text), -2);
    EXPECT_EQ(prefs.war, c.war);
    // One box also for the nested cases: the blocks around the bad word pass the failure on
    // without reporting it again.
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find("ai-prefs : Unexpected field"), std::string::npos);
  }
}

// Skipping has to count braces. In the front block the first closing brace ends only a. Stopping
// there would leave c = 2 to be read as a top-level statement and reported as unknown.
TEST_F(AiPreferences, IgnoredBlocksGoWholeAndTheRestIsRead) {
  ASSERT_EQ(Read("front = { a = { b = 1 } c = 2 }\nmilitary = { }\nwar = 70\n"
                 "garrison = { x = 1 }\nconstruction = { { } }\nferocity = yes\n"),
            0);
  EXPECT_EQ(prefs.war, 70);
  EXPECT_EQ(prefs.ferocity, 1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Two blocks are still open when the text ends. That is no error: the answer is 0, and the pair
// read last is kept.
TEST_F(AiPreferences, TheEndOfInputInsideABlockClosesIt) {
  EXPECT_EQ(Read("war = 40\ninvasion = { base = 3 target = { 17 = 2"), 0);
  EXPECT_EQ(prefs.war, 40);
  EXPECT_EQ(prefs.invasion.base, 3.0f);
  EXPECT_EQ(Pairs(prefs.invasion.target), (std::vector<std::pair<int, int>>{{17, 2}}));
}

// The 30 of the second file differs from the starting value, so it can only come from reading. The
// 50 of the first equals the starting value and proves less.
TEST_F(AiPreferences, TheSampleFilesReadWithoutAScriptError) {
  CopySampleWorld(dir);
  for (const auto& [name, war] : {std::pair{"ai/default.ai", 50}, std::pair{"ai/minor_default.ai", 30}}) {
    SCOPED_TRACE(name);
    CAIPreferences read;
    CParser parser(name, "r");
    EXPECT_EQ(read.Read(parser), 0);
    EXPECT_EQ(read.war, war);
    EXPECT_EQ(read.ferocity, 0);
    EXPECT_TRUE(read.combat.IsEmpty());
    EXPECT_TRUE(read.influence.IsEmpty());
    // Stops the test when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(Pairs(read.admiral.target).size(), 1u);
    EXPECT_EQ(Pairs(read.admiral.target)[0].first, 904);
    ASSERT_EQ(Pairs(read.invasion.target).size(), 1u);
    EXPECT_EQ(Pairs(read.invasion.target)[0].first, 904);
  }
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

// Damage may make a file fail but must not make it fail badly: the answer is 0 or -2, at most one
// box appears, and no province outside the map gets into a list.
TEST_F(AiPreferences, DamagedSampleFilesRaiseAtMostOneBoxEach) {
  CopySampleWorld(dir);
  CRandom random;
  // A fixed seed gives the same damage on every run, so a failing round can be repeated from the
  // number in the trace.
  random.Seed(20261214);
  for (const char* name : {"ai/default.ai", "ai/minor_default.ai"}) {
    const std::string sample = dir.Read(name);
    // An empty sample would leave nothing to damage, and the rounds would pass without testing
    // much.
    ASSERT_FALSE(sample.empty());
    for (int n = 0; n < 40; ++n) {
      SCOPED_TRACE(n);
      dir.Write("ai/damaged.ai", Damaged(sample, n, random));
      NullPlatformMessageBox().ResetRecord();
      CAIPreferences read;
      CParser parser("ai/damaged.ai", "r");
      const int answer = read.Read(parser);
      EXPECT_TRUE(answer == 0 || answer == -2);
      EXPECT_LE(NullPlatformMessageBox().ShownCount(), 1);
      // Checked after a failed read as well, since pairs read before the bad word stay in the
      // list.
      for (const CIntPair& pair : Items(read.admiral.target)) EXPECT_TRUE(pair.a >= 1 && pair.a <= 1003);
      for (const CIntPair& pair : Items(read.invasion.target)) EXPECT_TRUE(pair.a >= 1 && pair.a <= 1003);
    }
  }
}

}  // namespace

}  // namespace ai_preferences_test
}  // namespace
