#include <gtest/gtest.h>

#include <string>

#include "core/culture.h"
#include "core/table_reader.h"
#include "map/province.h"
#include "map/province_flags.h"
#include "map/province_sets.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"

namespace {
namespace province_save_test {

namespace {

// Provinces 9 (plains) and 901 (sea) read from a small table, then their blocks written and read.
class ProvinceSave : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    NullPlatformMessageBox().ResetRecord();
    WriteProvinceTable(ProvinceRow(9, "france", "seine", "plains") + ProvinceRow(901, "sea", "sea", "sea"));
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    GetProvince(9)->ReadCsvRow(reader, 9);
    GetProvince(901)->ReadCsvRow(reader, 901);
  }

  // The block as the writer prints it, under its key.
  std::string Printed(int32_t id) {
    CSavePairNode pair(KW_PROVINCE, GetProvince(id)->Write());
    return PrintNode(dir, pair);
  }

  // Reads the statements of a block that follow its id (the text ends the block with its "}").
  int ReadInto(int32_t id, const std::string& statements) {
    auto parser = ParserOver(dir, statements);
    return GetProvince(id)->Read(*parser);
  }
};

const char* const FullLand =
    "religion = moslem culture = \"norman\" loyalty = { peasants = 0.5 burghers = 0.25 clergy = 1 nobles = 0 }\n"
    "privileges = { peasants = 2 burghers = 2 clergy = 0 nobles = 0 }\n"
    "improvements = { church = yes smithy = yes huge_castle = yes }\n"
    "effects = { rich = yes }\n"
    "advances = { hill_fort = yes }\n"
    "division = { type = 4712 id = 33 }\n"
    "occupied = 0.375\n"
    "current_regiment_size = { pikemen = 120 militia = 300 }\n"
    "maximum_regiment_size = { heavy_cav = 20 pikemen = 200 militia = 500 }\n"
    "construction_cost = { gold = 50 prestige = 0 piety = 1.5 }\n"
    "start_construction_date = { year = 1065 month = march day = 3 }\n"
    "under_construction = cathedral\n"
    "completion_date = { year = 1067 month = may day = 29 }\n"
    "}\n";

}  // namespace

// A religion read is a change of the provinces' faiths: the realms' kept infidel counts are taken anew.
TEST_F(ProvinceSave, AReligionReadCountsAsAChangeOfFaith) {
  const struct {
    const char* block;
    bool change;
  } cases[] = {{"religion = moslem\n}\n", true}, {"culture = \"norman\"\n}\n", false}};
  for (const auto& c : cases) {
    const uint64_t before = ProvinceFaithEpoch();
    ASSERT_EQ(ReadInto(9, c.block), 0) << c.block;
    EXPECT_EQ(ProvinceFaithEpoch() != before, c.change) << c.block;
  }
}

TEST_F(ProvinceSave, ALandBlockReadsEveryFieldAndWritesItBackTheSame) {
  ASSERT_EQ(ReadInto(9, FullLand), 0);
  CProvince& p = *GetProvince(9);
  EXPECT_EQ(p.GetReligion(), RELIGION_MUSLIM);
  EXPECT_EQ(p.GetCulture(), CultureIndexByName("norman"));
  EXPECT_FLOAT_EQ(p.GetRawLoyalty().GetBurghers(), 0.25f);
  // Privileges are normalised as they are read.
  const CFourEstates& privileges = p.GetPrivileges();
  EXPECT_FLOAT_EQ(privileges.GetPeasants(), 0.5f);
  EXPECT_FLOAT_EQ(privileges.GetBurghers(), 0.5f);
  EXPECT_FLOAT_EQ(privileges.GetClergy(), 0.0f);
  EXPECT_TRUE(p.HasImprovement(26) && p.HasImprovement(6) && p.HasImprovement(43));
  EXPECT_FALSE(p.HasImprovement(0));
  EXPECT_TRUE(p.HasEffect(13));
  EXPECT_EQ(p.GetDivisionId(), CObjectId(4712, 33));
  EXPECT_FLOAT_EQ(p.GetSiegeProgress(), 0.375f);
  EXPECT_EQ(p.GetCurrentRegimentSize().Total(), 420);
  EXPECT_EQ(p.GetMaximumRegimentSize().Total(), 720);
  EXPECT_TRUE(p.IsConstructing());
  EXPECT_EQ(p.GetUnderConstruction(), 29);
  EXPECT_EQ(p.GetCompletionDate(), CDate(29, 4, 1067));

  // Written, read into the other record of the same land and written again: the same text, with the
  // sections in the writer's order and "moslem" written as "muslim".
  const std::string first = Printed(9);
  EXPECT_NE(first.find("religion = muslim"), std::string::npos);
  const char* const order[] = {"id =",
                               "religion =",
                               "culture =",
                               "loyalty =",
                               "privileges =",
                               "improvements =",
                               "effects =",
                               "advances =",
                               "division =",
                               "occupied =",
                               "current_regiment_size =",
                               "maximum_regiment_size =",
                               "construction_cost =",
                               "start_construction_date =",
                               "under_construction = cathedral",
                               "completion_date ="};
  size_t at = 0;
  for (const char* key : order) {
    const size_t found = first.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in " << first;
    at = found;
  }
  GetProvince(9)->Reset();
  const size_t body = first.find("id = 9") + 6;
  ASSERT_EQ(ReadInto(9, first.substr(body, first.rfind('}') - body + 1)), 0);
  EXPECT_EQ(Printed(9), first);
}

