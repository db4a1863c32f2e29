/*
 * Keeps pixels in memory buffers, copies between them and hands frames to an IWindow. A caller
 * creates the device, sets the mode and then asks for surfaces, since a primary takes its size
 * from the mode in force at that moment. Drawing goes through Lock or BltFast, and Flip on the
 * primary presents the result. Each step named in DisplayStep first asks the shared DisplayFaults,
 * so a failure set up there returns before the surface or device changes.
 */
#include "platform/display_device.h"

#include <cstring>

#include "platform/window.h"

// Replaces an earlier setting for the step but keeps its count of tries. After a count of 2, the
// next two tries fail and the third answers Ok.
void CDisplayFaults::Fail(DisplayStep step, int count, int32_t answer) {
  Entry& entry = entries_[int(step)];
  entry.remaining = count;
  entry.answer = answer;
}

void CDisplayFaults::Clear() {
  for (Entry& entry : entries_) entry = Entry{};
}

int32_t CDisplayFaults::Try(DisplayStep step) {
  Entry& entry = entries_[int(step)];
  // Counted before the outcome is known, so failed tries count too.
  ++entry.tries;
  if (entry.remaining <= 0) return DisplayResult::Ok;
  --entry.remaining;
  return entry.answer;
}

CDisplayFaults& DisplayFaults() {
  static CDisplayFaults faults;
  return faults;
}

// Rows are rounded up to 8 bytes: 101 pixels of 2 bytes take 202 and get a pitch of 208. The
// buffer is sized from pitch_ and height_, so both must stay declared before memory_.
CDisplaySurface::CDisplaySurface(IWindow* window, const DisplayPixelFormat& format, int width, int height,
                                 int bytesPerPixel, uint32_t caps)
    : window_(window),
      format_(format),
      width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      pitch_((width * bytesPerPixel + 7) & ~7),
      caps_(caps),
      memory_(std::make_unique_for_overwrite<uint8_t[]>(size_t(pitch_) * size_t(height))) {
  // A new surface is black; one memset, where an unoptimised build value-initialises byte by byte.
  std::memset(memory_.get(), 0, size_t(pitch_) * size_t(height));
}

CDisplaySurface::~CDisplaySurface() = default;

int32_t CDisplaySurface::Lock(SurfaceLock& out) {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::Lock)) return answer;
  // A flag, not a count: one Unlock ends any number of Locks, and neither BltFast nor Flip looks
  // at it.
  locked_ = true;
  out.address = Row(0);
  out.pitch = pitch_;
  out.width = width_;
  out.height = height_;
  return DisplayResult::Ok;
}

int32_t CDisplaySurface::Unlock() {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::Unlock)) return answer;
  locked_ = false;
  return DisplayResult::Ok;
}

int32_t CDisplaySurface::GetPixelFormat(DisplayPixelFormat& out) const {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::PixelFormat)) return answer;
  out = format_;
  return DisplayResult::Ok;
}

// The primary keeps ownership of the surface handed out, so the pointer lasts only as long as the
// primary. On failure it is null.
int32_t CDisplaySurface::GetAttachedSurface(CDisplaySurface*& out) {
  out = nullptr;
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::AttachedSurface)) return answer;
  if (!backBuffer_) return DisplayResult::InvalidObject;
  out = backBuffer_.get();
  return DisplayResult::Ok;
}

int32_t CDisplaySurface::SetColourKey(uint32_t low, uint32_t high) {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::ColourKey)) return answer;
  keyed_ = true;
  keyLow_ = low;
  keyHigh_ = high;
  return DisplayResult::Ok;
}

int32_t CDisplaySurface::BltFast(int x, int y, CDisplaySurface& source, const DisplayRect& rect, bool sourceColourKey) {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::Blit)) return answer;
  if (source.bytesPerPixel_ != bytesPerPixel_) return DisplayResult::Unsupported;
  // Worked out in 64 bits so that extreme coordinates cannot overflow before the bounds are
  // tested. An empty rectangle is refused, not treated as nothing to do.
  const int64_t w = int64_t(rect.right) - rect.left;
  const int64_t h = int64_t(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || rect.left < 0 || rect.top < 0 || rect.right > source.width_ || rect.bottom > source.height_ ||
      x < 0 || y < 0 || x + w > width_ || y + h > height_)
    return DisplayResult::InvalidParams;

  // Asking for a keyed copy from a source without a colour key gives a plain copy.
  const bool keyed = sourceColourKey && source.keyed_;
  for (int64_t row = 0; row < h; ++row) {
    const uint8_t* from = source.Row(int(rect.top + row)) + size_t(rect.left) * size_t(bytesPerPixel_);
    uint8_t* to = Row(int(y + row)) + size_t(x) * size_t(bytesPerPixel_);
    if (!keyed) {
      std::memmove(to, from, size_t(w) * size_t(bytesPerPixel_));
      continue;
    }
    for (int64_t i = 0; i < w; ++i) {
      // Starts at 0 for each pixel, since the copy fills only one or two of its four bytes. The
      // key then compares the whole pixel value, not its colour channels: with a key from 10 to
      // 20, 15 is skipped and 21 is copied.
      uint32_t pixel = 0;
      std::memcpy(&pixel, from + i * bytesPerPixel_, size_t(bytesPerPixel_));
      if (pixel >= source.keyLow_ && pixel <= source.keyHigh_) continue;
      std::memcpy(to + i * bytesPerPixel_, &pixel, size_t(bytesPerPixel_));
    }
  }
  return DisplayResult::Ok;
}

