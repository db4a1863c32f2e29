// The drawing primitives of CDrawImage.
#include "gfx/draw_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/image_lock.h"

namespace {

// The three channels of a 16-bit pixel: shifts and widths. The RGB565 green is six bits.
struct Channels {
  // Red is five bits wide in both formats, and blue is the lowest five bits, so neither needs more
  // here.
  int redShift, greenShift, greenBits;
};

// A format other than RGB555 is treated as RGB565.
Channels ChannelsOf(int format) { return format == CDisplayManager::Rgb555 ? Channels{10, 5, 5} : Channels{11, 5, 6}; }

// Clears the bit that a shift right by one pushes from each channel into the top of the next.
// RGB565 white, 0xFFFF, shifts to 0x7FFF and is masked to 0x7BEF: red 15, green 31, blue 15.
uint16_t HalfMask(int format) { return format == CDisplayManager::Rgb555 ? 0x3DEF : 0x7BEF; }

uint16_t* Row(uint8_t* pixels, int pitch, int y) {
  return reinterpret_cast<uint16_t*>(pixels + size_t(y) * size_t(pitch));
}

// Calls plot (x, y) for each pixel DrawLine writes, for end points already inside the image.
template <class Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  // One end is left out: the right one of a horizontal line whichever way it is given, (x2, y2) of
  // a vertical line, (x1, y1) of a sloping one. A line of a single point plots nothing.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  if (dy == 0) {
    for (int x = std::min(x1, x2); x < std::max(x1, x2); ++x) plot(x, y1);
    return;
  }
  if (dx == 0) {
    for (int i = 0, y = y1; i < dy; ++i, y += sy) plot(x1, y);
    return;
  }
  int x = x1, y = y1;
  if (dy > dx) {
    // From (0, 0) to (2, 4) the error starts at 2 and runs 0, -2 (made 2), 0, -2 (made 2). Each
    // time it falls below zero x moves, so the pixels are (0, 1), (1, 2), (1, 3) and (2, 4).
    int error = dy - dx;
    for (int i = 0; i < dy; ++i) {
      error -= dx;
      if (error < 0) {
        error += dy;
        x += sx;
      }
      y += sy;
      plot(x, y);
    }
  } else {
    // dx steps, the last of them diagonal onto (x2, y2).
    int error = dx - dy;
    for (int i = 0; i < dx; ++i) {
      error -= dy;
      if (error < 0) {
        error += dx;
        y += sy;
      }
      x += sx;
      plot(x, y);
    }
  }
}

// A rectangle clipped to the screen and to the image; left and right made even when asked.
bool ClipRect(const CRect& rect, int maxRight, int maxBottom, int imageWidth, int imageHeight, bool even, CRect& out) {
  // std::clamp needs a lower bound no greater than the upper one; the inner max keeps that true
  // for a screen size of 0.
  out.left = std::clamp(rect.left, 0, std::max(maxRight - 1, 0));
  out.right = std::clamp(rect.right, 1, std::max(maxRight, 1));
  out.top = std::clamp(rect.top, 0, std::max(maxBottom - 1, 0));
  out.bottom = std::clamp(rect.bottom, 1, std::max(maxBottom, 1));
  out.right = std::min(out.right, imageWidth);
  out.bottom = std::min(out.bottom, imageHeight);
  if (even) {
    // Both sides round down: 5 to 9 becomes 4 to 8. A rectangle one pixel wide can become empty
    // and is then refused.
    out.left &= ~1;
    out.right &= ~1;
  }
  return out.left < out.right && out.top < out.bottom;
}

struct EdgeRow {
  int32_t x;
  int32_t value;  // 16.16
};

// Indexed by image row and shared by all calls. Rows of earlier triangles stay in them, so a
// triangle must write both tables for each of its rows before reading them.
EdgeRow g_leftEdges[CDrawImage::EdgeTableRows];
EdgeRow g_rightEdges[CDrawImage::EdgeTableRows];

struct Corner {
  int32_t x, y, value;
};

