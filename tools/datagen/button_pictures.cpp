// The pictures of the interface buttons under gfx\interface\button area\: bronze-rimmed faces of four
// frames (up, hover, down, disabled) in the shapes db\buttons.txt uses, the icons drawn over them, and the
// empty icon of the captioned buttons. Faces and icons of one button are the same size, so an icon drawn
// at its button's place sits on the face.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr const char* kFolder = "gfx\\interface\\button area\\";

constexpr Rgb Ink{36, 24, 14};
constexpr Rgb RimLight{236, 196, 120};
constexpr Rgb RimDark{112, 68, 28};
constexpr Rgb PlateTop{70, 92, 118};
constexpr Rgb PlateBottom{30, 42, 60};
constexpr Rgb GoldLight{252, 224, 124};
constexpr Rgb GoldDark{170, 118, 34};
constexpr Rgb Ivory{238, 230, 206};
constexpr Rgb Crimson{168, 30, 34};
constexpr Rgb Glass{150, 196, 220};

// A map-mode strip is as wide as the left-hand column; its five tabs share it, each button opaque only
// on its own tab, so that all five can stand at the same place. The strip stands 4 pixels above the
// minimap (y 670), under the lowest buttons of the panels (18 pixels high at y 640): it fills the gap
// between them, so that no tab stands on a panel's button and takes its clicks.
constexpr int kStripWidth = 244;
constexpr int kStripHeight = 8;
// The map-mode glyphs are drawn for a face about 22 pixels high: shrunk to the strip.
constexpr double kModeGlyphScale = 3.0;
constexpr int kTabWidth = 44;
constexpr int kTabStep = 48;
constexpr int kTabLeft = 4;

// The signed distance of a point to a face's outline: negative inside.
using Shape = std::function<double(double x, double y)>;

double RoundBox(double x, double y, double cx, double cy, double halfW, double halfH, double r) {
  const double qx = std::abs(x - cx) - halfW + r, qy = std::abs(y - cy) - halfH + r;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

Rgb Grey(Rgb c) {
  const auto l = uint8_t(std::lround((0.3 * c.r + 0.59 * c.g + 0.11 * c.b) * 0.8 + 20));
  return {l, l, l};
}

Rgb Brighter(Rgb c, double t) { return Mix(c, Rgb{255, 255, 255}, t); }

// One frame of a face: a bronze rim lit from above (from below when pressed) round an enamel plate.
Paint FacePixel(const Shape& shape, int frame, double x, double y, double top, double bottom) {
  const double d = shape(x + 0.5, y + 0.5);
  if (d > 0) return std::nullopt;
  double t = std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0);
  if (frame == 2) t = 1.0 - t;
  Rgb c;
  if (d > -1.0)
    c = Ink;
  else if (d > -3.0)
    c = Mix(RimLight, RimDark, t);
  else
    c = Mix(frame == 2 ? PlateBottom : PlateTop, frame == 2 ? PlateTop : PlateBottom, t * 0.9);
  if (d <= -3.0) {
    const double grain = Grain(int(x), int(y), 41) - 0.5;
    c = Mix(c, grain > 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}, std::abs(grain) * 0.08);
  }
  if (frame == 1) c = Brighter(c, 0.18);
  if (frame == 3) c = Grey(c);
  return c;
}

// Four frames side by side, each drawn by FacePixel; outside the outline the colour key.
Bytes Face(int width, int height, const Shape& shape, double top, double bottom) {
  return Bitmap24(4 * width, height, [&](int x, int y) {
    const Paint p = FacePixel(shape, x / width, x % width, y, top, bottom);
    return p ? *p : ColourKey;
  });
}

// An icon on the colour key: the shapes the fill paints, each ringed with a pixel of ink.
Bytes Icon(int width, int height, const std::function<Paint(double, double)>& fill) {
  return KeyedBitmap(
      width, height, [&](int x, int y) { return fill(x + 0.5, y + 0.5); }, Ink);
}

Rgb GoldAt(double v, double top, double bottom) {
  return Mix(GoldLight, GoldDark, std::clamp((v - top) / (bottom - top), 0.0, 1.0));
}

bool InCircle(double u, double v, double r) { return std::hypot(u, v) <= r; }
bool InBox(double u, double v, double left, double top, double right, double bottom) {
  return u >= left && u <= right && v >= top && v <= bottom;
}
// Inside the triangle of apex (0, apexV) widening to halfWidth at baseV.
bool InTriangle(double u, double v, double apexV, double baseV, double halfWidth) {
  if ((v - apexV) * (v - baseV) > 0) return false;
  return std::abs(u) <= halfWidth * (v - apexV) / (baseV - apexV);
}

// --- The glyphs, in units round the middle of their icon (u right, v down).

