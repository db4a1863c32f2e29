#pragma once

#include <cstdint>

#include "gfx/imagebase.h"

// The image the frame image and the display image are made of, with the drawing primitives: lines,
// halved, lightened and tinted rectangles, flood fills of the colour key and triangles. All of them work
// on 16-bit images in the display's pixel format except FillTriangle, which writes bytes into an 8-bit
// picture. Rectangles are {left, top, right, bottom}, right and bottom exclusive.
class CDrawImage : public CImageBase {
public:
  CDrawImage() = default;
  CDrawImage(const char* fileName, int kind) : CImageBase(fileName, kind) {}
  CDrawImage(int width, int height, int bits, int kind) : CImageBase(width, height, bits, kind) {}

  // In the pen colour. The end points are clamped into the image; the start pixel of a slanted line and
  // the end pixel of a straight one are not drawn, and a slanted line always ends on (x2, y2), so the
  // segments of a polyline join.
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The pixels of DrawLine for end points kept one pixel inside the image, with each written pixel's
  // four neighbours first blended half-way toward the pen colour.
  void DrawBlendedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Every pixel at half brightness (window shadows); clipped to the screen and the image, left and right
  // made even.
  void HalveRect(const CRect& rect);
  // Every channel lightened toward white by level / 32 through the screen blend table, level 0 to 31.
  void ShadeRect(const CRect& rect, int32_t level);
  // Every channel times its factor, truncated and capped at the channel's maximum; the last row and
  // column of the screen are left out.
  void ScaleRectColours(const CRect& rect, float red, float green, float blue);
  // The colour-key region 4-connected to (x, y) takes the colour; nothing when (x, y) is not the key.
  void FloodFill(int32_t x, int32_t y, uint16_t colour);
  // Fills a triangle of an 8-bit picture with the byte value (the arrows of the information overlay).
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, uint8_t value);
  // A triangle coloured through the 256-colour ramp by the values 0 to 255 of its corners interpolated
  // across it; filled only when A, B, C run counter-clockwise on the screen. With a non-zero offset the
  // moved triangle is halved instead, as a shadow. Images of more than 1280 rows draw nothing.
  void DrawShadedTriangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t a, int32_t b,
                          int32_t c, const uint16_t* ramp, int32_t dx, int32_t dy);

  static constexpr int EdgeTableRows = 1280;

  // The colour of the lines; callers set it before drawing.
  uint16_t penColour = 0;
};
