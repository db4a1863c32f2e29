// The armies and fleets on the map: soldiers of each culture group standing, marching in eight
// directions and fighting, four kinds of ships, the flags on their poles, with their sprite files and
// palettes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

using namespace datagen;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The unit palette "units.bmp": ramps of five shades, dark to light.
enum UnitColour : uint8_t {
  Outline = 2,
  Skin = 3,
  Steel = 8,
  Wood = 13,
  Gold = 18,
  Cream = 23,
  Red = 28,
  Cloth = 40,  // five shades for each culture group from here
  Sea = 90,    // the water line of ships
};
constexpr int kShades = 5;

enum class Helmet { Nasal, Turban, Conical, Crested, GreatHelm };
enum class Shield { Kite, Round };

struct CultureLook {
  const char* name;  // the culture's keyword, which names the sprite files
  Rgb cloth;
  Helmet helmet;
  Shield shield;
  bool cross;  // a cross on tunic and shield
};

// The culture groups the armies of the sample world belong to; any other group falls back to italian.
const CultureLook kCultures[] = {
    {"german", {200, 165, 40}, Helmet::Nasal, Shield::Kite, false},
    {"frankish", {50, 80, 190}, Helmet::Nasal, Shield::Kite, false},
    {"italian", {185, 40, 40}, Helmet::GreatHelm, Shield::Kite, false},
    {"turkish", {50, 140, 70}, Helmet::Turban, Shield::Round, false},
    {"muslim", {225, 215, 175}, Helmet::Turban, Shield::Round, false},
    {"xceeujhis", {125, 50, 150}, Helmet::Crested, Shield::Round, false},
    {"norse", {160, 100, 50}, Helmet::Conical, Shield::Round, false},
    {"hospitaler_knights", {50, 50, 58}, Helmet::GreatHelm, Shield::Kite, true},
};
constexpr int kCultureCount = int(sizeof kCultures / sizeof kCultures[0]);

void Ramp(Palette& palette, int first, Rgb dark, Rgb light) {
  for (int i = 0; i < kShades; ++i) palette[size_t(first + i)] = Mix(dark, light, i / double(kShades - 1));
}

Rgb Scaled(Rgb c, double f) {
  auto channel = [f](uint8_t v) { return uint8_t(std::clamp(std::lround(v * f), 0L, 255L)); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

Palette UnitPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  palette[Outline] = {28, 22, 18};
  Ramp(palette, Skin, {120, 78, 56}, {240, 200, 168});
  Ramp(palette, Steel, {70, 76, 88}, {225, 230, 240});
  Ramp(palette, Wood, {62, 36, 16}, {176, 124, 72});
  Ramp(palette, Gold, {120, 80, 10}, {252, 222, 96});
  Ramp(palette, Cream, {150, 144, 128}, {252, 250, 240});
  Ramp(palette, Red, {92, 12, 10}, {232, 64, 52});
  for (int c = 0; c < kCultureCount; ++c) {
    const Rgb cloth = kCultures[c].cloth;
    Ramp(palette, Cloth + c * kShades, Scaled(cloth, 0.45), Scaled(cloth, 1.2));
  }
  Ramp(palette, Sea, {20, 50, 90}, {150, 200, 230});
  for (int i = Sea + kShades; i < 256; ++i) palette[size_t(i)] = Mix({40, 40, 40}, {220, 220, 220}, (i - 95) / 160.0);
  return palette;
}

// One frame of a picture, drawn with indices, then laid into a strip.
class Canvas {
public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width * height), 0) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t At(int x, int y) const { return Inside(x, y) ? pixels_[size_t(y * width_ + x)] : 0; }
  void Set(int x, int y, uint8_t index) {
    if (Inside(x, y)) pixels_[size_t(y * width_ + x)] = index;
  }
  // Pixel centres inside the shape take the index the shade function gives (or keep theirs for 0).
  template <typename Inside, typename Shade>
  void Fill(Inside inside, Shade shade) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (inside(x + 0.5, y + 0.5))
          if (const uint8_t index = shade(x, y)) Set(x, y, index);
  }
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t index) {
    Fill([&](double x, double y) { return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1.0; },
         [&](int, int) { return index; });
  }
  void Polygon(const std::vector<double>& corners, uint8_t index) {
    Fill([&](double x, double y) { return InPolygon(x, y, corners.data(), int(corners.size() / 2)); },
         [&](int, int) { return index; });
  }
  // A line of round ends, width given in pixels.
  void Line(double x0, double y0, double x1, double y1, double width, uint8_t index) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    Fill(
        [&](double x, double y) {
          double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          return Sq(x - (x0 + t * dx)) + Sq(y - (y0 + t * dy)) <= Sq(width / 2);
        },
        [&](int, int) { return index; });
  }
  // Every empty pixel beside a coloured one (not the shadow) becomes the outline.
  void Outline(uint8_t index) {
    std::vector<uint8_t> copy = pixels_;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (copy[size_t(y * width_ + x)] > 1) continue;
        const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& p : around)
          if (Inside(p[0], p[1]) && copy[size_t(p[1] * width_ + p[0])] > 1 &&
              copy[size_t(p[1] * width_ + p[0])] != index) {
            pixels_[size_t(y * width_ + x)] = index;
            break;
          }
      }
  }

