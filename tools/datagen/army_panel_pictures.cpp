// The army panel's pictures: its wooden background with the frames of the regiment list and the troop
// grid, the two frame pieces, the troop icons of the grid, the attrition icon, the chain ornament and the
// four states of a regiment row.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Iron{120, 120, 128};
constexpr Rgb IronLight{196, 196, 204};

// Dark oak boards running down the panel.
Rgb Wood(int x, int y, uint32_t seed) {
  const double board = (x / 61) % 2 ? 0.9 : 1.0;
  const double grain = 0.78 + 0.22 * SmoothGrain(x * 0.5, y * 6.0, 8, seed) + 0.05 * Grain(x, y, seed);
  const double light = board * grain;
  return {uint8_t(92 * light), uint8_t(60 * light), uint8_t(34 * light)};
}

bool InRect(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// 244 x 560 from the panel's y + 22: a title plate at 100..124, the regiment list's well (rows from screen
// y 157, so 85 here, 278 high), the commander's frame round screen (158, 472) and the troop grid's board
// round screen row 491.
Rgb BackgroundPixel(int x, int y) {
  const Rgb wood = Wood(x, y, 7);
  const auto frame = [&](int left, int top, int right, int bottom, Rgb inside) -> std::optional<Rgb> {
    if (!InRect(x, y, left - 2, top - 2, right + 2, bottom + 2)) return std::nullopt;
    if (!InRect(x, y, left, top, right, bottom)) return Mix(Ink, Rgb{200, 160, 90}, (x + y) % 3 ? 0.3 : 0.6);
    return inside;
  };
  const Rgb well = Mix(Rgb{36, 26, 18}, wood, 0.25);
  if (auto p = frame(12, 100, 232, 124, Mix(Rgb{70, 48, 28}, wood, 0.4))) return *p;
  if (auto p = frame(16, 83, 228, 85 + 278, well)) return *p;
  if (auto p = frame(154, 398, 226, 470, well)) return *p;
  if (auto p = frame(8, 416, 150, 506, Mix(Rgb{48, 34, 22}, wood, 0.3))) return *p;
  // A bevel round the whole panel.
  if (x < 3 || y < 3 || x >= 241 || y >= 557) return Mix(wood, Rgb{0, 0, 0}, 0.5);
  return wood;
}

// The troop icons of the grid: left column heavy cavalry, light cavalry, mounted archers; right column
// heavy infantry, archers, militia, pikemen; 17 x 17 each, 20 rows apart.
Rgb TroopIconPixel(int x, int y) {
  const int column = x < 40 ? 0 : (x >= 61 && x < 78) ? 1 : -1;
  if (column < 0) return ColourKey;
  const int row = y / 20, iy = y % 20, ix = column == 0 ? x : x - 61;
  if (ix >= 17 || iy >= 17 || (column == 0 && row > 2) || row > 3) return ColourKey;
  const double u = ix - 8, v = iy - 8;
  const bool mounted = column == 0;
  // A horse's back for the mounted, a shield for the foot.
  const bool body = mounted ? (std::abs(v - 3) < 2.5 && std::abs(u) < 7) || (std::abs(u - 6) < 2 && v > -2 && v < 3)
                            : (std::abs(u) < 4 && v > -3 && v < 6);
  const bool head = std::hypot(u, v + (mounted ? 4 : 6)) < 2.5;
  const int kind = column == 0 ? row : 4 + row;
  const bool weapon = kind == 0 || kind == 4   ? std::abs(u + v) < 1.2 && std::abs(u) < 7
                      : kind == 2 || kind == 5 ? std::abs(std::hypot(u + 3, v) - 6) < 0.9 && u < -2
                      : kind == 3              ? std::abs(u - 5) < 0.9
                                               : false;
  if (weapon) return IronLight;
  if (head) return Rgb{224, 188, 150};
  if (body) return kind % 2 ? Rgb{150, 40, 40} : Rgb{40, 70, 150};
  return ColourKey;
}

Rgb AttritionPixel(int x, int y) {
  // A skull-white drop on a dark disc.
  const double u = x - 8, v = y - 8;
  if (std::hypot(u, v) > 8) return ColourKey;
  if (std::hypot(u, v + 1) < 4 || (std::abs(u) < 2 && v > 2 && v < 6)) return Rgb{230, 226, 210};
  return Rgb{60, 20, 20};
}

// Links of a chain hanging down.
Rgb ChainPixel(int x, int y) {
  const int link = y / 14;
  const double v = y % 14 - 7, u = x - 6;
  const bool ring = link % 2 ? std::abs(std::hypot(u / 0.6, v) - 6) < 1.4 : std::abs(std::hypot(u, v / 1.2) - 5) < 1.3;
  if (!ring) return ColourKey;
  return Mix(Iron, IronLight, (v + 7) / 14.0);
}

// A regiment row's four frames (224 x 40 each): up, hover, down, disabled.
Rgb RegimentRowPixel(int x, int y) {
  const int state = x / 224, ix = x % 224;
  const Rgb base = state == 1   ? Rgb{170, 140, 92}
                   : state == 2 ? Rgb{120, 96, 60}
                   : state == 3 ? Rgb{128, 124, 116}
                                : Rgb{150, 122, 80};
  if (ix == 0 || y == 0 || ix == 223 || y == 39) return Ink;
  // The leader's place at the left and a lighter plate for the men.
  if (InRect(ix, y, 3, 3, 37, 37)) return Mix(base, Rgb{0, 0, 0}, 0.35);
  if (InRect(ix, y, 44, 20, 90, 34)) return Mix(base, Rgb{255, 248, 230}, 0.55);
  return Mix(base, Rgb{255, 255, 255}, 0.12 * Grain(ix, y, 11));
}

// The regiment panel's troop icons (16 x 16): a rider for the mounted types, a shield for the foot, each
// with its weapon; and the attack, defence and strength icons.
Rgb TroopTypeIcon(int kind, int x, int y) {
  const double u = x - 7.5, v = y - 7.5;
  if (std::hypot(u, v) > 7.8) return ColourKey;
  const bool mounted = kind <= 2;
  const bool body = mounted ? (std::abs(v - 2) < 2.5 && std::abs(u) < 6) : (std::abs(u) < 3.5 && v > -2 && v < 5);
  const bool head = std::hypot(u, v + (mounted ? 3 : 4.5)) < 2.2;
  const bool weapon = kind == 0 || kind == 4  ? std::abs(u + v) < 1.0 && std::abs(u) < 6
                      : kind == 2 || kind == 5 ? std::abs(std::hypot(u + 3, v) - 5) < 0.8 && u < -2
                      : kind == 3              ? std::abs(u - 5) < 0.8
                      : kind == 6              ? std::abs(u - 4.5) < 0.8 && v > -4
                                               : std::abs(v + 5 - u * 0.3) < 0.8 && u > 0;
  if (weapon) return IronLight;
  if (head) return Rgb{224, 188, 150};
  if (body) return kind % 2 ? Rgb{150, 40, 40} : Rgb{40, 70, 150};
  return Rgb{60, 44, 28};
}

Rgb ValueIcon(int kind, int x, int y) {
  const double u = x - 7.5, v = y - 7.5;
  // A blade for attack, a shield for defence, a fist of men (three heads) for strength.
  if (kind == 0) {
    if (std::abs(u - v) < 1.2 && u > -6 && u < 5) return IronLight;
    if (std::abs(u + v) < 1.0 && std::abs(u - 3) < 2.5) return Rgb{200, 160, 60};
  } else if (kind == 1) {
    if (std::abs(u) < 5.5 && v > -6 && v < 2 + (5.5 - std::abs(u))) return std::abs(u) < 1 ? Rgb{200, 160, 60} : Iron;
  } else {
    for (double cx : {-4.5, 0.0, 4.5})
      if (std::hypot(u - cx, v + 1) < 2.2 || (std::abs(u - cx) < 2 && v > 2 && v < 7)) return Rgb{224, 188, 150};
  }
  return ColourKey;
}

// An army row's four frames (224 x 40 each), like the regiment row's but with a second plate behind.
Rgb ArmyRowPixel(int x, int y) {
  const int ix = x % 224;
  if (InRect(ix, y, 186, 4, 220, 36)) return Mix(RegimentRowPixel(x, y), Rgb{40, 28, 16}, 0.3);
  return RegimentRowPixel(x, y);
}

// The battle panel: a field under a grey sky with the two sides' plates; the phase pictures, one frame of
// 228 x 64 for each of the seven phases, show the armies closing, meeting and parting.
Rgb BattleBackgroundPixel(int x, int y) {
  const Rgb wood = Wood(x, y, 13);
  if (InRect(x, y, 6, 8, 238, 76)) return Mix(Rgb{30, 30, 34}, wood, 0.2);
  if (InRect(x, y, 10, 260, 234, 386)) return Mix(Rgb{52, 38, 24}, wood, 0.35);
  if (x < 3 || y < 3 || x >= 241 || y >= 557) return Mix(wood, Rgb{0, 0, 0}, 0.5);
  return wood;
}

Rgb BattlePhasePixel(int x, int y) {
  const int phase = x / 228, ix = x % 228;
  const Rgb sky = Mix(Rgb{150, 160, 176}, Rgb{90, 100, 120}, y / 64.0);
  const Rgb field = Mix(Rgb{70, 110, 50}, Rgb{50, 80, 36}, Grain(ix, y, 17));
  if (ix == 0 || y == 0 || ix == 227 || y == 63) return Ink;
  if (y < 30) return sky;
  // The two blocks of men: far apart at the maneuver, together at the front, one fleeing at the end.
  static constexpr int gaps[7] = {120, 80, 50, 4, 10, 60, 100};
  const int gap = gaps[phase], left = 114 - gap / 2 - 40, right = 114 + gap / 2;
  const int shift = phase >= 5 ? 20 : 0;
  if (InRect(ix, y, left - shift, 38, left - shift + 40, 52)) return Rgb{40, 70, 150};
  if (InRect(ix, y, right + shift, 38, right + shift + 40, 52)) return Rgb{150, 40, 40};
  if (phase == 4 && InRect(ix, y, 100, 30, 128, 38)) return Rgb{40, 70, 150};
  return field;
}

// The two army buttons' icons (32 x 32): two flags joining for the merge, arrows between two banners for
// the reorganisation.
Rgb MergeIconPixel(int x, int y) {
  const double u = x - 15.5, v = y - 15.5;
  if (std::abs(u) < 1 && v > -10 && v < 11) return Rgb{60, 44, 28};
  if (InRect(x, y, 17, 6, 27, 14)) return Rgb{150, 40, 40};
  if (InRect(x, y, 5, 6, 15, 14)) return Rgb{40, 70, 150};
  return ColourKey;
}

Rgb ReorganiseIconPixel(int x, int y) {
  const double u = x - 15.5, v = y - 15.5;
  if ((std::abs(u + 8) < 1 || std::abs(u - 8) < 1) && v > -10 && v < 11) return Rgb{60, 44, 28};
  if (std::abs(v + 3) < 1 && std::abs(u) < 5) return IronLight;
  if (std::abs(v - 3) < 1 && std::abs(u) < 5) return IronLight;
  if (std::abs(u - 5 + std::abs(v + 3)) < 1 && std::abs(v + 3) < 3) return IronLight;
  if (std::abs(u + 5 - std::abs(v - 3)) < 1 && std::abs(v - 3) < 3) return IronLight;
  return ColourKey;
}

}  // namespace

