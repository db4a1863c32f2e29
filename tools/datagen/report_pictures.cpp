// The end-of-year report's pictures: the dark parchment behind it (1024 x 768), the back and forward
// arrows of four 8-bit frames with their palettes, the strip of 45 building symbols with its palette,
// the eleven pieces of the tablet that frames a table, the province effects' 15 icons, and the chart's
// check box (four frames) and axes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{30, 20, 10};

Rgb Backdrop(int x, int y) {
  const double grain = SmoothGrain(x, y, 24, 79) * 0.6 + Grain(x, y, 7) * 0.4;
  const Rgb base = Mix(Rgb{36, 28, 20}, Rgb{70, 54, 36}, grain);
  // A lighter band behind the buttons at the bottom.
  return y >= 700 ? Mix(base, Rgb{96, 76, 50}, 0.5) : base;
}

// An arrow of four 40 x 32 frames: up, hover (lighter), down (shifted) and disabled (dull).
constexpr int ArrowWidth = 40, ArrowHeight = 32;
uint8_t ArrowIndex(int x, int y, bool pointsRight) {
  const int frame = x / ArrowWidth;
  int u = x % ArrowWidth - 4, v = y - 4;
  if (frame == 2) --u, --v;
  if (!pointsRight) u = ArrowWidth - 9 - u;
  // A triangle pointing right, 32 long and 24 high.
  if (u < 0 || u > 31 || v < 0 || v > 23) return 0;
  const int half = 12 - std::abs(v - 12) * 12 / 12;
  if (u > 16 + half * 15 / 12) return 0;
  if (u > 16 && std::abs(v - 12) > 28 - u) return 0;
  if (u <= 16 && (v < 7 || v > 17)) return 0;
  const int level = frame == 3 ? 60 : frame == 1 ? 230 : 170;
  return uint8_t(std::min(255, level - v * 2));
}

// 45 symbols of 20 x 20: frame 0 a blank, the others a small building whose roof and colour follow the id.
constexpr int SymbolSize = 20;
uint8_t SymbolIndex(int x, int y) {
  const int frame = x / SymbolSize;
  if (frame == 0) return 0;
  const int u = x % SymbolSize, v = y;
  const int roof = frame % 3;
  const bool wall = u >= 4 && u <= 15 && v >= 9 && v <= 17;
  const bool door = u >= 8 && u <= 11 && v >= 13;
  bool top = false;
  if (roof == 0) top = v >= 3 && v < 9 && std::abs(u - 10) <= v - 2;
  if (roof == 1) top = v >= 4 && v < 9 && u >= 4 && u <= 15;
  if (roof == 2) top = v >= 2 && v < 9 && u >= 8 && u <= 11;
  if (door && wall) return 1;
  if (wall) return uint8_t(40 + (frame * 37) % 180);
  if (top) return uint8_t(20 + (frame * 53) % 200);
  return 0;
}

// The tablet: bronze corner studs and rules on the colour key.
Paint Stud(int x, int y, int w, int h) {
  const double u = x + 0.5 - w / 2.0, v = y + 0.5 - h / 2.0;
  if (std::hypot(u, v) > w / 2.0) return std::nullopt;
  return Mix(Rgb{180, 140, 70}, Rgb{70, 50, 20}, std::clamp((u + v) / double(w) + 0.5, 0.0, 1.0));
}

Rgb Rule(int, int) { return Rgb{150, 116, 60}; }

// The province effects: 15 round seals of 24 x 24, each its own colour and mark.
constexpr int EffectSize = 24;
Paint EffectPaint(int x, int y) {
  const int id = x / EffectSize;
  const double u = x % EffectSize + 0.5 - EffectSize / 2.0, v = y + 0.5 - EffectSize / 2.0;
  if (std::hypot(u, v) > 10) return std::nullopt;
  const Rgb colour{uint8_t(60 + (id * 97) % 180), uint8_t(60 + (id * 61) % 180), uint8_t(60 + (id * 31) % 180)};
  if (std::abs(u) <= 1 + id % 3 && std::abs(v) <= 6) return Mix(colour, Rgb{250, 246, 230}, 0.7);
  return colour;
}

