#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "bitmaps.h"

namespace {

using namespace datagen;

// The 216 colours of six levels of red, green and blue, from index `first` on.
void PutCube(Palette& palette, int first) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette[size_t(first + (r * 6 + g) * 6 + b)] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
}

// The default palette: the two fixed entries, the cube, then a grey ramp from black to white.
Palette DefaultPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  PutCube(palette, 2);
  for (int i = 218; i < 256; ++i) palette[size_t(i)] = Mix({0, 0, 0}, {255, 255, 255}, (i - 218) / 37.0);
  return palette;
}

// The map arrows: dark red to yellow for marching, dark to light green for the way back.
Palette ArrowPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (int i = 2; i < 129; ++i) palette[size_t(i)] = Mix({96, 0, 0}, {255, 240, 64}, (i - 2) / 126.0);
  for (int i = 129; i < 256; ++i) palette[size_t(i)] = Mix({0, 64, 16}, {160, 240, 160}, (i - 129) / 126.0);
  return palette;
}

// The percentage bars: their five colours from green to red, the countries' colours by colour index, then
// the cube and greys for the rest.
Palette StatusBarPalette() {
  static const Rgb bars[] = {{0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 160, 0}, {255, 0, 0}};
  static const Rgb countries[] = {{0, 0, 0},       {64, 255, 64}, {192, 160, 0},  {96, 192, 255},  {212, 212, 212},
                                  {255, 192, 128}, {96, 96, 0},   {255, 255, 0},  {160, 160, 160}, {255, 255, 0},
                                  {192, 192, 192}, {0, 140, 0},   {0, 0, 255},    {255, 128, 128}, {255, 255, 255},
                                  {128, 64, 32},   {255, 0, 0},   {128, 255, 96}, {255, 192, 0},   {160, 128, 64},
                                  {0, 0, 128},     {128, 0, 0},   {255, 160, 0}};
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  int at = 2;
  for (const Rgb& c : bars) palette[size_t(at++)] = c;
  for (const Rgb& c : countries) palette[size_t(at++)] = c;
  PutCube(palette, at);
  for (int i = at + 216; i < 256; ++i) palette[size_t(i)] = Mix({32, 32, 32}, {224, 224, 224}, (i - at - 216) / 9.0);
  return palette;
}

// The blob's palette: a ramp from deep blue through gold to white.
Palette BlobPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (int i = 2; i < 129; ++i) palette[size_t(i)] = Mix({16, 24, 96}, {224, 176, 48}, (i - 2) / 126.0);
  for (int i = 129; i < 256; ++i) palette[size_t(i)] = Mix({224, 176, 48}, {255, 255, 255}, (i - 129) / 126.0);
  return palette;
}

// A round blob: transparent outside, the ramp growing toward its middle, a shadow ring at its rim.
uint8_t BlobPixel(int x, int y) {
  const double d = std::hypot(x - 7.5, y - 7.5);
  if (d > 7.5) return 0;
  if (d > 6.5) return 1;
  return uint8_t(2 + std::lround((6.5 - d) / 6.5 * 253));
}

// The start picture: sky over the sea, and the continent round its inner sea where the map places it
// (map x 3,100..6,300 and y 1,500..3,900 at a fifth of their size), its shore, lowlands and hills, the
// northern island and the strait in the east.
Rgb StartPixel(int x, int y) {
  constexpr int horizon = 170;
  if (y < horizon) return Mix({96, 148, 216}, {204, 222, 240}, double(y) / horizon);
  const Rgb sea = Mix({40, 84, 150}, {18, 44, 100}, double(y - horizon) / (768 - horizon));

  const double cx = 512, cy = 480;
  const double dx = (x - cx) / 320.0, dy = (y - cy) / 240.0;
  const double angle = std::atan2(dy, dx);
  const double coast = 1.0 + 0.07 * std::sin(5 * angle) + 0.04 * std::sin(11 * angle + 1.0);
  const double outer = std::hypot(dx, dy) / coast;
  const double inner = std::hypot((x - 505) / 120.0, (y - 475) / 72.0);
  const double island = std::hypot((x - 640) / 26.0, (y - 212) / 14.0);
  const bool strait = x > 600 && x < 900 && std::abs(y - 470 - (x - 600) / 20) < 4;

  double land = -1;  // how far inside the land, 0 at the shore
  if (outer < 1.0 && inner > 1.0 && !strait) land = std::min((1.0 - outer) * 8, (inner - 1.0) * 4);
  if (island < 1.0) land = (1.0 - island) * 2;
  if (land < 0) return sea;
  if (land < 0.08) return {206, 192, 140};
  if (land < 2.2) return Mix({112, 150, 72}, {80, 116, 54}, land / 2.2);
  return Mix({120, 110, 76}, {176, 164, 140}, std::min(1.0, (land - 2.2) / 1.5));
}

