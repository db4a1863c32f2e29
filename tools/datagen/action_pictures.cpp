// The actions window's pictures: its oak background with the wells of the action list and the realm's
// text, the parchment of the approval, the plate under an action's view (a red one for war) and the
// sixteen medallions of the actions.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Gilt{214, 176, 86};
constexpr Rgb Parchment{232, 218, 182};
constexpr Rgb Iron{176, 176, 186};
constexpr Rgb Crimson{176, 28, 28};
constexpr Rgb Gold{232, 190, 70};
constexpr Rgb White{240, 236, 224};

bool InBox(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// Dark oak boards running down, lit a little towards the top.
Rgb Oak(int x, int y, int height, uint32_t seed) {
  const double grain = 0.8 + 0.2 * SmoothGrain(x * 0.5, y * 5.0, 8, seed) + 0.05 * Grain(x, y, seed);
  const double light = ((x / 61) % 2 ? 0.92 : 1.0) * grain * (1.0 - 0.25 * y / height);
  return {uint8_t(96 * light), uint8_t(64 * light), uint8_t(36 * light)};
}

// A dark well framed in gilt, or nothing outside it.
std::optional<Rgb> Well(int x, int y, int left, int top, int right, int bottom, Rgb wood) {
  if (!InBox(x, y, left - 2, top - 2, right + 2, bottom + 2)) return std::nullopt;
  if (!InBox(x, y, left, top, right, bottom)) return Mix(Ink, Gilt, (x + y) % 3 ? 0.35 : 0.7);
  return Mix(Rgb{30, 22, 14}, wood, 0.25);
}

// 244 x 470 from the panel's y + 160: the action list's well (rows from y + 192, so 32 here, 88 high) and
// the well of the realm's text (from y + 320, so 160 here, 250 high).
Rgb BackgroundPixel(int x, int y) {
  constexpr int Height = 470;
  const Rgb wood = Oak(x, y, Height, 17);
  if (auto p = Well(x, y, 10, 30, 222, 122, wood)) return *p;
  if (auto p = Well(x, y, 18, 158, 224, 410, wood)) return *p;
  if (x < 3 || y < 3 || x >= 241 || y >= Height - 3) return Mix(wood, Rgb{0, 0, 0}, 0.5);
  return wood;
}

// Parchment with a gilt double rule round it, 244 x 170.
Rgb ApprovalPixel(int x, int y) {
  constexpr int Width = 244, Height = 170;
  const int edge = std::min({x, y, Width - 1 - x, Height - 1 - y});
  if (edge < 2) return Ink;
  if (edge == 4 || edge == 7) return Gilt;
  const double grain = 0.9 + 0.1 * SmoothGrain(x, y, 12, 23) + 0.04 * Grain(x, y, 29);
  return Mix(Rgb{0, 0, 0}, Parchment, std::min(1.0, grain));
}

// The plate under an action's view, 244 x 240: boards in a gilt frame, red-stained for war.
Rgb PlatePixel(int x, int y, bool war) {
  constexpr int Width = 244, Height = 240;
  Rgb wood = Oak(x, y, Height, war ? 31 : 37);
  if (war) wood = Mix(wood, Rgb{120, 20, 16}, 0.45);
  const int edge = std::min({x, y, Width - 1 - x, Height - 1 - y});
  if (edge < 2) return Ink;
  if (edge < 4) return Gilt;
  return wood;
}

// --- Medallions: 96 x 96 on the colour key, an emblem on a dark disc in a gilt ring ---

constexpr int IconSize = 96;

bool Near(double u, double v, double x1, double y1, double x2, double y2, double width) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double t = std::clamp(((u - x1) * dx + (v - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(u - (x1 + t * dx), v - (y1 + t * dy)) <= width;
}

bool Disc(double u, double v, double cx, double cy, double r) { return std::hypot(u - cx, v - cy) <= r; }

bool Ring(double u, double v, double cx, double cy, double inner, double outer) {
  const double d = std::hypot(u - cx, v - cy);
  return d >= inner && d <= outer;
}

// A small crown whose band's middle is at (0, cy).
bool Crown(double u, double v, double cy) {
  if (std::abs(u) <= 18 && std::abs(v - cy) <= 4) return true;
  for (double px : {-15.0, 0.0, 15.0})
    if (v < cy - 4 && v >= cy - 16 && std::abs(u - px) <= (v - (cy - 16)) * 0.45) return true;
  return false;
}

using Emblem = std::function<std::optional<Rgb>(double u, double v)>;

struct Icon {
  const char* file;
  Emblem emblem;
};

std::vector<Icon> Icons() {
  return {
      {"action_mobilize.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A spear and a banner.
         if (Near(u, v, -6, 30, -6, -28, 2)) return Rgb{150, 104, 56};
         if (v < -20 && v > -34 && std::abs(u + 6) <= (v + 34) * 0.35) return Iron;
         if (InBox(int(u), int(v), -4, -20, 22, -2)) return Crimson;
         return std::nullopt;
       }},
      {"action_vassalize.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A kneeling vassal's hands under a crown.
         if (Crown(u, v, -10)) return Gold;
         if (Near(u, v, -14, 24, 0, 6, 4) || Near(u, v, 14, 24, 0, 6, 4)) return Rgb{224, 188, 150};
         return std::nullopt;
       }},
      {"action_marriage.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         if (Ring(u, v, -9, 2, 11, 15) || Ring(u, v, 9, 2, 11, 15)) return Gold;
         return std::nullopt;
       }},
      {"action_assassin.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A dagger, point down.
         if (v > -8 && v < 28 && std::abs(u) <= (28 - v) * 0.12 + 0.5) return Iron;
         if (Near(u, v, -12, -8, 12, -8, 2.5)) return Gold;
         if (Near(u, v, 0, -10, 0, -26, 3)) return Rgb{90, 60, 30};
         return std::nullopt;
       }},
      {"action_war.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // Crossed swords.
         if (Near(u, v, -24, 24, 22, -22, 2.5) || Near(u, v, 24, 24, -22, -22, 2.5)) return Iron;
         if (Near(u, v, -24, 14, -14, 24, 2) || Near(u, v, 24, 14, 14, 24, 2)) return Gold;
         return std::nullopt;
       }},
      {"action_revoketitle.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         if (Near(u, v, -22, -22, 22, 22, 3) || Near(u, v, 22, -22, -22, 22, 3)) return Crimson;
         if (Crown(u, v, 6)) return Gold;
         return std::nullopt;
       }},
      {"action_grab.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A crown drawn towards us by an arrow.
         if (Crown(u, v, -6)) return Gold;
         if (Near(u, v, 0, 4, 0, 28, 2.5) || Near(u, v, -8, 20, 0, 28, 2.5) || Near(u, v, 8, 20, 0, 28, 2.5))
           return White;
         return std::nullopt;
       }},
      {"action_usurp.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A toppled crown and a sword.
         const double ru = u * 0.87 + v * 0.5, rv = -u * 0.5 + v * 0.87;
         if (Crown(ru, rv, 10)) return Gold;
         if (Near(u, v, -20, -26, 20, -6, 2)) return Iron;
         return std::nullopt;
       }},
      {"action_bishopry.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A mitre with its cross.
         if (Near(u, v, 0, -16, 0, -2, 1.5) || Near(u, v, -6, -10, 6, -10, 1.5)) return Gold;
         if (v > -26 && v < 24 && std::abs(u) <= std::min(16.0, (v + 26) * 0.6)) return White;
         return std::nullopt;
       }},
      {"action_claimtitle.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A scroll with a red seal.
         if (Disc(u, v, 10, 14, 6)) return Crimson;
         if (InBox(int(u), int(v), -20, -22, 20, 22)) return Parchment;
         return std::nullopt;
       }},
      {"action_gift.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A heap of coins.
         for (const auto& [cx, cy] : {std::pair{-10.0, 14.0}, std::pair{10.0, 14.0}, std::pair{0.0, -2.0}})
           if (Disc(u, v, cx, cy, 11)) return Ring(u, v, cx, cy, 7, 11) ? Gold : Rgb{250, 216, 110};
         return std::nullopt;
       }},
      {"action_treaty.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // Two hands clasped over a scroll.
         if (Near(u, v, -24, 8, 0, 0, 4) || Near(u, v, 24, 8, 0, 0, 4)) return Rgb{224, 188, 150};
         if (InBox(int(u), int(v), -18, -24, 18, -6)) return Parchment;
         return std::nullopt;
       }},
      {"action_peace.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A white flag on its staff.
         if (Near(u, v, -16, -28, -16, 28, 2)) return Rgb{150, 104, 56};
         if (InBox(int(u), int(v), -14, -26, 20, 0)) return White;
         return std::nullopt;
       }},
      {"action_excommunicate.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         if (Near(u, v, -24, 24, 24, -24, 3)) return Crimson;
         if (Near(u, v, 0, -26, 0, 26, 3.5) || Near(u, v, -14, -10, 14, -10, 3.5)) return Gold;
         return std::nullopt;
       }},
      {"action_revoke_excommunication.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         if (Ring(u, v, 0, 0, 24, 28)) return White;
         if (Near(u, v, 0, -20, 0, 20, 3.5) || Near(u, v, -12, -6, 12, -6, 3.5)) return Gold;
         return std::nullopt;
       }},
      {"action_fosterling.bmp",
       [](double u, double v) -> std::optional<Rgb> {
         // A child between two tall figures.
         for (const auto& [cx, top, r] :
              {std::tuple{-16.0, -22.0, 6.0}, std::tuple{16.0, -22.0, 6.0}, std::tuple{0.0, -4.0, 4.5}}) {
           if (Disc(u, v, cx, top, r)) return Rgb{224, 188, 150};
           if (v > top + r && v < 28 && std::abs(u - cx) <= r * 1.1) return cx == 0 ? Crimson : Rgb{60, 80, 150};
         }
         return std::nullopt;
       }},
  };
}

