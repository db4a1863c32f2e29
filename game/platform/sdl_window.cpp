#include "platform/sdl_window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

bool SdlWindow::Open(const WindowOptions& options) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return false;
  }
  const Uint32 flags = options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  // The game draws at its own size; full screen scales that to the display.
  SDL_RenderSetLogicalSize(renderer_, options.width, options.height);
  closeRequested_ = false;
  return true;
}

void SdlWindow::Close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  const bool wasOpen = window_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  if (wasOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Upload(const uint16_t* pixels, int width, int height, int pitch) {
  if (!renderer_) return false;
  if (!texture_ || width != textureWidth_ || height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    textureWidth_ = width;
    textureHeight_ = height;
  }
  SDL_UpdateTexture(texture_, nullptr, pixels, pitch * int(sizeof(uint16_t)));
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  return true;
}

void SdlWindow::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (Upload(pixels, width, height, pitch)) SDL_RenderPresent(renderer_);
}

bool SdlWindow::SetDisplayMode(int width, int height, bool fullScreen) {
  if (!window_ || !renderer_ || width <= 0 || height <= 0) return false;
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  if (!fullScreen) SDL_SetWindowSize(window_, width, height);
  return SDL_RenderSetLogicalSize(renderer_, width, height) == 0;
}

void SdlWindow::GetPointer(int& x, int& y) const {
  x = y = 0;
  if (!window_ || !renderer_) return;
  // The global position, so that a pointer outside the window is still known.
  int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window_, &windowX, &windowY);
  float logicalX = 0, logicalY = 0;
  SDL_RenderWindowToLogical(renderer_, globalX - windowX, globalY - windowY, &logicalX, &logicalY);
  x = int(std::floor(logicalX));
  y = int(std::floor(logicalY));
}

void SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      closeRequested_ = true;
  }
}

bool SdlWindow::ReadFrame(Frame565& out) {
  if (!renderer_ || !texture_) return false;
  // What was presented is gone from the back buffer; draw the texture again and read that.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB565, out.pixels.data(),
                              w * int(sizeof(uint16_t))) == 0;
}
