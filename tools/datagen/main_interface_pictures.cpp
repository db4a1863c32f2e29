// The main interface's pictures: the oak top bar with its gilt trim and the piece that lengthens it on
// wide screens, the eight alert medallions, the panel header's strip, the pause button, the crusade
// banners, the selection markers of armies with the move-order marker and their palettes, and the small
// icons the panels use.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr double kPi = 3.14159265358979323846;

constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Gilt{214, 176, 86};
constexpr Rgb GiltDark{150, 110, 40};
constexpr Rgb Parchment{232, 218, 182};
constexpr Rgb Crimson{176, 28, 28};
constexpr Rgb Stone{150, 146, 136};

// A picture on the colour key: what the paint function paints, each shape ringed with a pixel of ink.
Bytes Keyed(int width, int height, const std::function<Paint(int, int)>& paint) {
  return KeyedBitmap(width, height, paint, Ink);
}

bool InCircle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

bool InRing(double x, double y, double cx, double cy, double inner, double outer) {
  const double d = std::hypot(x - cx, y - cy);
  return d >= inner && d <= outer;
}

bool InBox(double x, double y, double left, double top, double right, double bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// Oak boards lying along the bar, lit from above.
Rgb Oak(int x, int y, int height, uint32_t seed) {
  const double grain = 0.8 + 0.2 * SmoothGrain(x * 0.15, y * 2.0, 6, seed) + 0.06 * Grain(x, y, seed);
  const double light = grain * (1.05 - 0.35 * y / height);
  return {uint8_t(std::min(255.0, 150 * light)), uint8_t(std::min(255.0, 100 * light)),
          uint8_t(std::min(255.0, 52 * light))};
}

// The bar's lower edge at that height: gilt over a dark rim; a dark line along the top.
std::optional<Rgb> Trim(int y, int height) {
  if (y >= height - 2) return Rgb{34, 20, 8};
  if (y >= height - 4) return y == height - 4 ? Gilt : GiltDark;
  if (y < 2) return Rgb{86, 56, 26};
  return std::nullopt;
}

// A dark well let into the boards, its lower and right edges catching the light.
std::optional<Rgb> Well(int x, int y, int left, int top, int right, int bottom, Rgb wood) {
  if (x < left || x >= right || y < top || y >= bottom) return std::nullopt;
  if (y == bottom - 1 || x == right - 1) return Mix(wood, Gilt, 0.5);
  if (y == top || x == left) return Rgb{20, 12, 4};
  return Mix(wood, Rgb{24, 14, 6}, 0.7);
}

// The bar is deep where the realm's figures stand and shallow from screen x 622 on, so that the alert
// icons hanging at y 23 (20 on wider screens) show below it.
constexpr int kDeepBar = 46;
constexpr int kShallowBar = 20;

// The bar's height at a screen x: deep, a slanted step of ten pixels, then shallow.
int BarHeightAt(int screenX) {
  if (screenX < 612) return kDeepBar;
  if (screenX >= 622) return kShallowBar;
  return kDeepBar - (screenX - 612) * (kDeepBar - kShallowBar) / 10;
}

// 780 wide, its right end at screen x 1024: a well behind the realm's figures (screen x 364..610) and
// one behind the date (x 846..1020).
Rgb TopBarPixel(int x, int y) {
  constexpr int left = 1024 - 780;
  const int height = BarHeightAt(x + left);
  if (y >= height) return ColourKey;
  if (auto trim = Trim(y, height)) return *trim;
  const Rgb wood = Oak(x, y, kDeepBar, 41);
  if (auto well = Well(x, y, 364 - left, 4, 610 - left, 40, wood)) return *well;
  if (auto well = Well(x, y, 846 - left, 2, 1020 - left, 16, wood)) return *well;
  // A carved groove between boards.
  if ((x + 7) % 130 == 0) return Mix(wood, Rgb{30, 18, 8}, 0.6);
  return wood;
}

// The eight alert medallions, 50 x 30 each: a parchment seal in a gilt rim with the alert's sign.
Paint AlertPaint(int x, int y) {
  const int frame = x / 50;
  const double u = x % 50 + 0.5 - 25, v = y + 0.5 - 15;
  if (!InCircle(u, v, 0, 0, 13.5)) return std::nullopt;
  if (!InCircle(u, v, 0, 0, 11.5)) return v < 0 ? Gilt : GiltDark;
  const auto crown = [&](double top) {
    const bool band = InBox(u, v, -7, top + 6, 7, top + 9);
    const bool points = v >= top && v < top + 6 && (std::abs(u) <= 1.5 || std::abs(std::abs(u) - 6) <= 1.5);
    return band || points;
  };
  switch (frame) {
    case 0:  // no heir: a crown struck through
      if (std::abs(u - v) <= 1.2) return Crimson;
      if (crown(-5)) return Gilt;
      break;
    case 1:  // marriage: two rings
      if (InRing(u, v, -3.5, 0, 3.5, 5.5) || InRing(u, v, 3.5, 0, 3.5, 5.5)) return GiltDark;
      break;
    case 2:  // demesne: a keep with a falling arrow
      if (InBox(u, v, -7, -3, -1, 8) || (InBox(u, v, -8, -6, 0, -3) && int(u + 8) % 3 != 2)) return Stone;
      if (InBox(u, v, 3, -7, 5, 3) || (v >= 3 && v <= 8 && std::abs(u - 4) <= (8 - v) * 0.8)) return Crimson;
      break;
    case 3:  // titles: a crown
      if (crown(-5)) return Gilt;
      break;
    case 4:  // vassals: a shield split by a crack
      if (std::abs(u + 0.4 * v) <= 0.9 && v > -7) return Ink;
      if (InBox(u, v, -6, -7, 6, 2) || (v > 2 && v < 9 && std::abs(u) <= (9 - v) * 0.85)) return Rgb{40, 70, 150};
      break;
    case 5:  // sieges: a tower in flames
      if (InBox(u, v, -4, -2, 4, 9) || (InBox(u, v, -5, -5, 5, -2) && int(u + 5) % 3 != 2)) return Stone;
      if (v < -4 && std::abs(u) <= 1.5 + (v + 10) * 0.5 && v > -10) return Rgb{236, 120, 20};
      break;
    case 6:  // court offices: an empty chair
      if (InBox(u, v, -5, -8, -3, 8) || InBox(u, v, -5, 0, 5, 2) || InBox(u, v, 3, 2, 5, 8)) return Rgb{110, 70, 34};
      break;
    default:  // excommunication: a black cross struck through
      if (std::abs(u + v) <= 1.2) return Crimson;
      if (InBox(u, v, -1.5, -8, 1.5, 8) || InBox(u, v, -5.5, -4, 5.5, -1)) return Ink;
      break;
  }
  return Parchment;
}

// The header strip under the top of the left column, 244 x 20 in four frames (up, hover, down,
// disabled): a gilt-edged oak plate, inset when pressed, grey when disabled.
Rgb HeaderPixel(int x, int y) {
  constexpr int width = 244, height = 20;
  const int frame = x / width, px = x % width;
  Rgb wood = Oak(px, y + 10, height + 20, 43);
  if (frame == 1) wood = Mix(wood, Rgb{255, 236, 190}, 0.2);
  if (frame == 2) wood = Mix(wood, Rgb{0, 0, 0}, 0.3);
  const int edge = std::min({px, y, width - 1 - px, height - 1 - y});
  Rgb c = edge == 0 ? Rgb{34, 20, 8} : edge == 1 ? (frame == 2 ? GiltDark : Gilt) : wood;
  if (frame == 3) {
    const int grey = (c.r + c.g + c.b) / 3;
    c = {uint8_t(grey), uint8_t(grey), uint8_t(grey)};
  }
  return c;
}

// The pause button, 24 x 20 in four frames, within the shallow bar: a round oak boss with two gilt bars.
Paint PauseButtonPaint(int x, int y) {
  const int frame = x / 24;
  const double u = x % 24 + 0.5 - 12, v = y + 0.5 - 10;
  const double shift = frame == 2 ? 1 : 0;
  if (!InCircle(u, v, 0, 0, 8.5)) return std::nullopt;
  Rgb c = InCircle(u, v, 0, 0, 7) ? Oak(x % 24, y, 20, 47) : Gilt;
  if (InBox(u - shift, v - shift, -4, -4, -1.5, 4) || InBox(u - shift, v - shift, 1.5, -4, 4, 4)) c = Gilt;
  if (frame == 1) c = Mix(c, Rgb{255, 240, 200}, 0.25);
  if (frame == 2) c = Mix(c, Rgb{0, 0, 0}, 0.25);
  if (frame == 3) {
    const uint8_t grey = uint8_t((c.r + c.g + c.b) / 3);
    c = {grey, grey, grey};
  }
  return c;
}

// The lag meter's dots, five frames of 8 x 8: from red (frame 0, the worst) to green (frame 4).
Paint LagDotPaint(int x, int y) {
  const int frame = x / 8;
  if (!InCircle(x % 8 + 0.5 - 4, y + 0.5 - 4, 0, 0, 3.5)) return std::nullopt;
  return Rgb{uint8_t(230 - 50 * frame), uint8_t(40 + 50 * frame), 40};
}

// A crusade banner of 64 x 112 hanging from a gilt rod, its upper part hidden under the top bar: a
// white field with a red cross, or, intense, a red field with a gold cross and a fringe of gold.
Paint CrusadeBannerPaint(int x, int y, bool intense) {
  const double u = x + 0.5 - 32, v = y + 0.5;
  if (InBox(u, v, -30, 50, 30, 54)) return Gilt;
  const double tail = v - 100;  // the swallow tail's notch
  if (!InBox(u, v, -24, 54, 24, 110) || (tail > 0 && std::abs(u) < 10 - tail)) return std::nullopt;
  if (intense && v >= 104 && int(u + 24) % 3 != 1) return Gilt;
  const bool cross = InBox(u, v, -4, 58, 4, 100) || InBox(u, v, -18, 68, 18, 76);
  if (intense) return cross ? Gilt : Mix(Crimson, Rgb{90, 10, 10}, (v - 54) / 80);
  return cross ? Crimson : Mix(Rgb{246, 242, 230}, Rgb{200, 192, 176}, (v - 54) / 80);
}

// The pulsing frame round a selected army's strength bar: 52 x 13 in nine frames.
Rgb SelectionBarPixel(int x, int y) {
  constexpr int width = 52, height = 13;
  const int frame = x / width, px = x % width;
  const int edge = std::min({px, y, width - 1 - px, height - 1 - y});
  if (edge > 2) return ColourKey;
  const double pulse = 0.5 + 0.5 * std::cos(2 * kPi * frame / 9);
  return Mix(Rgb{255, 250, 200}, Gilt, edge == 1 ? 0.2 : 0.6 + 0.4 * pulse);
}

// The flash round a newly selected army: a ring round its feet, 64 x 40 in eleven frames, that widens
// and fades.
uint8_t SelectionFlashIndex(int x, int y) {
  constexpr int width = 64, height = 40;
  const int frame = x / width;
  const double u = (x % width + 0.5 - width / 2.0) / 30, v = (y + 0.5 - height / 2.0) / 18;
  const double radius = 0.45 + 0.5 * frame / 10, d = std::hypot(u, v);
  if (std::abs(d - radius) > 0.07) return 0;
  return uint8_t(std::clamp(253.0 - 18.0 * frame - 300.0 * std::abs(d - radius), 2.0, 255.0));
}

// The move-order marker where the armies are sent: 32 x 32 in 21 frames, four arrowheads closing on the
// point and a ring that pulses.
uint8_t MoveMarkerIndex(int x, int y) {
  constexpr int side = 32;
  const int frame = x / side;
  const double u = x % side + 0.5 - side / 2.0, v = y + 0.5 - side / 2.0;
  const double phase = frame / 21.0, reach = 14 - 8 * phase;
  const double along = std::max(std::abs(u), std::abs(v)), across = std::min(std::abs(u), std::abs(v));
  if (along <= reach && along >= reach - 5 && across <= (along - (reach - 5)) * 0.8) return 240;
  const double ring = 3 + 2 * std::sin(2 * kPi * phase);
  if (std::abs(std::hypot(u, v) - ring) <= 0.8) return uint8_t(120 + 120 * phase);
  return 0;
}

// A marching army's ribbon across its width: the ramp's entry 0 on one side, 255 on the other, the edge
// colour at both and the middle colour along its centre.
Palette RibbonRamp(Rgb edge, Rgb middle) {
  Palette palette{};
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = Mix(edge, middle, 1.0 - std::abs(2.0 * i / 255.0 - 1.0));
  return palette;
}

// The arrows on a ribbon's points, 24 x 24 in eight frames: frame d points up turned d eighths clockwise.
uint8_t PathArrowIndex(int x, int y) {
  constexpr int side = 24;
  const double turn = (x / side) * kPi / 4;
  const double u = x % side + 0.5 - side / 2.0, v = y + 0.5 - side / 2.0;
  // Into the arrow's own frame, pointing up.
  const double across = u * std::cos(turn) + v * std::sin(turn);
  const double along = -(-u * std::sin(turn) + v * std::cos(turn));
  const bool head = along >= 0 && along <= 9 && std::abs(across) <= (9 - along) * 0.8;
  const bool shaft = along >= -8 && along < 0 && std::abs(across) <= 2.5;
  if (!head && !shaft) return 0;
  return uint8_t(std::clamp(200.0 + 6.0 * along - 4.0 * std::abs(across), 2.0, 255.0));
}

// The minimap's battle dot: a red disc with a dark rim, centred on its 7 x 7 square.
Paint RedDotPaint(int x, int y) {
  const double u = x + 0.5, v = y + 0.5;
  if (InCircle(u, v, 3.5, 3.5, 2.2)) return Rgb{230, 30, 20};
  if (InCircle(u, v, 3.5, 3.5, 3.5)) return Rgb{90, 10, 10};
  return std::nullopt;
}

Paint PlusPaint(int x, int y) {
  if (InBox(x, y, 6, 2, 9, 13) || InBox(x, y, 2, 6, 13, 9)) return Rgb{60, 150, 60};
  return std::nullopt;
}

Paint ArrowPaint(int x, int y) {
  const double u = x + 0.5, v = y + 0.5 - 8;
  if (InBox(u, v, 2, -2, 9, 2)) return Gilt;
  if (u >= 9 && u <= 15 && std::abs(v) <= (15 - u)) return Gilt;
  return std::nullopt;
}

// Three coins stacked.
Paint CashPaint(int x, int y) {
  const double u = x + 0.5 - 8, v = y + 0.5;
  for (int coin = 0; coin < 3; ++coin) {
    const double top = 3 + coin * 4;
    if (std::hypot(u / 6.5, (v - top - 2) / 2.2) <= 1) return coin % 2 ? GiltDark : Gilt;
  }
  return std::nullopt;
}

// A red cross that shrinks and fades over the ten frames of a refused order.
Paint IllegalMarkerPaint(int x, int y) {
  const int frame = x / 32;
  const double u = x % 32 + 0.5 - 16, v = y + 0.5 - 16;
  const double reach = 13 - frame;
  if (std::abs(u) > reach || std::abs(v) > reach) return std::nullopt;
  if (std::abs(u - v) > 2.6 && std::abs(u + v) > 2.6) return std::nullopt;
  const int fade = 20 * frame;
  return Rgb{uint8_t(230 - fade), uint8_t(30 + fade / 4), uint8_t(20 + fade / 4)};
}

}  // namespace

