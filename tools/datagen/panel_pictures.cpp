// The pictures of the character sheet and the info panels: the generic portraits with their palette, the
// shields of the coats of arms, the sheet's parchment, its boxes and score icons, the country panels'
// backgrounds and ornament, the colour swatch and the turning direction arrow.
#include "pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bitmaps.h"

namespace {

using namespace datagen;

constexpr double kPi = 3.14159265358979323846;

constexpr Rgb Ink{40, 28, 16};  // the dark rim of drawn shapes
constexpr Rgb GoldLight{252, 224, 124};
constexpr Rgb GoldDark{176, 124, 36};
constexpr Rgb Pearl{240, 234, 214};

// A picture on the colour key: the shapes the fill function paints, each ringed with a pixel of ink.
Bytes Keyed(int width, int height, const std::function<Paint(int, int)>& fill) {
  return KeyedBitmap(width, height, fill, Ink);
}

// Gold lit from above: light at the top of its span, dark at the bottom.
Rgb GoldAt(double y, double top, double bottom) {
  return Mix(GoldLight, GoldDark, std::clamp((y - top) / (bottom - top), 0.0, 1.0));
}

bool InCircle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// A star of `points` points centred at (cx, cy), the first point straight up.
bool InStar(double x, double y, double cx, double cy, double outer, double inner, int points) {
  std::vector<double> corners;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = kPi * i / points;
    const double r = i % 2 ? inner : outer;
    corners.push_back(cx + r * std::sin(a));
    corners.push_back(cy - r * std::cos(a));
  }
  return InPolygon(x, y, corners.data(), 2 * points);
}

// --- Crowns, in units round the middle of their band (the band spans v -5.5..5.5, the points rise above).

// A royal crown: a band set with gems under five points, each tipped with a pearl.
Paint CrownPaint(double u, double v) {
  if (std::abs(u) <= 32 && std::abs(v) <= 5.5) {
    if (InCircle(u, v, 0, 0, 3.2)) return Rgb{40, 64, 176};
    if (InCircle(u, v, -20, 0, 3.2) || InCircle(u, v, 20, 0, 3.2)) return Rgb{180, 30, 30};
    return GoldAt(v, -5.5, 5.5);
  }
  static const struct { double x, tip; } points[] = {{-28, -17.5}, {-14, -14.5}, {0, -21.5}, {14, -14.5}, {28, -17.5}};
  for (const auto& p : points) {
    if (InCircle(u, v, p.x, p.tip - 2.5, 3)) return Pearl;
    if (v >= p.tip && v < -5.5 && std::abs(u - p.x) <= 6 * (v - p.tip) / (-5.5 - p.tip)) return GoldAt(v, p.tip, -5.5);
  }
  return std::nullopt;
}

// A ducal coronet: a lower band with three strawberry leaves and two pearls between them.
Paint CoronetPaint(double u, double v) {
  if (std::abs(u) <= 28 && v >= -4.5 && v <= 5.5) {
    if (InCircle(u, v, -22, 0.5, 2) || InCircle(u, v, 0, 0.5, 2) || InCircle(u, v, 22, 0.5, 2)) return Rgb{180, 30, 30};
    return GoldAt(v, -4.5, 5.5);
  }
  for (double leaf : {-22.0, 0.0, 22.0}) {
    const bool trefoil = InCircle(u, v, leaf - 3.2, -8, 3.2) || InCircle(u, v, leaf + 3.2, -8, 3.2) ||
                         InCircle(u, v, leaf, -11.5, 3.2) || (std::abs(u - leaf) <= 1.5 && v > -8 && v < -4.5);
    if (trefoil) return GoldAt(v, -14.7, -4.5);
  }
  if (InCircle(u, v, -11, -6.5, 2.2) || InCircle(u, v, 11, -6.5, 2.2)) return Pearl;
  return std::nullopt;
}

// --- Portraits

// The portraits' palette: the two fixed entries, then ramps from shadow to light, 32 entries each (the
// last, the greys, 30).
enum PortraitRamp : int {
  Backdrop = 2,
  Skin = 34,
  DarkHair = 66,
  FairHair = 98,
  RedCloth = 130,
  BlueCloth = 162,
  Gold = 194,
  Grey = 226,
};

int RampLength(int ramp) { return ramp == Grey ? 30 : 32; }
int RampOf(int index) { return index >= Grey ? Grey : 2 + (index - 2) / 32 * 32; }

Palette PortraitPalette() {
  static const struct {
    int first;
    Rgb dark, light;
  } ramps[] = {
      {Backdrop, {120, 96, 62}, {236, 222, 186}}, {Skin, {104, 62, 42}, {252, 220, 188}},
      {DarkHair, {26, 16, 8}, {150, 102, 58}},    {FairHair, {92, 66, 24}, {244, 214, 136}},
      {RedCloth, {56, 12, 12}, {206, 66, 50}},    {BlueCloth, {14, 20, 58}, {86, 116, 196}},
      {Gold, {88, 62, 16}, {252, 224, 124}},      {Grey, {20, 14, 10}, {250, 248, 240}},
  };
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (const auto& ramp : ramps) {
    const int length = RampLength(ramp.first);
    for (int i = 0; i < length; ++i)
      palette[size_t(ramp.first + i)] = Mix(ramp.dark, ramp.light, i / double(length - 1));
  }
  return palette;
}

uint8_t Shade(int ramp, double light) {
  const int length = RampLength(ramp);
  return uint8_t(ramp + std::clamp(int(std::lround(light * (length - 1))), 0, length - 1));
}

// The light on an ellipsoid seen from the front and lit from the upper left, 0..1; -1 outside it.
double EllipsoidLight(double x, double y, double cx, double cy, double rx, double ry) {
  const double u = (x - cx) / rx, v = (y - cy) / ry, d = u * u + v * v;
  if (d > 1) return -1;
  return std::clamp(0.3 + 0.7 * (-0.45 * u - 0.5 * v + 0.74 * std::sqrt(1 - d)), 0.0, 1.0);
}

