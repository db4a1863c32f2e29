#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowOptions {
  std::string title;
  int width = 1024;
  int height = 768;
  bool fullScreen = true;
};

// A 16-bit RGB565 image, rows of width pixels one after the other.
struct Frame565 {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
};

// The main window: shows the frames the game draws and reports when the player closes it.
class IWindow {
public:
  virtual ~IWindow() = default;
  virtual bool Open(const WindowOptions& options) = 0;
  virtual void Close() = 0;
  // Shows a frame of width x height pixels; pitch is counted in pixels.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Handles what the window system has for us; call once a frame.
  virtual void PumpEvents() = 0;
  virtual bool IsCloseRequested() const = 0;
  // The frame on screen now, read back; false when there is none.
  virtual bool ReadFrame(Frame565& out) = 0;

  // --- What the display needs of the window ---
  // Frames of width x height from now on, over the whole screen or in the window's client area.
  virtual bool SetDisplayMode(int width, int height, bool fullScreen) = 0;
  // The green bits of the window's 16-bit pixels: 0x07E0 for RGB565, 0x03E0 for RGB555.
  virtual uint32_t GreenMask() const = 0;
  // Where the pointer is, in frame pixels from the frame's top-left corner; it may lie outside.
  virtual void GetPointer(int& x, int& y) const = 0;
};

// No window: keeps the last frame presented; a test closes it by hand.
class NullWindow : public IWindow {
public:
  bool Open(const WindowOptions& options) override;
  void Close() override { open_ = false; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void PumpEvents() override {}
  bool IsCloseRequested() const override { return closeRequested_; }
  bool ReadFrame(Frame565& out) override;
  bool SetDisplayMode(int width, int height, bool fullScreen) override;
  uint32_t GreenMask() const override { return greenMask_; }
  void GetPointer(int& x, int& y) const override { x = pointerX_, y = pointerY_; }

  void RequestClose() { closeRequested_ = true; }
  // Any mask, so that a test can try the other pixel formats.
  void SetGreenMask(uint32_t mask) { greenMask_ = mask; }
  void SetPointer(int x, int y) { pointerX_ = x, pointerY_ = y; }
  bool IsOpen() const { return open_; }
  const WindowOptions& Options() const { return options_; }

private:
  WindowOptions options_;
  Frame565 last_;
  bool open_ = false;
  bool closeRequested_ = false;
  uint32_t greenMask_ = 0x07E0;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

// Copies a frame with a pitch into a packed frame.
void CopyFrame(const uint16_t* pixels, int width, int height, int pitch, Frame565& out);
