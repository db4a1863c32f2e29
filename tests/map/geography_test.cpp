/*
 * Checks how area, region and climate names become indices and text keys, how table rows fill the
 * province lists of areas and regions, and how neighbouring areas follow from the provinces'
 * adjacency records. The list and neighbour tests write a small table, open it and load it before
 * they ask anything. The neighbour test then puts records on the loaded provinces by hand, and
 * only after that runs the build step that reads them. The lists outlive a single load, so the
 * tests also check that a new load or a reset empties them.
 */
#include "map/geography.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "map/province.h"
#include "map/province_table.h"
#include "map_world.h"
#include "support/texts.h"

namespace {
namespace geography_test {

namespace {

// Walks the links from the head, so a comparison with the result checks the order of the list as
// well as its members.
std::vector<uint32_t> Ids(const CList<CProvince*>& list) {
  std::vector<uint32_t> ids;
  for (auto node = list.GetHeadNode(); node; node = node->next) ids.push_back(node->element->GetId());
  return ids;
}

std::vector<uint32_t> Values(const CList<uint32_t>& list) {
  std::vector<uint32_t> values;
  for (auto node = list.GetHeadNode(); node; node = node->next) values.push_back(node->element);
  return values;
}

// Gives the province these neighbour records; the first movementCount of them are movement neighbours.
void SetNeighbours(int32_t id, std::initializer_list<CAdjacency> records, int32_t movementCount) {
  CProvince* province = GetProvince(id);
  province->SetNeighbourCount(int32_t(records.size()), movementCount);
  int32_t i = 0;
  // The records keep the order of the braces, so those that are no movement neighbours must come
  // last: {1, 3, 6} with a count of 2 leaves out 6.
  for (const CAdjacency& record : records) province->SetAdjacency(i++, record);
}

class Geography : public MapTest {};

}  // namespace

TEST_F(Geography, NamesGiveTheirIndexWithoutRegardToCase) {
  const struct {
    int32_t (*lookUp)(const char*);
    const char* name;
    int32_t index;
  } cases[] = {
      {AreaIndexFromName, "Syrian_Desert", 107},
      {AreaIndexFromName, "SYRIAN_DESERT", 107},
      {AreaIndexFromName, "zagros", 121},
      {AreaIndexFromName, "-", 0},
      {AreaIndexFromName, "syrian desert", 0},
      {RegionIndexFromName, "nowhere", 0},
      {RegionIndexFromName, "-", 0},
      {RegionIndexFromName, "Spain", 16},
      {RegionIndexFromName, "region_sea", 13},
      {ClimateIndexFromName, "temperate", 3},
      {ClimateIndexFromName, "TROPICAL", 7},
      {ClimateIndexFromName, "Polar", 0},
  };
  // Index 0 answers both for "-" and for a name that is not found, so a caller cannot tell the two
  // apart. The underscore matters: "syrian desert" with a space finds nothing, though the text key
  // of area 107 has that space.
  for (const auto& c : cases) EXPECT_EQ(c.lookUp(c.name), c.index) << c.name;
}

TEST_F(Geography, TextKeysKeepTheLanguageFilesSpelling) {
  const struct {
    const char* (*key)(int32_t);
    int32_t index;
    const char* want;
  } cases[] = {
      {GetAreaKey, 0, "AREA_-"},
      {GetAreaKey, 5, "AREA_ALPI_CARNICHE "},
      {GetAreaKey, 7, "AREA_ANATOLIA"},
      {GetAreaKey, 77, "AREA_NORVEGIAN_SEA"},
      {GetAreaKey, 107, "AREA_SYRIAN DESERT"},
      {GetAreaKey, 122, "AREA_-"},
      {GetRegionKey, 0, "REG"},
      {GetRegionKey, 1, "REGION_ASIA_MINOR"},
      {GetRegionKey, 5, "REGION_FRANCE "},
      {GetRegionKey, 13, "REGION_REGION_SEA"},
      {GetRegionKey, -1, "REG"},
  };
  // Two keys end in a space and one has a space inside, and they must match to the character. Area
  // 122 and region -1 give the same key as index 0.
  for (const auto& c : cases) EXPECT_STREQ(c.key(c.index), c.want) << c.index;

  LoadTexts(dir, {{"REG", "Nowhere"}, {"AREA_ANATOLIA", "Anatolia"}});
  EXPECT_STREQ(GetRegionText(0), "Nowhere");
  EXPECT_STREQ(GetAreaText(7), "Anatolia");
  // Only two texts were loaded, and "REGION_FRANCE " is not one of them.
  EXPECT_STREQ(GetRegionText(5), CTextDatabase::UnknownText);
}

TEST_F(Geography, RowsFillTheListsInFileOrderAndEachPassStartsThemAfresh) {
  WriteProvinceTable(ProvinceRow(0, "-", "-", "river") + ProvinceRow(1, "france", "seine", "plains") +
                     ProvinceRow(2, "germany", "rhein", "forest") + ProvinceRow(3, "France", "Seine", "hills"));
  OpenProvinceTable();
  // Without a fresh start the second pass would leave the Seine with 1, 3, 1, 3. Rows 1 and 3
  // spell their names in different case and still share a list.
  for (int pass = 0; pass < 2; ++pass) {
    LoadProvinces();
    EXPECT_EQ(Ids(GetAreaProvinces(AreaIndexFromName("seine"))), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Ids(GetRegionProvinces(RegionIndexFromName("germany"))), (std::vector<uint32_t>{2}));
    EXPECT_EQ(GetProvince(3)->GetRegion(), 5);
  }
  EXPECT_TRUE(GetAreaProvinces(-1).IsEmpty());
  EXPECT_TRUE(GetRegionProvinces(17).IsEmpty());
  EXPECT_TRUE(GetClimateProvinces(3).IsEmpty());

  ResetGeographyLists();
  EXPECT_TRUE(GetAreaProvinces(AreaIndexFromName("seine")).IsEmpty());
}

TEST_F(Geography, AreaNeighboursComeFromLandMovementNeighboursOfOtherAreas) {
  WriteProvinceTable(ProvinceRow(0, "-", "-", "river") + ProvinceRow(1, "france", "seine", "plains") +
                     ProvinceRow(2, "france", "seine", "forest") + ProvinceRow(3, "france", "loire", "hills") +
                     ProvinceRow(4, "region_sea", "atlantic", "ocean") + ProvinceRow(5, "germany", "rhein", "plains") +
                     ProvinceRow(6, "region_river", "-", "river") + ProvinceRow(7, "germany", "main", "plains") +
                     ProvinceRow(8, "-", "-", "plains"));
  OpenProvinceTable();
  LoadProvinces();
  // 1 is coastal: its only neighbour of another area is the ocean. 2 reaches the Rhein only across the
  // river province, which is no movement neighbour. 3 names the Seine twice. 4 is water.
  SetNeighbours(1, {{2, 0, 0}, {4, 0, 0}}, 2);
  SetNeighbours(2, {{1, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 2);
  SetNeighbours(3, {{2, 0, 0}, {5, 1, 0}, {1, 0, 0}, {8, 0, 0}}, 4);
  SetNeighbours(4, {{1, 0, 0}, {7, 0, 0}}, 2);
  SetNeighbours(5, {{6, 0, 0}, {3, 1, 0}}, 0);
  SetNeighbours(7, {{4, 0, 0}, {1200, 0, 0}}, 2);  // an id past the records names nothing
  BuildAreaNeighbours();

  const int32_t seine = AreaIndexFromName("seine"), loire = AreaIndexFromName("loire");
  const int32_t rhein = AreaIndexFromName("rhein");
  EXPECT_EQ(Values(GetAreaNeighbours(seine)), (std::vector<uint32_t>{uint32_t(loire)}));
  // Province 3 is the whole of the Loire. Its record 2 gives the Seine, 5 gives the Rhein, 1 adds
  // nothing because the Seine is already in, and 8 gives 0, the index of "-".
  EXPECT_EQ(Values(GetAreaNeighbours(loire)), (std::vector<uint32_t>{uint32_t(seine), uint32_t(rhein), 0}));
  // The relation can be one-sided: the Loire lists the Rhein through province 3, but province 5
  // has a movement count of 0, so its own record of 3 is not used.
  EXPECT_TRUE(GetAreaNeighbours(rhein).IsEmpty());
  EXPECT_TRUE(GetAreaNeighbours(AreaIndexFromName("atlantic")).IsEmpty());
  EXPECT_TRUE(GetAreaNeighbours(AreaIndexFromName("main")).IsEmpty());

  EXPECT_TRUE(GetProvince(1)->IsCoastal());
  EXPECT_FALSE(GetProvince(2)->IsCoastal());
  EXPECT_TRUE(GetProvince(4)->IsShore());
  EXPECT_TRUE(GetProvince(3)->HasRiverCrossing());
  EXPECT_FALSE(GetProvince(1)->HasRiverCrossing());
  EXPECT_TRUE(GetProvince(5)->IsIsland());  // no movement neighbour at all
  EXPECT_TRUE(GetProvince(7)->IsIsland());  // only water and nothing
  EXPECT_FALSE(GetProvince(1)->IsIsland());
  EXPECT_FALSE(GetProvince(4)->IsIsland());  // water is no island

  // Only the controller counts; the country is never looked into.
  int countryA = 0, countryB = 0;
  CCountry* a = reinterpret_cast<CCountry*>(&countryA);
  CCountry* b = reinterpret_cast<CCountry*>(&countryB);
  GetProvince(3)->SetControllerRecord(a);
  GetProvince(2)->SetControllerRecord(b);
  // One province is enough: b holds only province 2 of the Seine's two.
  EXPECT_TRUE(AreaHasProvinceOf(loire, a));
  EXPECT_FALSE(AreaHasProvinceOf(seine, a));
  EXPECT_TRUE(AreaHasProvinceOf(seine, b));
  EXPECT_FALSE(AreaHasProvinceOf(AreaCount, a));
}

}  // namespace geography_test
}  // namespace