// The active cursor: a white arrow with a black rim on the transparent green.
Rgb CursorPixel(int x, int y) {
  static const char* const rows[16] = {
      "B...............", "BB..............", "BWB.............", "BWWB............",
      "BWWWB...........", "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........",
      "BWWWWWWWB.......", "BWWWWWWWWB......", "BWWWWWBBBBB.....", "BWWBWWB.........",
      "BWB.BWWB........", "BB...BWWB.......", "B....BWWB.......", "......BB........",
  };
  switch (rows[y][x]) {
    case 'B':
      return {0, 0, 0};
    case 'W':
      return {255, 255, 255};
    default:
      return {0, 255, 0};
  }
}

// A flag palette: the two fixed entries, then its colour from dark to light over every other entry (the
// flag takes 2..141 from a bottom palette and 142..255 from a top one).
Palette FlagPalette(Rgb colour) {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  const Rgb dark{uint8_t(colour.r * 2 / 5), uint8_t(colour.g * 2 / 5), uint8_t(colour.b * 2 / 5)};
  for (int i = 2; i < 256; ++i) palette[size_t(i)] = Mix(dark, colour, (i - 2) / 253.0);
  return palette;
}

// The dialogue palette of the window frames: the two fixed entries, then the frame's own colours, then
// a brown ramp for the rest. The windows write white and cream on their ground, so it is a dark walnut;
// the tooltips write dark text on their pale paper.
enum DialogueColour : uint8_t { FrameDark = 2, FrameLight, FrameMid, Ground, TooltipPaper, TooltipRim };

Palette DialoguePalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  palette[FrameDark] = {24, 14, 6};
  palette[FrameLight] = {214, 176, 110};
  palette[FrameMid] = {124, 88, 48};
  palette[Ground] = {62, 42, 24};
  palette[TooltipPaper] = {248, 240, 200};
  palette[TooltipRim] = {96, 80, 48};
  for (int i = TooltipRim + 1; i < 256; ++i) palette[size_t(i)] = Mix({40, 24, 8}, {250, 236, 200}, (i - 8) / 247.0);
  return palette;
}

// One piece of a frame, by the sides of the window it lies on: a dark rim, a light bevel and a mid
// band toward the inside, then the window's ground. Pieces are opaque.
struct FramePiece {
  const char* suffix;
  bool top, bottom, left, right;
};

constexpr FramePiece kFramePieces[] = {
    {"b", false, true, false, false},  {"bl", false, true, true, false},  {"br", false, true, false, true},
    {"c", false, false, false, false}, {"cl", false, false, true, false}, {"cr", false, false, false, true},
    {"t", true, false, false, false},  {"tl", true, false, true, false},  {"tr", true, false, false, true},
};

uint8_t FramePixel(const FramePiece& piece, int tile, int x, int y, bool tooltip) {
  int edge = tile;
  if (piece.top) edge = std::min(edge, y);
  if (piece.bottom) edge = std::min(edge, tile - 1 - y);
  if (piece.left) edge = std::min(edge, x);
  if (piece.right) edge = std::min(edge, tile - 1 - x);
  if (tooltip) return edge == 0 ? TooltipRim : TooltipPaper;
  if (edge == 0) return FrameDark;
  if (edge == 1) return FrameLight;
  if (edge < tile / 4 + 1) return FrameMid;
  return Ground;
}

// The left-hand interface column, in three pieces: a wood panel with a darker rim on the right.
Rgb ColumnPixel(int x, int y, Rgb base) {
  if (x >= 240) return {48, 30, 14};
  const double grain = 0.08 * std::sin(y * 0.21 + x * 0.03) + 0.05 * std::sin(x * 0.7);
  return Mix(base, {24, 14, 6}, std::clamp(0.25 + grain, 0.0, 1.0));
}

// The inactive cursor: the arrow of the active one in grey.
Rgb InactiveCursorPixel(int x, int y) {
  const Rgb c = CursorPixel(x, y);
  if (c.r == 255 && c.g == 255) return {160, 160, 160};
  return c;
}

// The column's palette: a ramp of browns and golds.
Palette TopBlobPalette() {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (int i = 2; i < 256; ++i) palette[size_t(i)] = Mix({30, 18, 6}, {255, 214, 120}, (i - 2) / 253.0);
  return palette;
}

