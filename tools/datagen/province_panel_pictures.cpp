// The land province panel's pictures: the four estates' banners, the tax, loyalty and power icons, the
// add-power button, the backgrounds of the panel and of its terrain, the levy's and the siege's plates.
#include <cmath>
#include <string>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{40, 28, 16};

// A pennant hanging from a bar, in the estate's colours, its tail cut in a swallowtail; a small emblem.
Rgb BannerPixel(int x, int y, Rgb field, Rgb emblem, int estate) {
  constexpr int W = 48, H = 50;
  if (y < 4) return (x > 1 && x < W - 2) ? Rgb{110, 80, 40} : ColourKey;
  const int cut = H - 10 + std::abs(x - W / 2) * 10 / (W / 2);
  if (x < 4 || x >= W - 4 || y >= cut) return ColourKey;
  if (x == 4 || x == W - 5 || y == cut - 1) return Ink;
  const double u = x - W / 2.0, v = y - 22.0;
  bool mark = false;
  switch (estate) {
    case 0:  // a sheaf
      mark = (std::abs(u) < 2 && std::abs(v) < 10) || (std::abs(std::abs(u) - (v + 10) * 0.4) < 1.5 && v < -2);
      break;
    case 1:  // a coin
      mark = std::hypot(u, v) < 9 && std::hypot(u, v) > 5;
      break;
    case 2:  // a cross
      mark = (std::abs(u) < 2 && std::abs(v) < 10) || (std::abs(v + 4) < 2 && std::abs(u) < 8);
      break;
    default:  // a helm
      mark = std::abs(u) < 8 && v > -8 && v < 8 && !(std::abs(v) < 1.5 && std::abs(u) < 6);
      break;
  }
  if (mark) return emblem;
  return Mix(field, Rgb{255, 255, 255}, 0.08 * Grain(x, y, 41u + uint32_t(estate)));
}

// An 8 x 8 icon on the colour key: a coin, a heart, a fist.
Rgb IconPixel(int x, int y, int kind) {
  const double u = x - 3.5, v = y - 3.5;
  switch (kind) {
    case 0:
      return std::hypot(u, v) < 3.8 ? (std::hypot(u, v) > 2.6 ? Rgb{150, 110, 20} : Rgb{240, 200, 60}) : ColourKey;
    case 1: {
      const bool heart = (std::hypot(u + 1.6, v + 1) < 2.2 || std::hypot(u - 1.6, v + 1) < 2.2 ||
                          (v >= -1 && std::abs(u) < 3.8 - (v + 1) * 1.2));
      return heart ? Rgb{200, 30, 40} : ColourKey;
    }
    default:
      return (std::abs(u) < 3 && v > -2 && v < 3.5) || (std::abs(u) < 1 && v <= -2) ? Rgb{90, 110, 200} : ColourKey;
  }
}

// Four 24 x 16 frames: up, hover, down, disabled; a plus on a round plate.
Rgb AddPowerPixel(int x, int y) {
  const int state = x / 24, ix = x % 24;
  const double u = ix - 11.5, v = y - 7.5;
  if (std::hypot(u * 0.7, v) > 7.5) return ColourKey;
  if (std::hypot(u * 0.7, v) > 6.5) return Ink;
  const bool plus = (std::abs(u) < 1.5 && std::abs(v) < 5) || (std::abs(v) < 1.5 && std::abs(u) < 5);
  const Rgb plate = state == 1 ? Rgb{190, 150, 80} : state == 2 ? Rgb{120, 84, 40} : state == 3 ? Rgb{120, 116, 110}
                                                                                                 : Rgb{160, 120, 60};
  if (plus) return state == 3 ? Rgb{80, 78, 74} : Rgb{250, 230, 160};
  return plate;
}

// A panel plate of wood or parchment with a dark rim.
Rgb PlatePixel(int x, int y, int width, int height, Rgb dark, Rgb light, uint32_t seed) {
  if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return Ink;
  return Mix(dark, light, 0.7 + 0.2 * SmoothGrain(x, y, 12, seed) + 0.1 * Grain(x, y, seed));
}

