// The pictures provinces and countries draw on the map: five castles from a hill fort to a great
// castle, the harbour (empty and with a ship), the construction hammer, the siege tower, the size of a
// coat of arms, the frame of an occupation counter, and the placeholder flag palette.

#include <algorithm>
#include <cmath>
#include <string>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr double Pi = 3.14159265358979323846;

// Palette layout shared by the 8-bit map pictures: 0 transparent, 1 shadow, then ramps of eight shades
// each, darkest first.
constexpr int RampSize = 8;
constexpr uint8_t StoneRamp = 2;
constexpr uint8_t RoofRamp = StoneRamp + RampSize;
constexpr uint8_t WoodRamp = RoofRamp + RampSize;
constexpr uint8_t EarthRamp = WoodRamp + RampSize;
constexpr uint8_t AccentRamp = EarthRamp + RampSize;  // banners, sails, sparks
constexpr uint8_t MetalRamp = AccentRamp + RampSize;
constexpr uint8_t Window = MetalRamp + RampSize;

struct Colours {
  Rgb stone, roof, wood, earth, accent, metal;
};

// Each ramp runs from a third of the colour up to a light tint of it; the rest of the table is grey.
Palette MakePalette(const Colours& c) {
  Palette p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  p[0] = Transparent;
  p[1] = Shadow;
  const auto ramp = [&](uint8_t first, Rgb colour) {
    for (int i = 0; i < RampSize; ++i) {
      const double t = double(i) / (RampSize - 1);
      const Rgb dark = Mix(Rgb{0, 0, 0}, colour, 0.35);
      p[size_t(first + i)] = t < 0.7 ? Mix(dark, colour, t / 0.7) : Mix(colour, Rgb{255, 250, 235}, (t - 0.7) / 0.6);
    }
  };
  ramp(StoneRamp, c.stone);
  ramp(RoofRamp, c.roof);
  ramp(WoodRamp, c.wood);
  ramp(EarthRamp, c.earth);
  ramp(AccentRamp, c.accent);
  ramp(MetalRamp, c.metal);
  p[Window] = {24, 20, 18};
  return p;
}

// A shade 0..7 of a ramp: light from the upper left, with a little grain.
uint8_t Lit(uint8_t ramp, double light, int x, int y, uint32_t seed) {
  const double v = std::clamp(light + (Grain(x, y, seed) - 0.5) * 0.25, 0.0, 0.999);
  return uint8_t(ramp + int(v * RampSize));
}

// An 8-bit strip of frames side by side.
Bytes Strip(int frameWidth, int height, int frames, const Palette& palette,
            const std::function<uint8_t(int frame, int x, int y)>& pixel) {
  return Bitmap8(frameWidth * frames, height, palette,
                 [&](int x, int y) { return pixel(x / frameWidth, x % frameWidth, y); });
}

// --- Castles ---

struct Tower {
  double centre, halfWidth, top;
};