// A division handle that names no live division (the division is gone, or the file named none) reads as
// no division; asking for it, on one machine only or twice, leaves the handle and so the saved block alone.
TEST_F(ProvinceSave, AskingForTheDivisionChangesNothingWritten) {
  ASSERT_EQ(ReadInto(9, FullLand), 0);
  CProvince& p = *GetProvince(9);
  const std::string before = Printed(9);
  EXPECT_EQ(p.GetDivision(), nullptr);
  EXPECT_EQ(p.GetDivision(), nullptr);
  EXPECT_EQ(p.GetDivisionId(), CObjectId(4712, 33));
  EXPECT_EQ(Printed(9), before);
}

TEST_F(ProvinceSave, WaterWritesOnlyItsIdAndWhatIsSetOnIt) {
  EXPECT_EQ(Printed(901), "province = { id = 901 } ");
  ASSERT_EQ(
      ReadInto(901, "division = { type = 4712 id = 5 } occupied = 0.5 maximum_regiment_size = { militia = 10 } }"), 0);
  const std::string printed = Printed(901);
  EXPECT_EQ(printed.find("religion"), std::string::npos);
  EXPECT_EQ(printed.find("loyalty"), std::string::npos);
  EXPECT_NE(printed.find("division = { type = 4712 id = 5 }"), std::string::npos);
  EXPECT_NE(printed.find("occupied = 0.500"), std::string::npos);
  EXPECT_NE(printed.find("maximum_regiment_size"), std::string::npos);
  EXPECT_EQ(printed.find("current_regiment_size"), std::string::npos);
}

TEST_F(ProvinceSave, LandWithoutConstructionOrLeviesLeavesThoseKeysOut) {
  const std::string printed = Printed(9);
  for (const char* key : {"construction_cost", "start_construction_date", "under_construction", "completion_date",
                          "regiment_size", "division", "occupied"})
    EXPECT_EQ(printed.find(key), std::string::npos) << key;
  for (const char* key : {"religion = catholic", "culture = \"frankish\"", "improvements = { }", "advances = { }"})
    EXPECT_NE(printed.find(key), std::string::npos) << key << " in " << printed;
}

TEST_F(ProvinceSave, AnUnknownKeyOrTheEndOfInputAnswersMinusTwo) {
  struct Case {
    const char* text;
    bool reported;
  } cases[] = {
      {"religion = pagan id = 9 }", true},  // id belongs to the caller
      {"castle = 3 }", true},
      {"religion = pagan", false},
      {"loyalty = { peasants = 0.5", false},
  };
  for (const Case& c : cases) {
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(ReadInto(9, c.text), -2) << c.text;
    EXPECT_EQ(NullPlatformMessageBox().LastText().find("Province : Unexpected field") != std::string::npos, c.reported)
        << c.text;
  }
  // A statement without "=" is passed over with its two tokens; what follows is read.
  EXPECT_EQ(ReadInto(9, "stray stray religion = jewish }"), 0);
  EXPECT_EQ(GetProvince(9)->GetReligion(), RELIGION_JEWISH);
}

TEST(ImprovementSet, KeywordsFollowTheTypeOrderAndNoRemovesAType) {
  EXPECT_EQ(ImprovementFromToken(KW_FISHING_WHARF), 0);
  EXPECT_EQ(ImprovementFromToken(KW_HUGE_CASTLE), 43);
  EXPECT_EQ(ImprovementFromToken(KW_YES), ImprovementTypeCount);
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    EXPECT_EQ(ImprovementFromToken(ImprovementToToken(type)), type);
  EXPECT_EQ(ImprovementToToken(44), 0u);

  TempDir dir;
  CImprovementSet set;
  set.Add(26);
  auto parser = ParserOver(dir, "church = no roadnet = yes banana = yes }");
  EXPECT_EQ(set.Read(*parser), 0);
  EXPECT_FALSE(set.Has(26));
  EXPECT_TRUE(set.Has(32));
  auto cut = ParserOver(dir, "roadnet = yes", "cut.txt");
  EXPECT_EQ(set.Read(*cut), -1);
}

}  // namespace province_save_test
}  // namespace
