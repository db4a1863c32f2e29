/*
 * Checks how the province effect definitions are read from db/ProvinceEffects.txt, how a set of
 * effects is read, written and folded into one modifier, and how both cope with bad input. A test
 * writes its script into the fixture's temporary folder and loads it, then looks the definitions
 * up by type number. Lookups answer null outside the known types and after an unload. The
 * definitions, the texts and the message box's record are global, so the fixture resets the record
 * before a test and unloads the definitions after it.
 */
#include "map/province_effect.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell_hooks.h"
#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "map/map_hooks.h"
#include "map/province_sets.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace province_effect_test {

namespace {

class ProvinceEffects : public testing::Test {
protected:
  ProvinceEffects() {
    EnsureKeywordDictionary();
    NullPlatformMessageBox().ResetRecord();
  }
  ~ProvinceEffects() override { UnloadProvinceEffects(); }

  void Load(const std::string& file) {
    dir.Write("db/ProvinceEffects.txt", file);
    LoadProvinceEffects();
  }

  TempDir dir;
};

}  // namespace

TEST_F(ProvinceEffects, KeywordsTypesAndTextKeysMatch) {
  LoadTexts(dir, {{"PE_TYPHOID", "Typhoid"}, {"PEX_TYPHOID", "A fever"}});
  Load("typhoid_fever = { effects = { supportable = -1 attrition = 0.01 } }\n");
  EXPECT_EQ(ProvinceEffectFromToken(KW_TYPHOID_FEVER), 9);
  EXPECT_EQ(ProvinceEffectToToken(9), uint32_t(KW_TYPHOID_FEVER));
  EXPECT_EQ(ProvinceEffectFromToken(KW_LOOTED), 0);
  EXPECT_EQ(ProvinceEffectFromToken(KW_REVOLT), 14);
  // A keyword that names no effect gives EffectTypeCount, one past the last type, so a caller has
  // to check the result before using it as a type.
  EXPECT_EQ(ProvinceEffectFromToken(KW_YES), EffectTypeCount);
  const CProvinceEffect* typhoid = GetProvinceEffect(9);
  ASSERT_NE(typhoid, nullptr);
  EXPECT_EQ(typhoid->GetType(), 9);
  EXPECT_STREQ(typhoid->GetName(), "Typhoid");
  EXPECT_STREQ(typhoid->GetExplanation(), "A fever");
  EXPECT_FLOAT_EQ(typhoid->GetModifier().supportable, -1);
  EXPECT_FLOAT_EQ(typhoid->GetModifier().attrition, 0.01f);
  EXPECT_EQ(GetProvinceEffect(15), nullptr);
  EXPECT_EQ(GetProvinceEffect(-1), nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  UnloadTexts(dir);
}

TEST_F(ProvinceEffects, AnUnknownTopLevelKeywordEndsTheFileAnInnerOneIsSkippedWhole) {
  // The unknown "odd" is skipped with its whole block, so its tolls of 9 do not replace 0.5 and
  // the second effects block still sets speed to 2. The unknown "plague" stands at the top level
  // and stops the reading, so "rich" is not reached. That makes two reports, one for each unknown
  // keyword.
  Load(
      "looted = { effects = { tolls = 0.5 } odd = { effects = { tolls = 9 } } effects = { speed = 2 } }\n"
      "plague = { effects = { tolls = 3 } }\n"
      "rich = { effects = { tolls = 2 } }\n");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in ProvinceEffect file"), std::string::npos);
  EXPECT_FLOAT_EQ(GetProvinceEffect(0)->GetModifier().tolls, 0.5f);
  EXPECT_FLOAT_EQ(GetProvinceEffect(0)->GetModifier().speed, 2);
  EXPECT_FLOAT_EQ(GetProvinceEffect(13)->GetModifier().tolls, 1);  // after the end: defaults
  EXPECT_EQ(GetProvinceEffect(13)->GetType(), 13);
}

TEST_F(ProvinceEffects, ASetBlockTakesYesAndNoAndWritesItsMembers) {
  // The text starts inside the block, as Read expects the opening brace to be consumed already.
  // The later "rich = no" takes back the earlier yes, "plague" is reported once and skipped with
  // its braces, and the "}" ends the set before "poor".
  auto parser = ParserOver(dir, "rich = yes looted = yes rich = no plague = { a = 1 } heretic = yes } poor = yes\n");
  CEffectSet set;
  EXPECT_EQ(set.Read(*parser), 0);
  EXPECT_FALSE(set.Has(13));
  EXPECT_TRUE(set.Has(0));
  EXPECT_TRUE(set.Has(1));
  EXPECT_FALSE(set.Has(11));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Unknown "), std::string::npos);

  CSaveBlockNode* block = set.Write();
  // The test holds its own reference while the node is printed, and Release gives it back.
  block->AddRef();
  EXPECT_EQ(PrintNode(dir, *block), "{ looted = yes heretic = yes } ");
  block->Release();
}

TEST_F(ProvinceEffects, TheCombinedModifierFoldsEveryPresentTypeIntoTheDefault) {
  Load(
      "looted = { effects = { percentage_score = { gold = 0.5 } supportable = 1 } }\n"
      "rich = { effects = { percentage_score = { gold = 1.5 } supportable = 2 } }\n");
  CEffectSet set;
  // An empty set has to give the plain default, in which the gold percentage is a factor of 1 and
  // not 0.
  EXPECT_EQ(set.GetCombinedModifier().GetTooltipText(), GetDefaultModifier().GetTooltipText());
  EXPECT_FLOAT_EQ(set.GetCombinedModifier().percentageScore.GetGold(), 1);
  set.Add(0);
  set.Add(13);
  const CModifier both = set.GetCombinedModifier();
  // Percentages multiply and plain amounts add: 1 * 0.5 * 1.5 = 0.75 for gold, and 1 + 2 = 3 for
  // supportable.
  EXPECT_FLOAT_EQ(both.percentageScore.GetGold(), 0.75f);
  EXPECT_FLOAT_EQ(both.supportable, 3);
  // The set still holds types 0 and 13, but their definitions are gone, so the fold has to pass
  // over types whose lookup gives null.
  UnloadProvinceEffects();
  EXPECT_FLOAT_EQ(set.GetCombinedModifier().supportable, 0);  // nothing loaded: nothing to add
}

// The shut-down frees the definitions through the slot filled beside the loading one.
TEST_F(ProvinceEffects, TheShutDownSlotFreesThem) {
  FillProvinceEffectSlots();
  ShellHooks().loadProvinceEffects();
  // This test writes no script, yet loading still has to create the definition.
  ASSERT_NE(GetProvinceEffect(13), nullptr);
  ASSERT_TRUE(ShellHooks().unloadProvinceEffects);
  ShellHooks().unloadProvinceEffects();
  EXPECT_EQ(GetProvinceEffect(13), nullptr);
  // The slots are global, so both tables are emptied again for the tests that follow.
  ShellHooks() = CShellHooks();
  MapHooks() = CMapHooks();
}

TEST_F(ProvinceEffects, TheSampleFileReadsCleanAndDamagedCopiesReadToAnEnd) {
  CopySampleWorld(dir);
  TextDatabase().Load(0);
  LoadProvinceEffects();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  for (int32_t type = 0; type < EffectTypeCount; ++type) {
    const CProvinceEffect* effect = GetProvinceEffect(type);
    EXPECT_NE(effect->GetModifierText(), "") << type;  // every effect does something
    EXPECT_STRNE(effect->GetName(), CTextDatabase::UnknownText) << type;
    EXPECT_STRNE(effect->GetExplanation(), CTextDatabase::UnknownText) << type;
  }
  EXPECT_LT(GetProvinceEffect(0)->GetModifier().percentageScore.GetGold(), 1);   // looted
  EXPECT_LT(GetProvinceEffect(3)->GetModifier().percentageScore.GetGold(), 1);   // bubonic plague
  EXPECT_LT(GetProvinceEffect(1)->GetModifier().loyalty.GetClergy(), 0);         // heretic
  EXPECT_LT(GetProvinceEffect(14)->GetModifier().loyalty.GetPeasants(), 0);      // revolt
  EXPECT_GT(GetProvinceEffect(13)->GetModifier().percentageScore.GetGold(), 1);  // rich

  const std::string sample = dir.Read("db/ProvinceEffects.txt");
  CRandom random;
  // A fixed seed repeats the same damage on every run, so a failing n can be reproduced.
  random.Seed(20261214);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    dir.Write("db/ProvinceEffects.txt", Damaged(sample, n, random));
    // Loads over the previous round's definitions with no unload between, so a reload has to
    // replace them by itself.
    LoadProvinceEffects();
    CEffectSet all;
    // Damage may change the values but must not lose a type or mix up its number. The tooltip
    // texts are built just to run that code on odd values, so their results are dropped.
    for (int32_t type = 0; type < EffectTypeCount; ++type) {
      ASSERT_NE(GetProvinceEffect(type), nullptr);
      EXPECT_EQ(GetProvinceEffect(type)->GetType(), type);
      (void)GetProvinceEffect(type)->GetModifierText();
      all.Add(type);
    }
    (void)all.GetCombinedModifier().GetTooltipText();
  }
  UnloadTexts(dir);
}

}  // namespace province_effect_test
}  // namespace