// Castle n (1 hill fort .. 5 huge castle) on a picture of w x h: a mound with a palisade for the
// first, stone curtain walls with more and taller towers and a keep for the others.
uint8_t CastlePixel(int n, int w, int h, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double ground = h - 4.0;
  const double mid = w / 2.0;
  // The shadow on the ground, under everything.
  const double sx = (px - mid - 2) / (w * 0.48), sy = (py - ground - 1.5) / 2.5;
  const bool shadow = sx * sx + sy * sy < 1.0;

  if (n == 1) {
    // An earthen mound, a ring of stakes and a wooden watchtower.
    const double mound = ground - 5.0 * std::sqrt(std::max(0.0, 1.0 - std::pow((px - mid) / (w * 0.45), 2)));
    const bool towerBody = std::fabs(px - mid) < 3.0 && py > ground - 17 && py < mound;
    const bool towerRoof =
        py >= ground - 21 && py <= ground - 17 && std::fabs(px - mid) < 4.5 - (ground - 17 - py) * 1.1;
    if (towerRoof) return Lit(RoofRamp, 0.75 - (px - mid) * 0.08, x, y, 11);
    if (towerBody) return (y % 3 == 0) ? uint8_t(WoodRamp + 1) : Lit(WoodRamp, 0.6 - (px - mid) * 0.1, x, y, 12);
    const bool stake = std::fabs(px - mid) < w * 0.42 && py > mound - 6 + (x % 2) && py < mound + 1 && x % 3 != 2;
    if (stake) return Lit(WoodRamp, 0.45 + (x % 3 == 0 ? 0.2 : 0.0), x, y, 13);
    if (py >= mound && py < ground + 1) return Lit(EarthRamp, 0.55 - (py - mound) * 0.06, x, y, 14);
    return shadow ? 1 : 0;
  }

  // Walls and towers of stone; more towers and a keep as the castle grows. Every roof ends inside the
  // picture: the keep's tip two pixels below the top, the corner towers' a third of the way down.
  Tower towers[5] = {};
  int count = 0;
  const double cornerHalf = 3.0 + 0.3 * n;
  const double wallHalf = mid - cornerHalf - 1.5;
  const double wallTop = ground - (6.0 + 1.5 * n);
  const double cornerTop = h * 0.30 + cornerHalf * 2.2;
  towers[count++] = {mid - wallHalf, cornerHalf, cornerTop};
  towers[count++] = {mid + wallHalf, cornerHalf, cornerTop};
  if (n >= 3) {
    const double keepHalf = 3.5 + 0.4 * n;
    towers[count++] = {mid, keepHalf, 2.0 + 4.0 + keepHalf * 2.2};  // the keep, its pennant above the roof
  }
  if (n >= 4) {
    const double half = 2.5 + 0.2 * n;
    towers[count++] = {mid - wallHalf * 0.55, half, cornerTop + 3.0};
    towers[count++] = {mid + wallHalf * 0.55, half, cornerTop + 3.0};
  }
  // Conical roofs, drawn over the towers.
  for (int i = 0; i < count; ++i) {
    const Tower& t = towers[i];
    const double roofHeight = t.halfWidth * 2.2;
    const double dy = t.top - py;
    if (dy >= 0 && dy <= roofHeight && std::fabs(px - t.centre) <= (t.halfWidth + 1.0) * (1.0 - dy / roofHeight))
      return Lit(RoofRamp, 0.8 - (px - t.centre) / (t.halfWidth + 1) * 0.35, x, y, 20u + uint32_t(i));
    // A pennant on its pole over the keep.
    if (n >= 3 && i == 2 && py >= t.top - roofHeight - 4 && py < t.top - roofHeight) {
      if (x == int(t.centre)) return uint8_t(WoodRamp + 1);
      if (px > t.centre + 1 && px < t.centre + 6 && py < t.top - roofHeight - 4 + 2 - (px - t.centre - 1) * 0.3)
        return uint8_t(AccentRamp + 5);
    }
  }
  for (int i = 0; i < count; ++i) {
    const Tower& t = towers[i];
    if (std::fabs(px - t.centre) <= t.halfWidth && py >= t.top && py < ground + 1) {
      const bool slit = std::fabs(px - t.centre) < 0.6 && int(py - t.top) % 6 == 3;
      if (slit) return Window;
      return Lit(StoneRamp, 0.75 - (px - t.centre) / t.halfWidth * 0.3 - (py - t.top) * 0.01, x, y, 30u + uint32_t(i));
    }
  }
  // The curtain wall with its crenellations and a gate.
  if (std::fabs(px - mid) <= wallHalf && py < ground + 1) {
    const bool merlon = py >= wallTop - 2 && py < wallTop && int(px) % 3 != 0;
    if (py >= wallTop || merlon) {
      const bool gate = std::fabs(px - mid) < 2.5 && py > ground - 6;
      if (gate && n < 3) return uint8_t(WoodRamp + 2);
      return Lit(StoneRamp, 0.55 - (py - wallTop) * 0.015 + (int(py) % 4 == 0 ? -0.12 : 0.0), x, y, 40);
    }
  }
  return shadow ? 1 : 0;
}

// --- Harbour ---

