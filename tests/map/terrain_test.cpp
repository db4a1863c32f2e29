/*
 * Checks how terrain words become codes, how codes become names and descriptions, and how the
 * values are read from db/terrain.csv. The table tests write that file into the fixture's
 * temporary directory, or leave it out, before they call LoadTerrainTable. The loaded texts
 * outlive the fixture object, so its TearDown unloads them after each test.
 */
#include "map/terrain.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace terrain_test {

namespace {

class Terrain : public testing::Test {
protected:
  void TearDown() override { UnloadTexts(dir); }
  TempDir dir;
};

}  // namespace

// The whole word must match and nothing is trimmed, so "sea\r" is plains. The keyword for marsh is
// "march", which is why "marsh" itself falls through to plains.
TEST_F(Terrain, KeywordsIgnoreCaseAndUnknownWordsArePlains) {
  const struct {
    const char* word;
    TerrainType terrain;
  } cases[] = {{"Hills", TERRAIN_HILLS},   {"HILL", TERRAIN_HILLS},        {"hill", TERRAIN_HILLS},
               {"march", TERRAIN_MARSH},   {"Mountain", TERRAIN_MOUNTAIN}, {"forest", TERRAIN_FOREST},
               {"DESERT", TERRAIN_DESERT}, {"ocean", TERRAIN_OCEAN},       {"river", TERRAIN_RIVER},
               {"sea", TERRAIN_SEA},       {"plains", TERRAIN_PLAINS},     {"swamp", TERRAIN_PLAINS},
               {"marsh", TERRAIN_PLAINS},  {"", TERRAIN_PLAINS},           {"sea\r", TERRAIN_PLAINS}};
  for (const auto& c : cases) EXPECT_EQ(TerrainFromName(c.word), c.terrain) << c.word;
}

TEST_F(Terrain, NamesComeFromTheirKeysAndTheLakeNamesCodeEight) {
  // SEA_NAME is loaded to show that it is not used for TERRAIN_SEA. No forest name is loaded, so a
  // valid code without a text can be seen to give the unknown text.
  LoadTexts(dir, {{"LAKE_NAME", "Lake"}, {"LAKE_DESC", "Still water"}, {"HILL_NAME", "Hills"}, {"SEA_NAME", "Sea"}});
  EXPECT_STREQ(GetTerrainName(TERRAIN_SEA), "Lake");
  EXPECT_STREQ(GetTerrainDescription(TERRAIN_SEA), "Still water");
  EXPECT_STREQ(GetTerrainName(TERRAIN_HILLS), "Hills");
  EXPECT_STREQ(GetTerrainName(TERRAIN_FOREST), CTextDatabase::UnknownText);
  // One step outside each end of the codes 0 to 8. Such a code gives an empty string, not the
  // unknown text.
  for (int32_t code : {-1, 9}) {
    EXPECT_STREQ(GetTerrainName(code), "");
    EXPECT_STREQ(GetTerrainDescription(code), "");
  }
  EXPECT_TRUE(IsWaterTerrain(TERRAIN_OCEAN) && IsWaterTerrain(TERRAIN_RIVER) && IsWaterTerrain(TERRAIN_SEA));
  EXPECT_FALSE(IsWaterTerrain(TERRAIN_DESERT) || IsWaterTerrain(TERRAIN_FOREST));
}

TEST_F(Terrain, TableGivesOneValuePerCodeInCodeOrder) {
  dir.Write("db/terrain.csv",
            "terrain;movement\r\nforest;1.5\r\nhill;1.25;passed over;too\r\nmarch;2\r\nmountain;2.5\r\nplains;1\r\n"
            "desert;1.5\r\nocean;0.5\r\nriver;1.0\r\nsea;0.75\r\n");
  LoadTerrainTable();
  // The second field of each row after the header. The extra fields of the hill row do not shift
  // the rows after it.
  const double want[TerrainCount] = {1.5, 1.25, 2.0, 2.5, 1.0, 1.5, 0.5, 1.0, 0.75};
  for (int32_t code = 0; code < TerrainCount; ++code) EXPECT_EQ(GetTerrainValue(code), want[code]) << code;
  EXPECT_EQ(GetTerrainValue(9), 0.0);
  EXPECT_EQ(GetTerrainValue(-1), 0.0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Terrain, MissingTableShowsTheReadersError) {
  LoadTerrainTable();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("excel file not found"), std::string::npos);
}

}  // namespace terrain_test
}  // namespace
