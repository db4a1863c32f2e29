/*
 * Holds a picture's pixels in a display surface, either its own or one attached by the display,
 * and loads, makes, locks, fills and copies them. A file is decoded into a new surface, in video
 * memory if asked and possible, otherwise in system memory. Pixel access goes through Lock, which
 * also refreshes the pitch that row addresses are built from; CImageLock wraps it for the routines
 * here. LockSurface is a second route with a flag of its own, and ReleaseSurface ends both kinds
 * of lock before it lets the surface go.
 */
#include "gfx/imagebase.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/logs.h"
#include "gfx/DirectDraw.h"
#include "gfx/image_lock.h"
#include "gfx/run_length.h"
#include "platform/display_device.h"

namespace {

uint8_t g_screenTable[32 * 32];
uint8_t g_firstProductTable[32 * 32];
uint8_t g_secondProductTable[32 * 32];

}  // namespace

CImageBase::CImageBase() = default;

CImageBase::CImageBase(const char* fileName, int kind) {
  name_ = fileName ? fileName : "";
  originX_ = originY_ = 0;
  shade_ = 0;
  level_ = 31;
  palette_ = GetDefaultPalette();
  // Only the kind asked for: a load that succeeds sets the kind of memory really used.
  kind_ = kind;
  if (LoadFile(name_.c_str(), kind)) return;
  LoadFile(DummyFile, kind);
  DebugTrace(" \nCImageBase FAILED to created surface %s \n", name_.c_str());
  // Changed after the trace, so that the log names the file that was asked for.
  name_ = DummyFile;
}

CImageBase::CImageBase(int width, int height, int bits, int kind) {
  // Set before MakeSurface, which may rename the picture to the dummy file.
  name_ = "sized image";
  level_ = 31;
  palette_ = GetDefaultPalette();
  MakeSurface(width, height, bits, kind);
}

CImageBase::~CImageBase() { ReleaseSurface(); }

// A video picture that falls back to system memory ends up as SystemKind, so its kind can differ
// from the one requested.
bool CImageBase::LoadFile(const char* fileName, int kind) {
  switch (kind) {
    case VideoKind:
      return LoadToVideoMemory(fileName) || LoadToSystemMemory(fileName);
    case SystemKind:
      return LoadToSystemMemory(fileName);
    default:
      // The display image gets its surface from the display manager; other kinds load nothing.
      return true;
  }
}

// The locks must end while surface_ still points at the surface. An attached surface is only
// forgotten, since ownedSurface_ is empty for it.
void CImageBase::ReleaseSurface() {
  if (lockCount_) Unlock();
  if (surfaceLocked_) UnlockSurface();
  ownedSurface_.reset();
  surface_ = nullptr;
  pixelAddress_ = nullptr;
}

// Replaces the surface by a zeroed one of the given size. Kinds other than video, system and own
// copy get their measurements but no surface, and Lock then answers null.
void CImageBase::MakeSurface(int width, int height, int bits, int kind) {
  ReleaseSurface();
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bits;
  bytesPerPixel_ = bits / 8;
  // 256 for 8 bits and 65536 for 16; deeper pictures count as 0.
  colourCount_ = bits > 0 && bits <= 16 ? 1 << bits : 0;
  pitch_ = 0;
  kind_ = kind;
  hasColourKeyPixels_ = false;

  SurfaceRequest request;
  request.width = width;
  request.height = height;
  request.bits = bits == 8 ? 8 : bits == 16 ? 16 : 0;
  if (kind == VideoKind || kind == OwnCopyKind) {
    request.caps = SurfaceRequest::OffscreenPlain;
  } else if (kind == SystemKind) {
    request.caps = SurfaceRequest::OffscreenPlain | SurfaceRequest::SystemMemory;
  } else {
    return;
  }
  if (CDirectDrawDisplay* wrapper = GetWrapper()) ownedSurface_ = wrapper->CreateSurface(request);
  if (!ownedSurface_) {
    // Only a video picture falls back to the dummy, which turns it into a SystemKind picture. The
    // other kinds are left without a surface.
    if (kind == VideoKind && LoadToSystemMemory(DummyFile)) name_ = DummyFile;
    return;
  }
  surface_ = ownedSurface_.get();
  int pitch = 0;
  if (uint8_t* pixels = CDirectDrawDisplay::LockSurface(surface_, &pitch)) {
    // Cleared row by row, as the pitch can be larger than the bytes of a row: 100 pixels of 16
    // bits take 200 bytes, whatever the pitch.
    for (int y = 0; y < height; ++y) std::memset(pixels + size_t(y) * size_t(pitch), 0, size_t(width) * bytesPerPixel_);
    CDirectDrawDisplay::UnlockSurface(surface_);
  }
  pitch_ = pitch;
}