private:
  static double Sq(double v) { return v * v; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// Frames side by side, each mirrored when asked, as an 8-bit picture.
Bytes Strip(const std::vector<Canvas>& frames, bool mirrored, const Palette& palette) {
  const int w = frames.front().Width(), h = frames.front().Height();
  return Bitmap8(w * int(frames.size()), h, palette, [&](int x, int y) {
    const Canvas& frame = frames[size_t(x / w)];
    const int fx = x % w;
    return frame.At(mirrored ? w - 1 - fx : fx, y);
  });
}

// A shade of a ramp lit from the upper left: lighter toward the left edge of a part.
uint8_t Lit(uint8_t ramp, double light) { return uint8_t(ramp + std::clamp(int(std::lround(light * 4)), 0, 4)); }

enum class Pose { Stand, Guard, March, Fight };

// A soldier facing right in a 32 x 40 frame, his feet at (16, 38). The frame's phase 0..1 moves his
// legs while marching, his spear while fighting and his breath while standing.
Canvas Soldier(const CultureLook& look, int culture, Pose pose, double phase) {
  Canvas c(32, 40);
  const uint8_t cloth = uint8_t(Cloth + culture * kShades);
  const double swing = std::sin(phase * 2 * kPi);
  const double breath = pose == Pose::Stand || pose == Pose::Guard ? (swing > 0.5 ? 1 : 0) : 0;
  const double bob = pose == Pose::March ? std::fabs(swing) * -1 : 0;
  const double top = breath + bob;

  c.Ellipse(16, 38.5, 9, 2, 1);
  // Legs and boots.
  const double stride = pose == Pose::March ? swing * 4 : pose == Pose::Fight ? 3 : 1.5;
  for (double side : {-1.0, 1.0}) {
    const double footX = 16 + side * stride;
    c.Line(16 + side * 1.5, 27 + top, footX, 35.5, 3, uint8_t(Wood + (side > 0 ? 1 : 0)));
    c.Line(footX, 36, footX + 1.5, 36.5, 2.5, Outline);
  }
  // Tunic, belt and arms.
  c.Fill(
      [&](double x, double y) {
        const double t = (y - (16 + top)) / 13.0;
        return t >= 0 && t <= 1 && std::fabs(x - 16) <= 3.5 + t * 2;
      },
      [&](int x, int) { return Lit(cloth, 1 - (x - 11) / 11.0); });
  if (look.cross) {
    c.Line(16, 18 + top, 16, 26 + top, 1.5, Cream);
    c.Line(13.5, 21 + top, 18.5, 21 + top, 1.5, Cream);
  }
  c.Line(12, 25 + top, 20, 25 + top, 1.2, Wood);
  // Head and helmet.
  const double headY = 11 + top;
  c.Ellipse(16.5, headY, 3.2, 3.6, Skin + 3);
  c.Set(18, int(headY), Skin + 1);
  switch (look.helmet) {
    case Helmet::Nasal:
      c.Fill([&](double x, double y) { return y < headY - 0.5 && std::hypot(x - 16.5, y - headY) < 4; },
             [&](int x, int) { return Lit(Steel, 1 - (x - 12) / 9.0); });
      c.Line(19, headY - 1, 19, headY + 1.5, 1, Steel + 2);
      break;
    case Helmet::GreatHelm:
      c.Fill([&](double x, double y) { return std::fabs(x - 16.5) < 3.8 && y > headY - 4.5 && y < headY + 3; },
             [&](int x, int) { return Lit(Steel, 1 - (x - 12) / 9.0); });
      c.Line(17, headY - 0.5, 20, headY - 0.5, 1, Outline);
      break;
    case Helmet::Turban:
      c.Ellipse(16, headY - 2.5, 4.8, 3, Cream + 3);
      c.Line(13, headY - 2.5, 19, headY - 3.5, 1, Cream + 1);
      break;
    case Helmet::Conical:
      c.Polygon({12.5, headY - 0.5, 20.5, headY - 0.5, 16.5, headY - 7.5}, Steel + 2);
      c.Line(12.5, headY - 0.5, 20.5, headY - 0.5, 1, Steel);
      break;
    case Helmet::Crested:
      c.Fill([&](double x, double y) { return y < headY - 0.5 && std::hypot(x - 16.5, y - headY) < 4; },
             [&](int x, int) { return Lit(Gold, 1 - (x - 12) / 9.0); });
      c.Line(14, headY - 4.5, 19, headY - 5, 1.5, Red + 3);
      break;
  }
  // The spear (or sword of the second look), held before the body.
  if (pose == Pose::Fight) {
    const double reach = 3 + 5 * (0.5 - 0.5 * std::cos(phase * 2 * kPi));
    c.Line(8 + reach, 22 + top, 24 + reach, 17 + top, 1.4, Wood + 3);
    c.Polygon({24 + reach, 15.5 + top, 29 + reach, 16 + top, 24 + reach, 18.5 + top}, Steel + 4);
    c.Line(17, 20 + top, 14 + reach, 20.5 + top, 2, cloth);
  } else if (pose == Pose::Guard) {
    c.Line(20, 21 + top, 25, 12 + top, 1.5, Steel + 4);
    c.Line(18.5, 20 + top, 21.5, 22 + top, 1.5, Gold + 2);
    c.Line(17, 19 + top, 20, 21 + top, 2, cloth);
  } else {
    c.Line(21, 35, 21, 3 + top, 1.4, Wood + 3);
    c.Polygon({19.8, 4 + top, 22.2, 4 + top, 21, -0.5 + top}, Steel + 4);
    c.Line(17, 19 + top, 21, 21 + top, 2, cloth);
  }
  // The shield on the near arm.
  if (look.shield == Shield::Kite) {
    const std::vector<double> kite = {8.5, 16 + top, 14.5, 16 + top, 14.5, 23 + top, 11.5, 30 + top, 8.5, 23 + top};
    c.Polygon(kite, uint8_t(cloth + 2));
    c.Line(11.5, 17 + top, 11.5, 28 + top, 1, look.cross ? uint8_t(Cream + 4) : uint8_t(Gold + 3));
    if (look.cross) c.Line(9.5, 20 + top, 13.5, 20 + top, 1, Cream + 4);
  } else {
    c.Ellipse(11.5, 22 + top, 4, 4.5, uint8_t(cloth + 2));
    c.Ellipse(11.5, 22 + top, 1.2, 1.2, Steel + 3);
  }
  c.Outline(Outline);
  return c;
}

// Sailing ships, 64 x 48, bow to the right, the water line at y 36.
enum class ShipKind { Arab, Ledung, Kogg, Trireme };

Canvas Ship(ShipKind kind, double phase, bool sailing) {
  Canvas c(64, 48);
  const double bob = std::sin(phase * 2 * kPi) * (sailing ? 1.0 : 0.6);
  const double y0 = 36 + bob;
  c.Ellipse(32, 39, 27, 4, 1);
  // Foam along the water line, moving while sailing.
  for (int i = 0; i < 6; ++i) {
    const double x = 8 + std::fmod(i * 9 + (sailing ? phase * 9 : 0), 48);
    c.Line(x, 39.5, x + 3, 39.5, 1, uint8_t(Sea + 4));
  }
  const bool low = kind == ShipKind::Ledung || kind == ShipKind::Trireme;
  const double deck = y0 - (low ? 5 : kind == ShipKind::Kogg ? 10 : 7);
  const double stern = kind == ShipKind::Kogg ? 12 : 8, bow = kind == ShipKind::Kogg ? 52 : 57;
  // Hull: planks shaded from the light deck down.
  c.Fill(
      [&](double x, double y) {
        if (y < deck || y > y0 + 1) return false;
        const double t = (y - deck) / (y0 + 1 - deck);
        return x > stern + t * 6 && x < bow - t * 7;
      },
      [&](int, int y) {
        const int plank = int(std::floor((y - deck) / 2.0));
        return Lit(Wood, 0.9 - plank * 0.18 - (plank % 2) * 0.05);
      });
  switch (kind) {
    case ShipKind::Ledung:
      // A dragon's neck at the bow, a curl at the stern, shields along the side.
      c.Line(bow - 1, deck, bow + 3, deck - 8, 2, Wood + 2);
      c.Ellipse(bow + 3.5, deck - 9, 2, 1.5, Wood + 3);
      c.Line(stern + 1, deck, stern - 2, deck - 6, 2, Wood + 2);
      for (int i = 0; i < 6; ++i)
        c.Ellipse(stern + 9 + i * 6, deck + 1.5, 2.2, 2.2, uint8_t(i % 2 ? Red + 3 : Gold + 3));
      break;
    case ShipKind::Kogg:
      // Castles fore and aft.
      c.Polygon({stern - 2, deck - 5, stern + 9, deck - 5, stern + 9, deck, stern + 1, deck}, Wood + 3);
      c.Polygon({bow - 8, deck - 4, bow + 1, deck - 4, bow - 2, deck, bow - 8, deck}, Wood + 3);
      break;
    case ShipKind::Trireme: {
      // A ram and a row of oars that sweep while the ship moves.
      c.Polygon({bow - 2, y0 - 1, bow + 5, y0 - 0.5, bow - 2, y0 + 1}, Steel + 2);
      const double sweep = sailing ? std::sin(phase * 2 * kPi) * 2.5 : 0;
      for (int i = 0; i < 7; ++i) {
        const double x = stern + 10 + i * 5;
        c.Line(x, deck + 3, x - 3 + sweep, y0 + 3, 1, Wood + 1);
      }
      break;
    }
    case ShipKind::Arab:
      c.Line(bow - 2, deck, bow + 3, deck - 4, 1.5, Wood + 2);
      break;
  }
  // Mast and sail.
  const double mast = kind == ShipKind::Kogg ? 30 : 31;
  const double mastTop = deck - (kind == ShipKind::Trireme ? 20 : 28);
  c.Line(mast, deck, mast, mastTop, 1.6, Wood + 1);
  const double billow = sailing ? 2.5 : 0.8;
  if (kind == ShipKind::Arab) {
    // A lateen sail on a slanting yard.
    c.Polygon({mast - 13, deck - 4, mast + 14, mastTop, mast + 3 + billow, deck - 3}, Cream + 3);
    c.Line(mast - 14, deck - 3, mast + 15, mastTop - 1, 1, Wood + 2);
  } else {
    const double left = mast - 11, right = mast + 11, sailTop = mastTop + 2, sailBottom = deck - 4;
    c.Fill(
        [&](double x, double y) {
          if (x < left || x > right || y < sailTop) return false;
          const double bulge = billow * std::sin((x - left) / (right - left) * kPi);
          return y < sailBottom + bulge;
        },
        [&](int x, int y) -> uint8_t {
          const uint8_t shade = Lit(Cream, 1 - (x - left) / 30.0);
          if (kind == ShipKind::Ledung) return (int(x - left) / 4) % 2 ? uint8_t(Red + 3) : shade;
          if (kind == ShipKind::Kogg && (std::fabs(x - mast) < 1.2 || std::fabs(y - (sailTop + 7)) < 1.2))
            return uint8_t(Red + 3);
          return shade;
        });
    c.Line(left - 1, sailTop, right + 1, sailTop, 1, Wood + 2);
  }
  c.Outline(Outline);
  return c;
}

// A sprite file: its picture, frames, the hot spot and speed, in the unit palette.
GeneratedFile SpriteFile(const std::string& name, const std::string& bitmap, int frames, int originX, int originY,
                         int speed) {
  char text[512];
  std::snprintf(text, sizeof text,
                "sprite = {\r\n\tbitmap = \"%s\"\r\n\torigin = { x = %d y = %d }\r\n\tframes = %d\r\n\tspeed = %d\r\n"
                "\tpalette = \"units.bmp\"\r\n}\r\n",
                bitmap.c_str(), originX, originY, frames, speed);
  const std::string body = text;
  return {"gfx\\map\\units\\" + name + ".spr", Bytes(body.begin(), body.end())};
}

constexpr const char* kDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
// Northward and eastward directions face right, the others left.
bool FacesRight(int direction) { return direction <= 3; }

constexpr int kSoldierFrames = 8;
constexpr int kShipFrames = 4;

void AddSoldiers(std::vector<GeneratedFile>& files, const Palette& palette) {
  for (int culture = 0; culture < kCultureCount; ++culture) {
    const CultureLook& look = kCultures[culture];
    const std::string prefix = std::string("army_") + look.name;
    auto frames = [&](Pose pose) {
      std::vector<Canvas> out;
      for (int f = 0; f < kSoldierFrames; ++f) out.push_back(Soldier(look, culture, pose, f / double(kSoldierFrames)));
      return out;
    };
    const std::vector<Canvas> stand = frames(Pose::Stand), guard = frames(Pose::Guard);
    const std::vector<Canvas> march = frames(Pose::March), fight = frames(Pose::Fight);
    files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_idle.bmp", Strip(stand, false, palette)});
    files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_guard.bmp", Strip(guard, false, palette)});
    for (bool right : {true, false}) {
      const std::string side = right ? "_r.bmp" : "_l.bmp";
      files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_walk" + side, Strip(march, !right, palette)});
      files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_fire" + side, Strip(fight, !right, palette)});
    }
    const std::string key = std::string("t-army c-") + look.name;
    files.push_back(SpriteFile(key + " a-idle", prefix + "_idle.bmp", kSoldierFrames, 16, 38, 20));
    files.push_back(SpriteFile(key + " a-idle v-2", prefix + "_guard.bmp", kSoldierFrames, 16, 38, 24));
    // In battle the attacker faces south, the defender north.
    files.push_back(SpriteFile(key + " a-fire d-s", prefix + "_fire_r.bmp", kSoldierFrames, 16, 38, 10));
    files.push_back(SpriteFile(key + " a-fire d-n", prefix + "_fire_l.bmp", kSoldierFrames, 16, 38, 10));
    for (int d = 0; d < 8; ++d)
      files.push_back(SpriteFile(key + " a-walk d-" + kDirections[d],
                                 prefix + (FacesRight(d) ? "_walk_r.bmp" : "_walk_l.bmp"), kSoldierFrames, 16, 38, 8));
  }
}

void AddShips(std::vector<GeneratedFile>& files, const Palette& palette) {
  const struct {
    const char* type;
    ShipKind kind;
  } ships[] = {
      {"arab", ShipKind::Arab}, {"ledung", ShipKind::Ledung}, {"kogg", ShipKind::Kogg}, {"trireme", ShipKind::Trireme}};
  for (const auto& ship : ships) {
    const std::string prefix = std::string("ship_") + ship.type;
    auto frames = [&](bool sailing) {
      std::vector<Canvas> out;
      for (int f = 0; f < kShipFrames; ++f) out.push_back(Ship(ship.kind, f / double(kShipFrames), sailing));
      return out;
    };
    const std::vector<Canvas> anchored = frames(false), sailing = frames(true);
    files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_idle.bmp", Strip(anchored, false, palette)});
    files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_sail_r.bmp", Strip(sailing, false, palette)});
    files.push_back({"gfx\\map\\units\\bmp\\" + prefix + "_sail_l.bmp", Strip(sailing, true, palette)});
    const std::string key = std::string("t-") + ship.type;
    files.push_back(SpriteFile(key + " a-idle", prefix + "_idle.bmp", kShipFrames, 32, 36, 30));
    for (int d = 0; d < 8; ++d)
      files.push_back(SpriteFile(key + " a-walk d-" + kDirections[d],
                                 prefix + (FacesRight(d) ? "_sail_r.bmp" : "_sail_l.bmp"), kShipFrames, 32, 36, 15));
  }
}

// The flags fly in the owner's flag colours: the upper half from the top colour (indices 142..255),
// the lower half from the bottom colour (2..141), each a ramp from dark to light. A frame is 40 x 16
// with the cloth at x 23..38, beside the pole that the unit lists draw 4 pixels right of the flag's
// centre.
constexpr int kFlagWidth = 40, kFlagHeight = 16, kClothLeft = 23, kClothWidth = 16;

Palette FlagColours(Rgb top, Rgb bottom) {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (int i = 2; i < 142; ++i) palette[size_t(i)] = Mix(Scaled(bottom, 0.4), bottom, (i - 2) / 139.0);
  for (int i = 142; i < 256; ++i) palette[size_t(i)] = Mix(Scaled(top, 0.4), top, (i - 142) / 113.0);
  return palette;
}

// A waving cloth: each column rises and falls with the wave, lit where it turns toward the light.
// Torn flags lose their fly end in ragged teeth; limp ones hang lower toward the fly.
Bytes FlagStrip(int frames, bool torn, bool limp, const Palette& palette) {
  return Bitmap8(kFlagWidth * frames, kFlagHeight, palette, [=](int x, int y) -> uint8_t {
    const int frame = x / kFlagWidth, cx = x % kFlagWidth - kClothLeft;
    if (cx < 0 || cx >= kClothWidth) return 0;
    const double t = frame / double(frames);
    const double along = cx / double(kClothWidth);
    const double wave = std::sin((along - t) * 2 * kPi);
    const double lift = wave * 1.5 * along + (limp ? along * along * 3 : 0);
    const double top = 1 + lift, bottom = 13 + lift - (limp ? along * 2 : 0);
    if (y < top || y >= bottom) return 0;
    if (torn && cx >= 11) {
      const int tooth = int(std::lround(std::fabs(std::sin(y * 1.7)) * 4));
      if (cx >= 11 + tooth) return 0;
    }
    const double light = 0.55 + 0.45 * std::cos((along - t) * 2 * kPi);
    const bool upper = y < (top + bottom) / 2;
    const int first = upper ? 142 : 2, span = upper ? 113 : 139;
    return uint8_t(first + std::clamp(int(std::lround(light * span)), 0, span));
  });
}

// The pole: a wooden staff with a gilt knob that glints as the flag's frames turn.
Palette PolePalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  palette[Outline] = {28, 22, 18};
  Ramp(palette, Wood, {62, 36, 16}, {176, 124, 72});
  Ramp(palette, Gold, {120, 80, 10}, {252, 222, 96});
  for (int i = Gold + kShades; i < 256; ++i) palette[size_t(i)] = Mix({40, 40, 40}, {220, 220, 220}, (i - 23) / 232.0);
  return palette;
}