Bytes Medallion(const Emblem& emblem) {
  return KeyedBitmap(
      IconSize, IconSize,
      [&](int x, int y) -> Paint {
        const double u = x - (IconSize - 1) / 2.0, v = y - (IconSize - 1) / 2.0;
        const double d = std::hypot(u, v);
        if (d > 46) return std::nullopt;
        if (d > 41) return Mix(Gilt, Ink, d > 44 ? 0.4 : 0.0);
        if (auto p = emblem(u, v)) return *p;
        return Mix(Rgb{44, 32, 22}, Rgb{70, 52, 34}, (v + 41) / 82);
      },
      Ink);
}

}  // namespace

std::vector<GeneratedFile> MakeActionPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\action_bground.bmp", Bitmap24(244, 470, BackgroundPixel)});
  files.push_back({"gfx\\interface\\action_approve.bmp", Bitmap24(244, 170, ApprovalPixel)});
  files.push_back({"gfx\\interface\\marriage_bground.bmp", Bitmap24(244, 142, BackgroundPixel)});
  files.push_back({"gfx\\interface\\marriage_bground2.bmp", Bitmap24(244, 142, ApprovalPixel)});
  files.push_back(
      {"gfx\\interface\\action_plate.bmp", Bitmap24(244, 240, [](int x, int y) { return PlatePixel(x, y, false); })});
  files.push_back({"gfx\\interface\\action_plate_war.bmp",
                   Bitmap24(244, 240, [](int x, int y) { return PlatePixel(x, y, true); })});
  for (const Icon& icon : Icons())
    files.push_back({std::string("gfx\\interface\\") + icon.file, Medallion(icon.emblem)});
  return files;
}
