#pragma once

#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The real window on SDL2: each frame is uploaded to a streaming RGB565 texture and presented.
class SdlWindow : public IWindow {
public:
  ~SdlWindow() override { Close(); }
  bool Open(const WindowOptions& options) override;
  void Close() override;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void PumpEvents() override;
  bool IsCloseRequested() const override { return closeRequested_; }
  bool ReadFrame(Frame565& out) override;
  bool SetDisplayMode(int width, int height, bool fullScreen) override;
  uint32_t GreenMask() const override { return 0x07E0; }
  void GetPointer(int& x, int& y) const override;

private:
  bool Upload(const uint16_t* pixels, int width, int height, int pitch);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool closeRequested_ = false;
};
