/*
 * Runs the game's window on SDL: it shows 16-bit frames and turns SDL events into queued inputs
 * that follow Windows conventions. Open creates the window and renderer that the drawing calls
 * need, and Close undoes it. Frames go through Upload into one texture, which Present shows and
 * ReadFrame draws again to read back. Events go from PumpEvents through Translate into the queue,
 * and NextInput takes them out in order. Translate also keeps the held buttons and last pointer
 * position, because later events need them.
 */
#include "platform/sdl_window.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "platform/paths.h"
#include "platform/windows1252.h"

namespace {

// The Windows virtual-key codes the translation uses.
constexpr uint32_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
                   VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60,
                   VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
                   VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
                   VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_4 = 0xDB,
                   VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2;

// For a button the game does not know, the returned Left is only a filler; the caller must look at
// known first.
MouseButton ButtonOf(Uint8 sdlButton, bool& known) {
  known = true;
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      known = false;
      return MouseButton::Left;
  }
}

uint32_t MaskOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return kMaskLeftButton;
    case MouseButton::Right:
      return kMaskRightButton;
    case MouseButton::Middle:
      return kMaskMiddleButton;
  }
  return 0;
}

}  // namespace

// Letters and digits are matched by keycode first, then the other keys by scancode. SDLK_a gives
// 'A' (65), and SDLK_0 is already the character '0' (48), which is also its Windows code. F5 lies
// four after F1 and gives 0x74.
uint32_t WindowsVirtualKey(int scancode, int keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return uint32_t('A' + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return uint32_t(keycode);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + uint32_t(scancode - SDL_SCANCODE_F1);
  // SDL numbers the keypad 1 to 9 and then 0, so 0 has its own case below. Keypad 7 gives 0x60 + 1
  // + 6 = 0x67.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD0 + 1 + uint32_t(scancode - SDL_SCANCODE_KP_1);
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return VK_MENU;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_KP_0:
      return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
      return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_5;  // the console key
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    // VK_OEM_5 is taken by the key left of 1, so both backslash keys give VK_OEM_102.
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH:
      return VK_OEM_102;
    default:
      return 0;
  }
}

// Closes any earlier window first, so it can be called again to reopen with other options.
bool SdlWindow::Open(const WindowOptions& options) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return false;
  }
  // This full-screen mode keeps the desktop's resolution; the requested size then matters as the
  // logical size set below.
  const Uint32 flags = options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // Close left renderer_ null, so this one test catches a failed window as well as a failed
  // renderer. The error is printed before Close, whose SDL calls could replace it.
  if (!renderer_) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  // The game draws at its own size; full screen scales that to the display, and SDL gives the
  // pointer's position in the game's pixels.
  SDL_RenderSetLogicalSize(renderer_, options.width, options.height);
  // Typed characters reach Translate as SDL_TEXTINPUT events, which SDL sends only while text
  // input is on.
  SDL_StartTextInput();
  width_ = options.width;
  height_ = options.height;
  // Reset here and not in Close, so a close request can still be read after the window is gone.
  closeRequested_ = false;
  return true;
}

// Destroys in reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window. Clearing the pointers makes a repeated call harmless, and wasOpen keeps
// it from giving up the video subsystem twice. Inputs still queued are dropped.
void SdlWindow::Close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  const bool wasOpen = window_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  input_.clear();
  buttons_ = 0;
  if (wasOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Leaves the frame drawn but not shown. The texture is kept between frames and rebuilt only when
// the frame size changes; after a failed creation it stays null, so the next frame tries again.
bool SdlWindow::Upload(const uint16_t* pixels, int width, int height, int pitch) {
  if (!renderer_) return false;
  if (!texture_ || width != textureWidth_ || height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    textureWidth_ = width;
    textureHeight_ = height;
  }
  // The pitch comes in pixels and SDL wants bytes: 640 becomes 1280.
  SDL_UpdateTexture(texture_, nullptr, pixels, pitch * int(sizeof(uint16_t)));
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  return true;
}

void SdlWindow::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (Upload(pixels, width, height, pitch)) SDL_RenderPresent(renderer_);
}

// Leaves or enters full screen before sizing, because the window's own size matters only when
// windowed. The texture is not touched: Upload replaces it when a frame of another size arrives.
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
  // Rounds down instead of toward zero: at a scale of 2, one window pixel left of the picture is
  // -0.5 and must give -1, while a plain cast would give 0, inside the picture.
  x = int(std::floor(logicalX));
  y = int(std::floor(logicalY));
}

// Asks SDL for the current modifiers, because its mouse events carry none. Alt is not in this
// mask; key inputs report it in altHeld.
uint32_t SdlWindow::ModifierMask() const {
  const SDL_Keymod mod = SDL_GetModState();
  uint32_t mask = 0;
  if (mod & KMOD_SHIFT) mask |= kMaskShift;
  if (mod & KMOD_CTRL) mask |= kMaskControl;
  return mask;
}