// The text buttons' palettes: the two fixed entries, the outline, then body, light and dark edge for each
// state (plain, over, down, dis); the down state's edges are swapped so that it looks pressed in. The
// large skin's palette is a shade warmer.
Palette ButtonPalette(double warmth) {
  static const Rgb states[4][3] = {{{120, 90, 50}, {170, 135, 85}, {70, 50, 28}},
                                   {{150, 115, 60}, {200, 165, 100}, {90, 65, 35}},
                                   {{95, 70, 40}, {60, 45, 25}, {150, 120, 80}},
                                   {{110, 110, 110}, {150, 150, 150}, {70, 70, 70}}};
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  palette[2] = {40, 30, 20};
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 3; ++i) {
      const Rgb c = states[s][i];
      const double red = s == 3 ? c.r : std::min(255.0, c.r * warmth);  // the disabled state stays grey
      palette[size_t(3 + s * 3 + i)] = {uint8_t(red), c.g, c.b};
    }
  for (int i = 15; i < 256; ++i) palette[size_t(i)] = Mix({0, 0, 0}, {255, 255, 255}, (i - 15) / 240.0);
  return palette;
}

enum class Piece { Left, Centre, Right };

// One pixel of a skin piece of a state: an outline round the button with its outer corners cut, a light
// edge at the top and left, a dark one at the bottom and right, the body between.
uint8_t ButtonPiecePixel(Piece piece, int state, int width, int height, int x, int y) {
  const uint8_t body = uint8_t(3 + state * 3), light = uint8_t(body + 1), dark = uint8_t(body + 2);
  const bool outerColumn = (piece == Piece::Left && x == 0) || (piece == Piece::Right && x == width - 1);
  const bool edgeRow = y == 0 || y == height - 1;
  if (outerColumn && edgeRow) return 0;
  if (outerColumn || edgeRow) return 2;
  if (y == 1 || (piece == Piece::Left && x == 1)) return light;
  if (y == height - 2 || (piece == Piece::Right && x == width - 2)) return dark;
  return body;
}

// The interface's small buttons, four frames side by side (up, hover, down, disabled) on the green key: a
// face with a rim, and with `shadow` a dark pixel below and right of every face pixel.
Rgb SmallButtonPixel(int frameWidth, int height, bool shadow, const std::function<bool(int, int)>& mark, int x, int y) {
  static const Rgb faces[4] = {{140, 105, 60}, {170, 130, 75}, {100, 75, 42}, {120, 120, 120}};
  static const Rgb marks[4] = {{240, 220, 176}, {255, 240, 200}, {220, 200, 160}, {180, 180, 180}};
  const int frame = x / frameWidth, fx = x % frameWidth;
  const int w = frameWidth - 1, h = height - 1;  // the face leaves room for its shadow
  auto onFace = [&](int px, int py) {
    const bool corner = (px == 0 || px == w - 1) && (py == 0 || py == h - 1);
    return px >= 0 && py >= 0 && px < w && py < h && !corner;
  };
  if (onFace(fx, y)) {
    if (fx == 0 || y == 0 || fx == w - 1 || y == h - 1) return {50, 36, 20};
    const int shift = frame == 2 ? 1 : 0;  // pressed: the mark moves down and right
    return mark(fx - shift, y - shift) ? marks[frame] : faces[frame];
  }
  if (shadow && onFace(fx - 1, y - 1)) return {20, 20, 20};
  return {0, 255, 0};
}

}  // namespace

std::vector<GeneratedFile> MakeInterfacePictures() {
  std::vector<GeneratedFile> files;
  const Palette dialogue = DialoguePalette();
  files.push_back({"gfx\\palette\\dialogue.act", ColourTable(dialogue)});
  files.push_back({"gfx\\palette\\topblob.act", ColourTable(TopBlobPalette())});
  for (const FramePiece& piece : kFramePieces) {
    const std::string suffix = piece.suffix;
    files.push_back({"gfx\\interface\\win_" + suffix + ".bmp",
                     Bitmap8(16, 16, dialogue, [&](int x, int y) { return FramePixel(piece, 16, x, y, false); })});
    files.push_back({"gfx\\interface\\win8_" + suffix + ".bmp",
                     Bitmap8(8, 8, dialogue, [&](int x, int y) { return FramePixel(piece, 8, x, y, false); })});
    // Tooltip pieces are named by row (1 top, 2 middle, 3 bottom) and column (1 left, 2 centre, 3 right).
    const char row = piece.top ? '1' : piece.bottom ? '3' : '2';
    const char column = piece.left ? '1' : piece.right ? '3' : '2';
    files.push_back({std::string("gfx\\interface\\tt") + row + column + ".bmp",
                     Bitmap8(8, 8, dialogue, [&](int x, int y) { return FramePixel(piece, 8, x, y, true); })});
  }
  files.push_back({"gfx\\interface\\top.bmp", Bitmap24(244, 50, [](int x, int y) {
                     return ColumnPixel(x, y, {150, 104, 54});
                   })});
  files.push_back({"gfx\\interface\\middle.bmp", Bitmap24(244, 590, [](int x, int y) {
                     return ColumnPixel(x, y, {128, 88, 46});
                   })});
  files.push_back({"gfx\\interface\\bottom.bmp", Bitmap24(244, 128, [](int x, int y) {
                     return ColumnPixel(x, y, {110, 76, 40});
                   })});
  files.push_back({"gfx\\interface\\cursor_inactive.bmp", Bitmap24(16, 16, InactiveCursorPixel)});
  return files;
}