// A bust: the head's middle and radii, the neck's half width, the shoulders' ellipse (its middle below
// the picture), the hair and the clothes.
struct Figure {
  double headY, headRx, headRy;
  double neckHalf;
  double shoulderY, shoulderRx, shoulderRy;
  bool longHair, beard;
  int hair, cloth;
};

constexpr Figure kMan{54, 21, 27, 9, 131, 56, 42, false, true, DarkHair, RedCloth};
constexpr Figure kWoman{54, 20, 26, 8, 133, 52, 42, true, false, FairHair, BlueCloth};
constexpr Figure kBoy{64, 17, 21, 7, 137, 42, 38, false, false, DarkHair, RedCloth};
constexpr Figure kGirl{64, 17, 21, 7, 137, 40, 38, true, false, FairHair, BlueCloth};

// What lies in front: the rims are drawn where a part meets one further back.
enum Layer { BackdropLayer, BackHair, Body, Neck, Face, FrontHair };

struct PortraitPaint {
  int layer;
  uint8_t index;
};

PortraitPaint PaintPortrait(const Figure& f, int x, int y) {
  constexpr double cx = 64;
  const double px = x + 0.5, py = y + 0.5;
  const double vignette = std::pow(std::hypot((px - 64) / 64, (py - 60) / 64), 2);
  PortraitPaint paint{BackdropLayer, Shade(Backdrop, 0.85 - 0.2 * py / 128 - 0.3 * vignette)};

  const double shoulderTop = f.shoulderY - f.shoulderRy;
  if (f.longHair) {
    const double light = EllipsoidLight(px, py, cx, f.headY + f.headRy * 0.45, f.headRx * 1.4, f.headRy * 1.5);
    if (light >= 0 && py < shoulderTop + 18) paint = {BackHair, Shade(f.hair, 0.15 + light * 0.65)};
  }

  const double body = EllipsoidLight(px, py, cx, f.shoulderY, f.shoulderRx, f.shoulderRy);
  const double fromNeck = std::hypot(px - cx, py - shoulderTop + 2);
  if (body >= 0) {
    paint = {Body, Shade(f.cloth, body)};
    // A gold collar round the neckline, and a pendant or a brooch.
    if (py > shoulderTop - 2 && fromNeck > f.neckHalf + 2 && fromNeck < f.neckHalf + 5.5)
      paint = {Body, Shade(Gold, 0.3 + 0.7 * body)};
    const bool jewel = f.longHair ? InCircle(px, py, cx, shoulderTop + f.neckHalf + 9, 3)
                                  : InCircle(px, py, cx + f.shoulderRx * 0.42, shoulderTop + 16, 3.5);
    if (jewel) paint = {Body, Shade(Gold, 0.9)};
  }

  const bool neck = (std::abs(px - cx) < f.neckHalf && py >= f.headY && py < shoulderTop) ||
                    (py >= shoulderTop - 2 && fromNeck <= f.neckHalf + 2);
  if (neck) {
    const double underChin = py < f.headY + f.headRy + 4 ? 0.65 : 1.0;
    paint = {Neck, Shade(Skin, (0.55 - 0.25 * (px - cx) / f.neckHalf) * underChin)};
  }
  for (int side : {-1, 1}) {
    const double ear = EllipsoidLight(px, py, cx + side * f.headRx * 0.97, f.headY + 2, 3.5, 6.5);
    if (ear >= 0) paint = {Face, Shade(Skin, ear * 0.8)};
  }

  // The face narrows toward the chin.
  const double below = std::max(0.0, (py - f.headY) / f.headRy);
  const double face = EllipsoidLight(px, py, cx, f.headY, f.headRx * (1 - 0.18 * below), f.headRy);
  if (face >= 0) {
    paint = {Face, Shade(Skin, face)};
    const double eyeY = f.headY - f.headRy * 0.02;
    for (int side : {-1, 1}) {
      const double eyeX = cx + side * f.headRx * 0.4;
      if (std::abs(px - eyeX) < 3 && std::abs(py - eyeY) < 1.6) paint.index = Shade(Grey, 0.92);
      if (std::abs(px - eyeX) < 1.5 && std::abs(py - eyeY) < 1.6) paint.index = Shade(Grey, 0.05);
      if (std::abs(px - eyeX) < 4 && py > eyeY - 5 && py < eyeY - 3.5) paint.index = Shade(f.hair, 0.2);
    }
    const double noseEnd = eyeY + f.headRy * 0.38;
    if (px > cx + 1 && px < cx + 2.5 && py > eyeY + 3 && py < noseEnd) paint.index = Shade(Skin, face * 0.6);
    if (std::abs(px - cx) < 3 && py >= noseEnd && py < noseEnd + 1.5) paint.index = Shade(Skin, face * 0.55);
    const double mouthY = f.headY + f.headRy * 0.55;
    const bool mouth = std::abs(px - cx) < f.headRx * 0.28 && py > mouthY && py < mouthY + 1.8;
    if (f.beard && py > f.headY + f.headRy * 0.3) {
      paint = {FrontHair, Shade(f.hair, 0.1 + 0.8 * face + 0.08 * std::sin(px * 1.7))};
      if (mouth) paint.index = Shade(f.hair, 0.02);
    } else if (mouth) {
      paint.index = Shade(RedCloth, 0.55);
    }
  }

  // The hair over the brow, with sideburns for short hair and long locks framing the face.
  const double cap = EllipsoidLight(px, py, cx, f.headY - 2, f.headRx + 3, f.headRy + 3);
  if (cap >= 0) {
    const double u = (px - cx) / f.headRx;
    const bool top = py < f.headY - f.headRy * ((f.longHair ? 0.35 : 0.42) - 0.12 * u * u);
    const bool sides = f.longHair ? std::abs(u) > 0.78 && py < f.headY + f.headRy * 0.9
                                  : std::abs(u) > 0.82 && py < f.headY + f.headRy * 0.1;
    if (top || sides) paint = {FrontHair, Shade(f.hair, 0.1 + 0.8 * cap + 0.08 * std::sin(px * 1.3 + py * 0.2))};
    // Long hair is parted in the middle.
    if (top && f.longHair && std::abs(px - cx) < 0.8) paint.index = Shade(f.hair, 0.05);
  }
  return paint;
}

