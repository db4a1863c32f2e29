/*
 * Checks how the troop values of a battle are read from db/combat.txt into one global table and
 * given out by the getters. Each test writes a text into a temporary directory, runs the loader,
 * and compares the getters with that text. Problems are reported through a message box, whose null
 * version counts the boxes and keeps the last text. The table outlives a test, and blocks of the
 * same key add to it, so it is emptied before every load that must start from zero.
 */
#include "military/combat_stats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/shell_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/temp_dir.h"

namespace {
namespace combat_stats_test {

namespace {

// Reads the game's own data file, found from the fixture directory. Binary mode keeps its line
// ends as they are.
std::string SampleCombatFile() {
  const auto path = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data" / "db" / "combat.txt";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class CombatStatsFile : public testing::Test {
protected:
  CombatStatsFile() {
    EnsureKeywordDictionary();
    CombatStats() = CCombatStats();
  }
  ~CombatStatsFile() override { CombatStats() = CCombatStats(); }

  // The loader takes no path, so the text has to be in place before it is called.
  void Load(const std::string& text) {
    dir.Write("db/combat.txt", text);
    LoadCombatStats();
  }

  TempDir dir;
};

TEST_F(CombatStatsFile, TheSampleFileGivesEveryValue) {
  const std::string sample = SampleCombatFile();
  // Makes sure that the sample still covers carriage returns; without them the test would prove
  // less.
  ASSERT_NE(sample.find("\r\n"), std::string::npos);
  Load(sample);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  struct Row {
    float (*get)(int32_t);
    float values[TroopTypeCount];
  };
  const Row rows[] = {{GetBaseAttack, {8, 4, 4, 4, 5, 4, 2}},
                      {GetBaseDefence, {8, 4, 3, 5, 6, 2, 2}},
                      {GetBaseUpkeep, {30, 15, 15, 8, 10, 6, 3}},
                      {GetBaseShock, {12, 6, 4, 4, 8, 2, 2}},
                      {GetBaseMorale, {4, 3, 3, 3, 3, 2, 1}}};
  for (const Row& row : rows)
    for (int32_t type = 0; type < TroopTypeCount; ++type) EXPECT_EQ(row.get(type), row.values[type]) << type;
  const int32_t sizes[] = {250, 250, 250, 500, 500, 500, 1000};
  for (int32_t type = 0; type < TroopTypeCount; ++type) EXPECT_EQ(GetTroopBlockSize(type), sizes[type]);
  // Emptied first, so that a filled slot can only come from the call below, and emptied again
  // afterwards for other tests.
  ShellHooks().loadCombatStats = nullptr;
  FillCombatStatsSlots();
  EXPECT_NE(ShellHooks().loadCombatStats, nullptr);
  ShellHooks().loadCombatStats = nullptr;
}

TEST_F(CombatStatsFile, FractionsAreCutAndUnnamedTypesStayZero) {
  // 12.7 becomes 12, cut and not rounded.
  Load("attack = { heavy_cav = 12.7 }\r\n");
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    EXPECT_EQ(GetBaseAttack(type), type == TroopHeavyCavalry ? 12.0f : 0.0f);
    EXPECT_EQ(GetBaseDefence(type), 0.0f);
    EXPECT_EQ(GetBaseShock(type), 0.0f);
    // The table itself keeps the 0; only the getter raises it to 1.
    EXPECT_EQ(CombatStats().size.Get(type), 0);
    // A block of size 0 would never end: the getter answers 1.
    EXPECT_EQ(GetTroopBlockSize(type), 1);
  }
  // Types run from 0 to 6, so 7 is past the end and gets the same answer of 1.
  EXPECT_EQ(GetTroopBlockSize(7), 1);
  // The zero sizes and defences are named once.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("below 1"), std::string::npos);
}

TEST_F(CombatStatsFile, AnUnknownKeyIsReportedOnceAndReadingGoesOn) {
  // Every size and defence is 1 here, so the report about values below 1 stays away and the single
  // box is the one for the unknown key.
  Load(
      "speed = { heavy_cav = 3 }\nattack = { light_cav = 5 }\nattack = { militia = 2 }\n"
      "size = { heavy_cav = 1 light_cav = 1 archer_cav = 1 pikemen = 1 heavy_inf = 1 archers = 1 militia = 1 }\n"
      "defence = { heavy_cav = 1 light_cav = 1 archer_cav = 1 pikemen = 1 heavy_inf = 1 archers = 1 militia = 1 }\n");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in combatstats file"), std::string::npos);
  // The second attack block sets only militia and leaves the 5 of the first.
  EXPECT_EQ(GetBaseAttack(TroopLightCavalry), 5.0f);
  EXPECT_EQ(GetBaseAttack(TroopMilitia), 2.0f);
  EXPECT_EQ(GetBaseAttack(TroopHeavyCavalry), 0.0f);
}

TEST_F(CombatStatsFile, AnythingButAStatementEndsTheFile) {
  struct Case {
    const char* text;
    float lightCavalry;
  };
  // A stray brace or word stops the reading, so the second attack block is never seen and light
  // cavalry stays 0. In the last case the 9 is lost with the rest of its block, but the 5 is read.
  const Case cases[] = {
      {"attack = { heavy_cav = 3 } } attack = { light_cav = 5 }", 0.0f},
      {"attack = { heavy_cav = 3 } stray attack = { light_cav = 5 }", 0.0f},
      // A key the composition does not know ends that block, not the file.
      {"attack = { heavy_cav = 3 horses = 4 light_cav = 9 } attack = { light_cav = 5 }", 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, the 3 of the case before would still be there and hide a failed read.
    CombatStats() = CCombatStats();
    Load(c.text);
    EXPECT_EQ(GetBaseAttack(TroopHeavyCavalry), 3.0f);
    EXPECT_EQ(GetBaseAttack(TroopLightCavalry), c.lightCavalry);
  }
}

TEST_F(CombatStatsFile, AMissingFileLeavesZerosAndNamesTheFile) {
  // Nothing was written, so the file is missing. The zeros left behind bring no second box.
  LoadCombatStats();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("combat.txt"), std::string::npos);
  EXPECT_EQ(GetBaseDefence(TroopHeavyCavalry), 0.0f);
  // Types outside the range, above or below, give an empty name.
  EXPECT_STREQ(GetBaseWeaponName(7), "");
  EXPECT_STREQ(GetBaseArmourName(-1), "");
}

TEST_F(CombatStatsFile, DamagedCopiesOfTheSampleReadWithoutHarm) {
  const std::string sample = SampleCombatFile();
  CRandom random;
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    CombatStats() = CCombatStats();
    Load(Damaged(sample, n, random));
    // The one promise that must survive any damage, as a block size of 0 would never let a count
    // by blocks end.
    for (int32_t type = 0; type < TroopTypeCount; ++type) EXPECT_GE(GetTroopBlockSize(type), 1);
  }
}

}  // namespace

}  // namespace combat_stats_test
}  // namespace