void CImageBase::Remake(int width, int height, int bits, int kind) {
  name_ = "sized image";
  MakeSurface(width, height, bits, kind);
}

// Fills a separate 16-bit surface and swaps it in only once every step has worked, so a failure
// leaves the picture's present surface in place.
bool CImageBase::LoadToVideoMemory(const char* fileName) {
  CFile file(fileName);
  BmpHeader header;
  CDirectDrawDisplay* wrapper = GetWrapper();
  if (!wrapper || !ReadHeader(file, header)) return false;
  SurfaceRequest request;
  request.caps = SurfaceRequest::OffscreenPlain;
  request.width = header.width;
  request.height = header.height;
  request.bits = 16;
  std::unique_ptr<CDisplaySurface> surface = wrapper->CreateSurface(request);
  if (!surface) return false;
  int pitch = 0;
  uint8_t* pixels = CDirectDrawDisplay::LockSurface(surface.get(), &pitch);
  if (!pixels) return false;
  const bool read = ReadPixels(file, pixels, pitch);
  CDirectDrawDisplay::UnlockSurface(surface.get());
  if (!read) return false;
  ReleaseSurface();
  ownedSurface_ = std::move(surface);
  surface_ = ownedSurface_.get();
  pitch_ = pitch;
  kind_ = VideoKind;
  hasColourKeyPixels_ = false;
  return true;
}

// Keeps files below 16 bits at one byte a pixel and asks for 16 bits for all others. The old
// surface is given up before the pixels are read, so a failed read leaves the new surface in
// place.
bool CImageBase::LoadToSystemMemory(const char* fileName) {
  CFile file(fileName);
  BmpHeader header;
  CDirectDrawDisplay* wrapper = GetWrapper();
  if (!wrapper || !ReadHeader(file, header)) return false;
  SurfaceRequest request;
  request.caps = SurfaceRequest::OffscreenPlain | SurfaceRequest::SystemMemory;
  request.width = header.width;
  request.height = header.height;
  request.bits = header.bitCount >= 16 ? 16 : 8;
  std::unique_ptr<CDisplaySurface> surface = wrapper->CreateSurface(request);
  if (!surface) return false;

  ReleaseSurface();
  ownedSurface_ = std::move(surface);
  surface_ = ownedSurface_.get();
  kind_ = SystemKind;
  hasColourKeyPixels_ = false;
  // Also sets pitch_, which the reading and the scan below depend on.
  uint8_t* pixels = Lock();
  if (!pixels) return false;
  const bool read = ReadPixels(file, pixels, pitch_);
  // Looks for a single colour-key pixel and stops at the first one; the flag tells drawing whether
  // there is anything to skip.
  if (read && bitsPerPixel_ == 16) {
    const uint16_t key = uint16_t(GetColourKey());
    for (int y = 0; y < height_ && !hasColourKeyPixels_; ++y) {
      const uint8_t* row = pixels + size_t(y) * size_t(pitch_);
      for (int x = 0; x < width_; ++x) {
        uint16_t pixel;
        std::memcpy(&pixel, row + size_t(x) * 2, 2);
        if (pixel == key) {
          hasColourKeyPixels_ = true;
          break;
        }
      }
    }
  }
  Unlock();
  return read;
}

