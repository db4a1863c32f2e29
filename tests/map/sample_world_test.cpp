// The sample world's terrain, province and country tables read together as start-up reads them.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/culture.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/port.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "sample_map_start.h"

namespace {
namespace sample_world_test {

namespace {

// Builds the world in the order its parts need: the texts first, then the province table, then the
// rows, whose names are looked up among the texts. LoadProvinces relies on the table that
// OpenProvinceTable opened.
class SampleWorld : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // A fatal failure here leaves SetUp at once and gtest skips the test body, so no test runs on
    // a world without its texts.
    ASSERT_TRUE(ReadSampleWorldTexts(dir));
    OpenProvinceTable();
    LoadProvinces();
  }
};

// Copies the ids in list order, so comparing two results also compares the order. The copy holds
// numbers and no nodes, so it stays usable after the lists are built again.
std::vector<uint32_t> Ids(const CList<CProvince*>& list) {
  std::vector<uint32_t> ids;
  for (auto node = list.GetHeadNode(); node; node = node->next) ids.push_back(node->element->GetId());
  return ids;
}

}  // namespace

TEST_F(SampleWorld, LoadsWithoutAWord) {
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  // Indexed by terrain code: index 3, the mountains, is 2.5. The values are all multiples of one
  // half, which a double holds exactly, so the comparison needs no tolerance.
  const double values[TerrainCount] = {1.5, 1.5, 2.0, 2.5, 1.0, 1.5, 0.5, 1.0, 0.5};
  for (int32_t code = 0; code < TerrainCount; ++code) EXPECT_EQ(GetTerrainValue(code), values[code]);
  EXPECT_STREQ(GetTerrainName(TERRAIN_SEA), TextDatabase().GetText("LAKE_NAME"));
  // The check above would also pass if both lookups fell back to the same unknown text; this one
  // rules that out.
  EXPECT_STRNE(GetTerrainName(TERRAIN_SEA), CTextDatabase::UnknownText);
}

TEST_F(SampleWorld, LandProvincesAreCompleteAndWaterIsWhereTheMapWantsIt) {
  int land = 0;
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    const CProvince& p = *GetProvince(id);
    ASSERT_EQ(p.GetId(), uint32_t(id));
    if (IsWaterTerrain(p.GetTerrain())) continue;
    ++land;
    SCOPED_TRACE(id);
    EXPECT_STRNE(p.GetName(), CTextDatabase::UnknownText);
    EXPECT_NE(p.GetArea(), 0);
    EXPECT_NE(p.GetRegion(), 0);
    EXPECT_NE(p.GetCulture(), 0);
    EXPECT_GE(p.GetBaseValue(), 2.0f);
    EXPECT_LE(p.GetBaseValue(), 8.0f);
    EXPECT_GE(p.GetHomeTag(0), 1000u);  // the de jure duchy
    EXPECT_GE(p.GetHomeTag(1), 1263u);  // and kingdom
    const CPoint town = p.GetTownPosition();
    EXPECT_TRUE(town.x >= 3100 && town.x <= 6300 && town.y >= 1500 && town.y <= 3900);
    EXPECT_STRNE(GetAreaText(p.GetArea()), CTextDatabase::UnknownText);
    if (p.GetRegion() != RegionIndexFromName("france")) {  // its key ends in a blank: no file can hold it
      EXPECT_STRNE(GetRegionText(p.GetRegion()), CTextDatabase::UnknownText);
    }
  }
  // The loop passes over water silently, so a land row read as water would escape the checks
  // above. The total catches it.
  EXPECT_EQ(land, 62);

  // Both ends belong to a range: 901 to 908 is eight provinces, and a single province has first
  // equal to last.
  const struct {
    int32_t first, last;
    TerrainType terrain;
    const char* region;
  } water[] = {{901, 908, TERRAIN_OCEAN, "region_sea"},
               {947, 947, TERRAIN_OCEAN, "region_sea"},
               {990, 997, TERRAIN_OCEAN, "region_sea"},
               {921, 921, TERRAIN_SEA, "region_lake"},
               {931, 936, TERRAIN_RIVER, "region_river"}};
  for (const auto& w : water)
    for (int32_t id = w.first; id <= w.last; ++id) {
      EXPECT_EQ(GetProvince(id)->GetTerrain(), w.terrain) << id;
      EXPECT_EQ(GetProvince(id)->GetRegion(), RegionIndexFromName(w.region)) << id;
      EXPECT_STRNE(GetProvince(id)->GetName(), CTextDatabase::UnknownText) << id;
    }
  EXPECT_STREQ(GetRegionText(0), TextDatabase().GetText("REG"));
  EXPECT_STRNE(GetRegionText(0), CTextDatabase::UnknownText);
}

