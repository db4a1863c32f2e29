/*
 * Runs the display on DirectDraw surfaces, either full screen with a flipped back buffer or in a
 * window with a single surface. Init has to come first, since it makes the device that creates the
 * surfaces; SetMode then changes level and mode and builds the surfaces again. Drawing goes to
 * drawSurface_, which owns nothing and points at the back buffer or the window surface, so it is
 * cleared whenever those are reset. The pixel format read while the surfaces are built later
 * decides the colour key. In full screen cursorDrawn_ limits the cursor to one drawing per flip.
 */
#include "gfx/DirectDraw.h"

#include <algorithm>
#include <cstdio>

#include "core/logs.h"
#include "gfx/imagebase.h"
#include "platform/window.h"

namespace {

const char* const Source = "DirectDraw";

// The cursor state is one set for the program.
CRect g_savedCursorRect;
// The clamped position of the last DrawCursor call that got past its opening checks, even if
// clipping left nothing to draw.
int g_lastCursorX = 0;
int g_lastCursorY = 0;

const char* DescribeCode(int32_t code) {
  switch (code) {
    case DisplayResult::Refused:
      return "The display refused the call ";
    case DisplayResult::SurfaceLost:
      return "Surface lost ";
    case DisplayResult::InvalidObject:
      return "Invalid object ";
    case DisplayResult::InvalidParams:
      return "Invalid parameters ";
    case DisplayResult::OutOfMemory:
      return "Out of memory ";
    case DisplayResult::OutOfVideoMemory:
      return "Out of video memory ";
    case DisplayResult::Unsupported:
      return "Not supported ";
    case DisplayResult::StillDrawing:
      return "Still drawing ";
    default:
      // Null makes DXErrorText print the number itself.
      return nullptr;
  }
}

// Failures after which trying again cannot help.
bool EndsTheTries(int32_t code) {
  // Codes such as StillDrawing, SurfaceLost and Refused are not listed, so the lock loops go round
  // again on them.
  return code == DisplayResult::InvalidObject || code == DisplayResult::InvalidParams ||
         code == DisplayResult::OutOfMemory;
}

// A blit that waits while the blitter is busy.
int32_t BlitWaiting(CDisplaySurface& target, int x, int y, CDisplaySurface& source, const DisplayRect& rect,
                    bool keyed) {
  int32_t code;
  do {
    code = target.BltFast(x, y, source, rect, keyed);
  } while (code == DisplayResult::StillDrawing);
  // Any other failure, a lost surface included, goes back to the caller without another try.
  return code;
}

}  // namespace

std::string DXErrorText(const char* source, int line, int32_t code) {
  char text[160];
  std::snprintf(text, sizeof text, "\nError Reported in %s (%d) ", source, line);
  // Copied out at once, because the branch for unknown codes writes over the same buffer.
  std::string result = text;
  if (const char* description = DescribeCode(code)) {
    result += description;
  } else {
    std::snprintf(text, sizeof text, "DirectX: Unknown Error (%d) ", int(code));
    result += text;
  }
  return result;
}

// Hands the code back unchanged, so reporting does not alter the result.
int32_t DXErrorReport(const char* source, int line, int32_t code) {
  DebugTrace("%s", DXErrorText(source, line, code).c_str());
  return code;
}

bool CDirectDrawDisplay::Init(IWindow* window) {
  fullScreen_ = false;
  // True means there is nothing to draw: DrawCursor does nothing until a full-screen Flip clears
  // it.
  cursorDrawn_ = true;
  drawSurface_ = nullptr;
  window_ = window;

  // Starting from a failure lets the loop begin; it stops at the first Ok, or leaves the last
  // failure for the report.
  int32_t code = DisplayResult::Refused;
  for (int i = 0; i < CreateTries && code != DisplayResult::Ok; ++i) code = CDisplayDevice::Create(window, directDraw_);
  if (code != DisplayResult::Ok) {
    LogDebug("Failed to create DirectDraw object! ");
    DXErrorReport(Source, 220, code);
    return false;
  }
  code = directDraw_->SetCooperativeLevel(false);
  if (code != DisplayResult::Ok) {
    LogDebug("Failed to set cooperative level! ");
    DXErrorReport(Source, 228, code);
    return false;
  }
  code = directDraw_->OpenSecondInterface();
  if (code != DisplayResult::Ok) {
    LogDebug("Failed to create DirectDraw2 object! ");
    DXErrorReport(Source, 238, code);
    return false;
  }
  directDraw2_ = true;
  // fullScreen_ is still false here, so this makes the window surface.
  CreateSurfaces();
  return true;
}

bool CDirectDrawDisplay::SetCooperativeLevel(bool fullScreen) {
  if (!directDraw_) return false;
  int32_t code = DisplayResult::Refused;
  for (int i = 0; i < LevelTries && code != DisplayResult::Ok; ++i) code = directDraw_->SetCooperativeLevel(fullScreen);
  if (code != DisplayResult::Ok) {
    DXErrorReport(Source, fullScreen ? 297 : 310, code);
    return false;
  }
  // Changed only after the device accepts the level, because CreateSurfaces, Flip and DrawCursor
  // choose their path by it.
  fullScreen_ = fullScreen;
  return true;
}

