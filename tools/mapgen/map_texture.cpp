/*
 * Draws the terrain texture as 8-bit bitmaps and picks a frame for each map tile. Texel marks a
 * frame with indices from that frame's own block of four, BuildTexturePicture stores them under a
 * plain grey table, and BuildTexturePalette puts the real colours at the same indices, so both
 * must keep one numbering. The marks depend on position and frame alone, which makes every run
 * give the same bytes.
 */
#include "map_texture.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "bmp_writer.h"
#include "map/map_tables.h"
#include "map/province.h"
#include "map/terrain.h"
#include "sample_map.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// index is called with y counted from the top, while the rows go out bottom-up and the colours as
// blue, green, red, zero, as BMP stores them.
std::string Bitmap8(int width, int height, const std::array<Rgb, 256>& table,
                    const std::function<uint8_t(int, int)>& index) {
  // BMP rows fill whole groups of four bytes: a width of 1 takes 4, a width of 256 stays 256.
  const int rowBytes = (width + 3) & ~3;
  const uint32_t pixelBytes = uint32_t(rowBytes * height);
  std::string out = BmpHeaders(width, height, 8, 0, 256, pixelBytes);
  for (const Rgb& c : table) out += {char(c.b), char(c.g), char(c.r), '\0'};
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) out += char(index(x, y));
    out.append(size_t(rowBytes - width), '\0');
  }
  return out;
}

// A small repeatable hash of a texel position.
uint32_t Hash(int x, int y, int salt) {
  // Unsigned products wrap in a defined way, so the value is the same everywhere; the salt makes
  // equal positions in two frames differ.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The texel of frame f at (x, y) of its 32 x 32: sparse marks in the frame's colours, 0 elsewhere.
uint8_t Texel(int frame, int x, int y) {
  // Frame 1 owns indices 1 to 4 and frame 7 owns 25 to 28. For frame 0 the value wraps to 253, but
  // the default case returns 0 without using it.
  const uint8_t first = uint8_t(1 + (frame - 1) * 4);  // four colours a frame
  const uint32_t h = Hash(x, y, frame);
  switch (frame) {
    case FRAME_FOREST:  // tree crowns on a loose grid
      // Each band of eight rows moves the crowns: they start at x = 0 in rows 0 to 7 and at x = 5
      // in rows 8 to 15, where (5 + 3) % 8 is 0.
      return ((x + (y / 8) * 3) % 8 < 3 && y % 8 < 3) ? uint8_t(first + h % 3) : 0;
    case FRAME_HILLS:  // arcs
      return (y % 10 == (x % 16 < 8 ? x % 8 / 2 : 4 - x % 8 / 2) + 3) ? uint8_t(first + h % 2) : 0;
    case FRAME_MARSH:  // short reeds
      return (x % 6 == 2 && y % 9 < 3) || (y % 9 == 3 && x % 6 < 5 && h % 3 == 0) ? uint8_t(first + h % 4) : 0;
    case FRAME_MOUNTAIN:  // peaks
      return (std::abs(x % 16 - 8) == 15 - y % 16 - 4) ? uint8_t(first + h % 2) : 0;
    case FRAME_PLAINS:
    case FRAME_DESERT:  // scattered grains
      return h % 23 == 0 ? uint8_t(first + h % 4) : 0;
    case FRAME_WATER:  // ripples
      return (y % 8 == 0 && (x + y) % 12 < 5) ? uint8_t(first + h % 2) : 0;
    default:
      return 0;
  }
}

}  // namespace

int FrameOfTerrain(int terrain) {
  switch (terrain) {
    case TERRAIN_FOREST:
      return FRAME_FOREST;
    case TERRAIN_HILLS:
      return FRAME_HILLS;
    case TERRAIN_MARSH:
      return FRAME_MARSH;
    case TERRAIN_MOUNTAIN:
      return FRAME_MOUNTAIN;
    case TERRAIN_PLAINS:
      return FRAME_PLAINS;
    case TERRAIN_DESERT:
      return FRAME_DESERT;
    case TERRAIN_OCEAN:
    case TERRAIN_RIVER:
    case TERRAIN_SEA:
      return FRAME_WATER;
    default:
      return FRAME_BLANK;
  }
}

std::string BuildTexturePicture() {
  std::array<Rgb, 256> grey{};
  for (int i = 0; i < 256; ++i) grey[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  return Bitmap8(32 * TextureFrameCount, 32, grey, [](int x, int y) { return Texel(x / 32, x % 32, y); });
}

std::string BuildTileIndex(const CGeneratedMap& map) {
  std::string out;
  for (int32_t tx = 0; tx < TilesAcross; ++tx) {
    for (int32_t ty = 0; ty < TilesDown; ++ty) {
      // A centre on a border line takes the nearest pixel of a province, west and north first.
      int32_t id = 0;
      // The search widens up to 3 pixels and ends at the first province. For tile 0,0 it tries
      // (16, 16), then (15, 16), (16, 15), (17, 16) and (16, 17); if nothing is found by r = 3 the
      // tile stays blank.
      for (int32_t r = 0; r <= 3 && !(id >= 1 && id <= MaxProvinceId); ++r) {
        const int32_t offsets[5][2] = {{0, 0}, {-r, 0}, {0, -r}, {r, 0}, {0, r}};
        for (const auto& o : offsets) {
          id = map.ids.IdAt(tx * 32 + 16 + o[0], ty * 32 + 16 + o[1]);
          if (id >= 1 && id <= MaxProvinceId) break;
        }
      }
      const bool known = id >= 1 && id <= MaxProvinceId && size_t(id) < map.terrains.size();
      PutLittleEndian(out, uint32_t(known ? FrameOfTerrain(map.terrains[size_t(id)]) : FRAME_BLANK), 2);
    }
  }
  return out;
}

std::string BuildTexturePalette() {
  // Four shades for each frame's marks, darker than the map beneath.
  static constexpr Rgb kFrameColours[TextureFrameCount] = {{0, 0, 0},    {34, 78, 30},   {112, 90, 52},  {70, 96, 64},
                                                           {96, 88, 84}, {138, 132, 70}, {176, 150, 96}, {52, 84, 132}};
  std::array<Rgb, 256> table{};
  for (int frame = 1; frame < TextureFrameCount; ++frame) {
    for (int k = 0; k < 4; ++k) {
      const Rgb c = kFrameColours[frame];
      // The shades run from full strength at k = 0 to seven tenths at k = 3: a value of 138
      // becomes 138, 124, 110 and 96.
      const auto shade = [k](uint8_t v) { return uint8_t(v * (10 - k) / 10); };
      // The same formula as first in Texel: frame 2 fills entries 5 to 8. Entry 0 is left black.
      table[size_t(1 + (frame - 1) * 4 + k)] = {shade(c.r), shade(c.g), shade(c.b)};
    }
  }
  // The single pixel only makes the picture valid; the colour table is what it carries.
  return Bitmap8(1, 1, table, [](int, int) { return uint8_t(0); });
}
