/*
 * Carries window input to the game: each raw input or posted message becomes a Windows-style
 * message, and the window procedure turns that into shell state changes, hook calls or input
 * events for the scheduler. PumpOneMessage moves one message per call along that path, and the
 * video loop uses it too, so both handle input alike. Mouse input, key presses and characters are
 * dropped while there is no game clock, whereas closing, activation and stopping a video work
 * without one. Closing only sets a flag in the shell state; the window itself lives in its slot
 * until DestroyMainWindow.
 */
#include "app/main_window.h"

#include <deque>
#include <memory>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace {

// First in, first out; TakeMessage empties this queue before it asks the window for input.
std::deque<CWindowMessage> g_posted;

uint32_t LowWord(uint32_t value) { return value & 0xFFFFu; }
uint32_t HighWord(uint32_t value) { return value >> 16; }
// Each half keeps only its low 16 bits, so a negative value cannot spill into the other half: x
// 300 and y 200 give 0x00C8012C.
uint32_t MakeLong(int32_t low, int32_t high) { return (uint32_t(high) & 0xFFFFu) << 16 | (uint32_t(low) & 0xFFFFu); }

// Window messages become events at once; they run in the next frame.
void PostInputEvent(uint32_t type, uint32_t flags, int32_t x, int32_t y) {
  auto event = std::make_unique<CScreenInputEvent>(type, BroadcastObjectId);
  CInputPayload& data = event->GetData();
  data.key = 0;
  data.flags = flags;
  data.x = x;
  data.y = y;
  GetScheduler().PostInput(std::move(event));
}

// Undoes the packing of TranslateWindowInput: the low half of lParam is x, the high half y, and
// the button mask in wParam travels as the event's flags.
void PostButtonEvent(uint32_t type, uint32_t wParam, uint32_t lParam) {
  PostInputEvent(type, wParam, int32_t(LowWord(lParam)), int32_t(HighWord(lParam)));
}

bool VideoPlaying() { return AskHook(ShellHooks().videoPlaying); }

// The default handling of the messages the procedure leaves alone: closing the window destroys it.
int32_t DefWindowProc(uint32_t message) {
  // Goes back through the procedure, so that closing the window stops a playing video and sets
  // destroyRequested just as WM_DESTROY does.
  if (message == WM_CLOSE) MainWndProc(WM_DESTROY, 0, 0);
  return 0;
}

uint32_t ButtonMessage(MouseButton button, uint32_t left, uint32_t right, uint32_t middle) {
  switch (button) {
    case MouseButton::Left:
      return left;
    case MouseButton::Right:
      return right;
    case MouseButton::Middle:
      return middle;
  }
  return 0;
}

}  // namespace

// The slot takes the window only once it has opened; after a failure the new window is dropped and
// the slot stays as it was.
bool CreateMainWindow() {
  const CShellState& shell = Shell();
  WindowOptions options;
  options.title = "Vordane";
  options.width = shell.screenWidth;
  options.height = shell.screenHeight;
  options.fullScreen = !shell.windowed;
  auto window = CreatePlatformWindow();
  if (!window->Open(options)) {
    PlatformMessageBox().ShowOk("Orbanis", "Error Creating Window!", MessageBoxIcon::Stop);
    return false;
  }
  MainWindowSlot() = std::move(window);
  return true;
}

void DestroyMainWindow() {
  // A reference to the slot, so the reset empties the slot itself and a second call finds nothing
  // to close.
  std::unique_ptr<IWindow>& window = MainWindowSlot();
  if (window) window->Close();
  window.reset();
}

CWindowMessage TranslateWindowInput(const WindowInput& input) {
  CWindowMessage message;
  const uint32_t position = MakeLong(input.x, input.y);
  switch (input.kind) {
    case WindowInputKind::Close:
      message.message = WM_CLOSE;
      break;
    case WindowInputKind::Activate:
      message.message = WM_ACTIVATEAPP;
      message.wParam = input.active ? 1 : 0;
      break;
    // Carries no position: the handler asks the window for its client rectangle instead.
    case WindowInputKind::Move:
      message.message = WM_MOVING;
      break;
    case WindowInputKind::ButtonDown:
      message = {ButtonMessage(input.button, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN), input.buttonMask,
                 position};
      break;
    case WindowInputKind::ButtonUp:
      message = {ButtonMessage(input.button, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP), input.buttonMask, position};
      break;
    case WindowInputKind::DoubleClick:
      message = {ButtonMessage(input.button, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK), input.buttonMask,
                 position};
      break;
    case WindowInputKind::Wheel:
      // The wheel delta goes in the high half as 16 bits, so -120 becomes 0xFF88; the handler has
      // to widen it as a signed value.
      message = {WM_MOUSEWHEEL, MakeLong(int32_t(input.buttonMask), input.wheelDelta), position};
      break;
    case WindowInputKind::KeyDown:
      // Repeat count 1; bit 29 Alt held, bit 30 the key was down before.
      message = {input.altHeld ? WM_SYSKEYDOWN : WM_KEYDOWN, input.virtualKey,
                 1u | (input.altHeld ? 1u << 29 : 0u) | (input.repeat ? 1u << 30 : 0u)};
      break;
    case WindowInputKind::KeyUp:
      // A release always has bits 30 and 31 set, key was down and is now going up: 0xC0000001, or
      // 0xE0000001 with Alt held.
      message = {input.altHeld ? WM_SYSKEYUP : WM_KEYUP, input.virtualKey,
                 1u | (input.altHeld ? 1u << 29 : 0u) | 1u << 30 | 1u << 31};
      break;
    case WindowInputKind::Character:
      message = {WM_CHAR, input.character, 1};
      break;
  }
  return message;
}

void PostMainWindowMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  g_posted.push_back({message, wParam, lParam});
}

void ClearPostedMessages() { g_posted.clear(); }

// False means that nothing was waiting, or that there is no window; out is then left untouched.
bool TakeMessage(CWindowMessage& out) {
  if (!g_posted.empty()) {
    out = g_posted.front();
    g_posted.pop_front();
    return true;
  }
  IWindow* window = MainWindow();
  WindowInput input;
  if (!window || !window->NextInput(input)) return false;
  out = TranslateWindowInput(input);
  return true;
}

void PumpOneMessage() {
  CWindowMessage message;
  if (TakeMessage(message)) MainWndProc(message.message, message.wParam, message.lParam);
}

void RunVideoUntilDone() {
  CShellHooks& hooks = ShellHooks();
  // Input must be pumped between the steps, since Escape or a left click ends the video through
  // the window procedure.
  while (VideoPlaying()) {
    PumpOneMessage();
    CallHook(hooks.stepVideo);
  }
}

int32_t MainWndProc(uint32_t message, uint32_t wParam, uint32_t lParam) {
  CShellState& shell = Shell();
  CShellHooks& hooks = ShellHooks();
  CGameClock* clock = GetGameClock();
  switch (message) {
    case WM_DESTROY:
    case WM_QUIT:
      if (VideoPlaying()) CallHook(hooks.closeVideo);
      shell.destroyRequested = true;
      return 0;

    case WM_ACTIVATEAPP:
      shell.applicationActive = wParam != 0;
      // Only a full-screen game stops its clock when it loses the focus; in windowed mode it runs
      // on.
      if (!shell.windowed && clock) {
        if (shell.applicationActive) {
          clock->Resume();
          CallHook(hooks.restoreAfterActivation);
        } else {
          clock->SetRunning(false);
        }
      }
      return 0;

    case WM_MOVING:
      if (hooks.setClientRect && MainWindow()) hooks.setClientRect(MainWindow()->GetClientRect());
      return 0;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!clock) return 0;
      if (hooks.translateKey) hooks.translateKey(wParam, lParam);
      // With Ctrl held the key event is posted from here, with the virtual-key code, and WM_CHAR
      // posts nothing; without Ctrl it is the other way round. Thus one key press does not post
      // twice.
      if (AskHook(hooks.ctrlDown)) {
        uint32_t code = wParam;
        // The keypad's plus and minus have virtual-key codes of their own, so they are turned into
        // the characters that WM_CHAR would give.
        if (code == VK_ADD) code = '+';
        if (code == VK_SUBTRACT) code = '-';
        if (hooks.postKeyEvent) hooks.postKeyEvent(code, lParam);
      }
      return 0;

    case WM_CHAR:
      if (!clock || AskHook(hooks.ctrlDown)) return 0;
      if (hooks.postKeyEvent) hooks.postKeyEvent(wParam, lParam);
      return 0;

    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Stands before the clock test, so that Escape also stops a video played while there is no
      // game clock.
      if (wParam == VK_ESCAPE && VideoPlaying()) CallHook(hooks.closeVideo);
      if (clock && hooks.keyUp) hooks.keyUp(wParam, lParam);
      return 0;

    case WM_LBUTTONDOWN:
      if (VideoPlaying()) CallHook(hooks.closeVideo);
      if (!clock) return 0;
      // The button state changes at once, while the event posted below waits for the next frame.
      if (hooks.setLeftButtonDown) hooks.setLeftButtonDown(true);
      PostButtonEvent(_CQZEVT_MOUSELBDOWN_, wParam, lParam);
      return 0;

    case WM_LBUTTONUP:
      // The release of a click that stopped a video is swallowed.
      if (VideoPlaying()) {
        CallHook(hooks.closeVideo);
        return 0;
      }
      if (!clock) return 0;
      if (hooks.setLeftButtonDown) hooks.setLeftButtonDown(false);
      PostButtonEvent(_CQZEVT_MOUSELBUP_, wParam, lParam);
      return 0;

    case WM_LBUTTONDBLCLK:
      if (clock) PostButtonEvent(_CQZEVT_MOUSELBDOUBLECLICK_, wParam, lParam);
      return 0;

    case WM_RBUTTONDOWN:
      if (!clock) return 0;
      if (hooks.setRightButtonDown) hooks.setRightButtonDown(true);
      PostButtonEvent(_CQZEVT_MOUSERBDOWN_, wParam, lParam);
      return 0;

    case WM_RBUTTONUP:
      if (!clock) return 0;
      if (hooks.setRightButtonDown) hooks.setRightButtonDown(false);
      PostButtonEvent(_CQZEVT_MOUSERBUP_, wParam, lParam);
      return 0;

    case WM_MOUSEWHEEL: {
      if (!clock) return 0;
      // Whole notches, truncated toward zero. Our window gives the wheel's position in client pixels
      // already, as for the buttons, so there is no client origin to take off.
      const int32_t steps = int32_t(int16_t(HighWord(wParam))) / 120;
      // The step count travels in the unsigned flags, so -1 arrives there as 0xFFFFFFFF and must
      // be read back as signed.
      PostInputEvent(_CQZEVT_MOUSEWHEEL_, uint32_t(steps), int32_t(LowWord(lParam)), int32_t(HighWord(lParam)));
      return 0;
    }

    case MM_MCINOTIFY:
      return 0;

    default:
      return DefWindowProc(message);
  }
}