std::vector<GeneratedFile> MakeMainInterfacePictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\topbar.bmp", Bitmap24(780, kDeepBar, TopBarPixel)});
  files.push_back({"gfx\\interface\\banneradd.bmp", Bitmap24(896, kShallowBar, [](int x, int y) {
                     if (auto trim = Trim(y, kShallowBar)) return *trim;
                     return Oak(x, y, kDeepBar, 42);
                   })});
  files.push_back({"gfx\\interface\\alerts.bmp", Keyed(8 * 50, 30, AlertPaint)});
  files.push_back({"gfx\\interface\\header.bmp", Bitmap24(4 * 244, 20, HeaderPixel)});
  files.push_back({"gfx\\interface\\pause_button.bmp", Keyed(4 * 24, 20, PauseButtonPaint)});
  files.push_back({"gfx\\interface\\prickar.bmp", Keyed(5 * 8, 8, LagDotPaint)});
  files.push_back(
      {"gfx\\interface\\crusade.bmp", Keyed(64, 112, [](int x, int y) { return CrusadeBannerPaint(x, y, false); })});
  files.push_back({"gfx\\interface\\crusade_intense.bmp",
                   Keyed(64, 112, [](int x, int y) { return CrusadeBannerPaint(x, y, true); })});
  files.push_back({"gfx\\interface\\statusbarselect.bmp", Bitmap24(9 * 52, 13, SelectionBarPixel)});
  const Palette flash = RampPalette({120, 80, 10}, {255, 246, 190});
  files.push_back({"gfx\\interface\\select_new.bmp", Bitmap8(11 * 64, 40, flash, SelectionFlashIndex)});
  files.push_back({"gfx\\palette\\select_new.bmp", PaletteFile(flash)});
  const Palette marker = RampPalette({20, 70, 20}, {200, 255, 150});
  files.push_back({"gfx\\interface\\moveorderanim.bmp", Bitmap8(21 * 32, 32, marker, MoveMarkerIndex)});
  files.push_back({"gfx\\palette\\moveorder.bmp", PaletteFile(marker)});
  files.push_back({"gfx\\interface\\illegalmoveorder.bmp", Keyed(10 * 32, 32, IllegalMarkerPaint)});
  files.push_back({"gfx\\interface\\plus.bmp", Keyed(16, 16, PlusPaint)});
  files.push_back({"gfx\\interface\\dot_red.bmp", Keyed(7, 7, RedDotPaint)});
  const Palette arrow = RampPalette({90, 60, 10}, {255, 235, 150});
  files.push_back({"gfx\\map\\T-MAP_ARROWS.bmp", Bitmap8(8 * 24, 24, arrow, PathArrowIndex)});
  files.push_back({"gfx\\palette\\arrow.bmp", PaletteFile(arrow)});
  files.push_back({"gfx\\palette\\light.bmp", PaletteFile(RibbonRamp({150, 170, 120}, {245, 245, 215}))});
  files.push_back({"gfx\\palette\\dark.bmp", PaletteFile(RibbonRamp({90, 25, 15}, {205, 70, 40}))});
  files.push_back({"gfx\\interface\\arrow.bmp", Keyed(16, 16, ArrowPaint)});
  files.push_back({"gfx\\interface\\cash.bmp", Keyed(16, 16, CashPaint)});
  return files;
}