// The terrain under the province's buildings: a sky over a ground of the terrain's colour and relief.
Rgb TerrainPixel(int x, int y, int kind) {
  constexpr int H = 240;
  static const Rgb grounds[] = {{52, 92, 40}, {120, 110, 70}, {70, 90, 64}, {130, 124, 118}, {110, 150, 60}, {214, 190, 120}};
  const double u = x / 244.0;
  double horizon = 70;
  switch (kind) {
    case 1:  // hills
      horizon = 80 - 20 * std::sin(u * 9.0);
      break;
    case 3:  // mountains
      horizon = 110 - 70 * std::abs(std::sin(u * 7.0));
      break;
    default:
      break;
  }
  if (x < 1 || y < 1 || x >= 243 || y >= H - 1) return Ink;
  if (y < horizon) return Mix(Rgb{150, 180, 220}, Rgb{220, 230, 240}, y / horizon);
  Rgb ground = Mix(grounds[kind], Rgb{0, 0, 0}, 0.15 * Grain(x, y, 51u + uint32_t(kind)));
  if (kind == 0 && (x / 9 + y / 13) % 3 == 0) ground = Mix(ground, Rgb{20, 50, 20}, 0.5);  // trees
  if (kind == 2 && y % 11 == 0) ground = Rgb{60, 90, 110};                                 // pools
  return ground;
}

// The siege bar's frame: a dark trough with a rim, 4 pixels wide.
Rgb SiegeProgressPixel(int x, int y) {
  if (x < 2 || y < 2 || x >= 146 || y >= 22) return Ink;
  if (x < 4 || y < 4 || x >= 144 || y >= 20) return Rgb{150, 120, 70};
  return Rgb{30, 24, 18};
}

}  // namespace

std::vector<GeneratedFile> MakeProvincePanelPictures() {
  std::vector<GeneratedFile> files;
  static const struct {
    Rgb field, emblem;
  } estates[] = {{{70, 120, 50}, {240, 210, 90}},
                 {{40, 70, 140}, {240, 210, 90}},
                 {{230, 226, 214}, {170, 30, 30}},
                 {{150, 30, 36}, {230, 230, 230}}};
  // Banners 1..4 are the peasants, burghers, nobles and clergy.
  static const int bannerEstate[] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    const int estate = bannerEstate[i];
    files.push_back({"gfx\\interface\\prov_banners" + std::to_string(i + 1) + ".bmp",
                     Bitmap24(48, 50, [estate](int x, int y) {
                       return BannerPixel(x, y, estates[estate].field, estates[estate].emblem, estate);
                     })});
  }
  static const char* const icons[] = {"icon_tax", "icon_loyalty", "icon_power"};
  for (int kind = 0; kind < 3; ++kind)
    files.push_back({std::string("gfx\\interface\\") + icons[kind] + ".bmp",
                     Bitmap24(8, 8, [kind](int x, int y) { return IconPixel(x, y, kind); })});
  files.push_back({"gfx\\interface\\btn_addpower.bmp", Bitmap24(4 * 24, 16, AddPowerPixel)});
  files.push_back({"gfx\\interface\\land_bground.bmp", Bitmap24(244, 620, [](int x, int y) {
                     return PlatePixel(x, y, 244, 620, {70, 48, 26}, {150, 110, 64}, 61);
                   })});
  files.push_back({"gfx\\interface\\prov_info.bmp", Bitmap24(200, 110, [](int x, int y) {
                     return PlatePixel(x, y, 200, 110, {150, 120, 80}, {220, 196, 146}, 63);
                   })});
  files.push_back({"gfx\\interface\\unit_iro.bmp", Bitmap24(40, 56, [](int x, int y) {
                     return PlatePixel(x, y, 40, 56, {90, 70, 40}, {170, 140, 90}, 65);
                   })});
  files.push_back({"gfx\\interface\\siege_bg.bmp", Bitmap24(244, 300, [](int x, int y) {
                     return PlatePixel(x, y, 244, 300, {60, 40, 30}, {130, 90, 64}, 67);
                   })});
  files.push_back({"gfx\\interface\\siege_progress.bmp", Bitmap24(148, 24, SiegeProgressPixel)});
  static const char* const terrains[] = {"forests", "hills", "swamps", "mountains", "plains", "desert"};
  for (int kind = 0; kind < 6; ++kind)
    files.push_back({std::string("gfx\\interface\\prov_bground_") + terrains[kind] + ".bmp",
                     Bitmap24(244, 240, [kind](int x, int y) { return TerrainPixel(x, y, kind); })});
  return files;
}