Bytes Portrait(const Figure& figure, const Palette& palette) {
  constexpr int size = 128;
  std::vector<PortraitPaint> grid;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) grid.push_back(PaintPortrait(figure, x, y));
  return Bitmap8(size, size, palette, [&](int x, int y) {
    const PortraitPaint& p = grid[size_t(y * size + x)];
    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
      if (grid[size_t(ny * size + nx)].layer < p.layer) return uint8_t(RampOf(p.index) + 3);
    }
    return p.index;
  });
}

// --- Portrait layers: seven strips of 128 x 128 frames per set, each frame clear (index 0) but for its
// part of the face; the heads strip carries the backdrop, the shoulders, the neck and the bare face.

constexpr const char* kLayerNames[] = {"heads", "eyes", "noses", "mouths", "hairs", "ears", "misc"};
constexpr int kLayerFrames[] = {4, 3, 3, 3, 5, 3, 6};

struct LayerSet {
  const char* prefix;
  bool female;
  double skin;  // the light of the skin ramp, lower for the eastern sets
  int hairs[5];
};

constexpr LayerSet kLayerSets[] = {
    {"testface_", false, 1.0, {DarkHair, FairHair, Grey, DarkHair, FairHair}},
    {"testface_fem_", true, 1.0, {FairHair, DarkHair, FairHair, Grey, DarkHair}},
    {"dark_", false, 0.72, {DarkHair, DarkHair, Grey, DarkHair, Grey}},
    {"dark_fem_", true, 0.72, {DarkHair, DarkHair, DarkHair, Grey, DarkHair}},
};

// The pixel of one frame of one layer; 0 where the frame stays clear.
uint8_t LayerPixel(const LayerSet& set, int layer, int frame, int x, int y) {
  const Figure& base = set.female ? kWoman : kMan;
  constexpr double cx = 64;
  const double px = x + 0.5, py = y + 0.5;
  const double headRx = base.headRx * (1 + 0.06 * ((frame % 3) - 1) * (layer == 0));
  const double headY = base.headY, headRy = base.headRy;
  const double eyeY = headY - headRy * 0.02;
  const double face = EllipsoidLight(px, py, cx, headY, headRx * (1 - 0.18 * std::max(0.0, (py - headY) / headRy)), headRy);
  switch (layer) {
    case 0: {
      const double shoulderTop = base.shoulderY - base.shoulderRy;
      if (face >= 0) return Shade(Skin, face * set.skin);
      const bool neck = std::abs(px - cx) < base.neckHalf && py >= headY && py < shoulderTop + 4;
      if (neck) return Shade(Skin, 0.5 * set.skin);
      const double body = EllipsoidLight(px, py, cx, base.shoulderY, base.shoulderRx, base.shoulderRy);
      if (body >= 0) return Shade(frame % 2 ? BlueCloth : RedCloth, body);
      const double vignette = std::pow(std::hypot((px - 64) / 64, (py - 60) / 64), 2);
      return Shade(Backdrop, 0.85 - 0.1 * frame - 0.2 * py / 128 - 0.3 * vignette);
    }
    case 1:
      for (int side : {-1, 1}) {
        const double eyeX = cx + side * headRx * (0.36 + 0.04 * frame);
        if (std::abs(px - eyeX) < 1.5 && std::abs(py - eyeY) < 1.6) return Shade(frame == 1 ? BlueCloth : Grey, 0.1);
        if (std::abs(px - eyeX) < 3 && std::abs(py - eyeY) < 1.6) return Shade(Grey, 0.92);
      }
      return 0;
    case 2: {
      const double noseEnd = eyeY + headRy * (0.3 + 0.08 * frame);
      if (px > cx + 1 && px < cx + 2.5 && py > eyeY + 3 && py < noseEnd) return Shade(Skin, 0.45 * set.skin);
      if (std::abs(px - cx) < 3 && py >= noseEnd && py < noseEnd + 1.5) return Shade(Skin, 0.4 * set.skin);
      return 0;
    }
    case 3: {
      const double mouthY = headY + headRy * 0.55;
      return std::abs(px - cx) < headRx * (0.22 + 0.06 * frame) && py > mouthY && py < mouthY + 1.8
                 ? Shade(RedCloth, 0.55)
                 : 0;
    }
    case 4: {
      const int hair = set.hairs[frame];
      const bool longHair = set.female || frame == 3;
      const double cap = EllipsoidLight(px, py, cx, headY - 2, headRx + 3, headRy + 3);
      if (cap < 0) return 0;
      const double u = (px - cx) / headRx;
      const bool top = py < headY - headRy * ((longHair ? 0.35 : 0.42) - 0.12 * u * u);
      const bool sides = longHair ? std::abs(u) > 0.78 && py < headY + headRy * 0.9
                                  : std::abs(u) > 0.82 && py < headY + headRy * 0.1;
      return top || sides ? Shade(hair, 0.1 + 0.8 * cap) : 0;
    }
    case 5:
      for (int side : {-1, 1}) {
        const double ear = EllipsoidLight(px, py, cx + side * headRx * 0.97, headY + 2, 3 + 0.5 * frame, 5.5 + frame);
        if (ear >= 0 && face < 0) return Shade(Skin, ear * 0.8 * set.skin);
      }
      return 0;
    default: {
      // Nothing, a beard or a necklace, a moustache, a scar, an earring, a circlet.
      if (frame == 1 && !set.female && face >= 0 && py > headY + headRy * 0.3) return Shade(set.hairs[0], 0.2 + 0.6 * face);
      if (frame == 1 && set.female && std::abs(std::hypot(px - cx, py - (base.shoulderY - base.shoulderRy)) - 14) < 1.2)
        return Shade(Gold, 0.8);
      if (frame == 2 && std::abs(px - cx) < headRx * 0.35 && py > headY + headRy * 0.42 && py < headY + headRy * 0.52)
        return Shade(set.hairs[0], 0.25);
      if (frame == 3 && std::abs((px - cx - 8) - (py - eyeY - 4) * 0.5) < 0.8 && py > eyeY + 2 && py < eyeY + 14)
        return Shade(RedCloth, 0.3);
      if (frame == 4 && InCircle(px, py, cx - headRx * 0.97, headY + 10, 2)) return Shade(Gold, 0.9);
      if (frame == 5 && face < 0 && std::abs(py - (headY - headRy * 0.8)) < 2 && std::abs(px - cx) < headRx + 2)
        return Shade(Gold, 0.7);
      return 0;
    }
  }
}

