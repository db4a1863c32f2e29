/*
 * Checks how the province table's CSV rows become province records. Each test writes a small
 * table, reads it row by row into records of the fixture's array and compares what the getters
 * answer. The record number comes from the caller, while the id comes from the row, so the two can
 * differ. The last test works one level up, on the shared table and record array, and shows that a
 * full pass depends on both being there.
 */
#include "map/province_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/culture.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/port.h"
#include "map/province.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/texts.h"

namespace {
namespace province_table_test {

namespace {

class ProvinceRows : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // The fixed tags only: home tags are read through the tag table.
    dir.Write("db/country.csv", "tag;colour;culture;top;bottom;x\r\nEND;x\r\n");
    LoadCountryTags();
  }

  // Reads the rows after the header into records first, first + 1, ... with every box centred at
  // (200, 300).
  void ReadRows(const std::string& rows, int32_t first, int32_t count) {
    // The box has to be set before the row is read, because missing points are replaced by its
    // centre: (100 + 300) / 2 = 200 and (200 + 400) / 2 = 300. One reader serves the whole loop,
    // so record first + k gets the k-th row, whatever id that row carries.
    WriteProvinceTable(rows);
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    for (int32_t id = first; id < first + count; ++id) {
      GetProvince(id)->SetBoundingBox({100, 200, 300, 400});
      GetProvince(id)->Reset();
      GetProvince(id)->ReadCsvRow(reader, id);
    }
  }
};

void ExpectPoint(const CPoint& p, int32_t x, int32_t y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

}  // namespace

TEST_F(ProvinceRows, ARowFillsItsRecordColumnByColumn) {
  LoadTexts(dir, {{"PROV5", "Vendome"}});
  // The numbers 1 to 8 are the four points and 9 to 20 the four building places of three numbers
  // each. Those places start at 9, 12, 15 and 18, all above 0, hence the count of 4 below. The 21
  // stands in the port column and gives no port.
  ReadRows(
      "5;PROV5;unused;Germany;RHEIN;0;Mountain;unused;Saxon;6.5;fran;GERM;NOSUCH;;REBE;"
      "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;passed;over\r\n",
      5, 1);
  const CProvince& p = *GetProvince(5);
  EXPECT_EQ(p.GetId(), 5u);
  // The cast reaches the base class's GetId, which answers with a handle; CProvince's own GetId
  // hides it and answers with the plain number.
  EXPECT_EQ(static_cast<const CIdentifiedObject&>(p).GetId(), CObjectId(ObjectKind::Province, 5));
  EXPECT_STREQ(p.GetName(), "Vendome");
  EXPECT_EQ(p.GetRegion(), RegionIndexFromName("germany"));
  EXPECT_EQ(p.GetArea(), AreaIndexFromName("rhein"));
  EXPECT_EQ(p.GetTerrain(), TERRAIN_MOUNTAIN);
  EXPECT_EQ(p.GetCulture(), CultureIndexByName("saxon"));
  EXPECT_FLOAT_EQ(p.GetBaseValue(), 6.5f);
  // Tags match in either case, as "fran" and "GERM" show. The unknown "NOSUCH" and the empty field
  // both give 0 but keep their places, so REBE stays at index 4. Asking for index 5, one past the
  // end, also gives 0.
  const uint32_t tags[] = {1278, 1280, 0, 0, 1422};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.GetHomeTag(i), tags[i]) << i;
  EXPECT_EQ(p.GetHomeTag(5), 0u);
  ExpectPoint(p.GetTownPosition(), 1, 2);
  ExpectPoint(p.GetSiegePosition(), 3, 4);
  ExpectPoint(p.GetPortPosition(), 5, 6);
  ExpectPoint(p.GetManufactoryPosition(), 7, 8);
  EXPECT_EQ(p.GetBuildingPositionCount(), 4);
  EXPECT_EQ(p.GetPort(), nullptr);
}

TEST_F(ProvinceRows, MissingPointsTakeTheBoxCentre) {
  const struct {
    const char* points;  // town, siege, port, manufactory
    CPoint town, siege, port, works;
  } cases[] = {
      {"0;0;-5;10;0;0;0;0", {200, 300}, {-5, 10}, {200, 300}, {200, 300}},
      {"-1;-1;-5;-10;0;7;-3;0", {-1, -1}, {200, 300}, {0, 7}, {200, 300}},
      {"0;9;0;-1;40;50;60;70", {0, 9}, {200, 300}, {40, 50}, {60, 70}},
  };
  // One coordinate above 0 is enough to keep a point, as with (-5, 10) or (0, 7). A siege point of
  // (-5, -10) or a manufactory of (-3, 0) gives way to the centre, yet a town at (-1, -1) is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    ReadRows(ProvinceRow(7, "france", "seine", "plains", c.points), 7, 1);
    const CProvince& p = *GetProvince(7);
    ExpectPoint(p.GetTownPosition(), c.town.x, c.town.y);
    ExpectPoint(p.GetSiegePosition(), c.siege.x, c.siege.y);
    ExpectPoint(p.GetPortPosition(), c.port.x, c.port.y);
    ExpectPoint(p.GetManufactoryPosition(), c.works.x, c.works.y);
  }
}