// Locks do not nest: lockCount_ is 0 or 1, and the first Unlock ends the lock for every holder. A
// routine that may be called on a locked picture should use CImageLock, which leaves an earlier
// lock alone.
uint8_t* CImageBase::Lock() {
  if (lockCount_) return pixelAddress_;
  if (!surface_) return nullptr;
  for (;;) {
    SurfaceLock lock;
    const int32_t code = surface_->Lock(lock);
    if (code == DisplayResult::Ok) {
      lockCount_ = 1;
      pixelAddress_ = lock.address;
      pitch_ = lock.pitch;
      return pixelAddress_;
    }
    DXErrorReport("imagebase", 2444, code);
    // These three codes end the attempt with null. Any other failure is tried again, after a
    // Restore if the surface was lost.
    if (code == DisplayResult::InvalidObject || code == DisplayResult::InvalidParams ||
        code == DisplayResult::OutOfMemory) {
      DebugTrace(" Surface lock failed! ");
      return nullptr;
    }
    if (code == DisplayResult::SurfaceLost) surface_->Restore();
  }
}

void CImageBase::Unlock() {
  if (!lockCount_) return;
  if (surface_ && surface_->Unlock() != DisplayResult::Ok) DebugTrace(" Surface unlock failed! ");
  pixelAddress_ = nullptr;
  lockCount_ = 0;
}

// Leaves the picture locked, so the caller has to call Unlock. The point is not checked against
// the size. At 16 bits with a pitch of 640, (10, 2) lies 20 + 1280 = 1300 bytes in.
uint8_t* CImageBase::GetPixelAddress(int x, int y) {
  uint8_t* pixels = Lock();
  if (!pixels) return nullptr;
  return pixels + ptrdiff_t(x) * bytesPerPixel_ + ptrdiff_t(y) * pitch_;
}

// Does not touch lockCount_, so IsLocked stays as it was; end it with UnlockSurface, not Unlock.
uint8_t* CImageBase::LockSurface() {
  int pitch = 0;
  uint8_t* pixels = CDirectDrawDisplay::LockSurface(surface_, &pitch);
  if (pixels) {
    surfaceLocked_ = true;
    pitch_ = pitch;
  }
  return pixels;
}

void CImageBase::UnlockSurface() {
  if (!surfaceLocked_) return;
  CDirectDrawDisplay::UnlockSurface(surface_);
  surfaceLocked_ = false;
}

void CImageBase::AttachSurface(CDisplaySurface* surface, int pitch) {
  ReleaseSurface();
  surface_ = surface;
  pitch_ = pitch;
}

