// Ports as map pictures, and the two picture loaders the map's load leaves out: the landscape list and
// map\SpriteDB.csv.

#include "map/port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/table_reader.h"
#include "country/country_tag.h"
#include "map/landscape_sprites.h"
#include "map/province.h"
#include "map_world.h"

namespace {

class Ports : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    dir.Write("db/country.csv", "tag;colour;culture;top;bottom;x\r\nEND;x\r\n");
    LoadCountryTags();
  }
  void ReadRow(const std::string& row, int32_t id) {
    WriteProvinceTable(row);
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    GetProvince(id)->SetBoundingBox({100, 200, 300, 400});
    GetProvince(id)->ReadCsvRow(reader, id);
  }
};

}  // namespace

TEST_F(Ports, ReadingTheRowsAgainLeavesOnePortPerProvince) {
  const std::string row = ProvinceRow(22, "italy", "po", "march", "0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0", 957);
  const int32_t before = CSpriteInstance::LiveCount();
  ReadRow(row, 22);
  ReadRow(row, 22);
  EXPECT_EQ(CSpriteInstance::LiveCount(), before + 1);
  const CPort* port = GetProvince(22)->GetPort();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->GetSeaProvince(), 957u);
  EXPECT_EQ(port->GetKey().variant, 2u);
  EXPECT_EQ(GetProvince(22)->HasHarbour(), 1);
  EXPECT_EQ(GetProvince(23)->HarbourCount(), 1);  // every province answers one
}

TEST(Port, APendingMarkBrightensOneDrawingOfAnExactShade) {
  const struct {
    bool pending, enabled;
    int32_t shade, drawnShade;
  } cases[] = {{true, true, 0, 2}, {true, true, 1, 1}, {false, true, 0, 0}, {true, false, 0, 2}};
  for (const auto& c : cases) {
    CPort port;
    port.SetEnabled(c.enabled);
    port.GetSprite().shade = c.shade;
    if (c.pending) port.MarkPending();
    EXPECT_EQ(port.Draw(CSprite::PanelLayer), 0);
    EXPECT_EQ(port.GetSprite().shade, c.drawnShade) << c.pending << c.shade;
    EXPECT_FALSE(port.IsPending());
    EXPECT_EQ(port.GetKey().action, 3u);
  }
}

TEST_F(Ports, TheLandscapeListTakesEveryPictureOfItsFolder) {
  EXPECT_EQ(LandscapeSprites().List(), 0u);  // no folder
  dir.Write("gfx/map/landscape/readme.txt", "x");
  EXPECT_EQ(LandscapeSprites().List(), 0u);
  dir.Write("gfx/map/landscape/hill.bmp", "x");
  dir.Write("gfx/map/landscape/Farm.BMP", "x");
  ASSERT_EQ(LandscapeSprites().List(), 2u);
  EXPECT_STREQ(LandscapeSprites().GetEntry(0), "gfx\\map\\landscape\\Farm.BMP");
  EXPECT_STREQ(LandscapeSprites().GetEntry(1), "gfx\\map\\landscape\\hill.bmp");
  EXPECT_STREQ(LandscapeSprites().GetEntry(2), "");
}

TEST_F(Ports, TheSpriteTableCountsTheRowsOfEachProvince) {
  GetProvince(9)->SetBuildingPositionCount(4);
  dir.Write("map/SpriteDB.csv",
            "name;x;y;province;file\r\n"
            "castle;10;20;5;castle.bmp\r\n"
            "tower;1;2;5;tower.bmp\r\n"
            "far;1;1;1004;far.bmp\r\n"
            "below;1;1;-2;below.bmp\r\n"
            "short;3\r\n"
            "mill;1;2;7;mill.bmp;extra\r\n"
            "first;0;0;0;none.bmp\r\n");
  const std::vector<int32_t> counts = ReadSpriteDatabase("map\\SpriteDB.csv");
  ASSERT_EQ(counts.size(), size_t(ProvinceRowCount));
  const struct {
    int32_t id, count;
  } cases[] = {{5, 2}, {7, 1}, {0, 1}, {9, 0}, {1003, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(counts[size_t(c.id)], c.count) << c.id;
    EXPECT_EQ(GetProvince(c.id)->GetBuildingPositionCount(), c.count) << c.id;
  }
  int32_t total = 0;
  for (int32_t n : counts) total += n;
  EXPECT_EQ(total, 4);
  // No file: every count 0.
  const std::vector<int32_t> none = ReadSpriteDatabase("map\\missing.csv");
  EXPECT_EQ(std::count(none.begin(), none.end(), 0), ProvinceRowCount);
}