TEST_F(ProvinceRows, BuildingPlacesCountWhereTheirXIsAboveNothing) {
  const struct {
    const char* buildings;
    int32_t count;
  } cases[] = {
      {"10;20;1;0;20;1;30;0;0;0;0;0", 2},
      {"0;0;0;0;0;0;0;0;0;0;0;0", 0},
      {"-4;5;1;1;0;0;1;0;0;1;0;0", 3},
  };
  // Each place is a triple and only its first number decides. In the first case the triples start
  // with 10, 0, 30 and 0, which makes 2; in the last, -4 is not counted and the three 1s are.
  for (const auto& c : cases) {
    ReadRows(ProvinceRow(8, "france", "seine", "plains", "0;0;0;0;0;0;0;0", c.buildings), 8, 1);
    EXPECT_EQ(GetProvince(8)->GetBuildingPositionCount(), c.count) << c.buildings;
  }
}

TEST_F(ProvinceRows, ARowOutsideTheMapKeepsOnlyItsIdAndTheNextRowGoesOn) {
  const std::string points = "11;12;0;0;0;0;0;0", buildings = "0;0;0;0;0;0;0;0;0;0;0;0";
  // The rows with ids 1004 and -3 go into records 20 and 21. Both name a port at 903 and a town at
  // (11, 12), so the empty values checked below prove that the rest of the row was dropped.
  ReadRows(ProvinceRow(1004, "germany", "rhein", "hills", points.c_str(), buildings.c_str(), 903) +
               ProvinceRow(-3, "germany", "rhein", "hills", points.c_str(), buildings.c_str(), 903) +
               ProvinceRow(22, "italy", "po", "march", points.c_str(), buildings.c_str(), 957) +
               ProvinceRow(23, "italy", "po", "march", points.c_str(), buildings.c_str(), 1004) +
               ProvinceRow(24, "italy", "po", "march", points.c_str(), buildings.c_str(), 0),
           20, 5);
  for (int32_t id : {20, 21}) {
    const CProvince& p = *GetProvince(id);
    EXPECT_EQ(p.GetId(), id == 20 ? 1004u : uint32_t(-3));
    EXPECT_TRUE(static_cast<const CIdentifiedObject&>(p).GetId().IsNull());
    EXPECT_STREQ(p.GetName(), "");
    EXPECT_EQ(p.GetTerrain(), TERRAIN_OCEAN);
    EXPECT_EQ(p.GetArea(), 0);
    EXPECT_EQ(p.GetHomeTag(0), 0u);
    EXPECT_EQ(p.GetPort(), nullptr);
    ExpectPoint(p.GetTownPosition(), 0, 0);
  }
  // Record 22 matches its own row only if the reader has moved past all the fields of the two
  // refused rows.
  const CProvince& next = *GetProvince(22);
  EXPECT_EQ(next.GetId(), 22u);
  EXPECT_EQ(next.GetTerrain(), TERRAIN_MARSH);
  ExpectPoint(next.GetTownPosition(), 11, 12);
  ASSERT_NE(next.GetPort(), nullptr);
  EXPECT_EQ(next.GetPort()->GetSeaProvince(), 957u);
  EXPECT_EQ(GetProvince(23)->GetPort(), nullptr);  // no such sea province
  EXPECT_EQ(GetProvince(24)->GetPort(), nullptr);
  // A refused row must not enter its province in the area's list either.
  EXPECT_EQ(GetAreaProvinces(AreaIndexFromName("rhein")).Count(), 0u);
}

TEST_F(ProvinceRows, APassNeedsTheArrayAndTheTable) {
  WriteProvinceTable(ProvinceRow(0, "-", "-", "river") + ProvinceRow(1, "france", "seine", "plains"));
  ReadProvinceRows();  // the table is not open
  EXPECT_EQ(GetProvince(1)->GetId(), 0u);
  OpenProvinceTable();
  EXPECT_TRUE(IsProvinceTableOpen());
  // The pass without records must leave the open table usable, since the next one still has to
  // bring row 1 into record 1. Neither failed pass shows a message box.
  FreeProvinceArray();
  ReadProvinceRows();  // no records
  CreateProvinceArray();
  ReadProvinceRows();
  EXPECT_EQ(GetProvince(1)->GetId(), 1u);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  CloseProvinceTable();
  std::filesystem::remove(dir.Path() / "db" / "province.csv");
  OpenProvinceTable();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("excel file not found"), std::string::npos);
  // Record 1 still holds id 1 from the earlier pass, so the 0 expected next shows that a pass over
  // an empty table clears old records.
  ReadProvinceRows();  // reads as an empty table
  EXPECT_EQ(GetProvince(1)->GetId(), 0u);
}

}  // namespace province_table_test
}  // namespace
