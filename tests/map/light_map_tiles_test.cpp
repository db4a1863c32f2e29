// Decoding the quadtree tiles: the palette with its border codes resolved by the current owners, the
// leaf order, point queries through the one-tile cache, and tiles whose bytes are damaged.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "map/map_hooks.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map_world.h"
#include "platform/random.h"
#include "support/damage.h"

namespace {
namespace light_map_tiles_test {

namespace {

// Level 0 with the given tiles (by tile index); every other tile is `rest`.
CLightMapLevel LevelOf(const std::map<int32_t, std::string>& tiles, const std::string& rest) {
  CLightMapLevel level;
  level.data = std::vector<uint8_t>(rest.begin(), rest.end());
  std::map<int32_t, uint32_t> at;
  for (const auto& [index, bytes] : tiles) {
    at[index] = uint32_t(level.data.size());
    level.data.insert(level.data.end(), bytes.begin(), bytes.end());
  }
  for (int32_t t = 0; t < TileCount(0); ++t) {
    const uint32_t offset = at.count(t) ? at[t] : 0;
    for (int b = 0; b < 3; ++b) level.offsets.push_back(uint8_t(offset >> (8 * b)));
  }
  level.size = uint32_t(level.data.size());
  return level;
}

std::string Tile(const std::vector<uint16_t>& ids) {
  const std::vector<uint8_t> flat(33 * 33, 20);
  return EncodeTile(ids.data(), flat.data());
}

std::string SolidTile(uint16_t id) { return Tile(std::vector<uint16_t>(32 * 32, id)); }

// A border code naming palette entry `base` as its base.
uint16_t BorderCode(int base, int n, int m, int bit0) { return uint16_t((base + 4) << 9 | m << 5 | n << 1 | bit0); }

class LightMapTilesTest : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // Tokens stand for countries: the decoder only compares owners.
    MapHooks().provinceOwner = [this](const CProvince* p) -> CCountry* {
      for (const auto& [id, token] : owners)
        if (GetProvince(id) == p) return reinterpret_cast<CCountry*>(&tokens[token]);
      return nullptr;
    };
  }
  void TearDown() override {
    MapHooks().provinceOwner = nullptr;
    for (int32_t level = 0; level < LightmapLevels; ++level) LightMap().SetLevel(level, {});
    MapTest::TearDown();
  }

  // Province 20: movement neighbours 30 and 31, then the river 40.
  void GiveNeighbours() {
    CProvince* base = GetProvince(20);
    base->SetNeighbourCount(3, 2);
    const uint32_t ids[3] = {30, 31, 40};
    for (int32_t i = 0; i < 3; ++i) base->SetAdjacency(i, CAdjacency{ids[i], 0, 0});
  }