// The overlays: frames round the portrait by the title's tier, and badges in its corners.
uint8_t OverlayPixel(int index, int x, int y) {
  const int edge = std::min({x, y, 127 - x, 127 - y});
  switch (index) {
    case 0:  // withdrawn: a grey veil of stripes
      return (x + y) % 8 < 2 ? Shade(Grey, 0.5) : 0;
    case 1:  // routed: a red saltire
      return std::abs(x - y) < 3 || std::abs(x + y - 127) < 3 ? Shade(RedCloth, 0.7) : 0;
    case 2:
      return edge < 3 ? Shade(Grey, 0.35) : 0;
    case 3:
      return edge < 4 ? Shade(Grey, 0.7 - 0.1 * edge) : 0;
    case 4:
      return edge < 5 ? Shade(RedCloth, 0.6) : edge < 6 ? Shade(Gold, 0.6) : 0;
    case 5:
      return edge < 6 ? Shade(Gold, 0.9 - 0.1 * edge) : 0;
    case 6:  // the papal keys' mark: a gold cross at the top
      return (std::abs(x - 64) < 3 && y > 8 && y < 30) || (std::abs(y - 16) < 3 && std::abs(x - 64) < 9) ? Shade(Gold, 0.9) : 0;
    case 13:  // the player's dynasty: a gold star in the upper left
      return InStar(x + 0.5, y + 0.5, 20, 20, 11, 5, 5) ? Shade(Gold, 0.85) : 0;
    default: {
      // The pregnancy and the council posts: a coloured badge in the lower right.
      static const int ramps[] = {RedCloth, BlueCloth, Gold, Grey, DarkHair, FairHair};
      const int ramp = ramps[(index - 7) % 6];
      if (InCircle(x + 0.5, y + 0.5, 106, 106, 12)) return InCircle(x + 0.5, y + 0.5, 106, 106, 10) ? Shade(ramp, 0.6) : Shade(Gold, 0.3);
      return 0;
    }
  }
}

constexpr const char* kOverlayFiles[] = {
    "overlays\\battle_withdrawn", "overlays\\battle_routed", "frame_notitle", "frame_count", "frame_duke",
    "frame_king", "papal_controller", "overlays\\pregnant", "overlays\\position_marshall",
    "overlays\\position_chancellor", "overlays\\position_bishop", "overlays\\position_steward",
    "overlays\\position_spymaster", "overlays\\dynasty"};

// --- Shields

// The shield: a flat top at y 34, straight sides to y 78, then curving to its point at y 122.
bool InShield(double x, double y) {
  if (y < 34 || y > 122) return false;
  const double t = y > 78 ? (y - 78) / 44 : 0;
  return std::abs(x - 64) <= 46 * (1 - t * t);
}

Paint ShieldPaint(int x, int y, Rgb field, Rgb rim, Paint (*crown)(double, double)) {
  const double px = x + 0.5, py = y + 0.5;
  if (crown)
    if (Paint p = crown(px - 64, py - 29.5)) return p;
  if (!InShield(px, py)) return std::nullopt;
  int depth = 0;  // pixels to the shield's edge, up to 6
  while (depth < 6 && InShield(px - depth - 1, py) && InShield(px + depth + 1, py) && InShield(px, py - depth - 1) &&
         InShield(px, py + depth + 1))
    ++depth;
  const double light = std::clamp(1.15 - 0.5 * (px + py) / 256, 0.7, 1.1);
  const auto lit = [&](Rgb c) {
    return Rgb{uint8_t(std::min(255.0, c.r * light)), uint8_t(std::min(255.0, c.g * light)),
               uint8_t(std::min(255.0, c.b * light))};
  };
  if (depth < 3) return lit(rim);
  if (depth == 3) return Mix(rim, Ink, 0.6);
  // A line of the tier's colour inside the rim; the arms show through the rest.
  if (depth == 4) return lit(field);
  return std::nullopt;
}

// The eastern shields: the muslim one round, the turkish one pointed at the top and the bottom.
bool InRoundShield(double x, double y) { return std::hypot(x - 64, y - 72) <= 50; }
bool InPointedShield(double x, double y) {
  if (y < 22 || y > 122) return false;
  const double half = y < 52 ? 46 * (y - 22) / 30 : y > 92 ? 46 * (122 - y) / 30 : 46;
  return std::abs(x - 64) <= half;
}

using ShapeTest = bool (*)(double, double);

Paint EasternShieldPaint(int x, int y, ShapeTest inside, Rgb rim) {
  const double px = x + 0.5, py = y + 0.5;
  if (!inside(px, py)) return std::nullopt;
  int depth = 0;
  while (depth < 5 && inside(px - depth - 1, py) && inside(px + depth + 1, py) && inside(px, py - depth - 1) &&
         inside(px, py + depth + 1))
    ++depth;
  if (depth < 3) return Mix(rim, Ink, 0.15 * depth);
  if (depth == 3) return Mix(rim, Ink, 0.6);
  return std::nullopt;
}

