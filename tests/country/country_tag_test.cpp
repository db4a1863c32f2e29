#include "country/country_tag.h"
#include "core/parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/culture.h"
#include "core/object_id.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "map/province.h"
#include "map/province_table.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace country_tag_test {

namespace {

constexpr const char* kHeader = "tag;colour;culture;top;bottom;x\r\n";

// A palette cache that records what it was asked for: each palette's four tables hold one value per
// palette, so a flag shows where each of its entries came from.
class RecordingPalettes {
public:
  struct Request {
    std::string name;
    bool rebuild;
  };

  // The hooks capture this object, so it must stay in place and outlive every load that uses them;
  // the destructor takes the hooks out again. Make it before loading.
  RecordingPalettes() {
    CountryHooks().findPalette = [this](const char* name, bool rebuild, CPaletteTables& out) {
      // Recorded before the lookup, so requests for palettes that do not exist are seen too.
      requests.push_back({name, rebuild});
      const auto found = values_.find(name);
      if (found == values_.end()) return false;
      std::vector<uint32_t>& table = tables_[name];
      // The caller gets pointers into this vector. Map entries do not move when others are added,
      // so the pointers given out for one palette stay good while further ones are asked for.
      table.assign(CFlagPalette::Size, found->second);
      out = {table.data(), table.data(), table.data(), table.data()};
      return true;
    };
    CountryHooks().loadPalette = [this](const char* name) { loaded.push_back(name); };
  }
  ~RecordingPalettes() { CountryHooks() = {}; }

  void Add(const std::string& name, uint32_t value) { values_[name] = value; }

  std::vector<Request> requests;
  std::vector<std::string> loaded;

private:
  std::map<std::string, uint32_t> values_;
  std::map<std::string, std::vector<uint32_t>> tables_;
};

class CountryTags : public testing::Test {
protected:
  // The texts go in before any load, because the country names are taken from them while the
  // records are made.
  void SetUp() override {
    LoadTexts(dir, {{"COUNTY_OF", "County of"},
                    {"PROV5", "Vendome"},
                    {"FRAN", "France"},
                    {"GERM", "Germany"},
                    {"NOSUCH", "Nowhere"}});
  }
  void TearDown() override {
    UnloadTexts(dir);
    // Loading the tags also puts in the hooks that turn ids into tags and back; they are shared,
    // so they are removed after each test.
    SetIdToTagHook(nullptr);
    SetTagToIdHook(nullptr);
  }
  void LoadWith(const std::string& lines) {
    dir.Write("db/country.csv", kHeader + lines);
    LoadCountryTags();
  }

  TempDir dir;
};

}  // namespace

