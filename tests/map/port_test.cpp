// Ports as map pictures, and the two picture loaders the map's load leaves out: the landscape list and
// map\SpriteDB.csv.

#include "map/port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/table_reader.h"
#include "country/country_tag.h"
#include "map/landscape_sprites.h"
#include "map/province.h"
#include "map_world.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace port_test {

namespace {

class Ports : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // Written before the tags are loaded from it; apart from its heading the table holds only the
    // END row.
    dir.Write("db/country.csv", "tag;colour;culture;top;bottom;x\r\nEND;x\r\n");
    LoadCountryTags();
  }
  // Binary mode keeps the line endings as they are in the file. A file that cannot be opened gives
  // an empty string, so a caller that depends on the content has to check for that.
  static std::string Fixture() {
    std::ifstream in(std::string(VORDANE_FIXTURES) + "/map/SpriteDB.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void ReadRow(const std::string& row, int32_t id) {
    WriteProvinceTable(row);
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    // The box comes before the row because reading the row places the siege point from it.
    GetProvince(id)->SetBoundingBox({100, 200, 300, 400});
    GetProvince(id)->ReadCsvRow(reader, id);
  }
};

}  // namespace

TEST_F(Ports, ReadingTheRowsAgainLeavesOnePortPerProvince) {
  const std::string row = ProvinceRow(22, "italy", "po", "march", "0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0", 957);
  // Other sprites may be alive already, so only the difference counts.
  const int32_t before = CSpriteInstance::LiveCount();
  ReadRow(row, 22);
  ReadRow(row, 22);
  // The second reading has to release the port of the first; if both lived on, the difference
  // would be 2.
  EXPECT_EQ(CSpriteInstance::LiveCount(), before + 1);
  const CPort* port = GetProvince(22)->GetPort();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->GetSeaProvince(), 957u);
  EXPECT_EQ(port->GetKey().variant, 2u);
  EXPECT_EQ(GetProvince(22)->HasHarbour(), 1);
  EXPECT_EQ(GetProvince(23)->HarbourCount(), 1);  // every province answers one
}

TEST(Port, APendingMarkBrightensOneDrawingOfAnExactShade) {
  // Only a shade of exactly 0 is raised, to 2, and only with a mark pending; 1 stays 1. A disabled
  // port brightens just like an enabled one.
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
    // Drawing uses up the mark even where the shade was left alone, as in the second case.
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
  // Farm.BMP was written second but is listed first, and its upper-case extension counts as a
  // picture.
  EXPECT_STREQ(LandscapeSprites().GetEntry(0), "gfx\\map\\landscape\\Farm.BMP");
  EXPECT_STREQ(LandscapeSprites().GetEntry(1), "gfx\\map\\landscape\\hill.bmp");
  // An index past the last entry answers an empty string.
  EXPECT_STREQ(LandscapeSprites().GetEntry(2), "");
  // A name with no room for the folder before it is passed over, not cut into another file's name.
  const std::string fits(256 - sizeof "gfx\\map\\landscape\\" - 4, 'f'), tooLong(fits.size() + 1, 't');
  // The sizeof includes the terminator and 4 stands for ".bmp", so this path has 255 characters
  // and fills 256 with its terminator; the other name is one character longer.
  dir.Write("gfx/map/landscape/" + fits + ".bmp", "x");
  dir.Write("gfx/map/landscape/" + tooLong + ".bmp", "x");
  // Listing again starts afresh: 3 entries, not the earlier 2 plus 3.
  ASSERT_EQ(LandscapeSprites().List(), 3u);
  std::vector<std::string> entries;
  for (uint32_t i = 0; i < 3; ++i) entries.push_back(LandscapeSprites().GetEntry(i));
  EXPECT_NE(std::find(entries.begin(), entries.end(), "gfx\\map\\landscape\\" + fits + ".bmp"), entries.end());
}

TEST_F(Ports, TheSpriteTableCountsTheRowsOfEachProvince) {
  // A count set beforehand shows that reading also overwrites provinces without a row: 9 must drop
  // to 0.
  GetProvince(9)->SetBuildingPositionCount(4);
  // Rows of 5 and 7, ids 1004 and -2 outside the provinces, a row cut short, a row of 0.
  dir.Write("map/SpriteDB.csv", Fixture());
  const std::vector<int32_t> counts = ReadSpriteDatabase("map\\SpriteDB.csv");
  ASSERT_EQ(counts.size(), size_t(ProvinceRowCount));
  const struct { int32_t id, count; } cases[] = {{5, 2}, {7, 1}, {0, 1}, {9, 0}, {1003, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(counts[size_t(c.id)], c.count) << c.id;
    EXPECT_EQ(GetProvince(c.id)->GetBuildingPositionCount(), c.count) << c.id;
  }
  int32_t total = 0;
  for (int32_t n : counts) total += n;
  // 2 + 1 + 1 from provinces 5, 7 and 0, so no outside or cut row was counted under some other id.
  EXPECT_EQ(total, 4);
  // No file: every count 0.
  const std::vector<int32_t> none = ReadSpriteDatabase("map\\missing.csv");
  // Even without a file the result has one entry for each province row, so callers can index it as
  // usual.
  EXPECT_EQ(std::count(none.begin(), none.end(), 0), ProvinceRowCount);
}

TEST_F(Ports, DamagedCopiesOfTheSpriteTableNeverCountPastTheirRows) {
  const std::string fixture = Fixture();
  ASSERT_FALSE(fixture.empty());
  CRandom random;
  // A fixed seed makes the damage the same on every run, so a failing n can be repeated.
  random.Seed(128);
  for (int n = 0; n < 30; ++n) {
    const std::string copy = Damaged(fixture, n, random);
    dir.Write("map/SpriteDB.csv", copy);
    const std::vector<int32_t> counts = ReadSpriteDatabase("map\\SpriteDB.csv");
    ASSERT_EQ(counts.size(), size_t(ProvinceRowCount));
    // Wider than the counts, so that adding up wrongly large ones cannot overflow and slip under
    // the limit.
    int64_t total = 0;
    for (int32_t c : counts) total += c;
    // Damage may change ids or break rows, but a row counts once at most, so the line ends of the
    // damaged copy bound the total.
    EXPECT_LE(total, std::count(copy.begin(), copy.end(), '\n')) << n;
  }
}

}  // namespace port_test
}  // namespace
