/*
 * Follows keyboard and mouse input from a null window to the game events it becomes. Injected
 * inputs turn into window messages, the window procedure hands them on, and the scheduler's input
 * list runs the resulting events into hooks that record them in seen or consoleTypes. Pointer
 * moves and held buttons take another road: they come from a poll made once a frame. The input
 * state is global, so the fixture resets it before and after each test, and the tests clear seen
 * between steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/startup.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "gfx/display_manager.h"
#include "gfx/input_translator.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "shell_fixture.h"
#include "support/sample_world.h"

namespace {
namespace input_wiring_test {

namespace {

struct Seen {
  uint32_t type;
  uint16_t size;
  CInputPayload data;
};

// The input object in its slots on an open null window with a running clock; the screen root's input
// slot records what the input list runs, the console's what reaches it.
class InputWiring : public ShellTest {
protected:
  // The slots are filled first because the input object is created through one of them, and the
  // window and clock already stand when that happens.
  InputWiring() {
    InputState() = CInputState();
    FillInputSlots();
    EXPECT_TRUE(CreateMainWindow());
    EXPECT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>()));
    CallHook(ShellHooks().createInputDevice);
    EventHooks().screenRootInput = [this](CQZEvent& event) {
      Seen s{event.GetType(), event.GetSize(), {}};
      // Copies the full payload size whatever GetSize says, so an event sent to this slot has to
      // carry a whole CInputPayload.
      std::memcpy(&s.data, event.GetPayload(), sizeof s.data);
      seen.push_back(s);
      return 0;
    };
    EventHooks().consoleInput = [this](CQZEvent& event) {
      consoleTypes.push_back(event.GetType());
      return 0;
    };
  }
  // After the start-up test the input object is already gone when this runs, so the delete is also
  // called with nothing left to delete.
  ~InputWiring() override {
    CallHook(ShellHooks().deleteInputDevice);
    InputState() = CInputState();
  }

  // What the window has, through the window procedure, then the input list run.
  void Deliver() {
    // The window is emptied before the input list runs once. With Shift down, F12, Shift up, the
    // release is handled before the F12 event runs, yet 267 is expected: the code is settled when
    // the message is handled, not when the event runs.
    CWindowMessage message;
    while (TakeMessage(message)) MainWndProc(message.message, message.wParam, message.lParam);
    GetScheduler().RunInputEvents();
  }

  // One frame's poll and input run, as both frames do them.
  void Frame() {
    // The poll comes first so that what it posts runs in the same frame.
    CallHook(ShellHooks().pollMouse);
    GetScheduler().RunInputEvents();
  }

  // One number fills both the virtual key and the character, so a letter needs two calls:
  // Down('A') with 65 and Char('a') with 97.
  static WindowInput Key(WindowInputKind kind, uint32_t key) {
    WindowInput in;
    in.kind = kind;
    in.virtualKey = key;
    in.character = uint8_t(key);
    return in;
  }
  static WindowInput Down(uint32_t key) { return Key(WindowInputKind::KeyDown, key); }
  static WindowInput Up(uint32_t key) { return Key(WindowInputKind::KeyUp, key); }
  static WindowInput Char(uint32_t c) { return Key(WindowInputKind::Character, c); }
  static WindowInput Left(WindowInputKind kind) {
    WindowInput in;
    in.kind = kind;
    in.button = MouseButton::Left;
    return in;
  }

  std::vector<Seen> seen;
  std::vector<uint32_t> consoleTypes;
};

// Windows virtual-key codes. The function keys are consecutive, so kF1 + n reaches F1 to F10 for n
// from 0 to 9.
constexpr uint32_t kShift = 16;
constexpr uint32_t kCtrl = 17;
constexpr uint32_t kF1 = 112;
constexpr uint32_t kF12 = 123;

}  // namespace

TEST_F(InputWiring, KeysAndCharactersBecomeGameKeyCodes) {
  struct Case {
    const char* name;
    std::vector<WindowInput> inputs;
    std::vector<int32_t> codes;
    int consoleToggles = 0;
  };
  // A key press and its character are separate inputs and either may yield a code: Escape gives 14
  // from the press and 27 from the character, a letter only its character. With Ctrl held the
  // virtual key follows the game's own code, so Ctrl+Up gives 1, then 38, while Ctrl+S gives 83
  // alone and its character 19 is dropped.
  std::vector<Case> cases = {
      {"Escape", {Down(27), Char(27)}, {14, 27}},
      {"Tab", {Down(9), Char(9)}, {267, 9}},
      {"Enter and Backspace", {Down(13), Char(13), Down(8), Char(8)}, {13, 8}},
      {"a letter", {Down('A'), Char('a')}, {'a'}},
      {"F11, also with Shift", {Down(122), Down(kShift), Down(122), Up(kShift)}, {266, 266}},
      {"Shift+F12", {Down(kShift), Down(kF12), Up(kShift)}, {267}},
      {"F12 only toggles the console", {Down(kF12)}, {}, 1},
      {"the key left of 1", {Down(220)}, {-89}},
      {"arrows, Delete, Home, End, Pause, pages",
       {Down(38), Down(40), Down(37), Down(39), Down(46), Down(36), Down(35), Down(19), Down(33), Down(34)},
       {1, 2, 3, 4, 7, 16, 17, 19, 260, 261}},
      {"Ctrl alone", {Down(kCtrl), Up(kCtrl)}, {}},
      {"Ctrl+Up", {Down(kCtrl), Down(38), Up(kCtrl)}, {1, 38}},
      {"Ctrl+S: no character", {Down(kCtrl), Down('S'), Char(19), Up(kCtrl)}, {83}},
      {"Ctrl+End: the virtual key 35, never 17", {Down(kCtrl), Down(35), Up(kCtrl)}, {17, 35}},
      {"a released Shift leaves F1 plain", {Down(kShift), Up(kShift), Down(kF1)}, {255}},
  };
  // Plain keys count down from 255 (F1) to 246 (F10); with Shift they count up from 256 to 265,
  // just below F11's 266.
  Case fKeys{"F1..F10, then with Shift", {}, {}};
  for (uint32_t n = 0; n < 10; ++n) {
    fKeys.inputs.push_back(Down(kF1 + n));
    fKeys.codes.push_back(255 - int32_t(n));
  }
  fKeys.inputs.push_back(Down(kShift));
  for (uint32_t n = 0; n < 10; ++n) {
    fKeys.inputs.push_back(Down(kF1 + n));
    fKeys.codes.push_back(256 + int32_t(n));
  }
  fKeys.inputs.push_back(Up(kShift));
  cases.push_back(fKeys);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    consoleTypes.clear();
    for (const WindowInput& in : c.inputs) NullMainWindow().Inject(in);
    Deliver();
    std::vector<int32_t> codes;
    for (const Seen& s : seen) {
      // The codes arrive under the key-up type although the cases produce them from presses and
      // characters.
      EXPECT_EQ(s.type, uint32_t(_CQZEVT_KEYUP_));
      EXPECT_EQ(s.size, 36);
      EXPECT_EQ(s.data.x, 0);
      EXPECT_EQ(s.data.y, 0);
      // The payload holds the code unsigned; the cast brings back negative ones such as -89.
      codes.push_back(int32_t(s.data.key));
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(consoleTypes, std::vector<uint32_t>(size_t(c.consoleToggles), uint32_t(_CQZEVT_TOGGLE_CONSOLE_)));
    // A modifier left down would change the codes of the next case, so each case has to release
    // what it presses.
    EXPECT_FALSE(InputState().shiftDown);
    EXPECT_FALSE(InputState().ctrlDown);
  }

  // The key message's lParam rides along; End's code is refused only when posted as a code.
  seen.clear();
  GetInputDevice()->TranslateKey(35, 0x004F0001);
  GetInputDevice()->PostKeyEvent(17, 1);
  GetInputDevice()->PostKeyEvent(18, 1);
  GetScheduler().RunInputEvents();
  // Three calls leave two events: TranslateKey turns End into 17 with its lParam kept as flags,
  // PostKeyEvent refuses 17, which is also Ctrl's virtual key, and 18 passes.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].data.key, 17u);
  EXPECT_EQ(seen[0].data.flags, 0x004F0001u);
  EXPECT_EQ(seen[1].data.key, 18u);

  // Without a console F12 is dropped.
  EventHooks().consoleInput = nullptr;
  seen.clear();
  NullMainWindow().Inject(Down(kF12));
  Deliver();
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputWiring, ThePollReportsMovesAndAHeldButtonOncePerFrame) {
  CDisplayManager manager(true, MainWindow());
  // The 640 by 480 mode sets the bounds behind the 639 and 479 expected below.
  ASSERT_TRUE(CDisplayManager::SetMode(640, 480, 16, true));
  NullWindow& window = NullMainWindow();
  CInputState& state = InputState();
  // Reading the types also empties seen, so each call reports only what came since the last one.
  auto types = [&] {
    std::vector<uint32_t> out;
    for (const Seen& s : seen) out.push_back(s.type);
    seen.clear();
    return out;
  };

  window.SetPointer(30, 40);
  // The clock is ticked by hand to a count above zero; otherwise a lastMoveTick that was never
  // written would match it.
  for (int n = 0; n < 5; ++n) GetGameClock()->OnTimer();
  ASSERT_GT(GetGameClock()->GetTickCounter(), 0u);
  Frame();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, uint32_t(_CQZEVT_MOUSEMOVE_));
  EXPECT_EQ(seen[0].data.x, 30);
  EXPECT_EQ(seen[0].data.y, 40);
  EXPECT_EQ(seen[0].data.key, 0u);
  EXPECT_EQ(state.lastMoveDelta, (CInputPoint{30, 40}));
  EXPECT_EQ(state.lastMoveTick, GetGameClock()->GetTickCounter());
  seen.clear();

  // The button, held still: one held event a frame and no move; the press and release go through.
  window.Inject(Left(WindowInputKind::ButtonDown));
  Deliver();
  EXPECT_TRUE(CInputTranslator::IsLeftButtonDown());
  EXPECT_EQ(types(), std::vector<uint32_t>{_CQZEVT_MOUSELBDOWN_});
  // Set by hand to show that a polling frame clears it.
  state.hoverTaken = true;
  Frame();
  Frame();
  EXPECT_EQ(types(), (std::vector<uint32_t>{_CQZEVT_MOUSELBHELD_, _CQZEVT_MOUSELBHELD_}));
  EXPECT_FALSE(state.hoverTaken);

  // The move event is cut off at zero but not at the far edges, while the held event and the
  // stored position are kept inside the screen: 700, 500 moves to 700, 500 but is held at 639,
  // 479.
  struct Case {
    int x, y;
    CInputPoint moved, held;
  } cases[] = {
      {-5, -7, {0, 0}, {0, 0}},
      {700, 500, {700, 500}, {639, 479}},
      {639, -1, {639, 0}, {639, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    window.SetPointer(c.x, c.y);
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, uint32_t(_CQZEVT_MOUSEMOVE_));
    EXPECT_EQ((CInputPoint{seen[0].data.x, seen[0].data.y}), c.moved);
    EXPECT_EQ(seen[1].type, uint32_t(_CQZEVT_MOUSELBHELD_));
    EXPECT_EQ((CInputPoint{seen[1].data.x, seen[1].data.y}), c.held);
    EXPECT_EQ(state.currentPosition, c.held);
    seen.clear();
  }
  // The last case left the position at 639, 0. The new x of -9 becomes 0, so the delta is 0 - 639
  // = -639 and 3 - 0 = 3.
  window.SetPointer(-9, 3);
  Frame();
  EXPECT_EQ(state.lastMoveDelta, (CInputPoint{-639, 3}));
  seen.clear();

  window.Inject(Left(WindowInputKind::ButtonUp));
  Deliver();
  EXPECT_FALSE(CInputTranslator::IsLeftButtonDown());
  EXPECT_EQ(types(), std::vector<uint32_t>{_CQZEVT_MOUSELBUP_});
  Frame();
  EXPECT_TRUE(types().empty());

  // A window's own coordinates: the events keep the client's.
  window.SetPointer(130, 70);
  // GetMousePosition subtracts the origin, 130 - 100 = 30 and 70 - 50 = 20, whereas the event
  // still carries 130.
  state.inputOrigin = {100, 50};
  Frame();
  EXPECT_EQ(CInputTranslator::GetMousePosition(), (CInputPoint{30, 20}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].data.x, 130);
}

TEST_F(InputWiring, StartUpMakesTheInputObjectFramesPollItAndShutDownDeletesIt) {
  // Undoes what the fixture built, so that WinMain has to make its own window, clock and input
  // object.
  CallHook(ShellHooks().deleteInputDevice);
  DestroyGameClock();
  DestroyMainWindow();
  CopySampleWorld(dir);
  int frames = 0;
  bool madeAtStart = false;
  std::vector<uint32_t> secondFrame;
  // The first draw moves the pointer and empties seen; the second collects what ran in between and
  // asks the window to close. Since seen is not emptied again, a third draw would add the move
  // twice and fail the check.
  ShellHooks().drawFrontEnd = [&] {
    ++frames;
    if (frames == 1) {
      madeAtStart = GetInputDevice() != nullptr;
      NullMainWindow().SetPointer(12, 34);
      seen.clear();
    } else {
      for (const Seen& s : seen) secondFrame.push_back(s.type);
      NullMainWindow().RequestClose();
    }
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(madeAtStart);
  EXPECT_EQ(secondFrame, std::vector<uint32_t>{_CQZEVT_MOUSEMOVE_});
  EXPECT_EQ(GetInputDevice(), nullptr);
}

}  // namespace input_wiring_test
}  // namespace