TEST_F(CountryTags, TagsAndIdsFindEachOther) {
  LoadWith("FRAN;Blue;frankish;blue_regular;gold_regular;x\r\nEND;x\r\n");
  // Case does not matter, but the whole text must fit: a trailing blank makes FRAN unknown. C and
  // three digits give the county of that number, so C999 is 999, while C000 and C1000 are no
  // counties and answer 0 like any unknown tag.
  const struct {
    const char* tag;
    uint32_t id;
  } tags[] = {{"fran", 1278}, {"FRAN", 1278}, {"c005", 5},    {"C999", 999}, {"ABYD", 1000}, {"NONE", 1401},
              {"U019", 1421}, {"REBE", 1422}, {"----", 0},    {"XXXX", 0},   {"", 0},        {"FRAN ", 0},
              {"C000", 0},    {"C1000", 0},   {"DFRA", 1250}, {"TEMP", 1400}};
  for (const auto& t : tags) EXPECT_EQ(TagToId(t.tag), t.id) << t.tag;

  // The last id is 1422; beyond it the answer is NONE. That is also the tag of 1401, so such an
  // answer does not lead back to the id that was asked for.
  const struct {
    uint32_t id;
    const char* tag;
  } ids[] = {{0, "----"}, {5, "C005"}, {1278, "FRAN"}, {1422, "REBE"}, {1423, "NONE"}, {0xFFFFFFFF, "NONE"}};
  for (const auto& i : ids) EXPECT_STREQ(IdToTag(i.id), i.tag) << i.id;

  // Handles of countries and titles are saved as their tags from now on.
  CSaveIdNode* node = MakeObjectIdNode(CObjectId(ObjectKind::Country, 1278));
  EXPECT_EQ(PrintNode(dir, *node), "FRAN ");
  delete node;
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(CountryTags, CountyCountriesAreMadeFromTheirProvinces) {
  LoadWith("END;x\r\n");
  const CCountryTag& c5 = *GetCountryTag(5);
  EXPECT_STREQ(c5.tag, "C005");
  EXPECT_EQ(c5.id, 5u);
  // A county's colour is its id less one, modulo 23: 5 gives 4, 23 gives 22, 24 starts again at 0,
  // and 999 gives 998 mod 23, which is 9.
  EXPECT_EQ(c5.colour, 4u);
  EXPECT_STREQ(c5.name, "County of Vendome");
  EXPECT_STREQ(GetCountryName(5), "County of Vendome");
  EXPECT_STREQ(GetCountryShortName(5), "Vendome");
  // County 6 has no PROV6 text, so its short name is the database's text for unknown keys rather
  // than an empty one.
  EXPECT_STREQ(GetCountryShortName(6), CTextDatabase::UnknownText);
  for (const auto& [id, colour] : std::map<uint32_t, uint32_t>{{1, 0}, {23, 22}, {24, 0}, {47, 0}, {999, 9}})
    EXPECT_EQ(GetCountryTag(id)->colour, colour) << id;
  EXPECT_EQ(GetCountryTag(1423), nullptr);
  EXPECT_STREQ(GetCountryName(1423), "");
}

TEST_F(CountryTags, ColourNamesIgnoreCase) {
  // Names that are not known answer 18, the index of purple. That includes the empty name and Blue
  // with a carriage return left on it, since the whole text is compared.
  const struct {
    const char* name;
    uint32_t index;
  } cases[] = {{"darkorange", 22}, {"Purple", 18}, {"BLACK", 0},   {"lightorange", 18},
               {"Brown", 19},      {"", 18},       {"Blue\r", 18}, {"DarkRed", 21}};
  for (const auto& c : cases) EXPECT_EQ(ColorIndexByName(c.name), c.index) << c.name;
}

TEST_F(CountryTags, FileLinesFillTheirRecordsAndBadOnesShowTheError) {
  // The end mark is matched without regard to case, so the lower-case end stops the load and the
  // REBE line below it must have no effect.
  LoadWith(
      "fran;darkorange;norman;blue_regular;gold_regular;x\r\n"
      "GERM;Gray;none;black_regular;gold_regular;x\r\n"
      "NOSUCH;Red;german;red_regular;gold_regular;x\r\n"
      "end;x\r\n"
      "REBE;Black;german;black_regular;black_regular;x\r\n");
  const CCountryTag& fran = *GetCountryTag(1278);
  EXPECT_STREQ(fran.tag, "FRAN");
  EXPECT_STREQ(GetCountryName(1278), "France");
  EXPECT_STREQ(GetCountryShortName(1278), "France");
  EXPECT_EQ(fran.colour, 22u);
  EXPECT_EQ(fran.culture, uint32_t(CultureIndexByName("norman")));
  // The culture name none leaves the record at culture 0.
  EXPECT_EQ(GetCountryTag(1280)->culture, 0u);
  // The unknown tag's line lands in record 0, which keeps its tag.
  const CCountryTag& none = *GetCountryTag(0);
  EXPECT_STREQ(none.tag, "----");
  EXPECT_STREQ(none.name, "Nowhere");
  EXPECT_EQ(none.colour, 16u);
  EXPECT_EQ(none.culture, uint32_t(CultureIndexByName("german")));
  EXPECT_EQ(GetCountryTag(1422)->culture, 0u);  // after END
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Error in DB"), std::string::npos);
}

// A second load knows nothing of the first: a tag its file leaves out keeps no name, colour, culture or
// flag of before, and the unknown tag's record 0 is fresh again.
TEST_F(CountryTags, EveryLoadStartsFromFreshRecords) {
  RecordingPalettes palettes;
  palettes.Add("flag_top_green_regular.bmp", 1);
  palettes.Add("flag_top_blue_regular.bmp", 2);
  palettes.Add("flag_bottom_gold_regular.bmp", 3);
  LoadWith(
      "FRAN;darkorange;norman;blue_regular;gold_regular;x\r\n"
      "NOSUCH;Red;german;red_regular;gold_regular;x\r\n"
      "END;x\r\n");
  ASSERT_EQ(GetCountryTag(1278)->culture, uint32_t(CultureIndexByName("norman")));
  // Entry 200 lies in the part of a flag taken from the top palette, and blue's holds 2. The check
  // makes sure there is something for the second load to forget.
  ASSERT_EQ(GetCountryTag(1278)->flag.colours[200], 2u);
  // From here the count covers the second load alone; the unknown tag in the first one has already
  // shown a box.
  NullPlatformMessageBox().ResetRecord();

  LoadWith("GERM;Gray;german;black_regular;gold_regular;x\r\nEND;x\r\n");
  const CCountryTag& fran = *GetCountryTag(1278);
  EXPECT_STREQ(fran.tag, "FRAN");
  EXPECT_STREQ(fran.name, "");
  EXPECT_EQ(fran.colour, 0u);
  EXPECT_EQ(fran.culture, 0u);
  // Entry 200 comes from the top colour and entry 2 from the bottom one, so both parts of the old
  // flag are seen to be gone.
  EXPECT_EQ(fran.flag.colours[200], 0u);
  EXPECT_EQ(fran.flag.colours[2], 0u);
  const CCountryTag& none = *GetCountryTag(0);
  EXPECT_STREQ(none.name, "");
  EXPECT_EQ(none.colour, 0u);
  EXPECT_EQ(none.culture, 0u);
  EXPECT_EQ(GetCountryTag(1280)->culture, uint32_t(CultureIndexByName("german")));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(CountryTags, TextsFromTheFileAreCutToTheirFields) {
  const std::string longTag(600, 'Q');
  // County 7's full name would be 300 letters, a blank and 300 more, 601 in all, and must be cut
  // to leave room for the closing zero. The long tag's text is stored under its first 255
  // characters, so record 0 gets the long name only when the tag is cut there before the lookup.
  LoadTexts(dir, {{"COUNTY_OF", std::string(300, 'c')},
                  {"PROV7", std::string(300, 'p')},
                  {longTag.substr(0, 255), std::string(400, 'n')}});
  LoadWith(longTag + ";Blue;frankish;" + std::string(700, 'b') + ";x;x\r\nEND;x\r\n");
  EXPECT_EQ(std::strlen(GetCountryName(7)), CCountryTag::TextSize - 1);
  EXPECT_EQ(std::strlen(GetCountryName(0)), CCountryTag::TextSize - 1);
  EXPECT_EQ(GetCountryTag(0)->colour, 12u);
}

TEST_F(CountryTags, FlagsTakeTheirEntriesFromThreePalettes) {
  RecordingPalettes palettes;
  palettes.Add("flag_top_green_regular.bmp", 1);
  palettes.Add("flag_top_red_regular.bmp", 2);
  palettes.Add("flag_bottom_gold_regular.bmp", 3);
  palettes.Add("flag_top_purple_regular.bmp", 4);
  LoadWith(
      "FRAN;Blue;frankish;red_regular;gold_regular;x\r\n"
      "GERM;Gray;german;../../red_regular;gold_regular;x\r\n"
      "END;x\r\n");
  EXPECT_EQ(palettes.loaded, (std::vector<std::string>{"t-infantry c-min.bmp"}));

  const auto expectFlag = [](uint32_t id, uint32_t bottom, uint32_t top) {
    const CFlagPalette& flag = GetCountryTag(id)->flag;
    for (int i = 0; i < CFlagPalette::Size; ++i) {
      // Entries 0 and 1 come from the green palette, 2 to 141 from the bottom colour and the rest
      // from the top colour. When the top colour is missing, green fills that part as well, so
      // GERM expects 1 there.
      const uint32_t want = i < 2 ? 1 : i < 142 ? bottom : top;
      ASSERT_EQ(flag.colours[i], want) << id << " " << i;
      ASSERT_EQ(flag.exact[i], want);
      ASSERT_EQ(flag.half[i], want);
      ASSERT_EQ(flag.bright[i], want);
    }
  };
  expectFlag(1278, 3, 2);
  expectFlag(1280, 3, 1);  // a colour that names a path counts as missing
  expectFlag(12, 3, 4);    // counties: purple over gold

  for (const auto& r : palettes.requests) {
    // Green, which every flag starts from, is the one palette asked for with a rebuild.
    EXPECT_EQ(r.rebuild, r.name == "flag_top_green_regular.bmp") << r.name;
    EXPECT_EQ(r.name.find('/'), std::string::npos) << r.name;
  }
}

TEST_F(CountryTags, CountiesTakeTheCulturesOfTheirProvinces) {
  LoadWith("END;x\r\n");
  // Harmless before the province array exists, so a caller need not check for it.
  SetCountyCultures();  // no provinces: nothing changes
  EXPECT_EQ(GetCountryTag(5)->culture, 0u);

  CreateProvinceArray();
  // Fills the remaining columns, so that each row below spells out just the id, name, terrain,
  // culture and the few columns between them.
  const std::string rest = ";;;;;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0\r\n";
  dir.Write("db/province.csv", "header\r\n0;PROV0;;-;-;0;river;;none;0" + rest + "1;PROV1;;-;-;0;plains;;norman;0" +
                                   rest + "2;PROV2;;-;-;0;plains;;xceeujhis;0" + rest);
  // The steps build on each other: the array, the file, the opened table, the loaded provinces,
  // and only then the cultures. County 1 takes the culture of province 1, and county 3, which has
  // no row, keeps 0.
  OpenProvinceTable();
  LoadProvinces();
  SetCountyCultures();
  EXPECT_EQ(GetCountryTag(1)->culture, uint32_t(CultureIndexByName("norman")));
  EXPECT_EQ(GetCountryTag(2)->culture, uint32_t(CultureIndexByName("xceeujhis")));
  EXPECT_EQ(GetCountryTag(3)->culture, 0u);
  CloseProvinceTable();
  FreeProvinceArray();
}

}  // namespace country_tag_test
}  // namespace
