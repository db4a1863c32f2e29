#pragma once

#include <cstdint>
#include <memory>

class IWindow;

// The display surfaces the game draws on: plain memory buffers in both platforms. A surface holds 16-bit
// pixels in the window's format, or one byte a pixel for 8-bit pictures; its rows start a multiple of 8
// bytes apart and it is zeroed when made. Locks always succeed and nothing is ever lost, unless a test
// makes a step fail (DisplayFaults). Flipping hands the shown surface to the main window.

// Answers of the display services: 0 is success, anything else a failure.
namespace DisplayResult {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t Refused = 1;
inline constexpr int32_t SurfaceLost = 2;
inline constexpr int32_t InvalidObject = 3;
inline constexpr int32_t InvalidParams = 4;
inline constexpr int32_t OutOfMemory = 5;
inline constexpr int32_t OutOfVideoMemory = 6;
inline constexpr int32_t Unsupported = 7;
inline constexpr int32_t StillDrawing = 8;
}  // namespace DisplayResult

// The steps that a test can make fail.
enum class DisplayStep {
  Create,
  CooperativeLevel,
  SecondInterface,
  DisplayMode,
  PrimarySurface,
  AttachedSurface,
  PixelFormat,
  VideoSurface,
  SystemSurface,
  Lock,
  Unlock,
  Blit,
  Flip,
  ColourKey,
  Count
};

// For tests: the first n tries of a step fail with a chosen answer. Tries are counted from the last Clear.
class CDisplayFaults {
public:
  void Fail(DisplayStep step, int count, int32_t answer = DisplayResult::Refused);
  void Clear();
  int Tries(DisplayStep step) const { return entries_[int(step)].tries; }
  // Counts a try and answers how it goes: Ok, or the chosen failure.
  int32_t Try(DisplayStep step);

private:
  struct Entry {
    int remaining = 0;
    int32_t answer = DisplayResult::Ok;
    int tries = 0;
  };
  Entry entries_[int(DisplayStep::Count)];
};
CDisplayFaults& DisplayFaults();

struct DisplayPixelFormat {
  int bits = 0;
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
};

// Right and bottom exclusive.
struct DisplayRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What a new surface should be.
struct SurfaceRequest {
  enum Caps : uint32_t {
    OffscreenPlain = 1,
    SystemMemory = 2,
    VideoMemory = 4,
    Primary = 8,
    Flip = 16,
    Complex = 32,
  };
  uint32_t caps = 0;
  int width = 0;
  int height = 0;
  int bits = 16;  // 16, or 8 for a byte a pixel
  int backBufferCount = 0;
};

// A locked surface: its first pixel, and the bytes from one row to the next.
struct SurfaceLock {
  uint8_t* address = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

class CDisplaySurface {
public:
  CDisplaySurface(const CDisplaySurface&) = delete;
  CDisplaySurface& operator=(const CDisplaySurface&) = delete;
  ~CDisplaySurface();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerPixel() const { return bytesPerPixel_; }
  int Pitch() const { return pitch_; }
  bool IsPrimary() const { return (caps_ & SurfaceRequest::Primary) != 0; }
  bool InVideoMemory() const { return (caps_ & SurfaceRequest::VideoMemory) != 0; }
  bool IsLocked() const { return locked_; }

  int32_t Lock(SurfaceLock& out);
  int32_t Unlock();
  int32_t Restore() { return DisplayResult::Ok; }
  int32_t GetPixelFormat(DisplayPixelFormat& out) const;
  // The back buffer of a primary made with one.
  int32_t GetAttachedSurface(CDisplaySurface*& out);
  // Source pixels from low to high (both included) are left out of keyed blits.
  int32_t SetColourKey(uint32_t low, uint32_t high);
  // Copies the source rectangle to (x, y); both must lie wholly inside their surfaces.
  int32_t BltFast(int x, int y, CDisplaySurface& source, const DisplayRect& rect, bool sourceColourKey);
  // A primary shows its back buffer, or itself when it has none, in the window.
  int32_t Flip();

  // The pixels without a lock, for tests and the window.
  const uint8_t* Pixels() const { return memory_.get(); }

private:
  friend class CDisplayDevice;
  CDisplaySurface(IWindow* window, const DisplayPixelFormat& format, int width, int height, int bytesPerPixel,
                  uint32_t caps);
  uint8_t* Row(int y) { return memory_.get() + size_t(y) * size_t(pitch_); }

  IWindow* window_;
  DisplayPixelFormat format_;
  int width_;
  int height_;
  int bytesPerPixel_;
  int pitch_;
  uint32_t caps_;
  bool locked_ = false;
  bool keyed_ = false;
  uint32_t keyLow_ = 0;
  uint32_t keyHigh_ = 0;
  std::unique_ptr<uint8_t[]> memory_;
  std::unique_ptr<CDisplaySurface> backBuffer_;
};

// The display object of the main window: the mode, and the surfaces made for it.
class CDisplayDevice {
public:
  // No surface is larger than this either way.
  static constexpr int MaxSide = 32768;

  static int32_t Create(IWindow* window, std::unique_ptr<CDisplayDevice>& out);

  // Full screen takes the whole screen; otherwise the frame shows in the window's client area.
  int32_t SetCooperativeLevel(bool fullScreen);
  int32_t OpenSecondInterface();
  // The size of the frames shown from now on, in the current cooperative level.
  int32_t SetDisplayMode(int width, int height, int bits);
  // A primary has the size of the mode; anything else the size asked for.
  int32_t CreateSurface(const SurfaceRequest& request, std::unique_ptr<CDisplaySurface>& out);

  IWindow* Window() const { return window_; }
  bool IsFullScreen() const { return fullScreen_; }

private:
  explicit CDisplayDevice(IWindow* window) : window_(window) {}
  DisplayPixelFormat PixelFormat() const;

  IWindow* window_;
  bool fullScreen_ = false;
  // Until a mode is set, the smallest screen the game runs on.
  int width_ = 1024;
  int height_ = 768;
};
