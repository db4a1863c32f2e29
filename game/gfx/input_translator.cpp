/*
 * Turns window key messages and pointer polls into input events for the scheduler. FillInputSlots
 * installs the hooks through which the shell creates, drives and deletes a single translator. Key
 * and poll hooks look the translator up on each call and do nothing while there is none. Modifier,
 * button and pointer state sits in one static record outside the translator, so it outlasts a
 * deleted device.
 */
#include "gfx/input_translator.h"

#include <algorithm>
#include <memory>

#include "app/game_hooks.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/display_manager.h"
#include "platform/window.h"

namespace {

constexpr uint32_t VK_TAB = 9;
constexpr uint32_t VK_SHIFT = 16;
constexpr uint32_t VK_CONTROL = 17;
constexpr uint32_t VK_PAUSE = 19;
constexpr uint32_t VK_ESCAPE = 27;
constexpr uint32_t VK_PRIOR = 33;
constexpr uint32_t VK_NEXT = 34;
constexpr uint32_t VK_END = 35;
constexpr uint32_t VK_HOME = 36;
constexpr uint32_t VK_LEFT = 37;
constexpr uint32_t VK_UP = 38;
constexpr uint32_t VK_RIGHT = 39;
constexpr uint32_t VK_DOWN = 40;
constexpr uint32_t VK_DELETE = 46;
constexpr uint32_t VK_F1 = 112;
constexpr uint32_t VK_F10 = 121;
constexpr uint32_t VK_F11 = 122;
constexpr uint32_t VK_F12 = 123;
constexpr uint32_t VK_OEM_5 = 220;

std::unique_ptr<CInputTranslator>& InputDeviceSlot() {
  static std::unique_ptr<CInputTranslator> device;
  return device;
}

// The payload is filled before posting because ownership of the event then moves to the scheduler.
void Post(uint32_t type, uint32_t key, uint32_t param, CInputPoint at) {
  auto event = std::make_unique<CScreenInputEvent>(type, BroadcastObjectId);
  CInputPayload& data = event->GetData();
  data.key = key;
  data.flags = param;
  data.x = at.x;
  data.y = at.y;
  GetScheduler().PostInput(std::move(event));
}

// The game code of a key going down; 0 for keys that arrive as characters or not at all.
int32_t KeyCode(uint32_t virtualKey, bool shift) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    // Plain codes count down from KEY_F1 and shifted ones count up: F3 has n = 2, giving KEY_F1 -
    // 2, or KEY_SHIFT_F1 + 2 with Shift.
    const int32_t n = int32_t(virtualKey - VK_F1);
    return shift ? KEY_SHIFT_F1 + n : KEY_F1 - n;
  }
  switch (virtualKey) {
    case VK_UP:
      return KEY_UP;
    case VK_DOWN:
      return KEY_DOWN;
    case VK_LEFT:
      return KEY_LEFT;
    case VK_RIGHT:
      return KEY_RIGHT;
    case VK_DELETE:
      return KEY_DELETE;
    case VK_ESCAPE:
      return KEY_ESCAPE;
    case VK_HOME:
      return KEY_HOME;
    case VK_END:
      return KEY_END;
    case VK_PAUSE:
      return KEY_PAUSE;
    case VK_PRIOR:
      return KEY_PAGE_UP;
    case VK_NEXT:
      return KEY_PAGE_DOWN;
    case VK_F11:
      return KEY_F11;
    case VK_TAB:
      return KEY_TAB;
    case VK_F12:
      // TranslateKey handles F12 without Shift before it asks for a code, so from there only the
      // Tab alias is reached.
      return shift ? KEY_TAB : 0;
    case VK_OEM_5:
      return KEY_SECTION;
    default:
      return 0;
  }
}

}  // namespace

CInputState& InputState() {
  static CInputState state;
  return state;
}

CInputTranslator* GetInputDevice() { return InputDeviceSlot().get(); }

// Shift and Ctrl only set flags here, and those flags decide how later keys translate. Other keys
// with a code are posted on the way down, as _CQZEVT_KEYUP_.
void CInputTranslator::TranslateKey(uint32_t virtualKey, uint32_t lParam) {
  CInputState& state = InputState();
  if (virtualKey == VK_SHIFT) {
    state.shiftDown = true;
    return;
  }
  if (virtualKey == VK_CONTROL) {
    state.ctrlDown = true;
    return;
  }
  if (virtualKey == VK_F12 && !state.shiftDown) {
    // Straight to the console, never through the input list.
    auto toggle = std::make_unique<CSimpleEvent>(_CQZEVT_TOGGLE_CONSOLE_, BroadcastObjectId);
    // The handler runs before this returns and the event is destroyed straight after, so it must
    // not keep the reference.
    if (const CEventHooks::Handler& console = EventHooks().consoleInput) console(*toggle);
    return;
  }
  // The table's codes go out here, End's 17 with them.
  if (const int32_t code = KeyCode(virtualKey, state.shiftDown)) Post(_CQZEVT_KEYUP_, uint32_t(code), lParam, {});
}

