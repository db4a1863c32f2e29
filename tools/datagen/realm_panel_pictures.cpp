// The realm panels' pictures: the country panel's parchment and its five tabs (four frames each: up,
// hover, down, disabled) and the budget panel's ledger.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bitmaps.h"
#include "pictures.h"

namespace {

using namespace datagen;

constexpr Rgb Ink{40, 28, 16};
constexpr Rgb Parchment{214, 190, 140};

// A sheet's ground: its paper's colour, the shade its grain darkens toward and the rule of its boxes.
struct Sheet {
  Rgb paper, shade, rule;
};

// The law and advance lists write dark red rows on parchment.
const Sheet Light{Parchment, {96, 70, 40}, Mix(Ink, Parchment, 0.4)};
// The country, budget and court panels write white and cream, so they stand on dark walnut with gilt
// rules.
constexpr Sheet Dark{{66, 46, 28}, {30, 20, 10}, {150, 118, 70}};

Rgb Paper(int x, int y, uint32_t seed, const Sheet& sheet) {
  const double grain = 0.86 + 0.1 * SmoothGrain(x, y, 16, seed) + 0.04 * Grain(x, y, seed);
  return Mix(sheet.shade, sheet.paper, grain);
}

// A sheet with a dark rim and ruled boxes where the panel's parts stand.
Rgb SheetPixel(int x, int y, int width, int height, uint32_t seed, const std::vector<std::array<int, 4>>& boxes,
               const Sheet& sheet = Light) {
  if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return Ink;
  for (const auto& box : boxes) {
    const bool onEdge = (x == box[0] || x == box[2]) && y >= box[1] && y <= box[3];
    const bool onTop = (y == box[1] || y == box[3]) && x >= box[0] && x <= box[2];
    if (onEdge || onTop) return sheet.rule;
  }
  return Paper(x, y, seed, sheet);
}

// The country panel's tabs, each of four frames (up, hover, down, disabled) with a small emblem at its
// left, sized to its place on the panel: the actions tab between the vassals' arms and the first line of
// figures, the technology tab left of the budget tab, whose lower half it shares in height.
struct TabSize {
  int width, height;
};
// Actions, technology, court, budget, realm.
constexpr TabSize TabSizes[] = {{22, 16}, {64, 28}, {88, 28}, {88, 28}, {88, 28}};

Rgb TabPixel(int x, int y, int kind) {
  const TabSize size = TabSizes[kind];
  const int state = x / size.width, ix = x % size.width;
  Rgb base = state == 1   ? Rgb{170, 132, 70}
             : state == 2 ? Rgb{110, 80, 40}
             : state == 3 ? Rgb{120, 116, 110}
                          : Rgb{146, 108, 56};
  if (ix == 0 || y == 0 || ix == size.width - 1 || y == size.height - 1) return Ink;
  // The emblem is drawn for a tab 28 high and scaled to this one.
  const double scale = 28.0 / size.height;
  const double u = (ix - std::min(14, size.width / 2)) * scale, v = (y - size.height / 2) * scale;
  bool emblem = false;
  switch (kind) {
    case 0:  // actions: a quill
      emblem = std::abs(u + v) < 1.5 * scale && std::abs(u) < 8;
      break;
    case 1:  // technology: a book
      emblem = std::abs(u) < 8 && std::abs(v) < 6 && (std::abs(u) > 6 || std::abs(v) > 4 || std::abs(u) < 1);
      break;
    case 2:  // court: a crown
      emblem =
          v > 0 && v < 5 && std::abs(u) < 8 ? true : v <= 0 && v > -6 && std::abs(u) < 8 && int(std::abs(u)) % 4 == 0;
      break;
    case 3:  // budget: a coin
      emblem = std::hypot(u, v) < 7 && std::hypot(u, v) > 4;
      break;
    default:  // realm: a banner
      emblem = u > -6 && u < 6 && v > -8 && v < 6 - std::abs(u) / 2;
      break;
  }
  if (emblem) return state == 3 ? Rgb{80, 78, 74} : Rgb{236, 210, 120};
  return Mix(base, Rgb{255, 255, 255}, 0.1 * Grain(ix, y, 5));
}

// The emblems of the five posts down the right of the court, 90 pixels apart: scroll, key, sword, eye,
// cross.
Rgb CourtIconPixel(int x, int y) {
  const int post = y / 90;
  const double u = x - 32, v = y % 90 - 45;
  bool mark = false;
  switch (post) {
    case 0:
      mark = std::abs(u) < 14 && std::abs(v) < 10;
      break;
    case 1:
      mark = (std::hypot(u, v + 10) < 7 && std::hypot(u, v + 10) > 4) || (std::abs(u) < 2 && v > -4 && v < 16);
      break;
    case 2:
      mark = (std::abs(u) < 2 && std::abs(v) < 18) || (std::abs(v + 8) < 2 && std::abs(u) < 9);
      break;
    case 3:
      mark = std::hypot(u / 2.0, v) < 8 && std::hypot(u, v) > 3;
      break;
    default:
      mark = (std::abs(u) < 3 && std::abs(v) < 16) || (std::abs(v + 5) < 3 && std::abs(u) < 11);
      break;
  }
  return mark ? Rgb{212, 180, 96} : ColourKey;
}

// A red wax seal, 12 x 12.
Rgb SealPixel(int x, int y) {
  const double r = std::hypot(x - 5.5, y - 5.5);
  if (r > 6) return ColourKey;
  if (r > 5) return Rgb{90, 10, 10};
  return std::hypot(x - 4.0, y - 4.0) < 2 ? Rgb{220, 80, 70} : Rgb{170, 24, 24};
}

// Six 12 x 12 frames: a ring filled by fifths, none known to all five.
Rgb CounterPixel(int x, int y) {
  const int known = x / 12;
  const double u = x % 12 - 5.5, v = y - 5.5, r = std::hypot(u, v);
  if (r > 6) return ColourKey;
  if (r > 5) return Ink;
  const double turn = std::atan2(u, -v) / (2 * 3.14159265358979) + 0.5;  // 0..1 clockwise from the top
  return turn * 5 < known ? Rgb{230, 196, 80} : Rgb{70, 56, 40};
}

// Five 36 x 36 cells of bows, each a little stronger than the one before.
Rgb BowPixel(int x, int y) {
  const int cell = x / 36;
  const double u = x % 36 - 18, v = y - 18;
  if (x % 36 == 0 || y == 0 || x % 36 == 35 || y == 35) return Ink;
  const bool bow = std::abs(std::hypot(u + 8, v) - 14) < 1.2 + 0.3 * cell && u > -6;
  const bool string = std::abs(u + 1 + cell * 0.2) < 0.8 && std::abs(v) < 11;
  if (bow) return Rgb{uint8_t(120 + 20 * cell), 80, 40};
  if (string) return Rgb{230, 226, 210};
  return Mix(Rgb{150, 130, 96}, Parchment, 0.5);
}

// Two 36 x 36 frames: a gold ring round the selected advance and a grey veil over one not known.
Rgb OverlayPixel(int x, int y) {
  const int ix = x % 36;
  if (x < 36) return (ix < 2 || y < 2 || ix > 33 || y > 33) ? Rgb{240, 200, 60} : ColourKey;
  return (ix + y) % 2 ? Rgb{60, 60, 60} : ColourKey;
}

}  // namespace

