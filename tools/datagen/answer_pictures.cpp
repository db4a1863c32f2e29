// The pictures of the player's answers: the event window's default scene and the feast of event 1001
// (320 x 140), the war score's overlay (52 x 52, on the colour key) and the three bands of the peace
// terms' outcome, lost, drawn and won (212 x 58).
#include <algorithm>
#include <cmath>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr int SceneWidth = 320, SceneHeight = 140;
constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Gilt{214, 176, 86};

// Dusk over rolling hills in a gilt frame.
Rgb DefaultScene(int x, int y) {
  const int edge = std::min({x, y, SceneWidth - 1 - x, SceneHeight - 1 - y});
  if (edge < 2) return Ink;
  if (edge < 4) return Gilt;
  const double hill = 90 + 14 * std::sin(x / 37.0) + 6 * std::sin(x / 11.0);
  if (y < hill) return Mix(Rgb{52, 60, 110}, Rgb{210, 150, 90}, double(y) / hill);
  return Mix(Rgb{60, 84, 40}, Rgb{24, 34, 16}, (y - hill) / (SceneHeight - hill) + 0.05 * Grain(x, y, 41));
}

// A long table under a row of candles, in a gilt frame.
Rgb FeastScene(int x, int y) {
  const int edge = std::min({x, y, SceneWidth - 1 - x, SceneHeight - 1 - y});
  if (edge < 2) return Ink;
  if (edge < 4) return Gilt;
  if (y > 30 && y < 40 && (x % 40) > 17 && (x % 40) < 23) return Rgb{250, 220, 120};
  if (y >= 86 && y < 98) return Mix(Rgb{120, 80, 40}, Rgb{80, 50, 24}, (y - 86) / 12.0);
  if (y >= 98 && ((x - 30) % 60 + 60) % 60 < 6) return Rgb{70, 44, 20};
  const double warmth = 0.7 + 0.3 * Grain(x, y, 43);
  return Mix(Rgb{30, 18, 12}, Rgb{130, 70, 36}, warmth * (1.0 - double(y) / SceneHeight * 0.5));
}

// A gilt ring on the colour key.
Paint WarScoreOverlay(int x, int y) {
  const double d = std::hypot(x - 25.5, y - 25.5);
  if (d > 25.5) return std::nullopt;
  if (d > 22.0) return Gilt;
  return std::nullopt;
}

Rgb ResolutionBand(int x, int y, Rgb tint) {
  const int edge = std::min({x, y, 211 - x, 57 - y});
  if (edge < 2) return Ink;
  if (edge < 3) return Gilt;
  return Mix(Rgb{24, 20, 16}, tint, 0.6 + 0.2 * Grain(x, y, 47) - 0.2 * double(y) / 58);
}

}  // namespace

std::vector<GeneratedFile> MakeAnswerPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\events\\event_default.bmp", Bitmap24(SceneWidth, SceneHeight, DefaultScene)});
  files.push_back({"gfx\\interface\\events\\feast.bmp", Bitmap24(SceneWidth, SceneHeight, FeastScene)});
  // The event pop-up's picture: nothing but the colour key.
  files.push_back({"gfx\\empty.bmp", Bitmap24(16, 16, [](int, int) { return ColourKey; })});
  files.push_back({"gfx\\interface\\warscore_overlay.bmp", KeyedBitmap(52, 52, WarScoreOverlay, Ink)});
  const struct {
    const char* name;
    Rgb tint;
  } bands[] = {{"lose", {150, 30, 24}}, {"draw", {150, 130, 70}}, {"win", {40, 120, 50}}};
  for (const auto& band : bands)
    files.push_back({std::string("gfx\\interface\\peaceresolution_") + band.name + ".bmp",
                     Bitmap24(212, 58, [tint = band.tint](int x, int y) { return ResolutionBand(x, y, tint); })});
  return files;
}