std::vector<GeneratedFile> MakeButtonPictures() {
  std::vector<GeneratedFile> files;
  // Skin, height, end width, centre width: the large skin draws in "tb2.bmp", the small one in "tb.bmp".
  static const struct {
    const char* name;
    int height, end, centre;
  } skins[] = {{"tb", 24, 8, 16}, {"tbsmall", 18, 6, 12}};
  static const char* const states[] = {"plain", "over", "down", "dis"};
  for (const auto& skin : skins) {
    const Palette palette = ButtonPalette(skin.height < 21 ? 1.0 : 1.15);
    for (int state = 0; state < 4; ++state)
      for (Piece piece : {Piece::Left, Piece::Centre, Piece::Right}) {
        const int width = piece == Piece::Centre ? skin.centre : skin.end;
        const char* suffix = piece == Piece::Left ? "l" : piece == Piece::Centre ? "c" : "r";
        files.push_back({std::string("gfx\\interface\\") + skin.name + "_" + states[state] + "_" + suffix + ".bmp",
                         Bitmap8(width, skin.height, palette, [&](int x, int y) {
                           return ButtonPiecePixel(piece, state, width, skin.height, x, y);
                         })});
      }
  }
  files.push_back({"gfx\\palette\\tb.bmp", Bitmap8(2, 2, ButtonPalette(1.0), [](int, int) { return uint8_t(3); })});
  files.push_back({"gfx\\palette\\tb2.bmp", Bitmap8(2, 2, ButtonPalette(1.15), [](int, int) { return uint8_t(3); })});

  // The scroll arrows and the thumb, with and without their shadow.
  const auto upArrow = [](int x, int y) { return y >= 4 && y <= 9 && std::abs(x - 7) <= y - 4; };
  const auto downArrow = [](int x, int y) { return y >= 4 && y <= 9 && std::abs(x - 7) <= 9 - y; };
  const auto grip = [](int x, int y) { return x >= 4 && x <= 10 && (y == 8 || y == 11 || y == 14); };
  const struct {
    const char* name;
    int height;
    bool (*mark)(int, int);
  } buttons[] = {{"btn_pil_up", 16, upArrow}, {"btn_pil_down", 16, downArrow}, {"btn_slider", 24, grip}};
  for (const auto& button : buttons)
    for (bool shadow : {true, false})
      files.push_back({std::string("gfx\\interface\\") + button.name + (shadow ? "" : "_noshadow") + ".bmp",
                       Bitmap24(64, button.height, [&](int x, int y) {
                         return SmallButtonPixel(16, button.height, shadow, button.mark, x, y);
                       })});
  return files;
}

std::vector<GeneratedFile> MakeFlagPalettes() {
  static const struct {
    const char* name;
    Rgb colour;
  } colours[] = {{"green", {40, 150, 60}},   {"blue", {40, 80, 200}}, {"gold", {230, 190, 40}},  {"red", {200, 30, 30}},
                 {"white", {240, 240, 232}}, {"black", {30, 30, 30}}, {"purple", {130, 40, 150}}};
  std::vector<GeneratedFile> files;
  for (const auto& c : colours)
    for (const char* half : {"top", "bottom"})
      files.push_back({std::string("gfx\\palette\\flag_") + half + "_" + c.name + "_regular.bmp",
                       Bitmap8(2, 2, FlagPalette(c.colour), [](int, int) { return uint8_t(2); })});
  files.push_back(
      {"gfx\\palette\\t-infantry c-min.bmp", Bitmap8(2, 2, DefaultPalette(), [](int, int) { return uint8_t(2); })});
  return files;
}

std::vector<GeneratedFile> MakePictures() {
  std::vector<GeneratedFile> files;
  files.push_back({"gfx\\dummy.bmp", Bitmap24(16, 16, [](int, int) { return Rgb{255, 0, 255}; })});
  files.push_back({"gfx\\load_1024.bmp", Bitmap24(1024, 768, StartPixel)});
  files.push_back({"gfx\\interface\\cursor_active.bmp", Bitmap24(16, 16, CursorPixel)});
  files.push_back({"gfx\\palette\\palette.act", ColourTable(DefaultPalette())});
  files.push_back({"gfx\\palette\\arrows.act", ColourTable(ArrowPalette())});
  files.push_back({"gfx\\palette\\statusbar.act", ColourTable(StatusBarPalette())});
  files.push_back({"gfx\\palette\\blob.bmp", Bitmap8(16, 16, BlobPalette(), BlobPixel)});
  return files;
}
