// The province improvements: the two files that define them, where they may be built, what they
// require of each other and how their pictures cover each other.

#include <gtest/gtest.h>

#include <memory>

#include "gfx/graphic_element.h"
#include "map/improvement.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "core/score_income.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace improvement_test {

namespace {

constexpr int32_t Church = 26, LargeChurch = 27, DomedChurch = 28, Cathedral = 29, Windmills = 11, Mine = 8;
constexpr int32_t GrandPalace = 31, Moneylenders = 24, HillFort = 39, SmallCastle = 40;

class Improvements : public testing::Test {
protected:
  Improvements() {
    EnsureKeywordDictionary();
    CreateProvinceArray();
    // The count of shown messages is shared by the whole process, so it starts from 0 here and
    // each test can expect an exact number.
    NullPlatformMessageBox().ResetRecord();
  }
  ~Improvements() override {
    UnloadProvinceImprovements();
    // A test may install a hook, and putting back an empty set keeps it from reaching the next
    // test.
    MapHooks() = CMapHooks();
    FreeProvinceArray();
  }
  // Both files are written even when a text is empty, so a second Load in one test replaces what
  // the first one wrote.
  void Load(const std::string& db, const std::string& gfx = "") {
    dir.Write("db/provinceimprovements.txt", db);
    dir.Write("gfx/provinceimprovements.txt", gfx);
    LoadProvinceImprovements();
  }
  // A completed picture of the size at the offsets.
  static void Picture(int32_t type, int32_t x, int32_t y, int32_t width, int32_t height) {
    CImprovement* i = GetImprovement(type);
    // Replacing the pointer frees the picture of an earlier call, so one type can be moved about
    // within a test.
    i->completed = std::make_unique<CGraphicElement>(width, height, 16);
    i->xOffset = x;
    i->yOffset = y;
    i->upgradeable = 1;
  }

