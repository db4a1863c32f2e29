// The province view's improvement pictures: for each of the 44 buildings a 24 x 24 house whose roof
// colour and height follow its type, the same house as a four-frame button (up, hover, down, disabled:
// plain, lighter, darker, grey), and the scaffold icon laid over a building under construction.
#include <cmath>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr int kSize = 24;
constexpr Rgb Ink{40, 28, 16};

constexpr const char* kKeywords[44] = {
    "fishing_wharf", "civilian_harbour", "naval_harbour",  "grand_shipyard", "sawmill",         "forestry",
    "smithy",        "armory",           "mine",           "improved_mine",  "watermills",      "windmills",
    "cheese_dairy",  "brewery",          "dyeworks",       "glassworks",     "spinningmill",    "tilefactory",
    "library",       "school",           "traininggrounds", "templar_house", "university",      "waracademy",
    "moneylenders",  "monastery",        "church",         "large_church",   "domed_church",    "cathedral",
    "theater",       "grand_palace",     "roadnet",        "extensive_roadnet", "royal_post",   "court_of_justice",
    "thieves_guild", "smugglers_ring",   "highway_robber_band", "hill_fort", "small_castle",    "medium_castle",
    "large_castle",  "huge_castle"};

// A house: stone walls below a roof of the type's colour; taller for later types of a line.
Paint House(int type, int x, int y, double light) {
  const int roofTop = 4 + (type % 4);
  const int eaves = 12;
  const double u = x + 0.5 - kSize / 2.0;
  const Rgb roof{uint8_t(90 + (type * 37) % 150), uint8_t(50 + (type * 53) % 120), uint8_t(40 + (type * 71) % 110)};
  const Rgb wall{200, 190, 170};
  Paint pixel;
  if (y >= eaves && y < kSize - 2 && std::abs(u) <= 8) pixel = Mix(wall, Rgb{20, 16, 10}, (y - eaves) / 30.0);
  if (y >= roofTop && y < eaves && std::abs(u) <= (y - roofTop) * 9.0 / (eaves - roofTop)) pixel = roof;
  if (!pixel) return pixel;
  return light >= 0 ? Mix(*pixel, Rgb{255, 255, 255}, light) : Mix(*pixel, Rgb{0, 0, 0}, -light);
}

Paint Grey(Paint pixel) {
  if (!pixel) return pixel;
  const uint8_t g = uint8_t((pixel->r + pixel->g + pixel->b) / 3);
  return Rgb{g, g, g};
}

// Poles and planks of a scaffold, 16 x 16.
Paint Scaffold(int x, int y) {
  if (x == 2 || x == 13) return Rgb{150, 110, 60};
  if (y == 4 || y == 10 || y == 15) return Rgb{180, 140, 80};
  if (x == y || x == 15 - y) return Rgb{120, 90, 50};
  return std::nullopt;
}

}  // namespace

std::vector<GeneratedFile> MakeImprovementPictures() {
  std::vector<GeneratedFile> files;
  for (int type = 0; type < 44; ++type) {
    const std::string name = std::string("gfx\\interface\\pi_") + kKeywords[type];
    files.push_back({name + ".bmp", KeyedBitmap(kSize, kSize, [type](int x, int y) { return House(type, x, y, 0); }, Ink)});
    files.push_back({name + "_p.bmp", KeyedBitmap(4 * kSize, kSize,
                                                  [type](int x, int y) {
                                                    const int frame = x / kSize;
                                                    const int fx = x % kSize;
                                                    if (frame == 3) return Grey(House(type, fx, y, 0));
                                                    return House(type, fx, y, frame == 1 ? 0.3 : frame == 2 ? -0.3 : 0);
                                                  },
                                                  Ink)});
  }
  files.push_back({"gfx\\interface\\BDG_UC.bmp", KeyedBitmap(16, 16, Scaffold, Ink)});
  return files;
}
