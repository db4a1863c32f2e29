#pragma once

#include <cstdint>
#include <deque>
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

// What the window system reports, already in the terms of the game's window procedure: positions in
// frame pixels, the Windows button mask, wheel turns in 120ths of a notch, Windows virtual-key codes
// and characters as Windows-1252 bytes.
enum class WindowInputKind : uint8_t {
  Close,        // the player closes the window
  Activate,     // the application gains (active) or loses the input focus
  Move,         // the window moved to (x, y)
  ButtonDown,   // button pressed at (x, y)
  ButtonUp,     // button released at (x, y)
  DoubleClick,  // the second press of a double click, in place of its ButtonDown
  Wheel,        // wheelDelta at (x, y)
  KeyDown,      // virtualKey; repeated while held
  KeyUp,        // virtualKey
  Character,    // character typed; Backspace, Tab, Enter and Escape give 8, 9, 13 and 27 as well
};

enum class MouseButton : uint8_t { Left, Right, Middle };

// The button and modifier mask of a Windows mouse message.
inline constexpr uint32_t kMaskLeftButton = 0x01;
inline constexpr uint32_t kMaskRightButton = 0x02;
inline constexpr uint32_t kMaskShift = 0x04;
inline constexpr uint32_t kMaskControl = 0x08;
inline constexpr uint32_t kMaskMiddleButton = 0x10;

// One notch of a wheel.
inline constexpr int32_t kWheelNotch = 120;

struct WindowInput {
  WindowInputKind kind = WindowInputKind::Close;
  MouseButton button = MouseButton::Left;
  bool active = false;  // Activate
  int32_t x = 0;        // buttons, double click and wheel: frame pixels; Move: the window's position
  int32_t y = 0;
  uint32_t buttonMask = 0;  // buttons, double click and wheel: the buttons and modifiers held after the change
  int32_t wheelDelta = 0;   // positive away from the user
  uint32_t virtualKey = 0;  // KeyDown, KeyUp
  bool altHeld = false;     // KeyDown, KeyUp: a system key, made with Alt
  bool repeat = false;      // KeyDown: the key was already down
  uint8_t character = 0;    // Character
};

// Where the window's client area lies on the screen, {left, top, right, bottom}.
struct WindowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The main window: shows the frames the game draws and hands over what the player does with it.
class IWindow {
public:
  virtual ~IWindow() = default;
  virtual bool Open(const WindowOptions& options) = 0;
  virtual void Close() = 0;
  // Shows a frame of width x height pixels; pitch is counted in pixels.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
  // Gathers what the window system has for us into the input queue.
  virtual void PumpEvents() = 0;
  // Takes the oldest input, pumping first when the queue is empty; false when there is none.
  virtual bool NextInput(WindowInput& out) = 0;
  // True once the player has asked to close the window.
  virtual bool IsCloseRequested() const = 0;
  // The frame on screen now, read back; false when there is none.
  virtual bool ReadFrame(Frame565& out) = 0;
  // The window's icon from a 32 x 32 BMP picture (a game path); false when it cannot be read.
  virtual bool SetIcon(const char* gamePath) = 0;
  virtual WindowRect GetClientRect() const = 0;

  // --- What the display needs of the window ---
  // Frames of width x height from now on, over the whole screen or in the window's client area.
  virtual bool SetDisplayMode(int width, int height, bool fullScreen) = 0;
  // The green bits of the window's 16-bit pixels: 0x07E0 for RGB565, 0x03E0 for RGB555.
  virtual uint32_t GreenMask() const = 0;
  // Where the pointer is, in frame pixels from the frame's top-left corner; it may lie outside.
  virtual void GetPointer(int& x, int& y) const = 0;
};

// No window: keeps the last frame presented and the icon's name; input is what a test injects.
class NullWindow : public IWindow {
public:
  bool Open(const WindowOptions& options) override;
  void Close() override { open_ = false; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void PumpEvents() override {}
  bool NextInput(WindowInput& out) override;
  bool IsCloseRequested() const override { return closeRequested_; }
  bool ReadFrame(Frame565& out) override;
  bool SetIcon(const char* gamePath) override;
  WindowRect GetClientRect() const override { return {0, 0, options_.width, options_.height}; }

  void Inject(const WindowInput& input) { input_.push_back(input); }
  // As the player closing the window: the close input is queued.
  void RequestClose();
  bool SetDisplayMode(int width, int height, bool fullScreen) override;
  uint32_t GreenMask() const override { return greenMask_; }
  void GetPointer(int& x, int& y) const override { x = pointerX_, y = pointerY_; }

  // Any mask, so that a test can try the other pixel formats.
  void SetGreenMask(uint32_t mask) { greenMask_ = mask; }
  void SetPointer(int x, int y) { pointerX_ = x, pointerY_ = y; }
  bool IsOpen() const { return open_; }
  const WindowOptions& Options() const { return options_; }
  const std::string& Icon() const { return icon_; }
  int PresentCount() const { return presented_; }

private:
  WindowOptions options_;
  Frame565 last_;
  std::deque<WindowInput> input_;
  std::string icon_;
  int presented_ = 0;
  bool open_ = false;
  bool closeRequested_ = false;
  uint32_t greenMask_ = 0x07E0;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

// Copies a frame with a pitch into a packed frame.
void CopyFrame(const uint16_t* pixels, int width, int height, int pitch, Frame565& out);