// The rows of one edge into a table; an edge along one row writes that row with its first corner.
void ScanTriangleEdge(const Corner& first, const Corner& second, EdgeRow* table) {
  if (first.y == second.y) {
    table[first.y] = {first.x, first.value * 65536};
    return;
  }
  const Corner& upper = first.y < second.y ? first : second;
  const Corner& lower = first.y < second.y ? second : first;
  const int64_t rows = lower.y - upper.y;
  const int64_t xStep = (int64_t(lower.x - upper.x) * 65536) / rows;
  const int64_t valueStep = (int64_t(lower.value - upper.value) * 65536) / rows;
  int64_t x = int64_t(upper.x) * 65536, value = int64_t(upper.value) * 65536;
  for (int32_t y = upper.y; y < lower.y; ++y, x += xStep, value += valueStep)
    table[y] = {int32_t(x >> 16), int32_t(value)};
  // Written from the corner itself, because the truncated steps fall short. From x 10 to 20 over
  // three rows the step gives 10, 13 and 16, and would give 19 for the last row instead of 20.
  table[lower.y] = {lower.x, lower.value * 65536};
}

}  // namespace

void CDrawImage::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (bytesPerPixel_ != 2 || width_ <= 0 || height_ <= 0) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  // Each end moves to the nearest pixel inside the image, so a line that leaves the image changes
  // its slope instead of being cut.
  x1 = std::clamp(x1, 0, width_ - 1), x2 = std::clamp(x2, 0, width_ - 1);
  y1 = std::clamp(y1, 0, height_ - 1), y2 = std::clamp(y2, 0, height_ - 1);
  const uint16_t pen = penColour;
  WalkLine(x1, y1, x2, y2, [&](int x, int y) { Row(lock.Pixels(), pitch_, y)[x] = pen; });
}

void CDrawImage::DrawBlendedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (bytesPerPixel_ != 2 || width_ < 3 || height_ < 3) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  // Keeps one pixel free on every side, so the four neighbours blended below exist. This needs at
  // least 3 by 3 pixels.
  x1 = std::clamp(x1, 1, width_ - 2), x2 = std::clamp(x2, 1, width_ - 2);
  y1 = std::clamp(y1, 1, height_ - 2), y2 = std::clamp(y2, 1, height_ - 2);
  const uint16_t pen = penColour;
  const Channels ch = ChannelsOf(GetPixelFormat());
  const int greenMax = (1 << ch.greenBits) - 1;
  // The bits outside the channels (the top bit of RGB555) are kept.
  const uint16_t channelBits = uint16_t(31 << ch.redShift | greenMax << ch.greenShift | 31);
  const int penR = pen >> ch.redShift & 31, penG = pen >> ch.greenShift & greenMax, penB = pen & 31;
  auto blend = [&](uint16_t& pixel) {
    int r = pixel >> ch.redShift & 31, g = pixel >> ch.greenShift & greenMax, b = pixel & 31;
    // Goes half way to the pen, rounding down: from 10 towards 31 adds 10, from 31 towards 10
    // subtracts 11, and both give 20.
    r += (penR - r) >> 1;
    g += (penG - g) >> 1;
    b += (penB - b) >> 1;
    pixel = uint16_t((pixel & ~channelBits) | r << ch.redShift | g << ch.greenShift | b);
  };
  uint8_t* pixels = lock.Pixels();
  WalkLine(x1, y1, x2, y2, [&](int x, int y) {
    uint16_t* row = Row(pixels, pitch_, y);
    blend(row[x - 1]);
    blend(row[x + 1]);
    blend(Row(pixels, pitch_, y - 1)[x]);
    blend(Row(pixels, pitch_, y + 1)[x]);
    // The next step may blend this pixel again as a neighbour; a pixel that already has the pen's
    // colour does not change.
    row[x] = pen;
  });
}

void CDrawImage::HalveRect(const CRect& rect) {
  CRect r;
  if (bytesPerPixel_ != 2 || !ClipRect(rect, GetScreenWidth(), GetScreenHeight(), width_, height_, true, r)) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  const uint16_t mask = HalfMask(GetPixelFormat());
  for (int y = r.top; y < r.bottom; ++y) {
    uint16_t* row = Row(lock.Pixels(), pitch_, y);
    for (int x = r.left; x < r.right; ++x) row[x] = uint16_t((row[x] >> 1) & mask);
  }
}