std::vector<GeneratedFile> MakeRealmPanelPictures() {
  std::vector<GeneratedFile> files;
  // Drawn 152 below the panel's top: a frame round the lines of figures (screen rows 316 to 362) and one
  // round the claims (their label at 368, their row at 384), both between the actions tab above and the
  // court tab below.
  files.push_back({"gfx\\interface\\country_bground.bmp", Bitmap24(244, 470, [](int x, int y) {
                     return SheetPixel(x, y, 244, 470, 21, {{10, 111, 234, 162}, {10, 164, 234, 223}}, Dark);
                   })});
  files.push_back({"gfx\\interface\\budget_bground.bmp", Bitmap24(244, 590, [](int x, int y) {
                     return SheetPixel(x, y, 244, 590, 23, {{20, 90, 224, 420}, {20, 505, 224, 540}}, Dark);
                   })});
  files.push_back(
      {"gfx\\interface\\court_bground.bmp", Bitmap24(244, 600, [](int x, int y) {
         return SheetPixel(
             x, y, 244, 600, 25,
             {{10, 50, 78, 118}, {10, 140, 78, 208}, {10, 230, 78, 298}, {10, 320, 78, 388}, {10, 410, 78, 478}}, Dark);
       })});
  files.push_back({"gfx\\interface\\court_bground_icons.bmp", Bitmap24(64, 450, CourtIconPixel)});
  files.push_back({"gfx\\interface\\court_bground_appoint.bmp", Bitmap24(244, 600, [](int x, int y) {
                     return SheetPixel(x, y, 244, 600, 27, {{8, 36, 234, 506}}, Dark);
                   })});
  files.push_back({"gfx\\interface\\miniseal.bmp", Bitmap24(12, 12, SealPixel)});
  files.push_back({"gfx\\interface\\tech_counter.bmp", Bitmap24(72, 12, CounterPixel)});
  files.push_back({"gfx\\interface\\realm_bground.bmp", Bitmap24(244, 560, [](int x, int y) {
                     return SheetPixel(x, y, 244, 560, 29, {{40, 100, 222, 304}, {20, 390, 226, 500}});
                   })});
  files.push_back({"gfx\\interface\\realm_infoscreen.bmp",
                   Bitmap24(196, 120, [](int x, int y) { return SheetPixel(x, y, 196, 120, 31, {}); })});
  files.push_back({"gfx\\interface\\Tech_bground.bmp", Bitmap24(244, 560, [](int x, int y) {
                     return SheetPixel(x, y, 244, 560, 33, {{40, 44, 222, 410}, {26, 418, 214, 458}});
                   })});
  files.push_back({"gfx\\interface\\tech_infoscreen.bmp",
                   Bitmap24(196, 88, [](int x, int y) { return SheetPixel(x, y, 196, 88, 35, {}); })});
  files.push_back({"gfx\\interface\\tech_missile_bows.bmp", Bitmap24(180, 36, BowPixel)});
  files.push_back({"gfx\\interface\\tech_overlay.bmp", Bitmap24(72, 36, OverlayPixel)});
  static const char* const tabs[] = {"actions", "tech", "court", "budget", "realm"};
  for (int kind = 0; kind < 5; ++kind)
    files.push_back({std::string("gfx\\interface\\btn_country_") + tabs[kind] + ".bmp",
                     Bitmap24(4 * TabSizes[kind].width, TabSizes[kind].height,
                              [kind](int x, int y) { return TabPixel(x, y, kind); })});
  return files;
}
