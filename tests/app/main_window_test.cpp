/*
 * Checks what the window procedure makes of window input and system messages: events in the
 * scheduler's input list, changes to the shell's state, and calls to shell hooks. Input is
 * injected into a null window, taken out as messages, passed to the procedure, and the events then
 * run into a recording hook. Keys and video control go through hooks that the tests replace with
 * their own lambdas. The clock is started by each test that needs it, because clicks and keys are
 * ignored until it exists.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/file.h"
#include "core/object_id.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "shell_fixture.h"

namespace {
namespace main_window_test {

namespace {

// An input event as the screen root's input operation receives it.
struct Seen {
  uint32_t type;
  uint16_t size;
  CInputPayload data;
};

// A window opened on the null platform; the screen root's input slot records what the input list runs.
class MainWindowProc : public ShellTest {
protected:
  // Opens the window but leaves the clock out on purpose, so that tests can look at the time
  // before it exists.
  MainWindowProc() {
    EXPECT_TRUE(CreateMainWindow());
    EventHooks().screenRootInput = [this](CQZEvent& event) {
      Seen s{event.GetType(), event.GetSize(), {}};
      // The payload is copied inside the hook, so the checks made after the run do not depend on
      // the event still being there.
      std::memcpy(&s.data, event.GetPayload(), sizeof s.data);
      seen.push_back(s);
      return 0;
    };
  }

  // A failed ASSERT here leaves only this function; the calling test goes on without a clock.
  static void StartClock() { ASSERT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>())); }

  // Everything the window has, through the window procedure, then the input list run.
  std::vector<Seen>& Deliver() {
    // The returned list is never emptied here, so it holds the events of earlier deliveries too,
    // and a test that delivers twice has to count them all.
    CWindowMessage message;
    while (TakeMessage(message)) MainWndProc(message.message, message.wParam, message.lParam);
    GetScheduler().RunInputEvents();
    return seen;
  }

  // The mask is what the message reports as held at that moment, modifiers included, which is why
  // the releases below pass 0.
  static WindowInput Button(WindowInputKind kind, MouseButton button, int32_t x, int32_t y, uint32_t mask) {
    WindowInput in;
    in.kind = kind;
    in.button = button;
    in.x = x;
    in.y = y;
    in.buttonMask = mask;
    return in;
  }
  // The fixed position 3, 4 lets the tests see that a wheel event carries its coordinates.
  static WindowInput Wheel(int32_t delta) {
    WindowInput in;
    in.kind = WindowInputKind::Wheel;
    in.wheelDelta = delta;
    in.x = 3;
    in.y = 4;
    return in;
  }
  static WindowInput Key(WindowInputKind kind, uint32_t key) {
    WindowInput in;
    in.kind = kind;
    in.virtualKey = key;
    in.character = uint8_t(key);
    return in;
  }

  std::vector<Seen> seen;
};

}  // namespace

TEST_F(MainWindowProc, ThePressOfAButtonBecomesAScreenInputEventOnceTheClockExists) {
  // This press is taken from the window and dropped, not kept for later: after the clock starts,
  // the second press is the only event to arrive.
  NullMainWindow().Inject(Button(WindowInputKind::ButtonDown, MouseButton::Left, 10, 20, kMaskLeftButton));
  EXPECT_TRUE(Deliver().empty());  // before the clock, clicks are lost

  StartClock();
  bool leftDown = false;
  ShellHooks().setLeftButtonDown = [&](bool down) { leftDown = down; };
  NullMainWindow().Inject(Button(WindowInputKind::ButtonDown, MouseButton::Left, 10, 20, kMaskLeftButton));
  ASSERT_EQ(Deliver().size(), 1u);
  const Seen& press = seen[0];
  // Plain numbers are compared here instead of the named constants, so a change to the type's
  // value or the payload's size fails the test.
  EXPECT_EQ(press.type, 17u);
  EXPECT_EQ(press.size, 36);
  EXPECT_EQ(press.data.header.target, BroadcastObjectId);
  // A zero due date and the broadcast target mark an event that is tied to no day and no single
  // object.
  EXPECT_TRUE(CDate(press.data.header.dueDate).IsZero());
  EXPECT_EQ(press.data.key, 0u);
  EXPECT_EQ(press.data.flags, 1u);
  EXPECT_EQ(press.data.x, 10);
  EXPECT_EQ(press.data.y, 20);
  EXPECT_TRUE(leftDown);
}

TEST_F(MainWindowProc, EachButtonMessageHasItsType) {
  StartClock();
  bool rightDown = false;
  ShellHooks().setRightButtonDown = [&](bool down) { rightDown = down; };
  NullWindow& window = NullMainWindow();
  window.Inject(Button(WindowInputKind::ButtonUp, MouseButton::Left, 1, 2, 0));
  window.Inject(Button(WindowInputKind::DoubleClick, MouseButton::Left, 1, 2, kMaskLeftButton));
  window.Inject(Button(WindowInputKind::ButtonDown, MouseButton::Right, 1, 2, kMaskRightButton | kMaskShift));
  Deliver();
  // Looked at between the two deliveries, since the release in the second one sets the flag back
  // to false.
  EXPECT_TRUE(rightDown);
  window.Inject(Button(WindowInputKind::ButtonUp, MouseButton::Right, 1, 2, 0));
  window.Inject(Button(WindowInputKind::ButtonDown, MouseButton::Middle, 1, 2, kMaskMiddleButton));
  window.Inject(Button(WindowInputKind::DoubleClick, MouseButton::Right, 1, 2, kMaskRightButton));
  Deliver();
  EXPECT_FALSE(rightDown);
  std::vector<uint32_t> types;
  for (const Seen& s : seen) types.push_back(s.type);
  // In order: left release 14, left double click 20, right press 18, right release 15. Six inputs
  // thus leave four events, and seen[2] is the right press.
  EXPECT_EQ(types, (std::vector<uint32_t>{14, 20, 18, 15}));  // the middle button and a right double click post nothing
  EXPECT_EQ(seen[2].data.flags, kMaskRightButton | kMaskShift);
}

// A notch is 120 units and the division drops the remainder: 60 gives 0 and still posts an event,
// 240 gives 2, and -359 gives -2 rather than -3.
TEST_F(MainWindowProc, TheWheelPostsWholeNotchesTowardZero) {
  StartClock();
  for (int32_t delta : {-120, 60, 240, -359}) NullMainWindow().Inject(Wheel(delta));
  ASSERT_EQ(Deliver().size(), 4u);
  std::vector<int32_t> steps;
  for (const Seen& s : seen) {
    EXPECT_EQ(s.type, 12u);
    EXPECT_EQ(s.data.x, 3);
    EXPECT_EQ(s.data.y, 4);
    // The signed step travels in the unsigned flags field and needs the cast to read as negative.
    steps.push_back(int32_t(s.data.flags));
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{-1, 0, 2, -2}));
}

TEST_F(MainWindowProc, KeysGoToTheInputObjectAndControlTurnsKeypadSignsIntoCharacters) {
  std::vector<std::string> keys;
  bool ctrl = false;
  CShellHooks& hooks = ShellHooks();
  // These lambdas stand in for the input object and write into one list, so the order of calls
  // across the three hooks can be checked as well.
  hooks.translateKey = [&](uint32_t key, uint32_t) { keys.push_back("translate " + std::to_string(key)); };
  hooks.postKeyEvent = [&](uint32_t code, uint32_t) { keys.push_back("post " + std::to_string(code)); };
  hooks.keyUp = [&](uint32_t key, uint32_t) { keys.push_back("up " + std::to_string(key)); };
  hooks.ctrlDown = [&] { return ctrl; };
  NullWindow& window = NullMainWindow();

  window.Inject(Key(WindowInputKind::KeyDown, 65));
  Deliver();
  EXPECT_TRUE(keys.empty());  // ignored until the clock exists

  StartClock();
  window.Inject(Key(WindowInputKind::KeyDown, 107));
  window.Inject(Key(WindowInputKind::Character, 'a'));
  window.Inject(Key(WindowInputKind::KeyUp, 107));
  Deliver();
  // Changed only after the first delivery, because the procedure asks the hook while it handles a
  // message, not when the input is injected.
  ctrl = true;
  window.Inject(Key(WindowInputKind::KeyDown, 107));
  window.Inject(Key(WindowInputKind::KeyDown, 109));
  window.Inject(Key(WindowInputKind::KeyDown, 65));
  window.Inject(Key(WindowInputKind::Character, 'a'));
  Deliver();
  // Without Ctrl a press is only translated and a character is posted. With Ctrl each press is
  // translated and then posted as well, the keypad's 107 as '+' (43), 109 as '-' (45) and 65
  // unchanged, while the character 'a' yields nothing.
  EXPECT_EQ(keys, (std::vector<std::string>{"translate 107", "post 97", "up 107", "translate 107", "post 43",
                                            "translate 109", "post 45", "translate 65", "post 65"}));
}

TEST_F(MainWindowProc, DeactivationStopsTheClockInFullScreenOnly) {
  StartClock();
  int restored = 0;
  ShellHooks().restoreAfterActivation = [&] { ++restored; };
  EventHooks().isGameRunning = [] { return true; };
  for (bool windowed : {false, true}) {
    Shell().windowed = windowed;
    // Starts both passes from a running clock; the windowed pass then shows that deactivation
    // leaves it running, the full-screen pass that it stops and that activation starts it again.
    GetGameClock()->SetRunning(true);
    MainWndProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(Shell().applicationActive);
    EXPECT_EQ(GetGameClock()->IsRunning(), windowed);
    MainWndProc(WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(Shell().applicationActive);
    EXPECT_TRUE(GetGameClock()->IsRunning());
  }
  // Two activations but one restore, so the restore does not happen in both modes.
  EXPECT_EQ(restored, 1);
}

TEST_F(MainWindowProc, AClickStopsAPlayingVideoAndItsReleaseIsSwallowed) {
  StartClock();
  bool playing = true;
  int closed = 0;
  ShellHooks().videoPlaying = [&] { return playing; };
  // Clearing playing here imitates a video that really stops; the test sets it again before each
  // further input.
  ShellHooks().closeVideo = [&] {
    ++closed;
    playing = false;
  };
  NullMainWindow().Inject(Button(WindowInputKind::ButtonDown, MouseButton::Left, 5, 5, kMaskLeftButton));
  Deliver();
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(seen.size(), 1u);  // the press still counts

  playing = true;  // the release of that click while the video still plays
  NullMainWindow().Inject(Button(WindowInputKind::ButtonUp, MouseButton::Left, 5, 5, 0));
  Deliver();
  // The release closes the video a second time, yet the number of events stays at one: unlike the
  // press, it posts nothing.
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(seen.size(), 1u);

  playing = true;  // Escape stops it too
  NullMainWindow().Inject(Key(WindowInputKind::KeyUp, VK_ESCAPE));
  Deliver();
  EXPECT_EQ(closed, 3);
}

TEST_F(MainWindowProc, AVideoPlayedToItsEndKeepsTheWindowAnswering) {
  StartClock();
  int steps = 0;
  bool playing = true;
  ShellHooks().videoPlaying = [&] { return playing; };
  // The third step makes playing false, so the loop has exactly three rounds.
  ShellHooks().stepVideo = [&] { playing = ++steps < 3; };
  for (int i = 0; i < 5; ++i) NullMainWindow().Inject(Wheel(120));
  RunVideoUntilDone();
  EXPECT_EQ(steps, 3);
  // Five wheel inputs were waiting and three became events; the other two are still in the window.
  // The events are queued and not run, so the scheduler's count shows them.
  EXPECT_EQ(GetScheduler().InputCount(), 3u);  // one message a step
}

TEST_F(MainWindowProc, ClosingOnlyRecordsTheDestroyEvenInsideAFileClose) {
  int shutDowns = 0;
  // Serves as a witness: a shut-down begun from inside the message handling would delete the
  // network and raise the count.
  ShellHooks().deleteNetwork = [&] { ++shutDowns; };
  // Makes closing a file take one message, so the close request is handled in the middle of a
  // loader's work, where tearing the program down would pull objects from under the caller.
  SetWindowMessagePump(PumpOneMessage);
  NullMainWindow().RequestClose();
  { CFile file("missing.txt"); }  // a loader closing a file pumps one message
  EXPECT_TRUE(Shell().destroyRequested);
  EXPECT_EQ(shutDowns, 0);

  Shell().destroyRequested = false;
  PostMainWindowMessage(WM_DESTROY, 0, 0);  // as the front end's exit does
  NullMainWindow().RequestClose();
  // From here messages are taken but not handed to the procedure, so their order can be read
  // without anything acting on them.
  CWindowMessage message;
  ASSERT_TRUE(TakeMessage(message));
  EXPECT_EQ(message.message, WM_DESTROY);  // posted messages come before the window's own
  ASSERT_TRUE(TakeMessage(message));
  EXPECT_EQ(message.message, WM_CLOSE);
  EXPECT_FALSE(TakeMessage(message));
}

// In a key's lParam the low word is the repeat count of 1, bit 29 stands for Alt, bit 30 for a key
// that was already down and bit 31 for a release, hence 0xC0000001 for a key up. The wheel packs
// -120 as 0xFF88 above the Ctrl mask 8. Positions put y in the high word: 480 is 0x01E0 and 640 is
// 0x0280.
TEST_F(MainWindowProc, TheWindowsInputBecomesTheMessagesWindowsWouldSend) {
  WindowInput down = Key(WindowInputKind::KeyDown, 0x41);
  down.repeat = true;
  WindowInput altDown = Key(WindowInputKind::KeyDown, 0x73);
  altDown.altHeld = true;
  WindowInput wheel = Wheel(-120);
  wheel.buttonMask = kMaskControl;
  struct Case {
    WindowInput input;
    CWindowMessage want;
  };
  for (const Case& c : {
           Case{down, {WM_KEYDOWN, 0x41, 0x40000001}},
           Case{altDown, {WM_SYSKEYDOWN, 0x73, 0x20000001}},
           Case{Key(WindowInputKind::KeyUp, 0x41), {WM_KEYUP, 0x41, 0xC0000001}},
           Case{Key(WindowInputKind::Character, 0xE9), {WM_CHAR, 0xE9, 1}},
           Case{wheel, {WM_MOUSEWHEEL, 0xFF880008, 0x00040003}},
           Case{Button(WindowInputKind::ButtonDown, MouseButton::Right, 640, 480, kMaskRightButton),
                {WM_RBUTTONDOWN, kMaskRightButton, 0x01E00280}},
       }) {
    const CWindowMessage got = TranslateWindowInput(c.input);
    EXPECT_EQ(got.message, c.want.message);
    EXPECT_EQ(got.wParam, c.want.wParam);
    EXPECT_EQ(got.lParam, c.want.lParam);
  }
}

TEST_F(MainWindowProc, AWindowThatCannotBeMadeIsReportedInAStopBox) {
  // The fixture has already opened a window, so it must go before the refusal can be met by a new
  // attempt.
  DestroyMainWindow();
  NullRefusals().window = true;
  EXPECT_FALSE(CreateMainWindow());
  EXPECT_EQ(MainWindow(), nullptr);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_EQ(NullPlatformMessageBox().LastCaption(), "Orbanis");
  EXPECT_EQ(NullPlatformMessageBox().LastText(), "Error Creating Window!");
  EXPECT_EQ(NullPlatformMessageBox().LastIcon(), MessageBoxIcon::Stop);
}

}  // namespace main_window_test
}  // namespace