void CDrawImage::ShadeRect(const CRect& rect, int32_t level) {
  CRect r;
  if (bytesPerPixel_ != 2 || !ClipRect(rect, GetScreenWidth(), GetScreenHeight(), width_, height_, true, r)) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  // The table has one row of 32 entries for each level, indexed by a five-bit channel value.
  const uint8_t* screen = GetScreenTable() + std::clamp(level, 0, 31) * 32;
  const Channels ch = ChannelsOf(GetPixelFormat());
  // The five top bits of a six-bit green; its lowest bit comes out 0.
  const int greenShift = ch.greenShift + ch.greenBits - 5;
  for (int y = r.top; y < r.bottom; ++y) {
    uint16_t* row = Row(lock.Pixels(), pitch_, y);
    for (int x = r.left; x < r.right; ++x) {
      const uint16_t p = row[x];
      row[x] = uint16_t(screen[p >> ch.redShift & 31] << ch.redShift | screen[p >> greenShift & 31] << greenShift |
                        screen[p & 31]);
    }
  }
}

void CDrawImage::ScaleRectColours(const CRect& rect, float red, float green, float blue) {
  CRect r;
  if (bytesPerPixel_ != 2 || !ClipRect(rect, GetScreenWidth() - 1, GetScreenHeight() - 1, width_, height_, false, r))
    return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  const Channels ch = ChannelsOf(GetPixelFormat());
  const int greenMax = (1 << ch.greenBits) - 1;
  // Drops the fraction and stays within the channel: 20 times 1.5 is 30, 20 times 2 is cut to 31,
  // and a negative factor gives 0.
  auto scale = [](int c, float f, int max) { return std::clamp(int(float(c) * f), 0, max); };
  for (int y = r.top; y < r.bottom; ++y) {
    uint16_t* row = Row(lock.Pixels(), pitch_, y);
    for (int x = r.left; x < r.right; ++x) {
      const uint16_t p = row[x];
      row[x] =
          uint16_t(scale(p >> ch.redShift & 31, red, 31) << ch.redShift |
                   scale(p >> ch.greenShift & greenMax, green, greenMax) << ch.greenShift | scale(p & 31, blue, 31));
    }
  }
}

void CDrawImage::FloodFill(int32_t x, int32_t y, uint16_t colour) {
  if (bytesPerPixel_ != 2 || width_ <= 0 || height_ <= 0) return;
  const uint16_t key = uint16_t(GetColourKey());
  // Filled pixels would still match the key, and the fill would not end.
  if (colour == key) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  uint8_t* pixels = lock.Pixels();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  if (Row(pixels, pitch_, y)[x] != key) return;
  // Span by span from an explicit stack of seeds.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint16_t* row = Row(pixels, pitch_, sy);
    // Several spans can seed the same run; the first seed taken has filled it.
    if (row[sx] != key) continue;
    int left = sx, right = sx;
    while (left > 0 && row[left - 1] == key) --left;
    while (right < width_ - 1 && row[right + 1] == key) ++right;
    for (int i = left; i <= right; ++i) row[i] = colour;
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      const uint16_t* next = Row(pixels, pitch_, ny);
      // One seed for each run of key pixels next to the span: with pixels 2, 3 and 6 matching, the
      // seeds are 2 and 6. A run that reaches past the span is widened when its seed is taken.
      for (int i = left; i <= right; ++i)
        if (next[i] == key && (i == left || next[i - 1] != key)) seeds.emplace_back(i, ny);
    }
  }
}