Bytes PoleStrip(const Palette& palette) {
  constexpr int width = 8, height = 64, frames = 31;
  return Bitmap8(width * frames, height, palette, [](int x, int y) -> uint8_t {
    const int frame = x / width, px = x % width;
    if (y <= 3) {
      const double d = std::hypot(px - 1.5, y - 1.5);
      if (d > 2.0) return 0;
      const bool glint = frame % 10 < 3 && px == 1 && y == 1;
      return glint ? uint8_t(Gold + 4) : uint8_t(Gold + (d < 1.0 ? 3 : 1));
    }
    if (px == 1) return uint8_t(Wood + 3);
    if (px == 2) return uint8_t(Wood + 1);
    if (px == 0 || px == 3) return Outline;
    return 0;
  });
}

}  // namespace

std::vector<GeneratedFile> MakeUnitPictures() {
  std::vector<GeneratedFile> files;
  const Palette units = UnitPalette();
  files.push_back({"gfx\\palette\\units.bmp", Bitmap8(2, 2, units, [](int, int) { return uint8_t(Cloth); })});
  AddSoldiers(files, units);
  AddShips(files, units);

  // The flags' own colour tables are a plain one; on the map they are drawn in the owner's colours.
  const Palette plain = FlagColours({200, 200, 200}, {120, 120, 120});
  files.push_back({"gfx\\map\\flags\\flag.bmp", FlagStrip(31, false, false, plain)});
  files.push_back({"gfx\\map\\flags\\flag_exiled.bmp", FlagStrip(31, true, true, plain)});
  // The retreat flag is white in its own palette.
  const Palette white = FlagColours({250, 250, 244}, {236, 236, 228});
  files.push_back({"gfx\\map\\flags\\flag_retreat.bmp", FlagStrip(25, false, true, white)});
  files.push_back({"gfx\\palette\\flag palette.bmp", Bitmap8(2, 2, white, [](int, int) { return uint8_t(2); })});
  const Palette pole = PolePalette();
  files.push_back({"gfx\\map\\flagpole.bmp", PoleStrip(pole)});
  files.push_back({"gfx\\palette\\flagpole_palette.bmp", Bitmap8(2, 2, pole, [](int, int) { return uint8_t(Wood); })});
  // A still flag of one frame, for pictures that show a realm's colours off the map.
  files.push_back({"gfx\\map\\flag_8bit.bmp", FlagStrip(1, false, false, plain)});

  // The unit's own picture: a small standing soldier on the colour key, 16-bit.
  const Canvas soldier = Soldier(kCultures[1], 1, Pose::Stand, 0);
  files.push_back({"gfx\\army.bmp", Bitmap24(32, 40, [&](int x, int y) {
                     const uint8_t index = soldier.At(x, y);
                     return index <= 1 ? ColourKey : units[index];
                   })});
  return files;
}