// --- Arms: 128 x 128 in the palette "coa.bmp", one per tag, from the tag's flag colours.

struct NamedColour {
  const char* name;
  Rgb colour;
};
constexpr NamedColour kArmsColours[] = {{"green", {40, 150, 60}},    {"blue", {40, 80, 200}},  {"gold", {230, 190, 40}},
                                        {"red", {200, 30, 30}},      {"white", {240, 240, 232}}, {"black", {30, 30, 30}},
                                        {"purple", {130, 40, 150}}};
constexpr int kArmsRamp = 32;  // entries of each colour, from shadow to light, from index 2

Palette ArmsPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (size_t c = 0; c < std::size(kArmsColours); ++c)
    for (int i = 0; i < kArmsRamp; ++i)
      palette[2 + c * kArmsRamp + size_t(i)] =
          Mix(Mix(kArmsColours[c].colour, {0, 0, 0}, 0.5), kArmsColours[c].colour, i / double(kArmsRamp - 1));
  return palette;
}

int ColourIndexOf(const std::string& name) {
  for (size_t c = 0; c < std::size(kArmsColours); ++c)
    if (name.rfind(kArmsColours[c].name, 0) == 0) return int(c);
  return -1;
}

uint32_t TagHash(const std::string& tag) {
  uint32_t h = 2166136261u;
  for (char c : tag) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// Field of the first colour, a charge of the second: a cross, a saltire, a chief, a pale or a roundel.
uint8_t ArmsPixel(int top, int bottom, uint32_t charge, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  bool on = false;
  switch (charge % 5) {
    case 0: on = std::abs(px - 64) < 10 || std::abs(py - 72) < 10; break;
    case 1: on = std::abs((px - 64) - (py - 72)) < 10 || std::abs((px - 64) + (py - 72)) < 10; break;
    case 2: on = py < 58; break;
    case 3: on = std::abs(px - 64) < 15; break;
    default: on = std::hypot(px - 64, py - 74) < 24; break;
  }
  const int colour = on ? bottom : top;
  const double light = std::clamp(1.0 - 0.35 * (px + py) / 256 - 0.1 * Grain(x, y, 11), 0.0, 1.0);
  return uint8_t(2 + colour * kArmsRamp + int(std::lround(light * (kArmsRamp - 1))));
}

std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t at; (at = line.find(';', start)) != std::string::npos; start = at + 1) cells.push_back(line.substr(start, at - start));
  cells.push_back(line.substr(start));
  return cells;
}

// --- The character sheet

struct Box {
  int x, y, w, h;
};

// Where the sheet's parts stand: the arms, the portrait, the three score icons, the traits, and the rows
// of the relation labels.
constexpr Box kSheetBoxes[] = {{110, 28, 128, 128}, {250, 28, 128, 128}, {394, 16, 32, 32},  {484, 16, 32, 32},
                               {574, 16, 32, 32},   {394, 52, 218, 36},  {24, 288, 704, 16}, {24, 400, 704, 16},
                               {24, 512, 704, 16},  {24, 632, 704, 16}};

constexpr Rgb Parchment{226, 210, 172};
constexpr Rgb Umber{58, 38, 20};
constexpr Rgb Gilt{198, 158, 78};

Rgb ParchmentAt(int x, int y, uint32_t seed) {
  const double blotch = 0.6 * SmoothGrain(x, y, 24, seed) + 0.4 * SmoothGrain(x, y, 7, seed + 1);
  return Mix(Parchment, {192, 166, 118}, 0.35 * blotch + 0.12 * Grain(x, y, seed + 2));
}

// The sheet's border, 11 pixels: a dark rim, gilt, a brown band set with a chain of gilt lozenges, gilt
// and a dark line; a gilt rosette in each corner.
Rgb SheetBorder(int x, int y, int width, int height) {
  const int cornerX = x < 11 ? x : width - 1 - x, cornerY = y < 11 ? y : height - 1 - y;
  if (cornerX < 11 && cornerY < 11) {
    const int d = std::abs(cornerX - 5) + std::abs(cornerY - 5);
    return d <= 2 ? Rgb{180, 30, 30} : d <= 4 ? Gilt : Umber;
  }
  const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
  if (edge < 2) return Umber;
  if (edge < 4) return Gilt;
  if (edge < 9) {
    const int along = (edge == x || edge == width - 1 - x) ? y : x;
    const double lozenge = std::abs(along % 12 - 6) + std::abs(edge - 6) * 2.5;
    return lozenge <= 4 ? Rgb{214, 176, 96} : Rgb{96, 62, 30};
  }
  if (edge < 10) return Gilt;
  return {90, 60, 30};
}

Rgb SheetPixel(int x, int y) {
  constexpr int width = 752, height = 716;
  if (std::min({x, y, width - 1 - x, height - 1 - y}) < 11) return SheetBorder(x, y, width, height);
  Rgb c = ParchmentAt(x, y, 11);
  const double edge = std::max(std::abs(x - width / 2.0) / (width / 2.0), std::abs(y - height / 2.0) / (height / 2.0));
  c = Mix(c, {150, 116, 70}, 0.35 * std::pow(edge, 6));
  for (const Box& b : kSheetBoxes) {
    if (x < b.x || y < b.y || x >= b.x + b.w || y >= b.y + b.h) continue;
    const bool rim = x == b.x || y == b.y || x == b.x + b.w - 1 || y == b.y + b.h - 1;
    c = Mix(c, {120, 90, 50}, rim ? 0.35 : 0.1);
  }
  return c;
}

// A small opaque box for a line of text: a dark rim, a light bevel above and left, parchment inside.
Rgb TextBoxPixel(int x, int y, int width, int height) {
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return Umber;
  if (x == 1 || y == 1) return {240, 222, 170};
  if (x == width - 2 || y == height - 2) return {170, 136, 88};
  return Mix(ParchmentAt(x, y, 23), {250, 240, 214}, 0.4);
}