TEST_F(SampleWorld, CapitalsHoldTheHomeTagsOfTheirRealmsTier) {
  EXPECT_EQ(GetProvince(101)->GetHomeTag(0), TagToId("DFRA"));
  EXPECT_EQ(GetProvince(101)->GetHomeTag(1), TagToId("FRAN"));
  // A kingdom's capital names it as home tag 2, a duchy's as home tag 1.
  const struct {
    const char* tag;
    int32_t capital;
  } capitals[] = {{"FRAN", 101}, {"GERM", 131}, {"SWED", 151}, {"PAPA", 399}, {"VENI", 211}, {"BYZA", 496},
                  {"SELJ", 751}, {"HOSP", 774}, {"CUMA", 801}, {"NORM", 105}, {"BOUR", 108}, {"FLAN", 121},
                  {"SAXO", 134}, {"BAVA", 137}, {"THES", 483}, {"DAMA", 761}};
  for (const auto& c : capitals) {
    const uint32_t id = TagToId(c.tag);
    // A tag id of 1263 or more is looked for at index 1, a lower one at index 0. The indices start
    // at zero, so home tag 2 is GetHomeTag(1).
    EXPECT_EQ(GetProvince(c.capital)->GetHomeTag(id >= 1263 ? 1 : 0), id) << c.tag;
  }
}

TEST_F(SampleWorld, PortsOpenOntoTheirSeas) {
  // Maps a port province to the sea province it opens onto. A row that is not listed must have no
  // port, so a port added to the sample has to be added here too.
  const std::map<int32_t, uint32_t> ports = {{101, 903}, {105, 901}, {155, 902}, {211, 905},
                                             {495, 904}, {496, 947}, {774, 907}};
  // Row 0 is included, unlike in the land check, which starts at 1.
  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    const CPort* port = GetProvince(id)->GetPort();
    const auto want = ports.find(id);
    if (want == ports.end()) {
      EXPECT_EQ(port, nullptr) << id;
      continue;
    }
    ASSERT_NE(port, nullptr) << id;
    EXPECT_EQ(port->GetSeaProvince(), want->second);
  }
}

TEST_F(SampleWorld, ASecondPassLeavesTheSameWorld) {
  std::vector<std::vector<uint32_t>> areas, regions;
  for (int32_t a = 0; a < AreaCount; ++a) areas.push_back(Ids(GetAreaProvinces(a)));
  for (int32_t r = 0; r < RegionCount; ++r) regions.push_back(Ids(GetRegionProvinces(r)));

  // Runs over provinces that are already loaded. If the pass appended to lists that still held the
  // first pass, an area of 121, 122 would come back as 121, 122, 121, 122.
  LoadProvinces();
  for (int32_t a = 0; a < AreaCount; ++a) EXPECT_EQ(Ids(GetAreaProvinces(a)), areas[size_t(a)]) << a;
  for (int32_t r = 0; r < RegionCount; ++r) EXPECT_EQ(Ids(GetRegionProvinces(r)), regions[size_t(r)]) << r;
  ASSERT_NE(GetProvince(101)->GetPort(), nullptr);
  // Comparing with the first pass alone would succeed on two empty lists, so one known area pins
  // the contents.
  EXPECT_EQ(Ids(GetAreaProvinces(AreaIndexFromName("schelde"))), (std::vector<uint32_t>{121, 122}));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace sample_world_test
}  // namespace