// A pier of planks with a warehouse; the second frame has a cog moored at its end.
uint8_t HarbourPixel(int frame, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  // The cog: hull, mast and sail.
  if (frame == 1) {
    const double hullTop = 22, hullBottom = 27;
    const double hullLeft = 24 + (py - hullTop) * 0.8, hullRight = 38 - (py - hullTop) * 0.8;
    if (py >= hullTop && py < hullBottom && px >= hullLeft && px < hullRight)
      return Lit(WoodRamp, py < hullTop + 1 ? 0.8 : 0.35, x, y, 50);
    if (std::fabs(px - 31) < 0.6 && py >= 8 && py < hullTop) return uint8_t(WoodRamp + 2);
    if (py >= 10 && py < 19 && std::fabs(px - 31) < 5.5 - std::fabs(py - 14.5) * 0.15)
      return Lit(AccentRamp, 0.85 - (px - 26) * 0.04, x, y, 51);
  }
  // The warehouse on the shore end.
  if (px >= 2 && px < 12 && py >= 12 && py < 22) return Lit(StoneRamp, 0.65 - (px - 2) * 0.03, x, y, 52);
  if (py >= 7 && py < 12 && std::fabs(px - 7) < 6 - (12 - py) * 1.1) return Lit(RoofRamp, 0.6, x, y, 53);
  if (px >= 6 && px < 8 && py >= 17 && py < 22) return Window;
  // The pier and its posts.
  if (px >= 2 && px < 30 && py >= 22 && py < 25)
    return (x % 4 == 0) ? uint8_t(WoodRamp + 1) : Lit(WoodRamp, 0.6, x, y, 54);
  if (px >= 2 && px < 30 && py >= 25 && py < 28 && x % 6 == 3) return uint8_t(WoodRamp + 1);
  return 0;
}

// --- Construction hammer ---

// A hammer over an anvil, swinging down and back up over the 15 frames.
uint8_t HammerPixel(int frame, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  // The anvil.
  if (py >= 18 && py < 20 && px >= 4 && px < 18) return Lit(MetalRamp, 0.35, x, y, 60);
  if (py >= 20 && py < 23 && px >= 8 && px < 14) return Lit(MetalRamp, 0.2, x, y, 61);
  // The hammer turns about the hand at (19, 15): raised up and to the left at frame 0, flat on the anvil
  // at frame 7.
  const double phase = frame <= 7 ? frame / 7.0 : (14 - frame) / 7.0;
  const double angle = -(105.0 + 75.0 * phase) * Pi / 180.0;
  const double dx = px - 19, dy = py - 15;
  // Along the handle from the hand, and across it.
  const double along = dx * std::cos(angle) + dy * std::sin(angle);
  const double across = -dx * std::sin(angle) + dy * std::cos(angle);
  if (along >= 0 && along < 11 && std::fabs(across) < 0.9) return Lit(WoodRamp, 0.55, x, y, 62);
  if (along >= 10 && along < 14 && std::fabs(across) < 3.0) return Lit(MetalRamp, 0.75 - across * 0.08, x, y, 63);
  // Sparks as it strikes.
  if (frame >= 6 && frame <= 8 && py < 18 && py > 13 && Grain(x, y, uint32_t(64 + frame)) > 0.9)
    return uint8_t(AccentRamp + 6);
  return 0;
}

// --- Siege tower ---