Paint Magnifier(double u, double v, bool plus) {
  const double lu = u + 2.5, lv = v + 2.5;
  const double r = std::hypot(lu, lv);
  if (r <= 9 && r >= 6.5) return GoldAt(v, -11, 7);
  // The handle, a thick stroke down to the right.
  const double along = (u + v) / std::sqrt(2.0), across = (u - v) / std::sqrt(2.0);
  if (along >= 6.5 && along <= 14.5 && std::abs(across) <= 2.2) return Mix(RimDark, Ink, 0.3);
  if (r < 6.5) {
    if (std::abs(lv) <= 1.2 && std::abs(lu) <= 4.2) return Ivory;
    if (plus && std::abs(lu) <= 1.2 && std::abs(lv) <= 4.2) return Ivory;
    return Glass;
  }
  return std::nullopt;
}

Paint Gear(double u, double v) {
  const double r = std::hypot(u, v);
  if (r <= 3.2) return std::nullopt;
  const double a = std::atan2(v, u);
  const bool tooth = std::cos(8 * a) > 0.2;
  if (r <= 8.0 || (tooth && r <= 11.0)) return GoldAt(v, -11, 11);
  return std::nullopt;
}

Paint Bars(double u, double v) {
  static const struct {
    double left, right, top;
    Rgb colour;
  } bars[] = {{-10, -5, 2, Crimson}, {-2.5, 2.5, -5, GoldLight}, {5, 10, -10, Glass}};
  for (const auto& bar : bars)
    if (InBox(u, v, bar.left, bar.top, bar.right, 9)) return bar.colour;
  if (InBox(u, v, -12, 10, 12, 11.5)) return Ivory;
  return std::nullopt;
}

// A chest with an arrow going into it (save) or out of it (load).
Paint ChestAndArrow(double u, double v, bool down) {
  if (InBox(u, v, -10, 3, 10, 11)) return std::abs(v - 6) <= 0.8 ? GoldLight : Mix(RimDark, Crimson, 0.35);
  const double shaftTop = down ? -12 : -5, shaftBottom = down ? -3 : 2;
  if (std::abs(u) <= 2 && v >= shaftTop && v <= shaftBottom) return Ivory;
  if (down ? InTriangle(u, v, 2, -3, 6) : InTriangle(u, v, -12, -5, 6)) return Ivory;
  return std::nullopt;
}

Paint Sword(double u, double v) {
  if (InTriangle(u, v, -13, -10, 2) || InBox(u, v, -2, -10, 2, 4)) return Mix(Ivory, Glass, 0.3);
  if (InBox(u, v, -8, 4, 8, 6.5)) return GoldAt(v, 4, 6.5);
  if (InBox(u, v, -1.5, 6.5, 1.5, 10.5)) return Mix(RimDark, Ink, 0.2);
  if (InCircle(u, v - 12, 2)) return GoldLight;
  return std::nullopt;
}

Paint Mountains(double u, double v) {
  if (InTriangle(u + 4, v, -8, 7, 10)) return v < -4 ? Ivory : Mix(Rgb{120, 110, 96}, Rgb{80, 70, 60}, (v + 4) / 11);
  if (InTriangle(u - 7, v, -3, 7, 7)) return Mix(Rgb{104, 124, 80}, Rgb{64, 84, 50}, (v + 3) / 10);
  return std::nullopt;
}

Paint Banner(double u, double v) {
  if (InBox(u, v, -8, -9, -6.5, 9)) return GoldDark;
  const double wave = std::sin((u + 6) * 0.6) * 1.2;
  if (InBox(u, v - wave, -6.5, -8, 8, -1)) return u < 1 ? Crimson : Glass;
  return std::nullopt;
}

Paint Coin(double u, double v) {
  const double r = std::hypot(u, v);
  if (r > 8) return std::nullopt;
  if (r > 6.5 || (r < 3.5 && std::abs(u) < 1.2)) return GoldDark;
  return GoldAt(v, -8, 8);
}

Paint SmallCrown(double u, double v) {
  if (InBox(u, v, -9, 2, 9, 7)) return GoldAt(v, 2, 7);
  for (double x : {-7.0, 0.0, 7.0}) {
    if (InCircle(u - x, v + 8, 1.6)) return Ivory;
    if (InTriangle(u - x, v, -7, 2, 3.2)) return GoldAt(v, -7, 2);
  }
  return std::nullopt;
}

Paint Cross(double u, double v) {
  if (InBox(u, v, -1.6, -9, 1.6, 9) || InBox(u, v, -6.5, -5, 6.5, -1.8)) return GoldAt(v, -9, 9);
  return std::nullopt;
}

Paint Shield(double u, double v) {
  if (v < -5.5 || v > 6) return std::nullopt;
  const double half = v <= 0 ? 5 : 5 - v * 5 / 6;
  if (std::abs(u) > half) return std::nullopt;
  return std::abs(u) > half - 1.2 || v < -4.5 ? GoldLight : Crimson;
}