  std::map<int, int> owners;  // province id -> owner token
  char tokens[4] = {};
};

TEST_F(LightMapTilesTest, SolidTileAndTheCornerSplitToPixels) {
  std::vector<uint16_t> ids(32 * 32, 5);
  ids[0] = 10, ids[1] = 11, ids[32] = 12, ids[33] = 13;  // the top-left 2 x 2: TL, TR, BL, BR
  LightMap().SetLevel(0, LevelOf({{TilesAcross + 1, Tile(ids)}}, SolidTile(7)));

  CLightMap& map = LightMap();
  map.DecodeTile(40, 40, 0);
  ASSERT_EQ(map.LeafCount(), 16);  // three leaves at sides 16, 8, 4, 2 and four pixels
  std::vector<uint32_t> order;
  for (int32_t i = 0; i < map.LeafCount(); ++i) order.push_back(map.PaletteValue(map.NextLeafIndex()));
  EXPECT_EQ(std::vector<uint32_t>(order.end() - 4, order.end()), (std::vector<uint32_t>{13, 12, 11, 10}));

  const int32_t cases[][3] = {{32, 32, 10}, {33, 32, 11}, {32, 33, 12}, {33, 33, 13},
                              {34, 32, 5},  {63, 63, 5},  {0, 10, 7},   {9471, 6015, 7}};
  for (const auto& c : cases) EXPECT_EQ(map.MapValueAt(c[0], c[1], 0), c[2]) << c[0] << "," << c[1];
  map.DecodeTile(100, 100, 0);
  EXPECT_EQ(map.PaletteSize(), 1);
  EXPECT_EQ(map.LeafCount(), 1);
}

TEST_F(LightMapTilesTest, BorderCodesResolveByTheCurrentOwners) {
  GiveNeighbours();
  struct Case {
    const char* what;
    int k, n, m, bit0;
    std::map<int, int> owners;
    uint32_t expected;
  } cases[] = {
      {"same owner, no river", 0, 0, 15, 0, {{20, 1}, {30, 1}}, 20},
      {"both without owner", 0, 0, 15, 1, {}, 20},
      {"same owner across the river", 0, 0, 2, 0, {{20, 1}, {30, 1}}, 40},
      {"different owners, bit 0", 0, 0, 15, 1, {{20, 1}, {30, 2}}, 1004},
      {"different owners, no bit 0", 0, 0, 15, 0, {{20, 1}, {30, 2}}, 1005},
      {"n past the movement neighbours is the last one", 0, 9, 15, 1, {{20, 1}, {30, 1}, {31, 2}}, 1004},
      {"river position past the list keeps the base", 0, 0, 5, 0, {{20, 1}, {30, 1}}, 20},
      {"base reference below the palette", -1, 0, 15, 1, {{20, 1}, {30, 2}}, 0},
      {"base reference past the palette", 2, 0, 15, 1, {{20, 1}, {30, 2}}, 0},
  };
  auto tileWith = [](uint16_t code) {
    // The base fills three quadrants and is entry 0; the code fills the top-left one.
    std::vector<uint16_t> ids(32 * 32, 20);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ids[y * 32 + x] = code;
    return LevelOf({{0, Tile(ids)}}, SolidTile(7));
  };
  for (const Case& c : cases) {
    owners = c.owners;
    LightMap().SetLevel(0, tileWith(BorderCode(c.k, c.n, c.m, c.bit0)));
    EXPECT_EQ(LightMap().MapValueAt(3, 3, 0), int32_t(c.expected)) << c.what;
    EXPECT_EQ(LightMap().MapValueAt(20, 20, 0), 20) << c.what;
  }
  // A change of owner shows at the next decode after a render.
  owners = {{20, 1}, {30, 2}};
  LightMap().SetLevel(0, tileWith(BorderCode(0, 0, 15, 1)));
  EXPECT_EQ(LightMap().MapValueAt(3, 3, 0), 1004);
  owners = {{20, 1}, {30, 1}};
  EXPECT_EQ(LightMap().MapValueAt(4, 3, 0), 1004);
  LightMap().SetInvalidated(true);
  EXPECT_EQ(LightMap().MapValueAt(4, 3, 0), 20);
}

TEST_F(LightMapTilesTest, PointQueriesDecodeOncePerTileUntilARender) {
  std::vector<uint16_t> ids(32 * 32, 8);
  for (int x = 0; x < 32; ++x) ids[5 * 32 + x] = 9;
  LightMap().SetLevel(0, LevelOf({{0, Tile(ids)}, {TilesAcross - 1, SolidTile(3)}}, SolidTile(7)));
  CLightMap& map = LightMap();

  EXPECT_EQ(map.MapValueAt(4, 0, 0), 0);  // y 0 answers nothing and decodes nothing
  const uint64_t before = map.DecodeCount();
  EXPECT_EQ(map.MapValueAt(4, 5, 0), 9);
  EXPECT_EQ(map.MapValueAt(30, 6, 0), 8);
  EXPECT_EQ(map.DecodeCount(), before + 1);
  map.SetInvalidated(true);  // what a render pass does
  EXPECT_EQ(map.MapValueAt(30, 5, 0), 9);
  EXPECT_EQ(map.DecodeCount(), before + 2);

  EXPECT_EQ(map.MapValueAt(-5, 10, 0), 3);
  EXPECT_EQ(map.MapValueAt(9467, 10, 0), 3);
  EXPECT_EQ(map.MapValueAt(40, 6016, 0), 0);
}

// Hand-made tiles: a palette without its end mark, an index past the palette, a tile cut short.
TEST_F(LightMapTilesTest, DamagedTilesNeverReadOutsideTheirData) {
  CLightMap& map = LightMap();
  std::string endless;
  for (int i = 0; i < 300; ++i) endless += std::string("\x07\x00", 2);
  map.SetLevel(0, LevelOf({}, endless));
  map.DecodeTile(0, 0, 0);
  EXPECT_EQ(map.PaletteSize(), 256);
  EXPECT_EQ(map.MapValueAt(5, 5, 0), 7);

  // Palette 7, 8, 9; the root split into four leaves; indices BR 3 (past the palette), BL 1, TR 2, TL 0.
  map.SetLevel(0, LevelOf({}, std::string("\x07\x00\x08\x00\x09\x80\x01\x27\x00\x00\x00", 11)));
  const int32_t cases[][3] = {{31, 31, 7}, {0, 31, 8}, {31, 1, 9}, {1, 1, 7}};
  for (const auto& c : cases) EXPECT_EQ(map.MapValueAt(c[0], c[1], 0), c[2]) << c[0] << "," << c[1];

  // Cut after a palette of two: the missing flags and indices read as 0.
  map.SetLevel(0, LevelOf({}, std::string("\x05\x00\x06\x80", 4)));
  EXPECT_EQ(map.MapValueAt(17, 17, 0), 5);
  map.DecodeTile(17, 17, 0);
  EXPECT_EQ(map.LeafCount(), 1);

  map.SetLevel(0, {});
  EXPECT_EQ(map.MapValueAt(17, 17, 0), 0);
}

TEST_F(LightMapTilesTest, DamagedCopiesOfALevelDecodeSafely) {
  GiveNeighbours();
  // Eight busy tiles of ids and border codes, shared out over level 2.
  CLightMapLevel sound;
  std::vector<uint32_t> starts;
  for (int t = 0; t < 8; ++t) {
    std::vector<uint16_t> ids(32 * 32, 20);
    for (int i = t; i < 32 * 32; i += 7 + t)
      ids[i] = uint16_t(i % 3 ? 30 + i % 40 : BorderCode(i % 5, i % 16, i % 16, i & 1));
    std::vector<uint8_t> lights(33 * 33);
    for (size_t i = 0; i < lights.size(); ++i) lights[i] = uint8_t(i * (7 + t) % 64);
    const std::string tile = EncodeTile(ids.data(), lights.data());
    starts.push_back(uint32_t(sound.data.size()));
    sound.data.insert(sound.data.end(), tile.begin(), tile.end());
  }
  for (int32_t t = 0; t < TileCount(2); ++t)
    for (int b = 0; b < 3; ++b) sound.offsets.push_back(uint8_t(starts[size_t(t % 8)] >> (8 * b)));
  CRandom random;
  random.Seed(34);
  for (int n = 0; n < 40; ++n) {
    CLightMapLevel level = sound;
    const std::string data = Damaged(std::string(sound.data.begin(), sound.data.end()), n, random);
    level.data.assign(data.begin(), data.end());
    LightMap().SetLevel(2, level);
    for (int32_t t = 0; t < 16; ++t) {
      const int32_t value = LightMap().MapValueAt(t * 128 + 5, 130, 2);
      EXPECT_TRUE(value >= 0 && value <= 1005) << value;
      LightMap().SetInvalidated(true);
    }
  }
}

}  // namespace

}  // namespace light_map_tiles_test
}  // namespace