// A wooden siege tower on wheels with a battering ram that swings three times over the 45 frames and a
// banner that waves.
uint8_t SiegePixel(int frame, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double t = frame / 45.0;
  // The wheels.
  for (double wheel : {9.0, 21.0}) {
    const double d = std::hypot(px - wheel, py - 28.5);
    if (d < 2.8) return d < 1.0 ? uint8_t(MetalRamp + 3) : Lit(WoodRamp, 0.3, x, y, 70);
  }
  // The ram, hanging under the tower and swinging out to the right.
  const double swing = 4.0 * std::sin(2 * Pi * 3 * t);
  if (py >= 22 && py < 24.5 && px >= 14 + swing && px < 28 + swing)
    return px >= 26 + swing ? uint8_t(MetalRamp + 5) : Lit(WoodRamp, 0.5, x, y, 71);
  // The tower, a little narrower at the top, with its planks and a hide front.
  const double half = 7.0 - (26 - py) * 0.08;
  if (py >= 6 && py < 26 && std::fabs(px - 15) < half) {
    if (int(py) % 5 == 0) return uint8_t(WoodRamp + 1);
    return Lit(px - 15 > half - 2.5 ? EarthRamp : WoodRamp, 0.65 - (px - 15) / half * 0.25, x, y, 72);
  }
  // The platform's rail and the banner on its pole.
  if (py >= 4 && py < 6 && std::fabs(px - 15) < 7.5 && x % 2 == 0) return uint8_t(WoodRamp + 3);
  if (std::fabs(px - 9) < 0.6 && py >= 0 && py < 6) return uint8_t(WoodRamp + 2);
  const double wave = std::sin(2 * Pi * (t * 5 + (px - 9) / 8)) * 0.8;
  if (px >= 9.5 && px < 15 && py >= 0.5 + wave && py < 3.5 + wave) return Lit(AccentRamp, 0.55, x, y, 73);
  // Dust where the ram strikes.
  if (swing > 3.2 && px >= 28 && px < 32 && py >= 20 && py < 27 && Grain(x, y, uint32_t(74 + frame)) > 0.6)
    return uint8_t(EarthRamp + 6);
  // Its shadow.
  const double sx = (px - 16) / 12.0, sy = (py - 30) / 1.8;
  return sx * sx + sy * sy < 1.0 ? 1 : 0;
}

// --- Coat of arms size and the counter's frame (24-bit, pure green is not drawn) ---

Rgb SinglePixel(int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double half = py < 70 ? 52.0 : 52.0 * std::sqrt(std::max(0.0, 1.0 - std::pow((py - 70) / 50.0, 2)));
  if (py < 8 || py > 120 || std::fabs(px - 64) > half) return ColourKey;
  const bool rim = std::fabs(px - 64) > half - 4 || py < 12;
  return rim ? Rgb{200, 170, 70} : Rgb{150, 150, 158};
}

// A dark disc behind the arms with a light field where they stand.
Rgb UnderlayPixel(int x, int y) {
  const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
  if (d >= 30) return ColourKey;
  if (d >= 17) return Mix(Rgb{90, 24, 20}, Rgb{40, 10, 8}, (d - 17) / 13);
  return Rgb{232, 222, 196};
}

// A gold ring round the arms and two crossed swords under them, between the field and the ring; the
// rest is not drawn.
Rgb OverlayPixel(int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double d = std::hypot(px - 32, py - 32);
  if (d >= 27 && d < 30) return Mix(Rgb{250, 220, 120}, Rgb{150, 110, 30}, (d - 27) / 3);
  if (d >= 16.5 && d < 18) return Rgb{120, 90, 30};
  if (d >= 18 && d < 27) {
    const double u = px - 32, v = py - 53;
    if ((std::fabs(u - v) < 1.0 || std::fabs(u + v) < 1.0) && std::fabs(u) < 5) return Rgb{220, 224, 232};
  }
  return ColourKey;
}

}  // namespace