Paint PrestigePaint(int x, int y) {
  if (!InStar(x + 0.5, y + 0.5, 16, 17, 14.5, 6, 5)) return std::nullopt;
  return GoldAt(y, 3, 29);
}

Paint PietyPaint(int x, int y) {
  const bool upright = x >= 13 && x <= 18 && y >= 2 && y <= 29;
  const bool beam = y >= 8 && y <= 13 && x >= 5 && x <= 26;
  if (!upright && !beam) return std::nullopt;
  const bool lit = (upright && x <= 14) || (beam && y <= 9);
  return lit ? Rgb{248, 244, 232} : Rgb{196, 186, 164};
}

Paint MoneyPaint(int x, int y) {
  const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
  if (r > 13.5) return std::nullopt;
  if (r > 11 || (r > 7.5 && r < 8.7)) return Rgb{196, 144, 40};
  const bool mark = (std::abs(x + 0.5 - 16) < 1.5 && std::abs(y + 0.5 - 16) < 5) ||
                    (std::abs(y + 0.5 - 16) < 1.5 && std::abs(x + 0.5 - 16) < 5);
  return mark ? Rgb{150, 104, 24} : GoldAt(y, 4, 28);
}

// --- The info panels

// The emblems of the country panels, in pixels round the panel's middle.
Paint TowerEmblem(double u, double v) {
  const bool body = std::abs(u) <= 16 && v >= -14 && v <= 30;
  bool merlon = false;
  for (double m : {-12.5, 0.0, 12.5}) merlon = merlon || (std::abs(u - m) <= 3.5 && v >= -24 && v < -14);
  const bool door = std::abs(u) <= 5 && v >= 14 - std::sqrt(std::max(0.0, 25 - u * u));
  const bool window = std::abs(u) <= 2 && v >= -6 && v <= 2;
  if ((body && !door && !window) || merlon) return Rgb{226, 224, 214};
  return std::nullopt;
}

Paint BowEmblem(double u, double v) {
  const double r = std::hypot(u - 12, v);
  const bool limb = r >= 28 && r <= 32 && u < 0 && std::abs(v) <= 26;
  const bool string = std::abs(u + 3) <= 0.8 && std::abs(v) <= 26;
  const bool shaft = std::abs(v) <= 1 && u >= -20 && u <= 30;
  const bool head = u > 30 && u <= 38 && std::abs(v) <= (38 - u) * 0.5;
  const bool fletching = u >= -20 && u <= -14 && std::abs(v) <= 4 - (u + 20) * 0.4;
  if (limb || string || shaft || head || fletching) return Rgb{64, 36, 16};
  return std::nullopt;
}

Paint CrescentAndStarEmblem(double u, double v) {
  if (InStar(u, v, 22, 0, 9, 3.8, 5)) return Rgb{242, 238, 228};
  if (InCircle(u, v, -6, 0, 26) && !InCircle(u, v, 4, 0, 22)) return Rgb{242, 238, 228};
  return std::nullopt;
}

Paint CrescentEmblem(double u, double v) {
  if (InCircle(u, v, 0, 4, 30) && !InCircle(u, v, 0, -6, 26)) return GoldAt(v, -26, 34);
  return std::nullopt;
}

Paint CrossPatteeEmblem(double u, double v) {
  const bool upright = std::abs(v) <= 30 && std::abs(u) <= 5 + 0.45 * std::abs(v);
  const bool beam = std::abs(u) <= 30 && std::abs(v) <= 5 + 0.45 * std::abs(u);
  if (upright || beam) return Rgb{238, 236, 230};
  return std::nullopt;
}

Paint SunEmblem(double u, double v) {
  const double r = std::hypot(u, v), a = std::atan2(v, u);
  if (r <= 12 || (r >= 15 && r <= 18) || (r > 18 && r <= 32 && std::cos(8 * a) > 0.55 + (r - 18) / 40))
    return Rgb{234, 166, 44};
  return std::nullopt;
}

Paint ShipEmblem(double u, double v) {
  if (v >= -34 && v < -30 && u >= 1.5 && u <= 10) return Rgb{196, 40, 32};
  const bool hull = v >= 10 && v <= 22 && std::abs(u) <= 34 - (v - 10) * 1.2;
  const bool mast = std::abs(u) <= 1.5 && v >= -34 && v < 10;
  const bool sail = std::abs(u) <= 20 - 0.1 * std::abs(v + 11) && v >= -26 && v <= 4 - 0.004 * u * u;
  if (hull || mast) return GoldAt(v, -34, 22);
  if (sail) return Rgb{244, 236, 212};
  return std::nullopt;
}

Paint KingdomEmblem(double u, double v) { return CrownPaint(u / 1.6, v / 1.6 - 8); }
Paint DuchyEmblem(double u, double v) { return CoronetPaint(u / 1.7, v / 1.7 - 4); }

struct CountryBackground {
  const char* name;
  Rgb field;
  Paint (*emblem)(double, double);
};

constexpr CountryBackground kCountryBackgrounds[] = {
    {"kingdom", {40, 60, 140}, KingdomEmblem},       {"duchy", {100, 40, 100}, DuchyEmblem},
    {"county", {60, 110, 50}, TowerEmblem},          {"mongol", {180, 140, 70}, BowEmblem},
    {"turks", {170, 40, 30}, CrescentAndStarEmblem}, {"muslim", {20, 110, 110}, CrescentEmblem},
    {"order", {44, 44, 48}, CrossPatteeEmblem},      {"pagan", {110, 80, 50}, SunEmblem},
    {"republic", {70, 130, 170}, ShipEmblem},
};

constexpr int kPanelWidth = 244, kPanelHeight = 160;

