/*
 * Draws the minimap by sampling the id table at one map pixel for each picture pixel and colouring
 * it by terrain. Outlines come from comparing a sample with its east and south neighbours only, so
 * a boundary darkens one side instead of both.
 */
#include "minimap_picture.h"

#include <cstdint>

#include "bmp_writer.h"
#include "map/id_map.h"
#include "map/terrain.h"
#include "sample_map.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

Rgb TerrainColour(int32_t terrain) {
  switch (terrain) {
    case TERRAIN_FOREST:
      return {46, 104, 46};
    case TERRAIN_HILLS:
      return {138, 128, 80};
    case TERRAIN_MARSH:
      return {92, 120, 90};
    case TERRAIN_MOUNTAIN:
      return {120, 110, 104};
    case TERRAIN_DESERT:
      return {206, 184, 120};
    case TERRAIN_OCEAN:
      return {36, 70, 130};
    case TERRAIN_RIVER:
      return {70, 110, 180};
    case TERRAIN_SEA:
      return {50, 90, 150};
    default:
      return {104, 150, 72};
  }
}

// The id at the centre of a minimap pixel.
int32_t IdAtPixel(const CIdMap& ids, int x, int y) {
  // The centre x + 1/2 is doubled to stay in whole numbers: with a map 9472 wide, pixel 0 samples
  // column 9472 / 300 = 31.
  const int32_t mx = int32_t((2 * int64_t(x) + 1) * MapWidth / (2 * MinimapPictureWidth));
  const int32_t my = int32_t((2 * int64_t(y) + 1) * MapHeight / (2 * MinimapPictureHeight));
  return ids.IdAt(mx, my);
}

}  // namespace

std::string BuildMinimapPicture(const CGeneratedMap& map) {
  const int w = MinimapPictureWidth, h = MinimapPictureHeight;
  // 150 pixels take 450 bytes, padded to 452.
  const int rowBytes = (w * 3 + 3) & ~3;
  std::string out = BmpHeaders(w, h, 24, 0, 0, uint32_t(rowBytes * h));
  auto terrain = [&](int32_t id) {
    // Id 0 and ids past the terrain table are drawn as ocean.
    return id > 0 && size_t(id) < map.terrains.size() ? map.terrains[size_t(id)] : int32_t(TERRAIN_OCEAN);
  };
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const int32_t id = IdAtPixel(map.ids, x, y);
      // The last column compares with the first because the map wraps east to west; the bottom row
      // has no southern neighbour and compares with itself.
      const int32_t east = IdAtPixel(map.ids, (x + 1) % w, y);
      const int32_t south = y + 1 < h ? IdAtPixel(map.ids, x, y + 1) : id;
      Rgb c = TerrainColour(terrain(id));
      // A neighbour with id 0 does not count, as that pixel is darkened itself.
      const bool border = id == 0 || (east != id && east != 0) || (south != id && south != 0);
      if (border) c = {uint8_t(c.r * 5 / 8), uint8_t(c.g * 5 / 8), uint8_t(c.b * 5 / 8)};
      out += {char(c.b), char(c.g), char(c.r)};
    }
    out.append(size_t(rowBytes - w * 3), '\0');
  }
  return out;
}
