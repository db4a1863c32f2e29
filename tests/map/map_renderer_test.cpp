// The map picture: colour ramps from the colour scales, tiles shaded into the view's ring picture, the
// off-map colour, the texture overlay, and scrolling that renders only what it uncovers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_support.h"
#include "gfx/image_lock.h"
#include "gfx/palette.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_renderer.h"
#include "map/map_tables.h"
#include "map/map_view.h"
#include "map/province.h"
#include "platform/random.h"

namespace {
namespace map_renderer_test {

namespace {

// A scale whose four rows are white at 10, black at 20 and 30, red at 40, for every colour scale.
std::string Scales() {
  std::string csv;
  for (int g = 0; g < ColourScaleCount; ++g)
    csv += "scale\r\nr;g;b;pos\r\n255;255;255;10\r\n0;0;0;20\r\n0;0;0;30\r\n255;0;0;40\r\n";
  return csv;
}

// Every tile of every level the same.
void FillLevels(const std::vector<std::string>& variants) {
  for (int32_t level = 0; level < LightmapLevels; ++level) {
    CLightMapLevel data;
    std::vector<uint32_t> starts;
    for (const std::string& tile : variants) {
      starts.push_back(uint32_t(data.data.size()));
      data.data.insert(data.data.end(), tile.begin(), tile.end());
    }
    const int32_t across = TilesAcross >> level;
    for (int32_t t = 0; t < TileCount(level); ++t) {
      const uint32_t at = starts[size_t((t % across * 7 + t / across * 3) % int32_t(starts.size()))];
      for (int b = 0; b < 3; ++b) data.offsets.push_back(uint8_t(at >> (8 * b)));
    }
    LightMap().SetLevel(level, data);
  }
}

std::string FlatTile(uint16_t id, uint8_t light) {
  const std::vector<uint16_t> ids(32 * 32, id);
  const std::vector<uint8_t> lights(33 * 33, light);
  return EncodeTile(ids.data(), lights.data());
}

class MapRendererTest : public DisplayTest, public testing::WithParamInterface<uint32_t> {
protected:
  void SetUp() override {
    ASSERT_TRUE(StartDisplay(GetParam(), 1024, 768));
    RebuildAllPalettes();
    CreateProvinceArray();
    CMapCamera::ResetCamera();
    dir.Write("map/colorscales.csv", Scales());
    LoadColourScales();
    BuildColourRamps();
    for (int32_t id = 1; id <= 8; ++id) {
      GetProvince(id)->SetVisible(true);
      GetProvince(id)->SetMapColour(uint32_t(id));
    }
  }
  void TearDown() override {
    FreeTexturePicture();
    FreeTileIndex();
    MapHooks() = CMapHooks{};
    CMapCamera::ResetCamera();
    FreeProvinceArray();
    for (int32_t level = 0; level < LightmapLevels; ++level) LightMap().SetLevel(level, {});
    DisplayTest::TearDown();
  }