// The chart's check box: four 16 x 16 frames, up, hover (lighter), down (ticked) and disabled (dull).
constexpr int CheckSize = 16;
Paint CheckPaint(int x, int y) {
  const int frame = x / CheckSize, u = x % CheckSize;
  const Rgb edge = frame == 3 ? Rgb{110, 100, 90} : frame == 1 ? Rgb{240, 220, 160} : Rgb{200, 170, 110};
  if (u < 1 || u > 14 || y < 1 || y > 14) return std::nullopt;
  if (u == 1 || u == 14 || y == 1 || y == 14) return edge;
  // A tick from (4, 8) down to (7, 11) and up to (12, 4).
  const bool tick =
      (u >= 4 && u <= 7 && std::abs(y - (u + 4)) <= 1) || (u >= 7 && u <= 12 && std::abs(y - (18 - u)) <= 1);
  if (frame == 2 && tick) return Rgb{250, 240, 200};
  return Rgb{40, 30, 20};
}

}  // namespace

std::vector<GeneratedFile> MakeReportPictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\interface\\eyr\\eyr.bmp", Bitmap24(1024, 768, Backdrop)});
  const Palette arrows = RampPalette({60, 40, 16}, {250, 226, 160});
  files.push_back({"gfx\\interface\\eyr\\eyr_btn_back.bmp",
                   Bitmap8(4 * ArrowWidth, ArrowHeight, arrows, [](int x, int y) { return ArrowIndex(x, y, false); })});
  files.push_back({"gfx\\interface\\eyr\\eyr_btn_forward.bmp",
                   Bitmap8(4 * ArrowWidth, ArrowHeight, arrows, [](int x, int y) { return ArrowIndex(x, y, true); })});
  files.push_back({"gfx\\palette\\eyr_btn_back.bmp", PaletteFile(arrows)});
  files.push_back({"gfx\\palette\\eyr_btn_forward.bmp", PaletteFile(arrows)});
  const Palette symbols = RampPalette({50, 36, 20}, {240, 220, 170});
  files.push_back(
      {"gfx\\interface\\eyr\\eyr_symbols_strip.bmp", Bitmap8(45 * SymbolSize, SymbolSize, symbols, SymbolIndex)});
  files.push_back({"gfx\\palette\\eyr_symbols_palette.bmp", PaletteFile(symbols)});
  const auto stud = [](int x, int y) { return Stud(x, y, 8, 8); };
  for (const char* corner : {"uleft", "ucent", "uright", "lleft", "lcenter", "lright", "mleft", "mright", "center"})
    files.push_back({std::string("gfx\\interface\\eyr\\eyr_tablet_") + corner + ".bmp", KeyedBitmap(8, 8, stud, Ink)});
  files.push_back({"gfx\\interface\\eyr\\eyr_tablet_linev.bmp", Bitmap24(2, 8, Rule)});
  files.push_back({"gfx\\interface\\eyr\\eyr_tablet_lineh.bmp", Bitmap24(8, 2, Rule)});
  files.push_back(
      {"gfx\\interface\\province_modifier_icons.bmp", KeyedBitmap(15 * EffectSize, EffectSize, EffectPaint, Ink)});
  files.push_back(
      {"gfx\\interface\\eyr\\eyr_btn_check_false.bmp", KeyedBitmap(4 * CheckSize, CheckSize, CheckPaint, Ink)});
  // 282 high: the top value stands five 47-pixel label steps above the origin.
  files.push_back({"gfx\\interface\\eyr\\eyr_graph_vline.bmp", Bitmap24(4, 282, Rule)});
  files.push_back({"gfx\\interface\\eyr\\eyr_graph_hline.bmp", Bitmap24(480, 4, Rule)});
  return files;
}
