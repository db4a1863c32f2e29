#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The writers of the generated pictures: uncompressed BMP files and Adobe colour tables.
namespace datagen {

using Bytes = std::vector<uint8_t>;

struct Rgb {
  uint8_t r, g, b;
};

using Palette = std::array<Rgb, 256>;

// Index 0 is transparent and index 1 the shadow in every palette; neither colour is ever looked for.
constexpr Rgb Transparent{255, 0, 255};
constexpr Rgb Shadow{8, 8, 8};
// The colour key of 16-bit pictures: what is pure green on the screen is not drawn.
constexpr Rgb ColourKey{0, 255, 0};

// A 24-bit picture with bottom-up rows, the pixel function called with (x, y) from the top left.
Bytes Bitmap24(int width, int height, const std::function<Rgb(int, int)>& pixel);
// An 8-bit picture with its palette as colour table.
Bytes Bitmap8(int width, int height, const Palette& palette, const std::function<uint8_t(int, int)>& index);
// A pixel of a drawn shape, or none where the picture stays clear.
using Paint = std::optional<Rgb>;
// A 24-bit picture on the colour key: what paint paints, each shape ringed with one pixel of ink.
Bytes KeyedBitmap(int width, int height, const std::function<Paint(int, int)>& paint, Rgb ink);
// An Adobe colour table: 256 red, green, blue triples.
Bytes ColourTable(const Palette& palette);

uint8_t Mix(uint8_t a, uint8_t b, double t);
Rgb Mix(Rgb a, Rgb b, double t);

// A fixed noise in [0, 1) for each pixel and seed, the grain of parchment and wood.
double Grain(int x, int y, uint32_t seed);
// The grain smoothed over cells of the given size, for blotches larger than a pixel.
double SmoothGrain(double x, double y, int cell, uint32_t seed);
// The 8-bit palette of the markers and buttons: transparent, shadow, then a ramp from dark to light.
Palette RampPalette(Rgb dark, Rgb light);
// A palette picture: the game reads its colour table alone.
Bytes PaletteFile(const Palette& palette);

// Whether the point lies inside the polygon of n corners given as x, y pairs (even-odd rule).
bool InPolygon(double x, double y, const double* corners, int n);

}  // namespace datagen