Paint Helmet(double u, double v) {
  if (InBox(u, v, -6, 0.5, 6, 2)) return GoldDark;
  if (v <= 0.5 && InCircle(u, v - 0.5, 5)) return Mix(Ivory, Glass, 0.35);
  if (InBox(u, v, -0.8, 2, 0.8, 5.5)) return Mix(Ivory, Glass, 0.35);
  return std::nullopt;
}

Paint Tower(double u, double v) {
  if (InBox(u, v, -1.2, 2.5, 1.2, 6)) return Ink;  // the gate
  if (InBox(u, v, -4.5, -2, 4.5, 6)) return Mix(Ivory, Rgb{150, 140, 120}, (v + 2) / 8);
  for (double x : {-3.5, 0.0, 3.5})
    if (InBox(u, v, x - 1, -5, x + 1, -2)) return Ivory;
  return std::nullopt;
}

// An icon of the face's size with the glyph round (cx, cy).
GeneratedFile IconFile(const char* name, int width, int height, double cx, double cy,
                       const std::function<Paint(double, double)>& glyph) {
  return {std::string(kFolder) + name, Icon(width, height, [&](double x, double y) { return glyph(x - cx, y - cy); })};
}

}  // namespace

std::vector<GeneratedFile> MakeInterfaceButtonPictures() {
  std::vector<GeneratedFile> files;
  const auto face = [&](const char* name, int width, int height, const Shape& shape) {
    files.push_back({std::string(kFolder) + name, Face(width, height, shape, 0, height)});
  };
  face("face_round.bmp", 32, 32, [](double x, double y) { return std::hypot(x - 16, y - 16) - 15.5; });
  face("face_small.bmp", 16, 16, [](double x, double y) { return RoundBox(x, y, 8, 8, 7.5, 7.5, 3); });
  face("face_wide.bmp", 96, 24, [](double x, double y) { return RoundBox(x, y, 48, 12, 47.5, 11.5, 6); });
  for (int tab = 0; tab < 5; ++tab) {
    const double cx = kTabLeft + tab * kTabStep + kTabWidth / 2.0;
    const std::string name = std::string("mapmode_") + char('a' + tab) + ".bmp";
    face(name.c_str(), kStripWidth, kStripHeight, [cx](double x, double y) {
      // Rounded at the top only: the tab stands on the minimap's edge.
      return std::max(RoundBox(x, y, cx, kStripHeight / 2.0 + 2, kTabWidth / 2.0, kStripHeight / 2.0 + 2, 3),
                      y - kStripHeight);
    });
  }

  files.push_back(IconFile("zoom_in.bmp", 32, 32, 16, 16, [](double u, double v) { return Magnifier(u, v, true); }));
  files.push_back(IconFile("zoom_out.bmp", 32, 32, 16, 16, [](double u, double v) { return Magnifier(u, v, false); }));
  files.push_back(IconFile("settings.bmp", 32, 32, 16, 16, Gear));
  files.push_back(IconFile("statistics.bmp", 32, 32, 16, 16, Bars));
  files.push_back(
      IconFile("quick_save.bmp", 32, 32, 16, 16, [](double u, double v) { return ChestAndArrow(u, v, true); }));
  files.push_back(
      IconFile("quick_load.bmp", 32, 32, 16, 16, [](double u, double v) { return ChestAndArrow(u, v, false); }));
  files.push_back(IconFile("build_army.bmp", 32, 32, 16, 16, Sword));
  const struct {
    const char* name;
    Paint (*glyph)(double, double);
  } modes[] = {{"mode_terrain.bmp", Mountains},
               {"mode_politics.bmp", Banner},
               {"mode_wealth.bmp", Coin},
               {"mode_realms.bmp", SmallCrown},
               {"mode_religion.bmp", Cross}};
  for (int tab = 0; tab < 5; ++tab)
    files.push_back(IconFile(
        modes[tab].name, kStripWidth, kStripHeight, kTabLeft + tab * kTabStep + kTabWidth / 2.0, kStripHeight / 2.0,
        [glyph = modes[tab].glyph](double u, double v) { return glyph(u * kModeGlyphScale, v * kModeGlyphScale); }));
  files.push_back(IconFile("toggle_arms.bmp", 16, 16, 8, 8, Shield));
  files.push_back(IconFile("toggle_units.bmp", 16, 16, 8, 8, Helmet));
  files.push_back(IconFile("toggle_castles.bmp", 16, 16, 8, 8, Tower));
  files.push_back({std::string(kFolder) + "empty.bmp", Bitmap24(8, 8, [](int, int) { return ColourKey; })});
  return files;
}