  TempDir dir;
};

TEST_F(Improvements, TerrainWordsAnyCaseForbidLandButNeverWater) {
  Load("windmills = { mountain = no }\nmine = { Mountain = no hills = no plains = yes }\n");
  for (int32_t type : {Windmills, Mine}) {
    const CImprovement* i = GetImprovement(type);
    EXPECT_FALSE(i->allowedTerrain[TERRAIN_MOUNTAIN]) << type;
    for (int32_t water : {TERRAIN_OCEAN, TERRAIN_RIVER, TERRAIN_SEA}) EXPECT_TRUE(i->allowedTerrain[water]) << type;
    EXPECT_TRUE(i->allowedTerrain[TERRAIN_PLAINS]) << type;
  }
  EXPECT_FALSE(GetImprovement(Mine)->allowedTerrain[TERRAIN_HILLS]);
  // The windmills block does not mention hills, and a terrain left out stays allowed.
  EXPECT_TRUE(GetImprovement(Windmills)->allowedTerrain[TERRAIN_HILLS]);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Improvements, TheRequirementsAskForIncomeAndACapital) {
  Load("moneylenders = { minimum_income = 0 }\ngrand_palace = { require_capital = yes }\n");
  CProvince* p = GetProvince(5);  // an unread record: water, no owner
  p->RebuildModifier();
  ASSERT_EQ(p->GetModifier().GetProvincePotentialIncome(*p).GetGold(), 0);
  // The minimum is 0 and the income is 0, so the income has to be above the minimum, not merely
  // equal to it.
  EXPECT_FALSE(GetImprovement(Moneylenders)->AreRequirementsMet(*p)) << "a potential gold of exactly 0";
  MapHooks().combineImprovementEffects = [](const CImprovementSet&, CModifier& m) { m.periodicScore = {0.5f, 0, 0}; };
  // The hook takes effect only when the modifier is built again. The potential gold then rises
  // above 0 and the same requirement is met.
  p->RebuildModifier();
  EXPECT_TRUE(GetImprovement(Moneylenders)->AreRequirementsMet(*p));
  EXPECT_FALSE(GetImprovement(GrandPalace)->AreRequirementsMet(*p)) << "no owner, so no capital";
  // The province is water, which the moneylenders' block does not forbid.
  EXPECT_TRUE(p->CanBuild(Moneylenders));
  p->GetImprovementSet().Add(Moneylenders);
  EXPECT_FALSE(p->CanBuild(Moneylenders)) << "built already";
}

TEST_F(Improvements, TheChurchLineClosesAndACycleIsCut) {
  Load("large_church = { required_province_improvements = { church = yes } }\n"
       "domed_church = { required_province_improvements = { large_church = yes } }\n"
       "cathedral = { required_province_improvements = { domed_church = yes } }\n");
  // The cathedral names only the domed church. The closure follows that to the large church and on
  // to the church, and leaves out the type it started from.
  const CImprovementSet closure = GetImprovement(Cathedral)->GetRequiredClosure();
  for (int32_t type : {Church, LargeChurch, DomedChurch}) EXPECT_TRUE(closure.Has(type)) << type;
  EXPECT_FALSE(closure.Has(Cathedral));
  CImprovementSet onlyCathedral;
  onlyCathedral.Add(Cathedral);
  // The church is found through the whole chain, since the cathedral does not name it directly.
  EXPECT_TRUE(GetImprovement(Church)->IsRequiredByAny(onlyCathedral));
  EXPECT_FALSE(GetImprovement(Cathedral)->IsRequiredByAny(onlyCathedral));
  EXPECT_FALSE(GetImprovement(HillFort)->IsRequiredByAny(onlyCathedral));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  // A requirement that leads back is reported once and dropped: the closures end.
  Load("church = { required_province_improvements = { cathedral = yes } }\n"
       "cathedral = { required_province_improvements = { large_church = yes } }\n"
       "large_church = { required_province_improvements = { church = yes } }\n");
  // The count was 0 after the first load, so this one message comes from the ring church,
  // cathedral, large church, church.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  for (int32_t type : {Church, LargeChurch, Cathedral}) EXPECT_FALSE(GetImprovement(type)->GetRequiredClosure().Has(type));
}

TEST_F(Improvements, PicturesThatTouchAtAnEdgeDoNotOverlap) {
  Load("");
  // Covers pixels 10 to 29 both ways. A castle at x 30 starts just past it, one at -10 ends at 9,
  // and one at 29, 29 shares a single pixel.
  Picture(HillFort, 10, 10, 20, 20);
  struct Case {
    const char* what;
    int32_t x, y;
    bool overlaps;
  };
  const Case cases[] = {{"to the right, touching", 30, 10, false}, {"below, touching", 10, 30, false},
                        {"one pixel in", 29, 29, true},           {"the same place", 10, 10, true},
                        {"to the left, touching", -10, 10, false}};
  CImprovementSet castle;
  castle.Add(SmallCastle);
  for (const Case& c : cases) {
    Picture(SmallCastle, c.x, c.y, 20, 20);
    EXPECT_EQ(GetImprovement(HillFort)->OverlapsAnyOf(castle), c.overlaps) << c.what;
  }
  GetImprovement(HillFort)->upgradeable = 0;
  EXPECT_FALSE(GetImprovement(HillFort)->OverlapsAnyOf(castle)) << "only an upgradeable picture is covered";
}

TEST_F(Improvements, AnUnknownTopLevelKeyStopsOnlyItsFile) {
  Load("church = { cost = { gold = 10 } transportation_cost_bonus = 2 construction_time = 3 }\n"
       "bogus = { }\n"
       "cathedral = { cost = { gold = 99 } }\n",
       "cathedral = { x_offset = 7 y_offset = -2 upgradeable = yes }\n");
  EXPECT_FLOAT_EQ(GetImprovement(Church)->cost.GetGold(), 10);
  // This key stands after the unknown one, so its value shows that reading went on within the
  // block.
  EXPECT_FLOAT_EQ(GetImprovement(Church)->constructionTime, 3) << "an unknown key inside a block is passed over";
  // The cathedral's 99 stands after the bogus key, where reading of the file has stopped, so the
  // cost keeps its 0. The church, read before that key, keeps its values.
  EXPECT_FLOAT_EQ(GetImprovement(Cathedral)->cost.GetGold(), 0);
  EXPECT_EQ(GetImprovement(Cathedral)->xOffset, 7) << "the second file is still read";
  EXPECT_EQ(GetImprovement(Cathedral)->yOffset, -2);
  EXPECT_TRUE(GetImprovement(Cathedral)->upgradeable);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_EQ(GetImprovement(44), nullptr);
}

TEST_F(Improvements, TheSetCombinesTheLastingEffectsInTypeOrder) {
  Load("hill_fort = { lasting_effects = { supportable = 200 speed = 2 } }\n"
       "small_castle = { lasting_effects = { supportable = 400 speed = 1.5 } }\n");
  CImprovementSet set;
  // An empty set gives the default modifier, compared here by its tooltip text.
  EXPECT_EQ(set.GetCombinedModifier().GetTooltipText(), GetDefaultModifier().GetTooltipText());
  set.Add(HillFort);
  set.Add(SmallCastle);
  // Supportable adds up, 200 + 400 = 600, while speed multiplies, 2 * 1.5 = 3. Adding the speeds
  // would give 3.5.
  EXPECT_FLOAT_EQ(set.GetCombinedModifier().supportable, 600);
  EXPECT_FLOAT_EQ(set.GetCombinedModifier().speed, 3);
}

}  // namespace

namespace {

TEST_F(Improvements, PicturePathsStayInTheInstallationFolder) {
  Load("", "church = { completed_bitmap = \"..\\x.bmp\" possible_bitmap = \"/etc/x.bmp\" }\n"
           "cathedral = { completed_bitmap = \"c:\\x.bmp\" }\n");
  EXPECT_FALSE(GetImprovement(Church)->completed);
  EXPECT_FALSE(GetImprovement(Church)->possible);
  EXPECT_FALSE(GetImprovement(Cathedral)->completed);
  // One path climbs out with two dots, one starts at the root and one names a drive. None leaves a
  // picture behind, and the three together show three messages.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 3);
}

}  // namespace

}  // namespace improvement_test
}  // namespace
