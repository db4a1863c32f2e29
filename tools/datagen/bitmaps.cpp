/*
 * Turns per-pixel functions into the bytes of uncompressed BMP files and supplies the colour
 * mixing, noise and shape tests those functions draw with. Both bitmap writers lay down the
 * headers first, then call back for each pixel from the bottom row up. Keyed pictures are painted
 * into a grid beforehand, then go out through the 24-bit writer. Nothing is kept between calls, so
 * equal input gives equal bytes.
 */
#include "bitmaps.h"

#include <cmath>

namespace datagen {

namespace {

void Put16(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The two headers of an uncompressed BMP with bottom-up rows.
Bytes BmpHeaders(int width, int height, int bitCount, uint32_t tableBytes, uint32_t pixelBytes) {
  Bytes out = {'B', 'M'};
  // Pixels start after both headers and the colour table: 54 for 24 bits, 54 + 1024 = 1078 for 8
  // bits.
  const uint32_t offset = 14 + 40 + tableBytes;
  Put32(out, offset + pixelBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint32_t(bitCount));
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, bitCount == 8 ? 256 : 0);
  Put32(out, 0);
  return out;
}

}  // namespace

Bytes Bitmap24(int width, int height, const std::function<Rgb(int, int)>& pixel) {
  // BMP rows are padded to a multiple of four bytes: width 50 gives 150, rounded up to 152.
  const int rowBytes = (width * 3 + 3) & ~3;
  Bytes out = BmpHeaders(width, height, 24, 0, uint32_t(rowBytes * height));
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    out.resize(out.size() + size_t(rowBytes - width * 3), 0);
  }
  return out;
}

Bytes Bitmap8(int width, int height, const Palette& palette, const std::function<uint8_t(int, int)>& index) {
  const int rowBytes = (width + 3) & ~3;
  Bytes out = BmpHeaders(width, height, 8, 1024, uint32_t(rowBytes * height));
  for (const Rgb& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) out.push_back(index(x, y));
    out.resize(out.size() + size_t(rowBytes - width), 0);
  }
  return out;
}

Bytes ColourTable(const Palette& palette) {
  Bytes out;
  // Red comes first here, unlike the blue-first entries of a BMP's table.
  for (const Rgb& c : palette) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

// t is not clamped: outside 0..1 the result runs past a or b, and the cast wraps if it leaves
// 0..255.
uint8_t Mix(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * t)); }

Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

double Grain(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates hash repeatably too.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

double SmoothGrain(double x, double y, int cell, uint32_t seed) {
  const double gx = x / cell, gy = y / cell;
  // Floor, not truncation, keeps fx and fy in 0..1 for negative coordinates.
  const int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
  // Smoothstep between the four corners of the cell.
  const double fx = gx - x0, fy = gy - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Grain(x0, y0, seed) + (Grain(x0 + 1, y0, seed) - Grain(x0, y0, seed)) * sx;
  const double bottom = Grain(x0, y0 + 1, seed) + (Grain(x0 + 1, y0 + 1, seed) - Grain(x0, y0 + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}

Palette RampPalette(Rgb dark, Rgb light) {
  Palette palette{};
  palette[0] = Transparent;
  palette[1] = Shadow;
  for (int i = 2; i < 256; ++i) palette[size_t(i)] = Mix(dark, light, (i - 2) / 253.0);
  return palette;
}

Bytes PaletteFile(const Palette& palette) {
  // Every pixel uses index 2, the ramp's first colour; the table is the real content.
  return Bitmap8(2, 2, palette, [](int, int) { return uint8_t(2); });
}

bool InPolygon(double x, double y, const double* corners, int n) {
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = corners[2 * i], yi = corners[2 * i + 1], xj = corners[2 * j], yj = corners[2 * j + 1];
    // The half-open test counts a shared corner once and skips level edges, so the division never
    // meets zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

Bytes KeyedBitmap(int width, int height, const std::function<Paint(int, int)>& paint, Rgb ink) {
  // The whole grid is painted first because an empty pixel's outline depends on neighbours in all
  // eight directions.
  std::vector<Paint> grid(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) grid[size_t(y) * size_t(width) + size_t(x)] = paint(x, y);
  const auto filled = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && grid[size_t(y) * size_t(width) + size_t(x)];
  };
  return Bitmap24(width, height, [&](int x, int y) {
    if (const Paint& p = grid[size_t(y) * size_t(width) + size_t(x)]) return *p;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (filled(x + dx, y + dy)) return ink;
    return ColourKey;
  });
}

}  // namespace datagen
