// The pictures of the player's answers: the event window's default scene and the feast of event 1001
// (320 x 140), the war score's overlay (52 x 52, on the colour key) and the three bands of the peace
// terms' outcome, lost, drawn and won (212 x 58); the pop-up's empty picture; the paged event window's
// boxes (360 x 330), page and scroll buttons (four 24 x 24 frames) and page box.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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

// The paged event window: a dark box with a rolled scroll, and the same box with the scroll opened.
Rgb EventBox(int x, int y, bool open) {
  const int edge = std::min({x, y, 359 - x, 329 - y});
  if (edge < 2) return Ink;
  if (edge < 4) return Gilt;
  const bool onScroll = open ? (x >= 60 && x < 300 && y >= 56 && y < 270) : (x >= 30 && x < 330 && y >= 110 && y < 160);
  if (onScroll) return Mix(Rgb{226, 206, 160}, Rgb{190, 160, 110}, 0.5 * Grain(x, y, 53) + 0.2 * double(y) / 330);
  return Mix(Rgb{46, 32, 22}, Rgb{26, 18, 12}, double(y) / 330 + 0.1 * Grain(x, y, 51));
}

// Four 24 x 24 frames (up, hover, down, disabled) of a gilt-rimmed button with a glyph.
Rgb PageButton(int x, int y, int glyph) {
  const int frame = x / 24, fx = x % 24;
  const int edge = std::min({fx, y, 23 - fx, 23 - y});
  if (edge < 1) return Ink;
  if (edge < 2) return frame == 3 ? Rgb{110, 100, 80} : Gilt;
  const bool mark = glyph == 0   ? (fx >= 8 && fx <= 16 && std::abs(y - 12) <= (16 - fx) / 2 + 1 && fx - 8 >= std::abs(y - 12))
                    : glyph == 1 ? (fx >= 7 && fx <= 15 && std::abs(y - 12) <= fx - 7)
                                 : (y >= 9 && y <= 14 && fx >= 5 && fx <= 18);
  if (mark) return frame == 3 ? Rgb{90, 84, 70} : Rgb{240, 222, 170};
  const Rgb face[] = {{90, 60, 36}, {120, 84, 50}, {60, 40, 24}, {70, 66, 60}};
  return face[frame];
}

}  // namespace

std::vector<GeneratedFile> MakeAnswerPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\events\\event_default.bmp", Bitmap24(SceneWidth, SceneHeight, DefaultScene)});
  files.push_back({"gfx\\interface\\events\\feast.bmp", Bitmap24(SceneWidth, SceneHeight, FeastScene)});
  // The event pop-up's picture: nothing but the colour key.
  files.push_back({"gfx\\empty.bmp", Bitmap24(16, 16, [](int, int) { return ColourKey; })});
  files.push_back({"gfx\\interface\\bgbox_event.bmp", Bitmap24(360, 330, [](int x, int y) { return EventBox(x, y, false); })});
  files.push_back({"gfx\\interface\\scroll_open.bmp", Bitmap24(360, 330, [](int x, int y) { return EventBox(x, y, true); })});
  const char* pageButtons[] = {"btn_eventpage_right", "btn_eventpage_left", "btn_scroll"};
  for (int glyph = 0; glyph < 3; ++glyph)
    files.push_back({std::string("gfx\\interface\\") + pageButtons[glyph] + ".bmp",
                     Bitmap24(96, 24, [glyph](int x, int y) { return PageButton(x, y, glyph); })});
  files.push_back({"gfx\\interface\\box_pagenumber.bmp", Bitmap24(24, 24, [](int x, int y) {
                     return std::min({x, y, 23 - x, 23 - y}) < 2 ? Gilt : Rgb{226, 206, 160};
                   })});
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
