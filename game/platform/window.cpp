/*
 * Keeps a window's state in memory. Present packs each frame into last_, which ReadFrame copies
 * back, and injected input leaves its queue oldest first. Open clears the input and the close
 * request but keeps the last frame and the count.
 */
#include "platform/window.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/paths.h"
#include "platform/platform.h"

void CopyFrame(const uint16_t* pixels, int width, int height, int pitch, Frame565& out) {
  out.width = width;
  out.height = height;
  // The source steps by pitch and the copy by width: at width 800 and pitch 1024, row 2 is read
  // from pixel 2048 and written at 1600.
  out.pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(width)], pixels + size_t(y) * size_t(pitch),
                size_t(width) * sizeof(uint16_t));
}

bool NullWindow::Open(const WindowOptions& options) {
  if (NullRefusals().window) return false;
  options_ = options;
  open_ = true;
  closeRequested_ = false;
  input_.clear();
  return true;
}

void NullWindow::Present(const uint16_t* pixels, int width, int height, int pitch) {
  CopyFrame(pixels, width, height, pitch, last_);
  ++presented_;
}

bool NullWindow::NextInput(WindowInput& out) {
  if (input_.empty()) return false;
  out = input_.front();
  input_.pop_front();
  return true;
}

void NullWindow::RequestClose() {
  // A close shows up twice, as this lasting flag and as one queued input.
  closeRequested_ = true;
  Inject({.kind = WindowInputKind::Close});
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

bool NullWindow::SetIcon(const char* gamePath) {
  // The name is kept even when the file is missing. The result tells only whether the mapped path
  // is a regular file; its contents are not read.
  icon_ = gamePath;
  struct stat info {};
  return ::stat(MapGamePath(gamePath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
