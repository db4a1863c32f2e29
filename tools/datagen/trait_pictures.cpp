// The traits' icons: one 16 x 16 frame for each of the 94 traits, side by side on the colour key, small
// enough for a row of the end-of-year report, which shows them at full size in rows 20 pixels high. Each
// is a plain badge, its colour turning round the colour wheel from one trait to the next and its shape
// (disc, diamond, shield, square) and inner mark changing with the id, so that neighbours never look alike.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr int kFrames = 94;
constexpr int kSize = 16;
// The badges are drawn on a grid of 32 units a frame, whatever the frame's size.
constexpr double kUnit = 32.0 / kSize;
constexpr Rgb Ink{40, 28, 16};

// A saturated colour at the hue (0..1) of the wheel.
Rgb Hue(double h) {
  const double r = std::clamp(std::abs(h * 6 - 3) - 1, 0.0, 1.0);
  const double g = std::clamp(2 - std::abs(h * 6 - 2), 0.0, 1.0);
  const double b = std::clamp(2 - std::abs(h * 6 - 4), 0.0, 1.0);
  return {uint8_t(60 + 160 * r), uint8_t(60 + 160 * g), uint8_t(60 + 160 * b)};
}

// Whether the point, from the frame's centre, lies inside the badge of that shape.
bool InBadge(int shape, double u, double v) {
  switch (shape) {
    case 0:
      return std::hypot(u, v) <= 13;
    case 1:
      return std::abs(u) + std::abs(v) <= 14;
    case 2:
      // A shield: square shoulders, a rounded point below.
      return std::abs(u) <= 12 && v >= -12 && (v <= 2 || std::hypot(u, v - 2) <= 12);
    default:
      return std::abs(u) <= 12 && std::abs(v) <= 12;
  }
}

// The inner mark: a dot, a bar, a cross, a ring or a chevron.
bool InMark(int mark, double u, double v) {
  switch (mark) {
    case 0:
      return std::hypot(u, v) <= 4;
    case 1:
      return std::abs(u) <= 7 && std::abs(v) <= 2;
    case 2:
      return (std::abs(u) <= 2 && std::abs(v) <= 7) || (std::abs(v) <= 2 && std::abs(u) <= 7);
    case 3: {
      const double d = std::hypot(u, v);
      return d >= 4 && d <= 6.5;
    }
    default:
      return std::abs(v + 2 - std::abs(u) * 0.8) <= 2 && std::abs(u) <= 7;
  }
}

Paint TraitPaint(int x, int y) {
  const int id = x / kSize;
  const double u = (x % kSize + 0.5 - kSize / 2.0) * kUnit, v = (y + 0.5 - kSize / 2.0) * kUnit;
  const int shape = id % 4;
  if (!InBadge(shape, u, v)) return std::nullopt;
  // Steps of the golden angle keep neighbouring traits far apart on the wheel.
  const Rgb colour = Hue(std::fmod(id * 0.381966, 1.0));
  if (InMark((id / 4) % 5, u, v)) return Mix(colour, Rgb{250, 246, 230}, 0.75);
  // Lit from the upper left.
  return Mix(colour, Rgb{20, 16, 10}, std::clamp((u + v) / 40.0 + 0.15, 0.0, 0.6));
}

}  // namespace

std::vector<GeneratedFile> MakeTraitPictures() {
  return {{"gfx\\interface\\traits.bmp", KeyedBitmap(kFrames * kSize, kSize, TraitPaint, Ink)}};
}
