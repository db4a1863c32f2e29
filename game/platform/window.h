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

  void RequestClose() { closeRequested_ = true; }
  bool IsOpen() const { return open_; }
  const WindowOptions& Options() const { return options_; }

private:
  WindowOptions options_;
  Frame565 last_;
  bool open_ = false;
  bool closeRequested_ = false;
};

// Copies a frame with a pitch into a packed frame.
void CopyFrame(const uint16_t* pixels, int width, int height, int pitch, Frame565& out);