std::vector<GeneratedFile> MakeProvinceMapPictures() {
  std::vector<GeneratedFile> files;
  static const Colours castle[] = {
      {{150, 146, 136}, {120, 84, 48}, {128, 88, 52}, {110, 120, 60}, {190, 40, 32}, {150, 150, 160}},
      {{168, 162, 150}, {170, 52, 40}, {120, 84, 50}, {110, 120, 60}, {200, 170, 60}, {150, 150, 160}},
      {{176, 170, 156}, {56, 82, 150}, {120, 84, 50}, {110, 120, 60}, {200, 40, 40}, {150, 150, 160}},
      {{186, 180, 166}, {74, 78, 96}, {120, 84, 50}, {110, 120, 60}, {230, 190, 50}, {150, 150, 160}},
      {{204, 198, 182}, {150, 40, 52}, {120, 84, 50}, {110, 120, 60}, {240, 210, 80}, {150, 150, 160}},
  };
  for (int n = 1; n <= 5; ++n) {
    const int w = 24 + 4 * n, h = 22 + 3 * n;
    const Palette palette = MakePalette(castle[n - 1]);
    const std::string number = std::to_string(n);
    files.push_back({"gfx\\map\\castle" + number + "_small.bmp",
                     Bitmap8(w, h, palette, [&](int x, int y) { return CastlePixel(n, w, h, x, y); })});
    files.push_back({"gfx\\palette\\castle" + number + "_palette.bmp", PaletteFile(palette)});
  }

  // The province panel's castles, twice as large: castle0 is the bare mound of a province without works.
  for (int n = 0; n <= 5; ++n) {
    const int w = 48 + 8 * n, h = 44 + 6 * n;
    const Palette palette = MakePalette(castle[n == 0 ? 0 : n - 1]);
    const std::string number = std::to_string(n);
    files.push_back({"gfx\\map\\castle" + number + ".bmp", Bitmap8(w, h, palette, [&](int x, int y) {
                       if (n > 0) return CastlePixel(n, w, h, x, y);
                       const double dx = (x + 0.5 - w / 2.0) / (w * 0.45), dy = (y + 0.5 - (h - 6.0)) / 5.0;
                       return dx * dx + dy * dy < 1.0 ? Lit(EarthRamp, 0.5, x, y, 15) : uint8_t(0);
                     })});
    if (n == 0) files.push_back({"gfx\\palette\\castle0_palette.bmp", PaletteFile(palette)});
  }

  const Palette buildings =
      MakePalette({{170, 160, 140}, {150, 60, 40}, {130, 90, 52}, {96, 110, 70}, {236, 230, 214}, {140, 140, 150}});
  files.push_back({"gfx\\map\\harbour.bmp", Strip(40, 28, 2, buildings, HarbourPixel)});
  files.push_back({"gfx\\palette\\buildings_palette.bmp", PaletteFile(buildings)});

  const Palette hammer =
      MakePalette({{150, 150, 150}, {150, 60, 40}, {140, 96, 56}, {96, 110, 70}, {255, 200, 80}, {160, 164, 176}});
  files.push_back({"gfx\\map\\hammer.bmp", Strip(24, 24, 15, hammer, HammerPixel)});
  files.push_back({"gfx\\palette\\hammer_palette.bmp", PaletteFile(hammer)});
  // The province panel's builders at work: the hammer's swing at twice the size, 29 frames.
  files.push_back({"gfx\\map\\units\\bmp\\build.bmp",
                   Strip(48, 48, 29, hammer, [](int frame, int x, int y) { return HammerPixel(frame % 15, x / 2, y / 2); })});
  files.push_back({"gfx\\palette\\build_palette.bmp", PaletteFile(hammer)});

  const Palette siege =
      MakePalette({{150, 150, 150}, {150, 60, 40}, {136, 92, 50}, {150, 120, 80}, {196, 36, 36}, {140, 140, 150}});
  files.push_back({"gfx\\map\\siege_v2_small.bmp", Strip(32, 32, 45, siege, SiegePixel)});
  files.push_back({"gfx\\map\\siege_v2.bmp",
                   Strip(64, 64, 45, siege, [](int frame, int x, int y) { return SiegePixel(frame, x / 2, y / 2); })});
  files.push_back({"gfx\\palette\\siege_v2_palette.bmp", PaletteFile(siege)});

  files.push_back({"gfx\\coa\\single.bmp", Bitmap24(128, 128, SinglePixel)});
  files.push_back({"gfx\\interface\\control_underlay.bmp", Bitmap24(64, 64, UnderlayPixel)});
  files.push_back({"gfx\\interface\\control_overlay.bmp", Bitmap24(64, 64, OverlayPixel)});
  // A country's flag colours until its tag gives it its own: greys.
  files.push_back(
      {"gfx\\palette\\counter.bmp",
       PaletteFile(MakePalette(
           {{128, 128, 128}, {96, 96, 96}, {160, 160, 160}, {112, 112, 112}, {200, 200, 200}, {144, 144, 144}}))});
  return files;
}
