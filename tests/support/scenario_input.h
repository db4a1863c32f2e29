#pragma once

#include <SDL.h>

#include "app/shell.h"
#include "platform/window.h"

// What the player does to the platform window, on the null window or through SDL.
class ScenarioInput {
public:
  virtual ~ScenarioInput() = default;
  virtual void MoveTo(int x, int y) = 0;
  virtual void Press(int x, int y) = 0;
  virtual void Release(int x, int y) = 0;
  // Two left clicks at the point that the window takes as a double click.
  virtual void DoubleClick(int x, int y) = 0;
  virtual void Wheel(int x, int y, int notches) = 0;
  // The right button pressed and released at the point.
  virtual void RightClick(int x, int y) = 0;
  // A key pressed and released: its Windows virtual-key code for the null window (with the character the
  // window gives between, unless 0), its scancode for SDL.
  virtual void Key(uint32_t virtualKey, SDL_Scancode scancode, uint8_t character = 0) = 0;
  // Escape pressed and released, with the character a real window gives it.
  void Escape() { Key(27, SDL_SCANCODE_ESCAPE, 27); }
  // Characters typed, as the window's text input hands them over.
  virtual void Text(const char* text) = 0;
  virtual void Close() = 0;
};

// The player's input handed to the null window, which the window procedure then takes as from a real one.
class NullScenarioInput : public ScenarioInput {
public:
  void MoveTo(int x, int y) override { Window().SetPointer(x, y); }
  void Press(int x, int y) override { Window().Inject(Button(WindowInputKind::ButtonDown, x, y)); }
  void Release(int x, int y) override { Window().Inject(Button(WindowInputKind::ButtonUp, x, y)); }
  void DoubleClick(int x, int y) override {
    for (const WindowInputKind kind : {WindowInputKind::ButtonDown, WindowInputKind::ButtonUp,
                                       WindowInputKind::DoubleClick, WindowInputKind::ButtonUp})
      Window().Inject(Button(kind, x, y));
  }
  void Wheel(int x, int y, int notches) override {
    WindowInput in = Button(WindowInputKind::Wheel, x, y);
    in.wheelDelta = 120 * notches;
    Window().Inject(in);
  }
  void RightClick(int x, int y) override {
    for (const WindowInputKind kind : {WindowInputKind::ButtonDown, WindowInputKind::ButtonUp}) {
      WindowInput in = Button(kind, x, y);
      in.button = MouseButton::Right;
      Window().Inject(in);
    }
  }
  void Key(uint32_t virtualKey, SDL_Scancode, uint8_t character = 0) override {
    WindowInput in;
    in.virtualKey = virtualKey;
    in.kind = WindowInputKind::KeyDown;
    Window().Inject(in);
    if (character) {
      in.kind = WindowInputKind::Character;
      in.character = character;
      Window().Inject(in);
    }
    in.kind = WindowInputKind::KeyUp;
    Window().Inject(in);
  }
  void Text(const char* text) override {
    for (; *text; ++text) {
      WindowInput in;
      in.kind = WindowInputKind::Character;
      in.character = uint8_t(*text);
      Window().Inject(in);
    }
  }
  void Close() override { Window().RequestClose(); }

private:
  static NullWindow& Window() { return *dynamic_cast<NullWindow*>(MainWindow()); }
  static WindowInput Button(WindowInputKind kind, int x, int y) {
    WindowInput in;
    in.kind = kind;
    in.x = x;
    in.y = y;
    return in;
  }
};

// The player's input pushed into SDL: the pointer warped in the window, the buttons and the wheel as SDL
// events.
class SdlInput : public ScenarioInput {
public:
  void MoveTo(int x, int y) override {
    if (SDL_Window* window = Window()) SDL_WarpMouseInWindow(window, x, y);
  }
  void Press(int x, int y) override { PushButton(SDL_MOUSEBUTTONDOWN, x, y); }
  void Release(int x, int y) override { PushButton(SDL_MOUSEBUTTONUP, x, y); }
  // SDL counts the second press's clicks.
  void DoubleClick(int x, int y) override {
    for (const uint8_t clicks : {1, 2}) {
      PushButton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LEFT, clicks);
      PushButton(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_LEFT, clicks);
    }
  }
  void Wheel(int x, int y, int notches) override {
    // SDL places the wheel where the last motion left the pointer.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    if (SDL_Window* window = Window()) motion.motion.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = notches;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    if (SDL_Window* window = Window()) wheel.wheel.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&wheel);
  }
  void RightClick(int x, int y) override {
    PushButton(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_RIGHT);
  }
  void Key(uint32_t, SDL_Scancode scancode, uint8_t = 0) override {
    for (const uint32_t type : {uint32_t(SDL_KEYDOWN), uint32_t(SDL_KEYUP)}) {
      SDL_Event key{};
      key.type = type;
      key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      key.key.keysym.scancode = scancode;
      key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
      if (SDL_Window* window = Window()) key.key.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&key);
    }
  }
  void Text(const char* text) override {
    for (; *text; ++text) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      typed.text.text[0] = *text;
      if (SDL_Window* window = Window()) typed.text.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&typed);
    }
  }
  void Close() override {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }

private:
  // The focused window; without a display server (SDL's offscreen driver) no window ever has the focus,
  // and the program's one window is the newest SDL knows.
  static SDL_Window* Window() {
    if (SDL_Window* focus = SDL_GetMouseFocus()) return focus;
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) return focus;
    SDL_Window* newest = nullptr;
    for (Uint32 id = 1; id <= 4096; ++id)
      if (SDL_Window* window = SDL_GetWindowFromID(id)) newest = window;
    return newest;
  }
  static void PushButton(uint32_t type, int x, int y, uint8_t which = SDL_BUTTON_LEFT, uint8_t clicks = 1) {
    SDL_Event button{};
    button.type = type;
    button.button.button = which;
    button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = clicks;
    button.button.x = x;
    button.button.y = y;
    if (SDL_Window* window = Window()) button.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&button);
  }
};
