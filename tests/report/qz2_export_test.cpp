/*
 * Checks the export in its three steps: conversion tables read from csv files, records merged from
 * a source world, and the text written from the records. The tables are global arrays that map
 * countries and provinces to their qz2 numbers, and they have to be filled before records are
 * built. The record and writer tests set up tiny worlds with a helper, build or write them, and
 * compare single values or stretches of text. One test feeds damaged copies of the sample files
 * through all three steps to show that indexes stay within their arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "map/province.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "qz2_world.h"
#include "support/damage.h"
#include "support/sample_tables.h"
#include "support/temp_dir.h"

namespace {
namespace qz2_export_test {

namespace {

// Named countries have ids from 1000 to 1400, while a county's country such as C107 uses the small
// number of the county itself.
constexpr uint32_t FRAN = 1278, NORM = 1149, BOUR = 1041, C107 = 107;

// Moves on by one character after each hit, so overlapping hits count as well.
int32_t Count(const std::string& text, const std::string& part) {
  int32_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The text between the first occurrence of from and the next occurrence of to after it.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  // The marker makes a failed comparison name what was missing, where an empty string could pass
  // for an empty section.
  if (start == std::string::npos) return "<" + from + " missing>";
  // When the closing text is not found, the rest of the file is returned.
  const size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

// The block of the country with the tag.
std::string CountryBlock(const std::string& text, const std::string& tag) {
  // The block ends at a "}" at the start of a line with an empty line after it. Inner braces are
  // indented, so they do not end it early.
  return Between(text, "country = { \r\n    tag = " + tag + "\r\n", "\r\n}\r\n\r\n");
}

}  // namespace

TEST(Qz2Tags, LookupsIgnoreCaseAndSharedNumbersWriteTheFirstTag) {
  // ENG and GBR share 1, FR2 and FRA share 2. Unknown, empty and overlong tags give 0.
  const struct {
    const char* tag;
    int32_t number;
  } tags[] = {{"eng", 1}, {"Eng", 1}, {"ENG", 1}, {"GBR", 1}, {"FR2", 2}, {"FRA", 2},   {"xzx", 12}, {"XZX", 12},
              {"KNI", 22}, {"LAT", 37}, {"PAP", 46}, {"MKS", 212}, {"ABB", 213}, {"LIV", 256}, {"REB", 295},
              {"QQQ", 0},  {"", 0},    {"ENGL", 0}};
  for (const auto& row : tags) EXPECT_EQ(Qz2NumberOfTag(row.tag), row.number) << row.tag;

  // Going back, a shared number gives one tag only: 1 is ENG and never GBR. Numbers without a tag,
  // here 0, 200 and 296, and negative ones give MIN.
  const struct {
    int32_t number;
    const char* tag;
  } numbers[] = {{1, "ENG"}, {2, "FRA"}, {12, "xzx"}, {199, "JAI"}, {201, "CHA"}, {212, "MKS"},
                 {213, "ABB"}, {295, "REB"}, {0, "MIN"}, {200, "MIN"}, {296, "MIN"}, {-1, "MIN"}};
  for (const auto& row : numbers) EXPECT_STREQ(Qz2TagOfNumber(row.number), row.tag) << row.number;
}

TEST(Qz2Tags, NumbersAreReadWithoutOverflow) {
  // Leading blanks and a sign are accepted, and what follows the digits is ignored: "  -7x" reads
  // as -7. Values too large for 32 bits stop at the nearest limit, and text without digits is 0.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12},          {"  -7x", -7},         {"+5", 5},   {"", 0},      {"abc", 0},
               {"2147483647", INT32_MAX}, {"99999999999999999999", INT32_MAX}, {"-99999999999999999999", INT32_MIN}};
  for (const auto& row : cases) EXPECT_EQ(Qz2ParseNumber(row.text), row.value) << row.text;
}

class Qz2TablesTest : public testing::Test {
protected:
  Qz2TablesTest() {
    ReadSampleProvinceTables(dir);
    // The loader reports problems through message boxes. A fixed answer lets it go on, and the
    // record lets the tests count them.
    NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
    NullPlatformMessageBox().ResetRecord();
  }
  ~Qz2TablesTest() override {
    FreeProvinceArray();
    NullPlatformMessageBox().ResetRecord();
  }
  // Every named country onto xzx but those left out, after the given rows.
  void WriteCountries(const std::string& rows, const std::vector<std::string>& leftOut = {}) {
    std::string text = "our tag;qz2 tag\r\n" + rows;
    // Covers ids 1000 to 1400, which makes 401 named countries. The loader shows a box for each
    // one that has no entry.
    for (uint32_t id = 1000; id <= 1400; ++id) {
      const std::string tag = IdToTag(id);
      // A country that has a row of its own gets no filler. The filler comes later in the file,
      // and as later rows overwrite earlier ones it would undo that row.
      if (std::find(leftOut.begin(), leftOut.end(), tag) == leftOut.end() && rows.find(tag + ";") == std::string::npos)
        text += tag + ";xzx\r\n";
    }
    dir.Write("db/qz2_country.csv", text);
  }
  void WriteAll() {
    // Mixes good rows with a doubled country, an unknown qz2 tag and an unknown country. The
    // fillers take care of the other named countries, so no box is due.
    WriteCountries("FRAN;GBR\r\nBOUR;BUR\r\nBOUR;FRA\r\nC108;QQQ\r\nNOSUCH;FRA\r\nC107;NRM\r\n");
    dir.Write("db/qz2_rev_country.csv",
              "qz2 tag;our tag\r\nfra;FRAN\r\nBUR;-\r\nBUR2;BOUR\r\nQQQ;FRAN\r\nNRM;NORM\r\nNRM;C107\r\nSWE;-SWED\r\n"
              "PAP;\r\n");
    // Holds one row for each edge: the last id 1614, 1615 just past it, 0, a country province out
    // of range on either side, a negative and an overflowing id, a third field, and a last row
    // without a line end.
    dir.Write("db/qz2_prov.csv",
              "our;qz2\r\n101;101\r\n102;1614\r\n103;1615\r\n104;0\r\n2000;5\r\n-1;5\r\n105;-4\r\n"
              "106;99999999999999999999\r\n107;7;extra field\r\n108;8");
    // Province 103 comes twice: the first row has unknown names, the second must win. The other
    // rows try mixed case, an unknown religion and province ids outside the range.
    dir.Write("db/qz2_culture.csv",
              "id;culture;religion\r\n101;German;CATHOLIC\r\n103;nonsense;moslem\r\n103;dutch;muslim\r\n1614;norse;"
              "hindu\r\n1615;german;catholic\r\n-3;german;catholic\r\n");
  }
  TempDir dir;
};

TEST_F(Qz2TablesTest, RowsFillTheArraysAndBadRowsAreSkipped) {
  WriteAll();
  LoadConversionTables();
  // Bad rows are passed over without a box; only missing entries and missing files raise one.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();

  // Each row names the rule it checks. For example 106 asks for 99999999999999999999 and 103 for
  // 1615; neither is a valid qz2 id, so both stay at 0.
  const struct {
    const char* what;
    int32_t actual, expected;
  } cases[] = {
      {"GBR stored as ENG's number", Qz2NumberOfCountry[FRAN], 1},
      {"a later row overwrites", Qz2NumberOfCountry[BOUR], 2},
      {"an unknown qz2 tag maps nothing", Qz2NumberOfCountry[108], 0},
      {"a named country on xzx", Qz2NumberOfCountry[NORM], 12},
      {"a county country", Qz2NumberOfCountry[C107], Qz2NumberOfTag("NRM")},
      {"a lower-case qz2 tag", CountryOfQz2Number[2], int32_t(FRAN)},
      {"'-' leaves a qz2 tag without country", CountryOfQz2Number[Qz2NumberOfTag("BUR")], 0},
      {"a later reverse row overwrites", CountryOfQz2Number[Qz2NumberOfTag("NRM")], int32_t(C107)},
      {"a tag beginning with '-'", CountryOfQz2Number[Qz2NumberOfTag("SWE")], 0},
      {"an empty tag", CountryOfQz2Number[Qz2NumberOfTag("PAP")], 0},
      {"a province", Qz2ProvinceOf[101], 101},
      {"the last qz2 id", Qz2ProvinceOf[102], 1614},
      {"a qz2 id past the records", Qz2ProvinceOf[103], 0},
      {"qz2 id 0", Qz2ProvinceOf[104], 0},
      {"a negative qz2 id", Qz2ProvinceOf[105], 0},
      {"an overflowing qz2 id", Qz2ProvinceOf[106], 0},
      {"a row with more fields", Qz2ProvinceOf[107], 7},
      {"a last row without line end is not counted", Qz2ProvinceOf[108], 0},
      {"culture by name in any case", Qz2ProvinceCulture[101], 14},
      {"religion by name in any case", Qz2ProvinceReligion[101], 0},
      {"no row: culture 0", Qz2ProvinceCulture[102], 0},
      {"no row: religion 5", Qz2ProvinceReligion[102], 5},
      {"a later culture row overwrites", Qz2ProvinceCulture[103], 15},
      {"muslim", Qz2ProvinceReligion[103], 2},
      {"an unknown religion", Qz2ProvinceReligion[1614], 5},
  };
  for (const auto& row : cases) EXPECT_EQ(row.actual, row.expected) << row.what;

  // Water needs no row; land without one is listed.
  const std::vector<int32_t>& unmapped = Qz2UnmappedLandProvinces();
  for (int32_t water : {0, 901, 947, 990, 931}) EXPECT_EQ(std::count(unmapped.begin(), unmapped.end(), water), 0) << water;
  // A row that maps to 0 counts like no row: 103 and 104 have rows without a usable id, 805 has
  // none, and each is listed exactly once.
  for (int32_t land : {103, 104, 805}) EXPECT_EQ(std::count(unmapped.begin(), unmapped.end(), land), 1) << land;
  EXPECT_EQ(std::count(unmapped.begin(), unmapped.end(), 101), 0);
}

TEST_F(Qz2TablesTest, EachNamedCountryWithoutEntryRaisesOneBoxAndMissingFilesLeaveArraysCleared) {
  WriteAll();
  LoadConversionTables();
  ASSERT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  // Leaves out GOLD alone, so the single box must name it.
  WriteCountries("", {"GOLD"});
  LoadConversionTables();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("GOLD is missing conversion entry."), std::string::npos)
      << NullPlatformMessageBox().LastText();
  // FRAN was 1 after the first load. This table sends it to xzx, so 12 shows that a new load
  // replaces the old values.
  EXPECT_EQ(Qz2NumberOfCountry[FRAN], 12);

  // Every table gone: one box each for the files, and each named country; nothing of the last load stays.
  NullPlatformMessageBox().ResetRecord();
  for (const char* name : {"qz2_country.csv", "qz2_rev_country.csv", "qz2_prov.csv", "qz2_culture.csv"})
    std::filesystem::remove(dir.Path() / "db" / name);
  LoadConversionTables();
  // Four boxes for the four files and 401 for the named countries, which now all lack an entry.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 4 + 401);
  EXPECT_EQ(Qz2NumberOfCountry[FRAN], 0);
  EXPECT_EQ(CountryOfQz2Number[2], 0);
  EXPECT_EQ(Qz2ProvinceOf[101], 0);
  EXPECT_EQ(Qz2ProvinceCulture[101], 0);
  // Religion is cleared to 5, since 0 already stands for catholic.
  EXPECT_EQ(Qz2ProvinceReligion[101], 5);
}

// Truncated and corrupted copies of the sample's six export files, one damaged at a time and then all:
// the arrays keep to their ranges and an export of the sample's realms is still written whole.
TEST_F(Qz2TablesTest, DamagedCopiesOfTheSampleFilesStayWithinRange) {
  const char* names[] = {"qz2_country.csv", "qz2_rev_country.csv", "qz2_prov.csv",
                         "qz2_culture.csv", "qz2_rotw_cot.txt",    "qz2_rotw_misc.txt"};
  std::vector<std::string> samples;
  // Reads the undamaged originals once, so each round can start from them again.
  for (const char* name : names) {
    std::ifstream in(std::filesystem::path(VORDANE_SAMPLE_WORLD) / "db" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    samples.push_back(bytes.str());
    ASSERT_FALSE(samples.back().empty()) << name;
  }
  Qz2SourceWorld world;
  for (uint32_t id : {107u, 113u, 1041u, 1149u, 1278u}) {
    Qz2SourceCountry& country = world.countries.emplace_back();
    country.id = id;
    // Country 113 stands alone; the other four have 1278 as their top liege, and 1278 is its own.
    country.topLiege = id == 113 ? 113 : 1278;
    country.hasRuler = true;
    country.rulerHasLiege = id != 113 && id != 1278;
    country.capital = 101;
  }
  for (int32_t id = 101; id <= 113; ++id) {
    Qz2SourceProvince& province = world.provinces.emplace_back();
    province.id = id;
    // Gives 101 to 104 to 1278, 108 to 110 to 1041, 105, 106, 111 and 112 to 1149, and 107 and 113
    // to countries of their own number. The single ids are tested first because the later ">= 105"
    // would take them too.
    province.owner = id == 107 ? 107 : id == 113 ? 113 : id >= 108 && id <= 110 ? 1041 : id >= 105 ? 1149 : 1278;
    province.culture = 16;
  }
  // One object serves all the rounds, so each build runs over the contents the last one left.
  auto records = std::make_unique<Qz2Records>();
  CRandom random;
  // The fixed seed makes a failing round come back with the same damage.
  random.Seed(82);
  for (int n = 0; n < 70; ++n) {
    // Runs through 0 to 6: the first six values damage one file each, 6 damages all of them. The
    // 70 rounds give ten of each kind.
    const size_t damaged = size_t(n) % (std::size(names) + 1);
    // Writes all six files in each round, which also undoes the damage of the round before.
    for (size_t i = 0; i < std::size(names); ++i)
      dir.Write(std::string("db/") + names[i],
                i == damaged || damaged == std::size(names) ? Damaged(samples[i], n, random) : samples[i]);
    LoadConversionTables();
    // These values serve as indexes later, so they have to fit the arrays. 200 is ruled out as
    // well, as it is a number without a tag.
    for (int32_t number : Qz2NumberOfCountry) ASSERT_TRUE(number >= 0 && number < Qz2TagCount && number != 200);
    for (int32_t id : CountryOfQz2Number) ASSERT_TRUE(id >= 0 && id < Qz2CountryIdCount);
    for (int32_t q : Qz2ProvinceOf) ASSERT_TRUE(q >= 0 && q < Qz2ProvinceCount);
    for (int32_t culture : Qz2ProvinceCulture) ASSERT_TRUE(culture >= 0 && culture < CultureCount);
    for (int32_t religion : Qz2ProvinceReligion) ASSERT_TRUE(religion >= 0 && religion <= 5);
    BuildQz2Records(world, *records);
    std::string text;
    ASSERT_TRUE(WriteQz2Scenario(world, *records, CDate(0, 0, 1419), [&](const char* bytes, size_t size) {
      text.append(bytes, size);
      return true;
    }));
    // The include is the last line of a scenario, so finding it at the end shows that the writing
    // did not break off.
    ASSERT_TRUE(text.ends_with("include = \"db\\events.txt\"\r\n")) << n;
  }
}

// The aggregation rules, each on a small world of its own.
TEST(Qz2Records, MergedProvincesVoteAndSettle) {
  // One row of the table: make fills the world, check looks at the records built from it, and what
  // names the rule in a failure.
  struct Case {
    const char* what;
    std::function<void(Qz2World&)> make;
    std::function<void(const Qz2Records&)> check;
  };
  const Case cases[] = {
      {"three cultures 46, 14, 14 give 14; 46, 14 give 46",
       [](Qz2World& w) {
         // Country takes an id and a qz2 number, then whether it represents that number, then the
         // ruler's gold. Province takes its id, its owner and its qz2 province, then culture and
         // religion.
         w.Country(1001, 5);
         w.Province(1, 1001, 10, 46);
         w.Province(2, 1001, 10, 6);  // saxon: german's representative 14
         w.Province(3, 1001, 10, 14);
         w.Province(4, 1001, 11, 2);  // norwegian: 46
         w.Province(5, 1001, 11, 14);
       },
       [](const Qz2Records& r) {
         // Saxon counts as 14, so province 10 has the votes 46, 14, 14 and goes two to one to 14.
         EXPECT_EQ(r.provinces[10].culture, 14);
         // One vote each for 46 and 14: the earlier vote keeps the province.
         EXPECT_EQ(r.provinces[11].culture, 46);
         EXPECT_EQ(r.countries[5].cultures, (std::vector<int32_t>{14, 46}));
       }},
      {"the capital's country wins with 10 plus its votes",
       [](Qz2World& w) {
         w.Country(1001, 5);
         // The capital is source province 3, which merges into 10. Its country gets 10 + 1 = 11
         // against the two votes of the other.
         w.Country(1002, 6).capital = 3;
         w.Province(1, 1001, 10);
         w.Province(2, 1001, 10);
         w.Province(3, 1002, 10);
       },
       [](const Qz2Records& r) {
         EXPECT_EQ(r.countries[6].provinces, std::vector<int32_t>{10});
         EXPECT_TRUE(r.countries[5].provinces.empty());
       }},
      {"without the capital more votes win, a tie goes to the earlier vote",
       [](Qz2World& w) {
         // Source province 9 does not exist in this world, so no country gets the capital's bonus.
         w.Country(1001, 5).capital = 9;
         w.Country(1002, 6);
         w.Province(1, 1002, 10);
         w.Province(2, 1001, 10);
         w.Province(3, 1001, 10);
         w.Province(4, 1002, 11);
         w.Province(5, 1001, 11);
       },
       [](const Qz2Records& r) {
         // Country 5 leads by two votes to one in province 10.
         EXPECT_EQ(r.countries[5].provinces, std::vector<int32_t>{10});
         // In province 11 the votes are even, and number 6 voted first through source province 4.
         EXPECT_EQ(r.countries[6].provinces, std::vector<int32_t>{11});
       }},
      {"a vassal not representing its number votes for its top liege's",
       [](Qz2World& w) {
         w.Country(1001, 7);                 // the liege
         w.Country(1002, 5);                 // the number's representative, a realm of its own
         w.Country(1003, 5, false);          // the vassal, mapped onto 5 too
         w.Vassal(1003, 1001);
         w.Province(1, 1003, 10);
         w.Country(1004, 8);                 // another representative, under the same liege
         w.Vassal(1004, 1001);
         w.Country(1005, 8, false);
         w.Vassal(1005, 1001);
         w.Province(2, 1005, 11);
       },
       [](const Qz2Records& r) {
         // 1003 is mapped onto 5, but 5 is represented by 1002, a realm outside 1001's. The vote
         // therefore goes to the liege's number 7.
         EXPECT_EQ(r.provinces[10].ownerVotes, std::vector<int32_t>{7});
         // 1005 is mapped onto 8, and its representative 1004 serves the same liege, so here the
         // vote stays with 8.
         EXPECT_EQ(r.provinces[11].ownerVotes, std::vector<int32_t>{8});
         EXPECT_EQ(r.countries[7].vassals, std::vector<int32_t>{8});
         EXPECT_FLOAT_EQ(r.countries[7].weight, 50);
       }},
      {"a province of a country without number is left out; a vassal under its own number lowers it",
       [](Qz2World& w) {
         w.Country(1001, 5);
         w.Country(1002, 0);
         w.Province(1, 1002, 10);
         w.Country(1003, 5, false);
         w.Vassal(1003, 1001);
       },
       [](const Qz2Records& r) {
         // The owner maps to 0, so the province is not merged at all and has no source.
         EXPECT_EQ(r.provinces[10].sourceCount, 0);
         // 1003 shares number 5 with its liege, so it cannot stand as a vassal country and costs
         // that number 3 instead.
         EXPECT_FLOAT_EQ(r.countries[5].vassalPenalty, -3);
       }},
      {"castles and learning are clamped; two bare provinces halve the start values",
       [](Qz2World& w) {
         w.Country(1001, 5);
         Qz2SourceProvince& castle = w.Province(1, 1001, 10);
         castle.improvements[43] = castle.improvements[39] = true;
         Qz2SourceProvince& learned = w.Province(2, 1001, 11);
         for (int type : {18, 19, 20, 21, 22, 30}) learned.improvements[size_t(type)] = true;
         // Two source provinces without improvements merge into 12; their start values are halved
         // to 3.5.
         w.Province(3, 1001, 12);
         w.Province(4, 1001, 12);
       },
       [](const Qz2Records& r) {
         // The castles would push the value below its range, so it rests at the lower end, 0.
         EXPECT_FLOAT_EQ(r.provinces[10].offensive, 0);
         EXPECT_EQ(r.provinces[10].fortressLevel, 2);
         // Six improvements for learning add up past the top, and the value stops at 10.
         EXPECT_FLOAT_EQ(r.provinces[11].innovative, 10);
         EXPECT_FLOAT_EQ(r.provinces[12].aristocracy, 3.5f);
         EXPECT_FLOAT_EQ(r.provinces[12].serfdom, 3.5f);
       }},
      {"income, levies, advances and a republic's trade",
       [](Qz2World& w) {
         w.Country(1001, 5).government = 1;
         Qz2SourceProvince& p = w.Province(1, 1001, 10);
         p.gold = 2;
         p.baseValue = 3;
         p.levy[0] = 100;   // heavy cavalry
         p.levy[6] = 400;   // militia
         p.advances[0] = p.advances[60] = p.advances[95] = p.advances[120] = true;
         p.improvements[31] = true;  // grand palace
       },
       [](const Qz2Records& r) {
         const Qz2ProvinceRecord& p = r.provinces[10];
         EXPECT_FLOAT_EQ(p.income, 6);
         EXPECT_FLOAT_EQ(p.population, 3000 + 4500 + 2000);
         EXPECT_FLOAT_EQ(p.manpower, 2);
         EXPECT_FLOAT_EQ(p.landTech, 1);
         EXPECT_FLOAT_EQ(p.infraTech, 1);
         EXPECT_FLOAT_EQ(p.tradeTech, 1);
         EXPECT_TRUE(p.bailiff);
         // Ten times the income of 6 plus five times 280 makes 1460. The same 280 is the country's
         // weight below.
         EXPECT_FLOAT_EQ(p.tradeWeight, 10 * 6 + 5 * (100 + 80 + 100));
         EXPECT_FLOAT_EQ(r.countries[5].weight, 280);
         // The records keep the full levy: slot 6 counts as infantry and slot 0 as cavalry.
         EXPECT_FLOAT_EQ(r.countries[5].infantry, 400);
         EXPECT_FLOAT_EQ(r.countries[5].cavalry, 100);
       }},
      {"fixed copies replace what was merged",
       [](Qz2World& w) {
         w.Country(1001, 5);
         w.Country(1002, 6);
         w.Province(1, 1001, 744).gold = 4;
         w.Province(2, 1001, 496).gold = 7;
         w.Province(3, 1001, 260).baseValue = 2;
         w.Province(4, 1002, 743);
         w.Province(5, 1002, 498);
       },
       [](const Qz2Records& r) {
         // Each pair names the province filled by the copy and the one it is taken from. 496 and
         // 260 each serve two others.
         const std::pair<int, int> copies[] = {{743, 744}, {497, 496}, {498, 496}, {261, 260}, {259, 260}};
         for (auto [to, from] : copies) {
           SCOPED_TRACE(to);
           // 743 and 498 had a source of their own. The count of 1 shows that the copy replaced it
           // and was not added to it.
           EXPECT_EQ(r.provinces[to].sourceCount, 1);
           EXPECT_FLOAT_EQ(r.provinces[to].income, r.provinces[from].income);
           EXPECT_EQ(r.provinces[to].ownerVotes, r.provinces[from].ownerVotes);
         }
         // Both provinces of number 6 were overwritten along with their owner votes, so nothing is
         // left to it.
         EXPECT_TRUE(r.countries[6].provinces.empty());
         // Three merged provinces become eight: 744 gives one copy, 496 and 260 give two each.
         EXPECT_EQ(r.countries[5].provinces, (std::vector<int32_t>{259, 260, 261, 496, 497, 498, 743, 744}));
       }},
      {"a claim on a county covers it, one on a de jure title its provinces",
       [](Qz2World& w) {
         Qz2SourceCountry& claimant = w.Country(1001, 5, true, 40);
         // The flag tells a claim on a county, named by its province, from one on a title. Title
         // claims reach the provinces that carry the title among their home tags.
         claimant.claims = {{2, true}, {1100, false}, {1200, false}};
         claimant.culture = 17;  // norman: frankish's representative
         claimant.religion = 1;
         w.Country(1002, 6);
         w.Province(1, 1002, 10).homeTags[0] = 1100;
         w.Province(2, 1002, 11).homeTags[0] = 1050;
         w.Province(3, 1002, 12).homeTags[0] = 1050;
         // Merged into no qz2 province, so the claim on 1200 adds nothing to the list.
         w.Province(4, 1002, 0).homeTags[4] = 1200;  // no qz2 province
       },
       [](const Qz2Records& r) {
         // The county claim comes first and gives 11, then title 1100 gives 10. Province 12 only
         // carries 1050, which nobody claims.
         EXPECT_EQ(r.countries[5].nationalProvinces, (std::vector<int32_t>{11, 10})) << "by claim, then by province";
         EXPECT_EQ(r.countries[5].mainCulture, 16);
         EXPECT_EQ(r.countries[5].religion, 1);
         EXPECT_FLOAT_EQ(r.countries[5].treasury, 40);
         EXPECT_FLOAT_EQ(r.countries[5].stabilitySource, 40);
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // A fresh world for each row keeps one case's countries and provinces out of the next.
    Qz2World world;
    row.make(world);
    row.check(world.Build());
  }
}

TEST(Qz2Records, OrdersCompareTruncatedButSortByExactValue) {
  Qz2CountryRecord a, b;
  a.weight = 10.4f;
  b.weight = 10.9f;
  // Both weights are cut to 10 before they are compared, so the difference is 0.
  EXPECT_EQ(CompareCountryWeight(a, b), 0);
  b.weight = 12.5f;
  // 12 - 10 = 2. A positive result means that the second record is the heavier one, which puts
  // heavier countries first.
  EXPECT_EQ(CompareCountryWeight(a, b), 2);
  EXPECT_EQ(CompareCountryWeight(b, a), -2);
  Qz2ProvinceRecord p, q;
  p.tradeWeight = 3.9f;
  q.tradeWeight = 3.1f;
  // 3.9 and 3.1 are both cut to 3 and count as equal.
  EXPECT_EQ(CompareProvinceTradeWeight(p, q), 0);

  Qz2World w;
  w.Country(1001, 5);
  w.Country(1002, 9);
  // The two provinces have less than 1 gold each, and the country with the higher number owns the
  // better one, so the order by number cannot pass for the order by value.
  Qz2SourceProvince& harbour = w.Province(1, 1001, 30);
  harbour.gold = 0.4f;
  harbour.improvements[1] = true;
  Qz2SourceProvince& roads = w.Province(2, 1002, 20);
  roads.gold = 0.9f;
  roads.improvements[32] = true;
  const Qz2Records& r = w.Build();
  EXPECT_EQ(r.countryOrder[0], 9);
  EXPECT_EQ(r.countryOrder[1], 5);
  EXPECT_EQ(r.countryOrder[2], 0) << "equals by ascending number";
  EXPECT_EQ(r.provinceOrder[0], 20);
  EXPECT_EQ(r.provinceOrder[1], 30);
  // Provinces without any trade weight follow by ascending number, beginning with the unused 0.
  EXPECT_EQ(r.provinceOrder[2], 0);
}

// The written file, section by section, each case on a small world of its own.
TEST(Qz2Writer, SectionsFollowTheRecords) {
  // As in the record tests, make fills the world and check reads the result, here the whole text.
  // The start date goes to the writer.
  struct Case {
    const char* what;
    CDate start;
    std::function<void(Qz2World&)> make;
    std::function<void(const std::string&)> check;
  };
  // CDate takes day, month and year, with the month counted from 0: CDate(14, 4, 1453) is written
  // as MAY, day 14. Dates before 1419 are moved up to day 0 of January 1419.
  const Case cases[] = {
      {"a game before 1419 starts in its first day", Qz2StartDate(CDate(4, 6, 1066)),
       [](Qz2World& w) {
         w.Country(1001, 5);
         w.Province(1, 1001, 10);
       },
       [](const std::string& text) {
         EXPECT_NE(text.find("\tstartyear = 1419\r\n"), std::string::npos);
         EXPECT_NE(text.find("        year = 1419\r\n        month = JANUARY\r\n        day = 0\r\n"), std::string::npos);
       }},
      {"a later game keeps its date", Qz2StartDate(CDate(14, 4, 1453)),
       [](Qz2World& w) {
         w.Country(1001, 5);
         w.Province(1, 1001, 10);
       },
       [](const std::string& text) {
         EXPECT_NE(text.find("\tstartyear = 1453\r\n"), std::string::npos);
         EXPECT_NE(text.find("        year = 1453\r\n        month = MAY\r\n        day = 14\r\n"), std::string::npos);
       }},
      {"nine countries: eight tags, a line end, the ninth", CDate(0, 0, 1419),
       [](Qz2World& w) {
         // Each country owns one province, because a number without provinces is not selectable.
         // The tags follow by number, and the line breaks after the eighth.
         for (int32_t k = 1; k <= 9; ++k) {
           w.Country(1000 + uint32_t(k), k);
           w.Province(k, 1000 + uint32_t(k), k);
         }
       },
       [](const std::string& text) {
         EXPECT_NE(text.find("\tselectable = { \r\nENG FRA HAB HOL POR PRU RUS SPA \r\nSWE \r\n\t }\r\n"), std::string::npos);
       }},
      {"fewer than eight countries with weight: the headline is filled up, MIN for 0", CDate(0, 0, 1419),
       [](Qz2World& w) {
         w.Country(1001, 22);
         w.Province(1, 1001, 10).improvements[32] = true;  // roads: trade weight
       },
       [](const std::string& text) {
         // KNI alone has weight and leads. The other seven places go to the lowest numbers, 0 to
         // 6, and number 0 is written as MIN.
         EXPECT_EQ(Between(text, "\t }\r\n", "\r\n}\r\n"),
                   "\tKNI = {\r\n\t}\r\n\tMIN = {\r\n\t}\r\n\tENG = {\r\n\t}\r\n\tFRA = {\r\n\t}\r\n\tHAB = {\r\n\t}\r\n"
                   "\tHOL = {\r\n\t}\r\n\tPOR = {\r\n\t}\r\n\tPRU = {\r\n\t}\r\n");
       }},
      {"a province merged under number 0 writes a MIN country", CDate(0, 0, 1419),
       [](Qz2World& w) {
         w.Country(1001, 5, false);  // its number's representative is no live country
         w.Vassal(1001, 1002);
         w.Country(1002, 0, false);  // and its top liege maps to nothing
         w.Province(1, 1001, 10);
       },
       [](const std::string& text) {
         // The province was merged although its owner's number is 0, so that owner needs a block
         // of its own.
         EXPECT_NE(text.find("country = { \r\n    tag = MIN\r\n"), std::string::npos);
         EXPECT_EQ(Count(text, "country = { "), 1);
       }},
      {"25 provinces: twenty ids to a line", CDate(0, 0, 1419),
       [](Qz2World& w) {
         w.Country(1001, 5);
         for (int32_t p = 1; p <= 25; ++p) w.Province(p, 1001, p);
       },
       [](const std::string& text) {
         // The first line ends after the twentieth id. The remaining five share their line with
         // the closing brace.
         EXPECT_EQ(Between(text, "    ownedprovinces = { \r\n", "    controlledprovinces"),
                   "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 \r\n21 22 23 24 25 \t}\r\n");
       }},
      {"treasury at most 2000, a negative one as it is; stability by the rulers' gold", CDate(0, 0, 1419),
       [](Qz2World& w) {
         // Each pair is the ruler's gold and the qz2 number of his country. The amounts reach from
         // below -100 to above 2000, so that several steps of stability are met.
         const std::pair<float, int32_t> rows[] = {{2500.5f, 1}, {-60, 2}, {250, 3}, {1000, 4}, {-120, 5}, {-20, 6}};
         for (auto [gold, k] : rows) {
           w.Country(1000 + uint32_t(k), k, true, gold);
           w.Province(k, 1000 + uint32_t(k), k);
         }
       },
       [](const std::string& text) {
         const struct {
           const char* tag;
           const char* treasury;
           int stability;
         } rows[] = {{"ENG", "2000.00", 3}, {"FRA", "-60.00", -2}, {"HAB", "250.00", 2},
                     {"HOL", "1000.00", 3}, {"POR", "-120.00", -3}, {"PRU", "-20.00", -1}};
         for (const auto& row : rows) {
           // Searches only in the country's own block, since another country could have the same
           // line.
           const std::string block = CountryBlock(text, row.tag);
           EXPECT_NE(block.find(std::string("    treasury = ") + row.treasury + "\r\n"), std::string::npos) << row.tag;
           EXPECT_NE(block.find("\t\tstability = { level = " + std::to_string(row.stability) + " }\r\n"),
                     std::string::npos)
               << row.tag;
         }
         // The three amounts fit a hundredth of the gold held between 0 and 6: 250 gives 2.50,
         // 2500.5 stops at 6 and -60 at 0.
         EXPECT_NE(CountryBlock(text, "ENG").find("    diplomats = 6.00 \r\n"), std::string::npos);
         EXPECT_NE(CountryBlock(text, "HAB").find("    diplomats = 2.50 \r\n"), std::string::npos);
         EXPECT_NE(CountryBlock(text, "FRA").find("    diplomats = 0.00 \r\n"), std::string::npos);
       }},
      {"a main army only above 100 foot or horse", CDate(0, 0, 1419),
       [](Qz2World& w) {
         w.Country(1001, 1);
         // A quarter of the levy goes into the army. 400 gives exactly 100, which is not above the
         // limit, while 404 gives 101 and 408 gives 102.
         w.Province(1, 1001, 10).levy[6] = 400;
         w.Country(1002, 2);
         w.Province(2, 1002, 20).levy[6] = 404;
         w.Country(1003, 3);
         w.Province(3, 1003, 30).levy[0] = 408;
       },
       [](const std::string& text) {
         EXPECT_EQ(CountryBlock(text, "ENG").find("landunit"), std::string::npos);
         EXPECT_NE(CountryBlock(text, "FRA").find("\tlandunit = {  \r\n        id = { type = 5921 id = 1 } \r\n"
                                                  "        name = \"Main Army\" \r\n        location = 20 \r\n"
                                                  "        infantry = 101 \r\n        cavalry = 0  \r\n"
                                                  "        artillery = 0 \r\n    } \r\n"),
                   std::string::npos);
         // The army ids count only the armies written. ENG has none, so FRA's is 1 and HAB's is 2.
         EXPECT_NE(CountryBlock(text, "HAB").find("id = { type = 5921 id = 2 }"), std::string::npos);
         EXPECT_NE(CountryBlock(text, "HAB").find("        cavalry = 102  \r\n"), std::string::npos);
       }},
      {"a province of the default culture and religion writes neither", CDate(0, 0, 1419),
       [](Qz2World& w) {
         w.Country(1001, 5);
         // Culture 17 counts as 16, which is the default set for province 10 below, so neither
         // line is due.
         w.Province(1, 1001, 10, 17, 0);
         Qz2ProvinceCulture[10] = 16;
         Qz2ProvinceReligion[10] = 0;
         w.Province(2, 1001, 11, 33, 2);
         Qz2ProvinceCulture[11] = 16;
         Qz2ProvinceReligion[11] = 0;
         w.Province(3, 1001, 12, 24, 4);
       },
       [](const std::string& text) {
         // The closing brace right after the income shows that both lines are left out.
         EXPECT_NE(text.find("province = {\r\n\tid = 10\r\n\tmanpower = 1\r\n\tincome = 1\r\n}\r\n"), std::string::npos);
         EXPECT_NE(text.find("\tid = 11\r\n\tmanpower = 1\r\n\tincome = 1\r\n    religion = sunni\r\n"
                             "    culture = turkish\r\n}\r\n"),
                   std::string::npos);
         EXPECT_NE(text.find("\tid = 12\r\n\tmanpower = 1\r\n\tincome = 1\r\n    religion = pagan\r\n"
                             "    culture = slavonic\r\n}\r\n"),
                   std::string::npos);
       }},
      {"knights, Latins, the Pope and the Livonians are latin", CDate(0, 0, 1419),
       [](Qz2World& w) {
         // All five rulers have the same religion. Number 3, HAB, is outside the four special ones
         // and shows what that religion gives otherwise.
         for (int32_t k : {22, 37, 46, 256, 3}) {
           w.Country(1000 + uint32_t(k), k).religion = 4;
           w.Province(k, 1000 + uint32_t(k), k);
         }
       },
       [](const std::string& text) {
         for (const char* tag : {"KNI", "LAT", "PAP", "LIV"}) {
           const std::string block = CountryBlock(text, tag);
           EXPECT_NE(block.find("    religion = { type = catholic }\r\n"), std::string::npos) << tag;
           EXPECT_NE(block.find("        group = latin\r\n"), std::string::npos) << tag;
         }
         EXPECT_NE(CountryBlock(text, "HAB").find("        group = exotic\r\n"), std::string::npos);
       }},
      {"sixteen owners: fifteen centres of trade, one for each", CDate(0, 0, 1419),
       [](Qz2World& w) {
         for (int32_t k = 1; k <= 16; ++k) {
           w.Country(1000 + uint32_t(k), k);
           // Each owner has a poor and a rich province: ENG has 99 gold at 1 and 199 at 101. The
           // rich ones therefore come first in the trade order, and number 16 is last among them.
           w.Province(k, 1000 + uint32_t(k), k).gold = float(100 - k);
           w.Province(100 + k, 1000 + uint32_t(k), 100 + k).gold = float(200 - k);
         }
       },
       [](const std::string& text) {
         EXPECT_EQ(Count(text, "cot = { \r\n"), 15);
         EXPECT_NE(text.find("cot = { \r\n    location = 101 \r\n\t\tmerchant = { TAG = ENG level = 3  }\r\n    } \r\n"),
                   std::string::npos);
         // ENG's poorer province must not give it a second centre.
         EXPECT_EQ(text.find("location = 1 \r\n\t\tmerchant"), std::string::npos) << "ENG holds one already";
         // Fifteen richer owners have used up the centres before number 16 has its turn.
         EXPECT_EQ(text.find("TAG = " + std::string(Qz2TagOfNumber(16))), std::string::npos);
       }},
      {"vassal alliances, cultures and the capital", CDate(0, 0, 1419),
       [](Qz2World& w) {
         // The capital is a source province id. 2 merges into 11, so the city marked as capital
         // has to be the one at 11.
         w.Country(1001, 1).capital = 2;
         w.Of(1001).culture = 16;
         w.Country(1002, 2);
         w.Vassal(1002, 1001);
         w.Province(1, 1001, 10, 14);
         w.Province(2, 1001, 11, 14);
         w.Province(3, 1001, 12, 33);
         w.Province(4, 1002, 13);
       },
       [](const std::string& text) {
         // The liege stands before the vassal among the participants.
         EXPECT_NE(text.find("    alliance = { \r\n        id = { type = 6000 id = 1 }  \r\n        type = vassalization \r\n"
                             "        expirydate = { year = 1821 }\r\n        participant = { ENG FRA } \r\n    } \r\n"),
                   std::string::npos);
         const std::string eng = CountryBlock(text, "ENG");
         // The country's own culture leads, followed by those of its provinces. Two provinces are
         // german, yet the type is written once.
         EXPECT_NE(eng.find("    culture = {\r\n                type = french\r\n                type = german\r\n"
                            "                type = turkish\r\n\t} \r\n"),
                   std::string::npos);
         EXPECT_NE(eng.find("        location = 11 \r\n        population = 1000\r\n        capital = yes \r\n"),
                   std::string::npos);
         EXPECT_EQ(Count(eng, "capital = yes"), 1);
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    Qz2World world;
    row.make(world);
    // The checks after the case's own apply to all the texts, so a new case gets them without
    // asking.
    const std::string text = world.Write(row.start);
    row.check(text);
    // Every line ends in CR LF and the last is the include.
    size_t lines = 0;
    // Testing at > 0 first keeps the look at the character before it inside the text.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1), ++lines)
      ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "line " << lines;
    // The loop shows that each LF has its CR. Equal counts add that no CR stands alone.
    EXPECT_EQ(Count(text, "\r"), int32_t(lines));
    const std::string last = "include = \"db\\events.txt\"\r\n";
    // Has to stop the test here, because the subtraction below would wrap around on a text shorter
    // than the last line.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
  }
}

TEST(Qz2Writer, KnownProvincesAndCopiedFilesAreWrittenAsTheyAre) {
  TempDir dir;
  // Ends without a line break and has a bare LF inside, so any tidying of line ends by the writer
  // would show.
  dir.Write("db/qz2_rotw_cot.txt", "cot = { location = 1500 }\n# no CR here");
  // Long enough to show that a large file is copied whole and not cut at some buffer's size.
  dir.Write("db/qz2_rotw_misc.txt", std::string(10000, 'x'));
  Qz2World w;
  w.Country(1001, 5);
  w.Province(1, 1001, 10);
  const std::string text = w.Write();
  // The next section follows straight after the last copied character, with no line end put in
  // between.
  EXPECT_NE(text.find("\r\n\r\ncot = { location = 1500 }\n# no CR hereprovince = {"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\n\r\n\r\n" + std::string(10000, 'x') + "include"), std::string::npos);
  const std::string known = Between(text, "    knownprovinces = { \r\n", "\t} \r\n");
  EXPECT_EQ(known.substr(0, 14), "    \t231 232 2");
  EXPECT_NE(known.find("\t\t1008 1009 1010 1011 1012 1013 1014 1015 1016 1017 1057 1058 1331 1361 1362 1469 1466\r\n"),
            std::string::npos);
  EXPECT_NE(known.find("\t\t253 254 255 256 257 258 263 264 265 266 270 273 274"), std::string::npos);
  EXPECT_TRUE(known.ends_with("    \t1609 1610 1611 1612 1613\r\n"));
  int32_t blanks = 0;
  for (char c : known) blanks += c == ' ';
  // 350 ids on 17 lines need 333 blanks between them, and nine more stand at line ends and starts,
  // which makes 342. A lost or added id would change the sum without the whole list being repeated
  // here.
  EXPECT_EQ(blanks, (350 - 17) + 4 + 1 + 4) << "350 ids on 17 lines; two lines lead with four blanks, one ends in one";
}

}  // namespace qz2_export_test
}  // namespace