// Points outside the picture, run-length pictures and failed locks all answer false, which means
// opaque. In 8-bit pictures the shadow index 1 counts as transparent along with 0.
bool CImageBase::IsTransparentAt(int x, int y) {
  if (runLength_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  CImageLock lock(*this);
  if (!lock.Pixels()) return false;
  const uint8_t* pixel = lock.Pixels() + size_t(y) * size_t(pitch_) + size_t(x) * size_t(bytesPerPixel_);
  if (bytesPerPixel_ == 1) return *pixel <= 1;
  uint16_t value;
  std::memcpy(&value, pixel, 2);
  return value == GetColourKey();
}

// Any origin is accepted: at a width of 100, -10 becomes 90 and 110 becomes 10.
void CImageBase::SetOrigin(int x, int y) {
  originX_ = WrapInto(x, width_);
  originY_ = WrapInto(y, height_);
}

void CImageBase::ScrollOrigin(int dx, int dy) { SetOrigin(int(int64_t(originX_) + dx), int(int64_t(originY_) + dy)); }

// Copies each row in two spans, from the origin to the right edge and then from column 0 up to the
// origin. With width 100, originX 30 and x 5, columns 30..99 land at 5..74 and columns 0..29 at
// 75..104. Bytes are copied as they are, colour-key pixels included, so both pictures must have
// the same pixel size.
void CImageBase::CopyUnwrapped(int x, int y, int originX, int originY, CImageBase* target) {
  if (!target || target->bytesPerPixel_ != bytesPerPixel_ || width_ <= 0 || height_ <= 0) return;
  originX = WrapInto(originX, width_);
  originY = WrapInto(originY, height_);
  CImageLock from(*this);
  CImageLock to(*target);
  if (!from.Pixels() || !to.Pixels()) return;
  const int64_t bpp = bytesPerPixel_;
  // One span of a source row to the target row, cut to the target's width.
  auto span = [&](const uint8_t* row, int64_t column, int64_t count, uint8_t* targetRow, int64_t at) {
    // Cuts off what lies left of the target: a span of 70 at -10 starts 10 columns later and keeps
    // 60. A count of 0 or less copies nothing.
    if (at < 0) {
      column -= at;
      count += at;
      at = 0;
    }
    count = std::min<int64_t>(count, target->width_ - at);
    if (count > 0) std::memcpy(targetRow + at * bpp, row + column * bpp, size_t(count * bpp));
  };
  for (int j = 0; j < height_; ++j) {
    const int64_t ty = int64_t(y) + j;
    if (ty >= target->height_) break;
    if (ty < 0) continue;
    const uint8_t* row = from.Pixels() + size_t((originY + j) % height_) * size_t(pitch_);
    uint8_t* targetRow = to.Pixels() + size_t(ty) * size_t(target->pitch_);
    span(row, originX, width_ - originX, targetRow, x);
    span(row, 0, originX, targetRow, int64_t(x) + (width_ - originX));
  }
}

// An 8-bit picture is cleared to index 0, its transparent one. FillBytes ignores pictures that are
// not one byte a pixel, so other depths stay unchanged.
void CImageBase::ClearToColourKey() {
  if (bytesPerPixel_ == 2) {
    Fill(uint16_t(GetColourKey()));
  } else {
    FillBytes(0);
  }
}

// Does nothing unless pixels are two bytes wide. It writes only the row's own pixels and leaves
// the padding up to the pitch alone.
void CImageBase::Fill(uint16_t colour) {
  if (bytesPerPixel_ != 2) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = lock.Pixels() + size_t(y) * size_t(pitch_);
    for (int x = 0; x < width_; ++x) std::memcpy(row + size_t(x) * 2, &colour, 2);
  }
}

void CImageBase::FillBytes(uint8_t value) {
  if (bytesPerPixel_ != 1) return;
  CImageLock lock(*this);
  if (!lock.Pixels()) return;
  for (int y = 0; y < height_; ++y) std::memset(lock.Pixels() + size_t(y) * size_t(pitch_), value, size_t(width_));
}

bool CImageBase::Blit(int x, int y, CImageBase* target) {
  return BlitRect(x, y, 0, 0, width_, height_, nullptr, target, nullptr);
}

// Screen entries lighten and stay within five bits: 16 over 31 gives 15.5 + 16, cut to 31, and 31
// over 31 gives 31 too. Product entries darken: 16 by 31 gives 15, and 31 by 31 gives 30. Until
// this has run the tables hold zeros.
void CImageBase::BuildBlendTables() {
  for (int i = 0; i < 32; ++i) {
    for (int j = 0; j < 32; ++j) {
      g_screenTable[i * 32 + j] = uint8_t(float(j) * float(32 - i) / 32.0f + float(i));
      g_firstProductTable[j * 32 + i] = uint8_t(float(i) * float(j) / 32.0f);
      g_secondProductTable[j * 32 + i] = uint8_t(float(i) * float(j) / 32.0f);
    }
  }
}

const uint8_t* CImageBase::GetScreenTable() { return g_screenTable; }
const uint8_t* CImageBase::GetFirstProductTable() { return g_firstProductTable; }
const uint8_t* CImageBase::GetSecondProductTable() { return g_secondProductTable; }