void CDrawImage::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, uint8_t value) {
  if (bytesPerPixel_ != 1) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  Corner p[3] = {{x1, y1, 0}, {x2, y2, 0}, {x3, y3, 0}};
  // With the corners in order of y, the edge from first to last spans the whole height, while the
  // two short edges take turns on the other side.
  std::stable_sort(p, p + 3, [](const Corner& a, const Corner& b) { return a.y < b.y; });
  auto step = [](const Corner& from, const Corner& to) {
    return to.y == from.y ? int64_t(0) : (int64_t(to.x - from.x) * 65536) / (to.y - from.y);
  };
  const int64_t longStep = step(p[0], p[2]);
  int64_t longX = int64_t(p[0].x) * 65536;
  for (int half = 0; half < 2; ++half) {
    const Corner& from = p[half];
    const Corner& to = p[half + 1];
    const int64_t shortStep = step(from, to);
    int64_t shortX = int64_t(from.x) * 65536;
    // Both edges advance in the loop header, so rows skipped above the image still move them. The
    // row of the lowest corner is not drawn, and a triangle without height draws nothing.
    for (int y = from.y; y < to.y; ++y, longX += longStep, shortX += shortStep) {
      if (y < 0 || y >= height_) continue;
      const int64_t low = std::min(longX, shortX), high = std::max(longX, shortX);
      const int64_t start = low >> 16;
      if (start < 0 || start >= width_) continue;
      // The end is inclusive: a start of 5 and a width of 3.5 fill 5 to 8, and a row where the
      // edges meet still gets one pixel.
      const int64_t end = std::min<int64_t>(start + ((high - low) >> 16), width_ - 1);
      // Rows are the picture's pitch apart (64 bytes for the arrow pictures).
      std::memset(lock.Pixels() + size_t(y) * size_t(pitch_) + size_t(start), value, size_t(end - start + 1));
    }
  }
}

void CDrawImage::DrawShadedTriangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t a,
                                    int32_t b, int32_t c, const uint16_t* ramp, int32_t dx, int32_t dy) {
  // The edge tables are indexed by row, so a taller image would run past them.
  if (bytesPerPixel_ != 2 || height_ > EdgeTableRows || width_ <= 0 || height_ <= 0 || !ramp) return;
  Corner p[3] = {{ax + dx, ay + dy, a}, {bx + dx, by + dy, b}, {cx + dx, cy + dy, c}};
  for (Corner& corner : p) {
    corner.x = std::clamp(corner.x, 0, width_ - 1);
    corner.y = std::clamp(corner.y, 0, height_ - 1);
    // Values index the ramp, which must therefore have 256 entries.
    corner.value = std::clamp(corner.value, 0, 255);
  }
  if ((p[0].y == 0 && p[1].y == 0 && p[2].y == 0) || (p[0].x == 0 && p[1].x == 0 && p[2].x == 0)) return;

  // From the top corner (the left one of two on a row) round A, B, C, A: down to the bottom corner into the
  // left table, back up into the right one.
  int top = 0;
  for (int i = 1; i < 3; ++i)
    if (p[i].y < p[top].y || (p[i].y == p[top].y && p[i].x < p[top].x)) top = i;
  const Corner& p0 = p[top];
  const Corner& p1 = p[(top + 1) % 3];
  const Corner& p2 = p[(top + 2) % 3];
  if (p1.y >= p2.y) {
    ScanTriangleEdge(p0, p1, g_leftEdges);
    ScanTriangleEdge(p1, p2, g_rightEdges);
    // Must follow the scan before it: on a level bottom edge that one stores p1 in the right
    // table, and this one replaces it with p2, the true right end.
    ScanTriangleEdge(p2, p0, g_rightEdges);
  } else {
    ScanTriangleEdge(p0, p1, g_leftEdges);
    ScanTriangleEdge(p1, p2, g_leftEdges);
    ScanTriangleEdge(p2, p0, g_rightEdges);
  }

  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  const int minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  const uint16_t mask = HalfMask(GetPixelFormat());
  // An offset in either direction turns the call into a shadow: the pixels there are halved and
  // the ramp's colours are not used.
  const bool shadow = dx != 0 || dy != 0;
  for (int y = minY; y <= maxY; ++y) {
    const EdgeRow& left = g_leftEdges[y];
    const EdgeRow& right = g_rightEdges[y];
    // The order of the corners matters. (5, 0), (0, 10), (10, 10) is drawn; with the last two
    // exchanged the left table lies right of the right one and no row passes. The right end itself
    // is left out.
    if (right.x <= left.x) continue;
    uint16_t* row = Row(lock.Pixels(), pitch_, y);
    if (shadow) {
      for (int x = left.x; x < right.x; ++x) row[x] = uint16_t((row[x] >> 1) & mask);
      continue;
    }
    // The test above keeps the divisor positive. Values 0 to 100 across 10 pixels take ramp
    // entries 0, 10, 20 and so on up to 90.
    const int32_t step = (right.value - left.value) / (right.x - left.x);
    int32_t v = left.value;
    for (int x = left.x; x < right.x; ++x, v += step) row[x] = ramp[std::clamp(v >> 16, 0, 255)];
  }
}
