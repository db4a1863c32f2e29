#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/rect.h"
#include "platform/display_device.h"

class CImageBase;
class IWindow;

// The base of every DirectX wrapper of the program (display, sound device, multiplayer transport).
class CDirectXObject {
public:
  virtual ~CDirectXObject() = default;
};

// Reports a failed display call: hands the trace function the text DXErrorText forms, and answers the code.
int32_t DXErrorReport(const char* source, int line, int32_t code);
// "\nError Reported in %s (%d) " with the source and the line, then the code's description.
std::string DXErrorText(const char* source, int line, int32_t code);

// The draw surface as its last lock reported it.
struct CSurfaceDescription {
  int width = 0;
  int height = 0;
  int pitch = 0;
};

// The program's one contact with the display: the mode, the surface shown (a primary with one back buffer
// in full screen; in a window, a plain primary that is the window's client area at (0, 0)), off-screen
// surfaces for pictures, locks, flips and the software cursor. Each device call is tried a fixed number
// of times before it counts as failed.
class CDirectDrawDisplay : public CDirectXObject {
public:
  static constexpr int CreateTries = 20;
  static constexpr int LevelTries = 20;
  static constexpr int ModeTries = 20;
  static constexpr int FormatTries = 10;
  static constexpr int LockRetries = 25;  // after the first try

  ~CDirectDrawDisplay() override { Release(); }

  bool Init(IWindow* window);
  bool SetCooperativeLevel(bool fullScreen);
  bool SetMode(int width, int height, int bits, bool fullScreen);
  bool CreateSurfaces();
  // A plain off-screen request that does not ask for system memory tries video memory first.
  std::unique_ptr<CDisplaySurface> CreateSurface(SurfaceRequest request);
  // Locks the whole surface, trying again after every failure; null on a failure for good.
  static uint8_t* LockSurface(CDisplaySurface* surface, int* pitch = nullptr);
  static bool UnlockSurface(CDisplaySurface* surface);
  // Hands the draw surface to the window; in full screen also ends the cursor's frame.
  void Flip();
  // The source colour key of the surface becomes the green of the pixel format.
  bool SetColourKey(CDisplaySurface* surface);
  // The software cursor at the pointer, with what it covers saved into the save picture.
  void DrawCursor(CImageBase* cursor, CImageBase* save);
  void Release();

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBitsPerPixel() const { return bits_; }
  bool IsFullScreen() const { return fullScreen_; }
  bool IsCursorDrawn() const { return cursorDrawn_; }
  CDisplaySurface* GetDrawSurface() const { return drawSurface_; }
  CDisplaySurface* GetPrimary() const { return primary_.get(); }
  const CSurfaceDescription& GetSurfaceDescription() const { return description_; }
  const DisplayPixelFormat& GetPixelFormat() const { return pixelFormat_; }
  IWindow* GetWindow() const { return window_; }

  static const CRect& GetSavedCursorRect();
  static int GetLastCursorX();
  static int GetLastCursorY();

private:
  int height_ = 0;
  int width_ = 0;
  int bits_ = 0;
  bool fullScreen_ = false;
  IWindow* window_ = nullptr;
  std::unique_ptr<CDisplayDevice> directDraw_;
  bool directDraw2_ = false;
  // The back buffer (owned by the primary) in full screen, the window surface in a window.
  CDisplaySurface* drawSurface_ = nullptr;
  std::unique_ptr<CDisplaySurface> primary_;
  std::unique_ptr<CDisplaySurface> windowSurface_;
  CSurfaceDescription description_;
  DisplayPixelFormat pixelFormat_;
  bool cursorDrawn_ = false;
};