void CInputTranslator::PostKeyEvent(uint32_t code, uint32_t lParam) {
  // A character sharing End's code is dropped, as it would look just like the End key that
  // TranslateKey posts.
  if (code == uint32_t(KEY_END)) return;
  Post(_CQZEVT_KEYUP_, code, lParam, {});
}

// Releases post nothing; they only clear the modifier flags set by TranslateKey.
void CInputTranslator::TranslateKeyUp(uint32_t virtualKey, uint32_t /*lParam*/) {
  if (virtualKey == VK_SHIFT) InputState().shiftDown = false;
  if (virtualKey == VK_CONTROL) InputState().ctrlDown = false;
}

void CInputTranslator::PollMouse() {
  CInputState& state = InputState();
  int x = 0;
  int y = 0;
  // The window reports the pointer in client pixels already: there is no client origin to take off.
  if (window_) window_->GetPointer(x, y);
  // Only negatives are cut off here, so a move event can carry a position past the right or bottom
  // edge. Without a window the position is 0, 0.
  const CInputPoint at{std::max(x, 0), std::max(y, 0)};
  if (at != state.lastPosition) {
    // Must run before lastPosition is overwritten: going from 100, 50 to 97, 60 gives -3, 10. A
    // still pointer keeps the previous delta.
    state.lastMoveDelta = {at.x - state.lastPosition.x, at.y - state.lastPosition.y};
    Post(_CQZEVT_MOUSEMOVE_, 0, 0, at);
    if (const CGameClock* clock = GetGameClock()) state.lastMoveTick = clock->GetTickCounter();
  }
  state.lastPosition = at;
  // On a screen 800 wide, x = 805 is held as 799 here while lastPosition keeps 805. The inner max
  // keeps the upper bound from falling below 0, which std::clamp requires, when the size is 0.
  state.currentPosition = {std::clamp(at.x, 0, std::max(CDisplayManager::GetScreenWidth() - 1, 0)),
                           std::clamp(at.y, 0, std::max(CDisplayManager::GetScreenHeight() - 1, 0))};
  // Sent on every poll while the button is down, whether or not the pointer moved.
  if (state.leftButtonDown) Post(_CQZEVT_MOUSELBHELD_, 0, 0, state.currentPosition);
  state.hoverTaken = false;
}

CInputPoint CInputTranslator::GetMousePosition() {
  const CInputState& state = InputState();
  // Relative to inputOrigin, so the result is negative when the pointer lies left of or above it.
  return {state.currentPosition.x - state.inputOrigin.x, state.currentPosition.y - state.inputOrigin.y};
}

bool CInputTranslator::IsLeftButtonDown() { return InputState().leftButtonDown; }

void FillInputSlots() {
  CShellHooks& hooks = ShellHooks();
  // The pointer a saved game's interface block keeps.
  GameHooks().mousePosition = [] {
    const CInputPoint at = CInputTranslator::GetMousePosition();
    return CPoint{at.x, at.y};
  };
  // Creating again replaces the earlier device; the window is the one MainWindow gives at that
  // moment.
  hooks.createInputDevice = [] { InputDeviceSlot() = std::make_unique<CInputTranslator>(MainWindow()); };
  hooks.deleteInputDevice = [] { InputDeviceSlot().reset(); };
  hooks.pollMouse = [] {
    if (CInputTranslator* device = GetInputDevice()) device->PollMouse();
  };
  hooks.translateKey = [](uint32_t virtualKey, uint32_t lParam) {
    if (CInputTranslator* device = GetInputDevice()) device->TranslateKey(virtualKey, lParam);
  };
  hooks.postKeyEvent = [](uint32_t code, uint32_t lParam) {
    if (CInputTranslator* device = GetInputDevice()) device->PostKeyEvent(code, lParam);
  };
  hooks.keyUp = [](uint32_t virtualKey, uint32_t lParam) {
    if (CInputTranslator* device = GetInputDevice()) device->TranslateKeyUp(virtualKey, lParam);
  };
  // Button flags go straight into the shared state, so they work without a device; the next poll
  // acts on the left one.
  hooks.setLeftButtonDown = [](bool down) { InputState().leftButtonDown = down; };
  hooks.setRightButtonDown = [](bool down) { InputState().rightButtonDown = down; };
  hooks.ctrlDown = [] { return InputState().ctrlDown; };
}