bool CDirectDrawDisplay::SetMode(int width, int height, int bits, bool fullScreen) {
  if (!SetCooperativeLevel(fullScreen)) return false;
  // The surfaces go before the mode changes, so a refused mode leaves drawSurface_ null.
  if (drawSurface_) {
    // The primary takes its back buffer with it.
    primary_.reset();
    windowSurface_.reset();
    drawSurface_ = nullptr;
  }
  // In a window the mode is the size of the client area.
  int32_t code = DisplayResult::Refused;
  for (int i = 0; i < ModeTries && code != DisplayResult::Ok; ++i)
    code = directDraw_->SetDisplayMode(width, height, bits);
  if (code != DisplayResult::Ok) {
    DXErrorReport(Source, 340, code);
    return false;
  }
  CreateSurfaces();
  // Taken from the surface obtained, not from the size asked for; both are 0 if none could be
  // made. DrawCursor clips against them.
  width_ = description_.width;
  height_ = description_.height;
  bits_ = bits;
  return drawSurface_ != nullptr;
}

bool CDirectDrawDisplay::CreateSurfaces() {
  if (!directDraw_) return false;
  primary_.reset();
  windowSurface_.reset();
  drawSurface_ = nullptr;
  description_ = CSurfaceDescription{};

  SurfaceRequest request;
  if (fullScreen_) {
    // One back buffer: drawing goes there unseen, and Flip on the primary shows it.
    request.caps = SurfaceRequest::Primary | SurfaceRequest::Flip | SurfaceRequest::Complex;
    request.backBufferCount = 1;
    int32_t code = directDraw_->CreateSurface(request, primary_);
    if (code != DisplayResult::Ok) {
      CriticalError("Failed to create primary surface! (code:%d)", int(code));
      DXErrorReport(Source, 394, code);
      return false;
    }
    CDisplaySurface* backBuffer = nullptr;
    code = primary_->GetAttachedSurface(backBuffer);
    if (code != DisplayResult::Ok) {
      CriticalError("Failed to create attached surface! ");
      DXErrorReport(Source, 404, code);
      return false;
    }
    drawSurface_ = backBuffer;
  } else {
    request.caps = SurfaceRequest::Primary;
    const int32_t code = directDraw_->CreateSurface(request, windowSurface_);
    if (code != DisplayResult::Ok) {
      DebugTrace("Failed to create primary surface! ");
      DXErrorReport(Source, 371, code);
      return false;
    }
    drawSurface_ = windowSurface_.get();
  }
  // These values stand if the lock below never succeeds, which does not make the method fail.
  description_ = {drawSurface_->Width(), drawSurface_->Height(), drawSurface_->Pitch()};

  int32_t code = DisplayResult::Refused;
  for (int i = 0; i < FormatTries && code != DisplayResult::Ok; ++i) code = drawSurface_->GetPixelFormat(pixelFormat_);
  if (code != DisplayResult::Ok) {
    DebugTrace("Failed to create get pixel format! ");
    DXErrorReport(Source, 419, code);
    return false;
  }

  // One lock fills the description.
  SurfaceLock lock;
  code = drawSurface_->Lock(lock);
  // The first Lock has already been made, so the limit counts further tries: a limit of 3 would
  // allow four locks in all.
  for (int retry = 0; code != DisplayResult::Ok; ++retry) {
    if (EndsTheTries(code)) {
      DXErrorReport(Source, 118, code);
      break;
    }
    if (retry == LockRetries) break;
    if (code == DisplayResult::SurfaceLost) drawSurface_->Restore();
    code = drawSurface_->Lock(lock);
  }
  if (code == DisplayResult::Ok) {
    description_ = {lock.width, lock.height, lock.pitch};
    code = drawSurface_->Unlock();
    if (code != DisplayResult::Ok) DXErrorReport(Source, 133, code);
  }
  return true;
}

std::unique_ptr<CDisplaySurface> CDirectDrawDisplay::CreateSurface(SurfaceRequest request) {
  std::unique_ptr<CDisplaySurface> surface;
  if (!directDraw_) return surface;
  const uint32_t caps = request.caps;
  // A plain offscreen surface with no memory named is tried in video memory first, then in system
  // memory. Only the second failure is reported, since the first is expected when video memory
  // runs short.
  if ((caps & SurfaceRequest::OffscreenPlain) && !(caps & SurfaceRequest::SystemMemory)) {
    request.caps = caps | SurfaceRequest::VideoMemory;
    if (directDraw_->CreateSurface(request, surface) == DisplayResult::Ok) return surface;
    request.caps = (caps & ~uint32_t(SurfaceRequest::VideoMemory)) | SurfaceRequest::SystemMemory;
    const int32_t code = directDraw_->CreateSurface(request, surface);
    if (code != DisplayResult::Ok) DXErrorReport(Source, 62, code);
    return surface;
  }
  const int32_t code = directDraw_->CreateSurface(request, surface);
  if (code != DisplayResult::Ok) DXErrorReport(Source, 73, code);
  return surface;
}

