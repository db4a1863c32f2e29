#pragma once

#include <deque>

#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The real window on SDL2: each frame is uploaded to a streaming RGB565 texture and presented.
class SdlWindow : public IWindow {
public:
  ~SdlWindow() override { Close(); }
  bool Open(const WindowOptions& options) override;
  void Close() override;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void PumpEvents() override;
  bool NextInput(WindowInput& out) override;
  bool IsCloseRequested() const override { return closeRequested_; }
  bool ReadFrame(Frame565& out) override;
  bool SetIcon(const char* gamePath) override;
  WindowRect GetClientRect() const override;

  // One SDL event in the game's terms, appended to the input queue (some give none, a key two).
  void Translate(const SDL_Event& event);
  bool SetDisplayMode(int width, int height, bool fullScreen) override;
  uint32_t GreenMask() const override { return 0x07E0; }
  void GetPointer(int& x, int& y) const override;

private:
  bool Upload(const uint16_t* pixels, int width, int height, int pitch);
  uint32_t ModifierMask() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::deque<WindowInput> input_;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  int mouseX_ = 0;  // the last pointer position SDL reported, in frame pixels
  int mouseY_ = 0;
  uint32_t buttons_ = 0;  // the button bits of the Windows mask
  bool closeRequested_ = false;
};

// The Windows virtual-key code of an SDL key (scancode and keycode as SDL gives them); 0 for a key
// the game has no code for. Letters and digits follow the keyboard's layout, the other keys their
// place; the key left of 1 is the one the game knows as 220.
uint32_t WindowsVirtualKey(int scancode, int keycode);
