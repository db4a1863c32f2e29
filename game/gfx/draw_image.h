#pragma once

#include <cstdint>

#include "gfx/imagebase.h"

// The image the frame image and the display image are made of; the drawing primitives work on it.
class CDrawImage : public CImageBase {
public:
  CDrawImage() = default;
  CDrawImage(const char* fileName, int kind) : CImageBase(fileName, kind) {}
  CDrawImage(int width, int height, int bits, int kind) : CImageBase(width, height, bits, kind) {}

  // The colour of the lines; callers set it before drawing.
  uint16_t penColour = 0;
};