std::vector<GeneratedFile> MakeArmyPanelPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\unit_bground.bmp", Bitmap24(244, 560, BackgroundPixel)});
  files.push_back({"gfx\\interface\\unit_panel1.bmp", Bitmap24(244, 40, [](int x, int y) { return Wood(x, y, 3); })});
  files.push_back({"gfx\\interface\\unit_panel3.bmp", Bitmap24(244, 40, [](int x, int y) { return Wood(x, y, 5); })});
  files.push_back({"gfx\\interface\\unit_icons.bmp", Bitmap24(80, 80, TroopIconPixel)});
  files.push_back({"gfx\\interface\\unit_icon_attrition.bmp", Bitmap24(16, 16, AttritionPixel)});
  files.push_back({"gfx\\interface\\unit_chain_overlay.bmp", Bitmap24(12, 154, ChainPixel)});
  files.push_back({"gfx\\interface\\unit_regbg.bmp", Bitmap24(4 * 224, 40, RegimentRowPixel)});
  // The regiment, reorganisation and battle panels.
  const char* troopIcons[7] = {"knights", "cavalry", "archer", "horsearcher", "infantry", "pikemen", "militia"};
  for (int kind = 0; kind < 7; ++kind)
    files.push_back({std::string("gfx\\interface\\unit_icon_") + troopIcons[kind] + ".bmp",
                     Bitmap24(16, 16, [kind](int x, int y) { return TroopTypeIcon(kind, x, y); })});
  const char* valueIcons[3] = {"av", "dv", "strength"};
  for (int kind = 0; kind < 3; ++kind)
    files.push_back({std::string("gfx\\interface\\unit_icon_") + valueIcons[kind] + ".bmp",
                     Bitmap24(16, 16, [kind](int x, int y) { return ValueIcon(kind, x, y); })});
  files.push_back({"gfx\\interface\\unit_panel2.bmp", Bitmap24(204, 24, [](int x, int y) { return Wood(x, y, 9); })});
  files.push_back({"gfx\\interface\\unit_armybg.bmp", Bitmap24(4 * 224, 40, ArmyRowPixel)});
  files.push_back({"gfx\\interface\\battle_bground.bmp", Bitmap24(244, 560, BattleBackgroundPixel)});
  files.push_back({"gfx\\interface\\battle_phases.bmp", Bitmap24(7 * 228, 64, BattlePhasePixel)});
  files.push_back({"gfx\\interface\\button area\\merge.bmp", Bitmap24(32, 32, MergeIconPixel)});
  files.push_back({"gfx\\interface\\button area\\reorganise.bmp", Bitmap24(32, 32, ReorganiseIconPixel)});
  return files;
}
