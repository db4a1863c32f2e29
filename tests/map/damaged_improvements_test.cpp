// The sample world's improvement files, whole and in truncated and corrupted copies: the definitions
// read as the world designs them, and damage never crashes the reader nor breaks a closure.

#include <gtest/gtest.h>

#include <string>

#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "map/improvement.h"
#include "map/province.h"
#include "gfx/gfx_support.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/script_files.h"

namespace {
namespace damaged_improvements_test {

namespace {

// On a display: the pictures load into its cache.
class SampleImprovements : public DisplayTest {
protected:
  void SetUp() override {
    EnsureKeywordDictionary();
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 640, 480));
    CreateProvinceArray();
    NullPlatformMessageBox().ResetRecord();
    random.Seed(20261215);
  }
  void TearDown() override {
    UnloadProvinceImprovements();
    FreeProvinceArray();
    DisplayTest::TearDown();
  }
  CRandom random;
};

TEST_F(SampleImprovements, TheSampleFilesDefineTheLinesTheWorldNeeds) {
  LoadProvinceImprovements();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  int32_t mountainsForbidden = 0, minimumIncome = 0, advances = 0;
  for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
    const CImprovement* i = GetImprovement(type);
    EXPECT_GT(i->cost.GetGold(), 0) << type;
    ASSERT_TRUE(i->completed && i->possible) << type;
    EXPECT_GT(i->completed->GetWidth(), 0) << type;
    mountainsForbidden += !i->allowedTerrain[TERRAIN_MOUNTAIN];
    minimumIncome += i->minimumIncome > 0;
    for (int32_t a = 0; a < AdvanceCount; ++a) advances += i->requiredAdvances.Has(a);
  }
  EXPECT_EQ(mountainsForbidden, 1);
  EXPECT_EQ(minimumIncome, 1);
  EXPECT_EQ(advances, 1);
  // Church to cathedral and hill fort to huge castle, each a chain; the harbours by the coast.
  EXPECT_EQ(GetImprovement(29)->GetRequiredClosure().Has(26), true);
  EXPECT_EQ(GetImprovement(43)->GetRequiredClosure().Has(39), true);
  for (int32_t type : {0, 1, 2, 3}) EXPECT_TRUE(GetImprovement(type)->requireCoastal) << type;
  EXPECT_TRUE(GetImprovement(31)->requireCapital);
  for (int32_t type : {26, 29, 39, 43}) EXPECT_TRUE(GetImprovement(type)->upgradeable) << type;
  // A built cathedral covers the church beneath it.
  CImprovementSet built;
  built.Add(29);
  EXPECT_TRUE(GetImprovement(26)->IsRequiredByAny(built));
  EXPECT_TRUE(GetImprovement(26)->OverlapsAnyOf(built));
}

TEST_F(SampleImprovements, DamagedCopiesReadWithoutHarm) {
  for (const char* file : {"db/provinceimprovements.txt", "gfx/provinceimprovements.txt"}) {
    const std::string sample = dir.Read(file);
    ASSERT_FALSE(sample.empty()) << file;
    for (int n = 0; n < 40; ++n) {
      SCOPED_TRACE(std::string(file) + " " + std::to_string(n));
      dir.Write(file, Damaged(sample, n, random));
      LoadProvinceImprovements();
      for (int32_t type = 0; type < ImprovementTypeCount; ++type) {
        const CImprovement* i = GetImprovement(type);
        ASSERT_EQ(i->GetType(), type);
        ASSERT_FALSE(i->GetRequiredClosure().Has(type));
        (void)i->GetLastingEffectsText();
      }
    }
    dir.Write(file, sample);
  }
}

}  // namespace

}  // namespace damaged_improvements_test
}  // namespace