// Nothing is swapped: the back buffer stays the back buffer and keeps its pixels. The window takes
// 16-bit pixels and a pitch in pixels, hence the halving: 2048 bytes become 1024.
int32_t CDisplaySurface::Flip() {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::Flip)) return answer;
  if (!IsPrimary() || !window_) return DisplayResult::InvalidObject;
  CDisplaySurface& shown = backBuffer_ ? *backBuffer_ : *this;
  if (shown.bytesPerPixel_ != 2) return DisplayResult::Unsupported;
  window_->Present(reinterpret_cast<const uint16_t*>(shown.memory_.get()), shown.width_, shown.height_,
                   shown.pitch_ / 2);
  return DisplayResult::Ok;
}

int32_t CDisplayDevice::Create(IWindow* window, std::unique_ptr<CDisplayDevice>& out) {
  out.reset();
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::Create)) return answer;
  if (!window) return DisplayResult::InvalidParams;
  // The constructor is private, so make_unique cannot reach it.
  out.reset(new CDisplayDevice(window));
  return DisplayResult::Ok;
}

int32_t CDisplayDevice::SetCooperativeLevel(bool fullScreen) {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::CooperativeLevel)) return answer;
  fullScreen_ = fullScreen;
  return DisplayResult::Ok;
}

int32_t CDisplayDevice::OpenSecondInterface() { return DisplayFaults().Try(DisplayStep::SecondInterface); }

int32_t CDisplayDevice::SetDisplayMode(int width, int height, int bits) {
  if (const int32_t answer = DisplayFaults().Try(DisplayStep::DisplayMode)) return answer;
  if (width <= 0 || height <= 0 || bits != 16) return DisplayResult::InvalidParams;
  // The cooperative level is read here, so a change to it takes effect with the next mode. The
  // size is stored only once the window accepts it; surfaces already made keep theirs.
  if (!window_->SetDisplayMode(width, height, fullScreen_)) return DisplayResult::Unsupported;
  width_ = width;
  height_ = height;
  return DisplayResult::Ok;
}

// The window's green mask decides the layout: 0x07E0 is six bits of green, so 5-6-5, and 0x03E0 is
// five, so 5-5-5. For another mask red stays 0.
DisplayPixelFormat CDisplayDevice::PixelFormat() const {
  DisplayPixelFormat format;
  format.bits = 16;
  format.green = window_->GreenMask();
  if (format.green == 0x07E0) {
    format.red = 0xF800;
  } else if (format.green == 0x03E0) {
    format.red = 0x7C00;
  }
  format.blue = 0x001F;
  return format;
}

int32_t CDisplayDevice::CreateSurface(const SurfaceRequest& request, std::unique_ptr<CDisplaySurface>& out) {
  out.reset();
  const bool primary = (request.caps & SurfaceRequest::Primary) != 0;
  // Primary outranks video memory: caps of 12, which hold both, count as a PrimarySurface try.
  const DisplayStep step = primary                                             ? DisplayStep::PrimarySurface
                           : (request.caps & SurfaceRequest::VideoMemory) != 0 ? DisplayStep::VideoSurface
                                                                               : DisplayStep::SystemSurface;
  if (const int32_t answer = DisplayFaults().Try(step)) return answer;

  const int width = primary ? width_ : request.width;
  const int height = primary ? height_ : request.height;
  // A primary has 2 bytes a pixel even when 8 bits are asked for; its requested width and height
  // are ignored too.
  const int bytesPerPixel = primary || request.bits != 8 ? 2 : 1;
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || (request.bits != 8 && request.bits != 16))
    return DisplayResult::InvalidParams;

  const DisplayPixelFormat format = PixelFormat();
  std::unique_ptr<CDisplaySurface> surface(
      new CDisplaySurface(window_, format, width, height, bytesPerPixel, request.caps));
  // One back buffer is made however many are requested. It gets no window and no Primary flag, so
  // it can be shown only by flipping its primary.
  if (primary && request.backBufferCount > 0)
    surface->backBuffer_.reset(new CDisplaySurface(nullptr, format, width, height, 2, SurfaceRequest::Flip));
  out = std::move(surface);
  return DisplayResult::Ok;
}