  bool Is565() const { return GetParam() == 0x07E0; }
  uint16_t Pack(int r, int g, int b) const {
    return Is565() ? uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3)
                   : uint16_t((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
  }

  // A view of w x h tiles at (0, 0), every tile flagged and rendered for the origin.
  static void Render(int32_t tilesAcross, int32_t tilesDown, int32_t x, int32_t y) {
    const CPoint corner{tilesAcross * 32, tilesDown * 32};
    CMapCamera::ResizeMapView(nullptr, &corner);
    std::fill_n(CMapCamera::GetTileFlags(), tilesAcross * tilesDown, uint8_t(1));
    RenderDirtyTiles(x, y);
  }

  // The view picture unrolled from its ring.
  static std::vector<uint16_t> ViewPixels() {
    CDrawImage* picture = CMapCamera::GetViewPicture();
    CDrawImage copy(picture->GetWidth(), picture->GetHeight(), 16, CImageBase::SystemKind);
    picture->CopyUnwrapped(0, 0, picture->GetOriginX(), picture->GetOriginY(), &copy);
    std::vector<uint16_t> pixels;
    CImageLock lock(copy);
    for (int y = 0; y < copy.GetHeight(); ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(lock.Pixels() + y * copy.GetPitch());
      pixels.insert(pixels.end(), row, row + copy.GetWidth());
    }
    return pixels;
  }

  static uint16_t ViewPixel(int x, int y) {
    CDrawImage* picture = CMapCamera::GetViewPicture();
    const int px = WrapInto(int64_t(picture->GetOriginX()) + x, picture->GetWidth());
    const int py = WrapInto(int64_t(picture->GetOriginY()) + y, picture->GetHeight());
    CImageLock lock(*picture);
    return reinterpret_cast<const uint16_t*>(lock.Pixels() + py * picture->GetPitch())[px];
  }
};

TEST_P(MapRendererTest, RampsFadeToParchmentAboveAndGreyBelowTheScale) {
  struct Case {
    int32_t row, column;
    int r, g, b;
  } cases[] = {
      {0, 0, 226, 220, 180},   {3, 0, 247, 238, 210},  {3, 32, 247, 238, 210}, {4, 0, 255, 245, 220},
      {4, 37, 255, 245, 220},  {32, 0, 251, 251, 251},  // above the first position: its colour, not black
      {41, 32, 125, 125, 125}, {42, 0, 226, 226, 226}, {95, 0, 251, 0, 0},  // past the last: its colour
      {96, 5, 251, 0, 0},      {127, 0, 56, 48, 48},   {127, 32, 28, 24, 24},  {50, 26, 0, 0, 0},
      {127, 63, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RampColour(c.row, c.column), Pack(c.r, c.g, c.b)) << c.row << "," << c.column;
  EXPECT_EQ(RampColour(4, 0), Is565() ? 0xFFBB : 0x7FDB);
}

TEST_P(MapRendererTest, AFlatTileTakesOneRampRowAndTheLastRowSeesSixBelow) {
  FillLevels({FlatTile(5, 20)});
  Render(2, 2, 64, 64);
  for (int y : {0, 17, 63})
    for (int x : {0, 31, 32, 63}) EXPECT_EQ(ViewPixel(x, y), RampColour(47 + 20 - 15, 5)) << x << "," << y;

  // A selected province: shade 0 and light 63 reach row 110.
  FillLevels({FlatTile(6, 63)});
  GetProvince(6)->SetShade(0);
  Render(1, 1, 0, 64);
  EXPECT_EQ(ViewPixel(5, 5), RampColour(110, 6));
  GetProvince(6)->SetVisible(false);  // fogged: the shaded column
  Render(1, 1, 0, 64);
  EXPECT_EQ(ViewPixel(5, 5), RampColour(110, 6 + 32));

  Render(1, 1, 0, MapHeight - 32);
  for (int x : {0, 16, 32}) EXPECT_EQ(RenderedLight(x, 32), 6) << x;
  EXPECT_EQ(RenderedLight(32, 0), 63);  // the east tile's column runs from 63 down to the 6 below

  Render(2, 1, 0, MapHeight);  // below the map
  EXPECT_EQ(ViewPixel(40, 7), Is565() ? 0xFFBB : 0x7FDB);
  Render(1, 1, 0, -32);
  EXPECT_EQ(ViewPixel(0, 0), Is565() ? 0xFFBB : 0x7FDB);
}

TEST_P(MapRendererTest, LightBetweenCornersIsInterpolated) {
  // Flat tiles of light 0 and 32 alternate both ways: the tile at (0, 0) has corners 0, 32 / 32, 0.
  FillLevels({FlatTile(3, 0), FlatTile(3, 32)});
  Render(1, 1, 0, 0);
  EXPECT_EQ(RenderedLight(32, 0), 32);
  EXPECT_EQ(RenderedLight(0, 32), 32);
  EXPECT_EQ(RenderedLight(32, 32), 0);
  EXPECT_EQ(RenderedLight(16, 0), 16);  // the top row, rounded
  EXPECT_EQ(RenderedLight(0, 8), 8);    // the left column
  // A row's pixels run from its east end: (16, 0) is 32 less 15 steps of one.
  EXPECT_EQ(ViewPixel(16, 0), RampColour(47 + 17 - 15, 3));
  EXPECT_EQ(ViewPixel(31, 0), RampColour(47 + 32 - 15, 3));
  EXPECT_EQ(ViewPixel(0, 0), RampColour(47 + 1 - 15, 3));
}

TEST_P(MapRendererTest, TheTextureShowsInTerrainModeOnlyAndByShade) {
  // Frame 1 of the texture: texel 1 in its left half, 0 in its right half; every tile shows frame 1.
  dir.Write("map/tiles.bmp", Picture8(64, 32, [](int x, int) { return uint8_t(x >= 32 && x < 48 ? 1 : 0); }));
  std::string table(1024, '\0');
  table[4 + 0] = char(200);  // entry 1: blue 200 (B, G, R, 0)
  dir.Write("gfx/palette/tile.bmp", BuildBmp({1, 1, 8, 0, 40, 0, table, std::string(4, '\0')}));
  std::string index;
  for (uint32_t i = 0; i < TileIndexBytes / 2; ++i) index += std::string("\x01\x00", 2);
  dir.Write("map/index.tbl", index);
  ASSERT_TRUE(LoadTileIndex("map\\index.tbl"));
  LoadTexturePicture();
  ASSERT_TRUE(GetTexturePicture());
  CPalette* palette = GetPalette("tile.bmp");
  FillLevels({FlatTile(4, 20)});

  struct Case {
    const char* what;
    int32_t mode, shade;
    bool visible;
    uint16_t texel;
  } cases[] = {
      {"terrain", 0, 15, true, uint16_t(palette->exact[1])},
      {"terrain, selected", 0, 0, true, uint16_t(palette->light[1])},
      {"terrain, fogged", 0, 15, false, uint16_t(palette->dim[1])},
      {"scenario countries", 7, 15, true, 0},
      {"political", 1, 15, true, 0},
  };
  for (const Case& c : cases) {
    SetMapMode(0, c.mode);
    SetMapOption(4, c.mode == 1 ? 0 : 1);  // on for mode 7: the mode alone keeps the texture off
    GetProvince(4)->SetVisible(c.visible);
    GetProvince(4)->SetMapColour(2);
    GetProvince(4)->SetShade(c.shade);
    Render(1, 1, 0, 64);
    const uint16_t map = RampColour(47 + 20 - c.shade, c.visible ? 2 : 34);
    EXPECT_EQ(ViewPixel(3, 3), c.texel ? c.texel : map) << c.what;
    EXPECT_EQ(ViewPixel(20, 3), map) << c.what << ": texel 0 leaves the map";
  }
}

TEST_P(MapRendererTest, ScrollingRendersOnlyWhatItUncoversAndMatchesAFreshFrame) {
  // Five busy tiles of three provinces with rolling light.
  CRandom random;
  random.Seed(125);
  std::vector<std::string> variants;
  for (int v = 0; v < 5; ++v) {
    std::vector<uint16_t> ids(32 * 32);
    std::vector<uint8_t> lights(33 * 33);
    for (int i = 0; i < 32 * 32; ++i) ids[size_t(i)] = uint16_t(1 + (i / 32 / (4 + v) + i % 32 / (3 + v)) % 3);
    for (int i = 0; i < 33 * 33; ++i) lights[size_t(i)] = uint8_t(random.Next() % 64);
    variants.push_back(EncodeTile(ids.data(), lights.data()));
  }
  FillLevels(variants);
  CMapView view;
  const CPoint origin{64, 32};
  const CPoint corner{64 + 8 * 32, 32 + 6 * 32};
  CMapCamera::ResizeMapView(&origin, &corner);
  CMapCamera::SetMapScroll(3000, 2000);
  view.Draw(0);
  view.Draw(3);

  const int32_t rows = CMapCamera::GetViewTileRows();
  const int32_t columns = CMapCamera::GetViewTileColumns();
  struct Case {
    int32_t dx, dy;
    uint64_t decodes;  // four decodes a tile
  } cases[] = {{32, 0, 4u * rows},
               {0, -32, 4u * columns},
               {-64, 32, 4u * (2 * rows + columns - 2)},
               {128, 0, 4u * rows * columns}};
  for (const Case& c : cases) {
    CMapCamera::ScrollMapBy(c.dx, c.dy);
    const uint64_t before = LightMap().DecodeCount();
    view.Draw(0);
    view.Draw(3);
    EXPECT_EQ(LightMap().DecodeCount() - before, c.decodes) << c.dx << "," << c.dy;
    const std::vector<uint16_t> scrolled = ViewPixels();
    CMapCamera::InvalidateMap();
    view.Draw(0);
    view.Draw(3);
    EXPECT_TRUE(ViewPixels() == scrolled) << c.dx << "," << c.dy;
  }

  // Pass 2 puts the unrolled view on the frame.
  view.Draw(2);
  CImageLock lock(*CDisplayManager::GetFrameImage());
  const auto* frame =
      reinterpret_cast<const uint16_t*>(lock.Pixels() + 100 * CDisplayManager::GetFrameImage()->GetPitch());
  EXPECT_EQ(frame[64 + 200], ViewPixel(200, 100 - 32));
}

INSTANTIATE_TEST_SUITE_P(Rgb, MapRendererTest, testing::Values(0x07E0u, 0x03E0u));

}  // namespace

}  // namespace map_renderer_test
}  // namespace
