// The sample world's generated map tables fed with truncated and corrupted copies: each copy is read
// whole or refused with one box, and what is read keeps every lookup inside its table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text_database.h"
#include "map/id_map.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "map_world.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace damaged_map_tables_test {

namespace {

class DamagedMapTables : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    CopySampleWorld(dir);
    // The fixed seed gives the same run of damaged copies every time, so a failure can be
    // repeated. The generator is shared by all copies of a test, so skipping earlier ones may
    // change what a later copy looks like.
    random.Seed(20261214);
  }
  void TearDown() override {
    // The light map is one shared object and would otherwise keep the tables of the last damaged
    // copy after the test.
    LightMap().Free();
    MapTest::TearDown();
  }
  CRandom random;
};

TEST_F(DamagedMapTables, EachTableIsReadWholeOrRefusedWithOneBox) {
  CIdMap ids;
  // Each row pairs a loader with the checks that must hold once it has accepted a copy; after a
  // refusal these checks are not run.
  const struct {
    const char* file;
    std::function<bool()> load;
    std::function<void()> holds;
  } tables[] = {
      {"map/id.tbl", [&] { return ids.Load("map\\id.tbl"); },
       [&] {
         // One counter for each id below MapIdCount, so the count over the square fits only if a
         // damaged table cannot yield a larger id.
         std::vector<uint32_t> counts(MapIdCount);
         for (int32_t y : {0, 2500, 6015}) {
           ASSERT_LT(ids.IdAt(9471, y), MapIdCount);
           // The map wraps around sideways: column -1 is the last column, 9471.
           ASSERT_EQ(ids.IdAt(-1, y), ids.IdAt(9471, y));
         }
         ids.CountIdsInSquare(4500, 2300, 600, counts.data());
       }},
      {"map/boundbox.tbl", [] { return LoadBoundBoxes("map\\boundbox.tbl"); }, [] {}},
      {"map/adjacent.tbl", [] { return LoadAdjacency("map\\adjacent.tbl"); },
       [] {
         for (int32_t id = 1; id <= MaxProvinceId; ++id) {
           const CProvince& p = *GetProvince(id);
           ASSERT_LE(p.GetMovementNeighbourCount(), p.GetNeighbourCount()) << id;
           for (int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
             const uint32_t n = p.GetNeighbourRecord(i).neighbour;
             // A neighbour has to be a real province, so neither 0 nor a number past the last one,
             // and a province may not border itself.
             ASSERT_TRUE(n >= 1 && n <= uint32_t(MaxProvinceId) && n != uint32_t(id)) << id;
           }
         }
       }},
      {"map/idgrid.tbl", [] { return LightMap().LoadIdGrid(); },
       [] { ASSERT_LE(LightMap().Slot(4700, 2500, 137), 255); }},
  };
  for (const auto& table : tables) {
    const std::string sample = dir.Read(table.file);
    ASSERT_FALSE(sample.empty()) << table.file;
    for (int n = 0; n < 9; ++n) {
      SCOPED_TRACE(std::string(table.file) + " copy " + std::to_string(n));
      NullPlatformMessageBox().ResetRecord();
      dir.Write(table.file, Damaged(sample, n, random));
      const bool read = table.load();
      ASSERT_EQ(NullPlatformMessageBox().ShownCount(), read ? 0 : 1);
      if (read) table.holds();
    }
    // The whole file goes back before the next table is tried, so only one table is damaged at a
    // time.
    dir.Write(table.file, sample);
  }
}

TEST_F(DamagedMapTables, EachLightMapLevelIsReadWholeOrRefusedWithOneBox) {
  for (int32_t level = 0; level < LightmapLevels; ++level) {
    const std::string file = "map/lightmap" + std::to_string(level + 1) + ".tbl";
    const std::string sample = dir.Read(file);
    for (int n = 0; n < 9; ++n) {
      SCOPED_TRACE(file + " copy " + std::to_string(n));
      NullPlatformMessageBox().ResetRecord();
      dir.Write(file, Damaged(sample, n, random));
      // The call loads all levels at once, which is why the other files have to be whole for the
      // result to depend on the damaged one.
      const bool read = LightMap().LoadLightmaps();
      ASSERT_EQ(NullPlatformMessageBox().ShownCount(), read ? 0 : 1);
      const CLightMapLevel& loaded = LightMap().Level(level);
      // This must hold after a refusal too: the stated size and the data actually held may not
      // drift apart when a load breaks off.
      ASSERT_EQ(loaded.data.size(), size_t(loaded.size));
      if (read) {
        // An accepted level has three offsets for each of its tiles.
        ASSERT_EQ(loaded.offsets.size(), size_t(TileCount(level)) * 3);
      }
    }
    dir.Write(file, sample);
  }
}

}  // namespace

}  // namespace damaged_map_tables_test
}  // namespace
