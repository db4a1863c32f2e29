#include "platform/window.h"

#include <cstring>

void CopyFrame(const uint16_t* pixels, int width, int height, int pitch, Frame565& out) {
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(width)], pixels + size_t(y) * size_t(pitch),
                size_t(width) * sizeof(uint16_t));
}

bool NullWindow::Open(const WindowOptions& options) {
  options_ = options;
  open_ = true;
  closeRequested_ = false;
  return true;
}

void NullWindow::Present(const uint16_t* pixels, int width, int height, int pitch) {
  CopyFrame(pixels, width, height, pitch, last_);
}

bool NullWindow::SetDisplayMode(int width, int height, bool fullScreen) {
  options_.width = width;
  options_.height = height;
  options_.fullScreen = fullScreen;
  return true;
}

bool NullWindow::ReadFrame(Frame565& out) {
  if (last_.pixels.empty()) return false;
  out = last_;
  return true;
}