// The address stays usable until the surface is unlocked, so a non-null answer needs a matching
// UnlockSurface. The pitch is written only on success, and callers that do not need it may pass
// null.
uint8_t* CDirectDrawDisplay::LockSurface(CDisplaySurface* surface, int* pitch) {
  if (!surface) return nullptr;
  for (;;) {
    SurfaceLock lock;
    const int32_t code = surface->Lock(lock);
    if (code == DisplayResult::Ok) {
      if (pitch) *pitch = lock.pitch;
      return lock.address;
    }
    if (EndsTheTries(code)) {
      DebugTrace(" Surface lock failed! ");
      return nullptr;
    }
    // A lost surface must be restored before another lock can succeed; other passing failures
    // simply try again.
    if (code == DisplayResult::SurfaceLost) surface->Restore();
  }
}

bool CDirectDrawDisplay::UnlockSurface(CDisplaySurface* surface) {
  if (!surface) return false;
  const int32_t code = surface->Unlock();
  if (code == DisplayResult::Ok) return true;
  DebugTrace(" Surface unlock failed! ");
  return false;
}

void CDirectDrawDisplay::Flip() {
  CDisplaySurface* shown = primary_ ? primary_.get() : windowSurface_.get();
  if (!shown) return;
  if (!fullScreen_) {
    // The window shows the system pointer: the cursor's frame does not end here.
    shown->Flip();
    return;
  }
  // Repeats only while the blitter is busy; any other result, failure included, ends the wait.
  while (shown->Flip() == DisplayResult::StillDrawing) {
  }
  // The next frame starts without a cursor, so DrawCursor may draw again.
  cursorDrawn_ = false;
}

bool CDirectDrawDisplay::SetColourKey(CDisplaySurface* surface) {
  uint32_t key = 0;
  // The two masks are the green bits of 16-bit 5-6-5 and 5-5-5 pixels. The mask itself serves as
  // the key, so pure full green becomes the transparent colour. CreateSurfaces must have read the
  // format first.
  if (pixelFormat_.green == 0x07E0 || pixelFormat_.green == 0x03E0) {
    key = pixelFormat_.green;
  } else {
    CriticalError("Grafix mode is NOT supported");
    return false;
  }
  if (!surface) return false;
  if (surface->SetColourKey(key, key) != DisplayResult::Ok) {
    DebugTrace(" SetColorKey failed! ");
    return false;
  }
  return true;
}

void CDirectDrawDisplay::DrawCursor(CImageBase* cursor, CImageBase* save) {
  // A window shows the system pointer.
  if (cursorDrawn_ || !fullScreen_ || !drawSurface_ || !window_ || !cursor || !save) return;
  int x = 0, y = 0;
  window_->GetPointer(x, y);
  x = std::max(x, 0);
  y = std::max(y, 0);
  CRect rect{0, 0, cursor->GetWidth(), cursor->GetHeight()};
  // Clips at the right edge: with a width of 800, x = 790 and a 32-wide cursor, 10 columns remain.
  // A pointer past the edge gives zero or less, and the blits below are skipped.
  if (x + rect.right > width_) rect.right = width_ - x;
  if (y + rect.bottom > height_) rect.bottom = height_ - y;

  // Set even when nothing is visible, so the cursor is handled once per flip either way.
  cursorDrawn_ = true;
  if (rect.right > 0 && rect.bottom > 0 && cursor->GetSurface() && save->GetSurface()) {
    // The background is saved before the cursor covers it; in the other order the saved patch
    // would contain the cursor. Only the cursor blit is keyed, as the background must be copied
    // whole.
    BlitWaiting(*save->GetSurface(), 0, 0, *drawSurface_, {x, y, x + rect.right, y + rect.bottom}, false);
    BlitWaiting(*drawSurface_, x, y, *cursor->GetSurface(), {0, 0, rect.right, rect.bottom}, true);
  }
  g_lastCursorX = x;
  g_lastCursorY = y;
  // Measured from the corner of the save image; the last cursor position tells where on the screen
  // that patch belongs.
  g_savedCursorRect = {0, 0, rect.right, rect.bottom};
}

void CDirectDrawDisplay::Release() {
  // The surfaces are released before the device that made them.
  primary_.reset();
  windowSurface_.reset();
  drawSurface_ = nullptr;
  directDraw2_ = false;
  directDraw_.reset();
}

// The reference is to the shared rectangle, so its contents change with the next cursor drawn.
const CRect& CDirectDrawDisplay::GetSavedCursorRect() { return g_savedCursorRect; }
int CDirectDrawDisplay::GetLastCursorX() { return g_lastCursorX; }
int CDirectDrawDisplay::GetLastCursorY() { return g_lastCursorY; }