Rgb CountryBackgroundPixel(const CountryBackground& bg, int x, int y) {
  const int edge = std::min({x, y, kPanelWidth - 1 - x, kPanelHeight - 1 - y});
  if (edge == 0) return {40, 26, 12};
  if (edge == 1) return Gilt;
  if (edge == 2) return Mix(bg.field, {0, 0, 0}, 0.5);
  const double blotch = 0.6 * SmoothGrain(x, y, 20, 31) + 0.4 * SmoothGrain(x, y, 6, 32);
  Rgb c = Mix(bg.field, Mix(bg.field, Parchment, 0.3), 0.5 * blotch);
  c = Mix(c, {0, 0, 0}, 0.1 * Grain(x, y, 33));
  const double off =
      std::hypot((x - kPanelWidth / 2.0) / (kPanelWidth / 2.0), (y - kPanelHeight / 2.0) / (kPanelHeight / 2.0));
  c = Mix(c, {0, 0, 0}, 0.3 * std::pow(std::min(1.0, off / 1.4), 3));
  const double u = x + 0.5 - kPanelWidth / 2.0, v = y + 0.5 - kPanelHeight / 2.0;
  if (Paint emblem = bg.emblem(u, v)) return Mix(c, *emblem, 0.75);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (bg.emblem(u + dx, v + dy)) return Mix(c, {0, 0, 0}, 0.45);
  return c;
}

// The ornament under the panels: a vine mirrored round a gilt rosette, its leaves turned away from the
// middle and out of the vine's bends.
Paint LeafPaint(int x, int y) {
  constexpr double middle = kPanelWidth / 2.0;
  const double px = x + 0.5, py = y + 0.5;
  const auto stemY = [&](double sx) { return 20 + 4 * std::sin(2 * kPi * std::abs(sx - middle) / 56); };
  if (InCircle(px, py, middle, 20, 2.6)) return Rgb{180, 30, 30};
  for (int petal = 0; petal < 5; ++petal) {
    const double a = 2 * kPi * petal / 5;
    if (InCircle(px, py, middle + 5.5 * std::sin(a), 20 - 5.5 * std::cos(a), 3.6)) return GoldAt(py, 10, 30);
  }
  for (int i = 0; i < 4; ++i)
    for (int side : {-1, 1}) {
      const double baseX = middle + side * (14 + 28 * i);
      const double down = i % 2 ? -1 : 1;  // the vine bends down at the even leaves
      const double dirX = side * std::cos(kPi / 4), dirY = down * std::sin(kPi / 4);
      const double cx = baseX + dirX * 7.5, cy = stemY(baseX) + dirY * 7.5;
      const double along = (px - cx) * dirX + (py - cy) * dirY, across = (px - cx) * -dirY + (py - cy) * dirX;
      if ((along / 7.5) * (along / 7.5) + (across / 3.5) * (across / 3.5) <= 1) {
        if (std::abs(across) < 0.5) return Rgb{70, 80, 30};
        return across * side * down > 0 ? Rgb{160, 170, 82} : Rgb{112, 128, 52};
      }
    }
  if (px >= 4 && px <= kPanelWidth - 4 && std::abs(py - stemY(px)) <= 1.6) return Rgb{120, 84, 40};
  return std::nullopt;
}

// One frame of the direction arrow: pointing up in frame 0 and turning 12 degrees clockwise a frame.
constexpr int kArrowFrames = 30, kArrowSide = 32;

Paint ArrowPaint(int x, int y) {
  const int frame = x / kArrowSide;
  const double a = frame * 12 * kPi / 180;
  const double dx = x % kArrowSide + 0.5 - kArrowSide / 2.0, dy = y + 0.5 - kArrowSide / 2.0;
  // Along the arrow (v, negative toward the tip) and across it (u).
  const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
  const bool head = v >= -13 && v <= -3 && std::abs(u) <= 8 * (v + 13) / 10;
  const bool shaft = v > -3 && v <= 9 && std::abs(u) <= 2.5;
  if (!head && !shaft) return std::nullopt;
  return u < 0 ? Rgb{234, 84, 56} : Rgb{184, 38, 26};
}

}  // namespace

std::vector<GeneratedFile> MakePortraitPictures() {
  const Palette palette = PortraitPalette();
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\palette\\portraits.bmp", Bitmap8(2, 2, palette, [](int, int) { return uint8_t(Backdrop); })});
  static const struct {
    const char* name;
    const Figure& figure;
  } figures[] = {{"man", kMan}, {"woman", kWoman}, {"boy", kBoy}, {"girl", kGirl}};
  for (const auto& f : figures)
    files.push_back({std::string("gfx\\portraits\\generic_") + f.name + ".bmp", Portrait(f.figure, palette)});
  for (const LayerSet& set : kLayerSets)
    for (int layer = 0; layer < 7; ++layer) {
      const int frames = kLayerFrames[layer];
      files.push_back({std::string("gfx\\portraits\\") + set.prefix + kLayerNames[layer] + ".bmp",
                       Bitmap8(128 * frames, 128, palette, [&](int x, int y) {
                         return LayerPixel(set, layer, x / 128, x % 128, y);
                       })});
    }
  for (int i = 0; i < 14; ++i)
    files.push_back({std::string("gfx\\portraits\\") + kOverlayFiles[i] + ".bmp",
                     Bitmap8(128, 128, palette, [i](int x, int y) { return OverlayPixel(i, x, y); })});
  return files;
}

std::vector<GeneratedFile> MakeCoatOfArmsPictures() {
  static const struct {
    const char* name;
    Rgb field, rim;
    Paint (*crown)(double, double);
  } shields[] = {{"county", {52, 112, 58}, {208, 208, 200}, nullptr},
                 {"duchy", {168, 36, 36}, {222, 180, 70}, CoronetPaint},
                 {"kingdom", {40, 70, 150}, {222, 180, 70}, CrownPaint}};
  std::vector<GeneratedFile> files;
  for (const auto& s : shields)
    files.push_back({std::string("gfx\\coa\\") + s.name + ".bmp",
                     Keyed(128, 128, [&](int x, int y) { return ShieldPaint(x, y, s.field, s.rim, s.crown); })});
  return files;
}