// Appends to input_ and updates the state that later events rely on. Closing the last window
// usually makes SDL send both a window close and a quit, so two Close inputs can be queued for one
// click.
void SdlWindow::Translate(const SDL_Event& event) {
  WindowInput in;
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      input_.push_back({.kind = WindowInputKind::Close});
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          input_.push_back({.kind = WindowInputKind::Close});
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          in.kind = WindowInputKind::Activate;
          in.active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          input_.push_back(in);
          return;
        case SDL_WINDOWEVENT_MOVED:
          in.kind = WindowInputKind::Move;
          in.x = event.window.data1;
          in.y = event.window.data2;
          input_.push_back(in);
          return;
        default:
          return;
      }
    // Motion queues no input; the position is kept for wheel inputs, and GetPointer asks SDL
    // directly.
    case SDL_MOUSEMOTION:
      mouseX_ = event.motion.x;
      mouseY_ = event.motion.y;
      return;
    // SDL counts quick clicks in a row: counts 1, 2, 3, 4 give press, double click, press, double
    // click.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool known = false;
      in.button = ButtonOf(event.button.button, known);
      if (!known) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Updated before the mask is built, so a press includes its own button's bit and a release
      // no longer does.
      if (down)
        buttons_ |= MaskOf(in.button);
      else
        buttons_ &= ~MaskOf(in.button);
      // The second press of a double click comes as a double click instead of a press, as Windows has it.
      in.kind = !down ? WindowInputKind::ButtonUp
                      : (event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? WindowInputKind::DoubleClick
                                                                                  : WindowInputKind::ButtonDown);
      mouseX_ = in.x = event.button.x;
      mouseY_ = in.y = event.button.y;
      in.buttonMask = buttons_ | ModifierMask();
      input_.push_back(in);
      return;
    }
    case SDL_MOUSEWHEEL:
      // A purely horizontal scroll has y of 0 and gives no input.
      if (event.wheel.y == 0) return;
      in.kind = WindowInputKind::Wheel;
      in.wheelDelta = event.wheel.y * kWheelNotch;
      // A flipped wheel reports the opposite sign, so negating it restores the usual direction.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) in.wheelDelta = -in.wheelDelta;
      in.x = mouseX_;
      in.y = mouseY_;
      in.buttonMask = buttons_ | ModifierMask();
      input_.push_back(in);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      in.virtualKey = WindowsVirtualKey(event.key.keysym.scancode, event.key.keysym.sym);
      // A key without a code gives no key input, but any text it types still arrives as
      // SDL_TEXTINPUT.
      if (in.virtualKey == 0) return;
      in.kind = event.type == SDL_KEYDOWN ? WindowInputKind::KeyDown : WindowInputKind::KeyUp;
      in.altHeld = (event.key.keysym.mod & KMOD_ALT) != 0;
      in.repeat = event.key.repeat != 0;
      // Queued before its character, so the reader sees the key first, in the order Windows uses.
      input_.push_back(in);
      // SDL has no text for these four keys; Windows gives them as characters too.
      if (in.kind == WindowInputKind::KeyDown && !in.altHeld &&
          (in.virtualKey == VK_BACK || in.virtualKey == VK_TAB || in.virtualKey == VK_RETURN ||
           in.virtualKey == VK_ESCAPE)) {
        WindowInput character;
        character.kind = WindowInputKind::Character;
        character.character = uint8_t(in.virtualKey);
        input_.push_back(character);
      }
      return;
    }
    case SDL_TEXTINPUT:
      // One text event can hold several characters; each resulting byte becomes an input of its
      // own, in order.
      for (uint8_t byte : Utf8ToWindows1252(event.text.text)) {
        in.kind = WindowInputKind::Character;
        in.character = byte;
        input_.push_back(in);
      }
      return;
    default:
      return;
  }
}

void SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event);
}

// Asks SDL for events only once the queue has run dry, so older inputs are handed out first. When
// nothing is waiting it returns false and leaves out unchanged.
bool SdlWindow::NextInput(WindowInput& out) {
  if (input_.empty()) PumpEvents();
  if (input_.empty()) return false;
  out = input_.front();
  input_.pop_front();
  return true;
}

bool SdlWindow::SetIcon(const char* gamePath) {
  if (!window_) return false;
  SDL_Surface* icon = SDL_LoadBMP(MapGamePath(gamePath).c_str());
  if (!icon) return false;
  SDL_SetWindowIcon(window_, icon);
  // SDL keeps its own copy of the icon, so the surface can be freed at once.
  SDL_FreeSurface(icon);
  return true;
}

WindowRect SdlWindow::GetClientRect() const {
  int x = 0, y = 0;
  if (window_) SDL_GetWindowPosition(window_, &x, &y);
  // Right and bottom lie just past the last pixel: a 640 by 480 window at 100, 50 gives 100, 50,
  // 740, 530.
  return {x, y, x + width_, y + height_};
}

// Fails until a first frame has been uploaded, since it has no texture to draw. On false, the
// contents of out are not to be used.
bool SdlWindow::ReadFrame(Frame565& out) {
  if (!renderer_ || !texture_) return false;
  // What was presented is gone from the back buffer; draw the texture again and read that.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  int w = 0, h = 0;
  // This is the real output size, not the logical one: a 640 by 480 game on a 1920 by 1080 full
  // screen gives a 1920 by 1080 frame.
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB565, out.pixels.data(),
                              w * int(sizeof(uint16_t))) == 0;
}