std::vector<GeneratedFile> MakeArmsPictures(const std::filesystem::path& root) {
  std::vector<GeneratedFile> files;
  const Palette arms = ArmsPalette();
  files.push_back({"gfx\\palette\\coa.bmp", Bitmap8(2, 2, arms, [](int, int) { return uint8_t(2); })});
  // The masks: the colour key outside the shield, clear inside it.
  Palette mask{};
  mask[0] = Transparent;
  mask[1] = Shadow;
  mask[2] = ColourKey;
  files.push_back({"gfx\\palette\\mask.bmp", Bitmap8(2, 2, mask, [](int, int) { return uint8_t(2); })});
  static const struct {
    const char* name;
    ShapeTest inside;
  } masks[] = {{"county", InShield}, {"duchy", InShield}, {"kingdom", InShield},
               {"muslim", InRoundShield}, {"turkish", InPointedShield}};
  for (const auto& m : masks)
    files.push_back({std::string("gfx\\coa\\") + m.name + "_mask.bmp", Bitmap8(128, 128, mask, [&](int x, int y) {
                       return m.inside(x + 0.5, y + 0.5) ? uint8_t(0) : uint8_t(2);
                     })});
  files.push_back({"gfx\\coa\\muslim.bmp", Keyed(128, 128, [](int x, int y) {
                     return EasternShieldPaint(x, y, InRoundShield, {40, 140, 70});
                   })});
  files.push_back({"gfx\\coa\\turkish.bmp", Keyed(128, 128, [](int x, int y) {
                     return EasternShieldPaint(x, y, InPointedShield, {222, 180, 70});
                   })});
  files.push_back({"gfx\\coa\\quarter.bmp", Bitmap8(128, 128, arms, [](int x, int y) {
                     return (x < 64) == (y < 64) ? uint8_t(0) : uint8_t(2 + 4 * kArmsRamp + 20);
                   })});
  // Every country's tag with its flag's two colours; REBE, NONE and the one-county tags of the land
  // provinces from their tag.
  std::vector<std::pair<std::string, std::pair<int, int>>> tags;
  const auto add = [&](const std::string& tag, int top, int bottom) {
    for (const auto& t : tags)
      if (t.first == tag) return;
    const uint32_t h = TagHash(tag);
    if (top < 0) top = int(h % std::size(kArmsColours));
    if (bottom < 0 || bottom == top) bottom = int((uint32_t(top) + 1 + (h >> 8) % (std::size(kArmsColours) - 1)) % std::size(kArmsColours));
    tags.push_back({tag, {top, bottom}});
  };
  std::ifstream countries(root / "db" / "country.csv", std::ios::binary);
  for (std::string line; std::getline(countries, line);) {
    const std::vector<std::string> cells = CsvCells(line);
    if (cells.size() < 5 || cells[0] == "tag" || cells[0].empty() || cells[0][0] == '#') continue;
    add(cells[0], ColourIndexOf(cells[3]), ColourIndexOf(cells[4]));
  }
  add("REBE", 5, 3);
  add("NONE", 4, 5);
  std::ifstream provinces(root / "db" / "province.csv", std::ios::binary);
  for (std::string line; std::getline(provinces, line);) {
    const std::vector<std::string> cells = CsvCells(line);
    if (cells.size() < 15) continue;
    for (size_t i = 10; i < 15; ++i)
      if (cells[i].size() == 4 && cells[i][0] == 'C' && std::isdigit(uint8_t(cells[i][1]))) add(cells[i], -1, -1);
  }
  for (const auto& [tag, colours] : tags) {
    const int top = colours.first, bottom = colours.second;
    const uint32_t charge = TagHash(tag) >> 16;
    files.push_back({"gfx\\coa\\" + tag + ".bmp", Bitmap8(128, 128, arms, [&](int x, int y) {
                       return ArmsPixel(top, bottom, charge, x, y);
                     })});
  }
  return files;
}

std::vector<GeneratedFile> MakeCharacterSheetPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\char_bground.bmp", Bitmap24(752, 716, SheetPixel)});
  files.push_back({"gfx\\interface\\newloyaltybox.bmp",
                   Bitmap24(172, 24, [](int x, int y) { return TextBoxPixel(x, y, 172, 24); })});
  files.push_back(
      {"gfx\\interface\\loyaltybox.bmp", Bitmap24(150, 16, [](int x, int y) { return TextBoxPixel(x, y, 150, 16); })});
  files.push_back({"gfx\\interface\\icon_prestige.bmp", Keyed(32, 32, PrestigePaint)});
  files.push_back({"gfx\\interface\\icon_piety.bmp", Keyed(32, 32, PietyPaint)});
  files.push_back({"gfx\\interface\\icon_money.bmp", Keyed(32, 32, MoneyPaint)});
  return files;
}

std::vector<GeneratedFile> MakeInfoPanelPictures() {
  std::vector<GeneratedFile> files;
  for (const CountryBackground& bg : kCountryBackgrounds)
    files.push_back(
        {std::string("gfx\\interface\\country_bg_") + bg.name + ".bmp",
         Bitmap24(kPanelWidth, kPanelHeight, [&](int x, int y) { return CountryBackgroundPixel(bg, x, y); })});
  files.push_back({"gfx\\interface\\bottom_leaf.bmp", Keyed(kPanelWidth, 40, LeafPaint)});
  // The swatch of a country's colour: white inside a dark rim, so that tinting it gives the colour.
  files.push_back({"gfx\\interface\\color.bmp", Bitmap24(32, 32, [](int x, int y) {
                     const int edge = std::min({x, y, 31 - x, 31 - y});
                     return edge < 2 ? ColourKey : edge == 2 ? Ink : Rgb{255, 255, 255};
                   })});
  files.push_back({"gfx\\interface\\direction_arrow.bmp", Keyed(kArrowFrames * kArrowSide, kArrowSide, ArrowPaint)});
  return files;
}
