// The window's input in the game's terms: what SDL reports, turned into Windows virtual keys,
// Windows-1252 characters, the Windows button mask and wheel 120ths.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "platform/windows1252.h"

namespace {
namespace window_input_test {

namespace {

// All events pass through one window before its queue is drained, so what an earlier event leaves
// behind can show in a later one. The wheel event in the test below has no position of its own,
// yet comes out at 30, 40 from the motion before it.
std::vector<WindowInput> Translated(const std::vector<SDL_Event>& events) {
  SdlWindow window;  // never opened: only its translation is used
  for (const SDL_Event& event : events) window.Translate(event);
  std::vector<WindowInput> out;
  WindowInput in;
  while (window.NextInput(in)) out.push_back(in);
  return out;
}

// SDL counts quick presses in clicks: a press with 1 comes out as ButtonDown and one with 2 as
// DoubleClick.
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, Sint32 x, Sint32 y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Scancode and sym are both set because the translation looks at both; mod left at 0 means that no
// modifier is held.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

}  // namespace

// The literals are split because a hex escape swallows every hex digit after it: \xAD followed
// directly by b would be read as one escape.
TEST(WindowInput, TypedTextBecomesWindows1252Bytes) {
  // Four characters in eight bytes. U+00E9 and U+00A7 keep their value as a byte, while the euro
  // sign, U+20AC, has its own place at 0x80.
  EXPECT_EQ(Utf8ToWindows1252("a\xC3\xA9\xE2\x82\xAC\xC2\xA7"), (std::vector<uint8_t>{'a', 0xE9, 0x80, 0xA7}));
  // No byte for it, broken sequences, control characters: dropped.
  EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD"
                              "b\xC3"
                              "z\x80\xFF\x01"),
            (std::vector<uint8_t>{'b', 'z'}));
  // A lead byte at the very end has no continuation to read, so it gives nothing.
  EXPECT_EQ(Utf8ToWindows1252("\xC3"), std::vector<uint8_t>{});
  uint8_t byte = 0;
  // The size of a code point does not decide whether it fits: U+0178 is above 0xFF and still has a
  // byte, while 0x81 is below it and has none, since Windows-1252 leaves that place unassigned.
  EXPECT_TRUE(CodePointToWindows1252(0x0178, byte));
  EXPECT_EQ(byte, 0x9F);
  EXPECT_FALSE(CodePointToWindows1252(0x81, byte));
}

TEST(WindowInput, KeysHaveTheirWindowsCodes) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint32_t want;
  };
  // Letters follow the sym, not the place on the keyboard: Q's place with SDLK_a gives 'A'. SDL's
  // letter syms are lower case (97 for a), the Windows codes upper case (65). F12 is 0x70 + 11 =
  // 0x7B, both Enter keys share 0x0D, and a key without a code gives 0.
  for (const Case& c :
       {Case{SDL_SCANCODE_A, SDLK_a, 'A'}, Case{SDL_SCANCODE_Q, SDLK_a, 'A'},  // a French layout
        Case{SDL_SCANCODE_7, SDLK_7, '7'}, Case{SDL_SCANCODE_F1, SDLK_F1, 0x70}, Case{SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        Case{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107}, Case{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
        Case{SDL_SCANCODE_UP, SDLK_UP, 0x26}, Case{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0x22},
        Case{SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 220}, Case{SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0x11},
        Case{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D}, Case{SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0}}) {
    EXPECT_EQ(WindowsVirtualKey(c.scancode, c.sym), c.want) << SDL_GetScancodeName(c.scancode);
  }
}

// Twelve events give eleven inputs: the X1 press and the motion add none, and Enter adds two, so
// 12 - 2 + 1 = 11. The indices below depend on that count.
TEST(WindowInput, SdlEventsBecomeTheWindowsInput) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 40;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch of the wheel is 120, so -1 becomes -120.
  wheel.wheel.y = -1;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xC3\xA9");
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event quit{};
  quit.type = SDL_QUIT;

  const std::vector<WindowInput> in = Translated({
      Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20),
      Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20),
      Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 11, 21),
      Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0),
      motion,
      wheel,
      Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
      Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT),
      Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
      text,
      focus,
      quit,
  });
  ASSERT_EQ(in.size(), 11u);
  EXPECT_EQ(in[0].kind, WindowInputKind::ButtonDown);
  // The mask is the state after the event: the left bit is set in the press and already gone in
  // the release.
  EXPECT_EQ(in[0].buttonMask & kMaskLeftButton, kMaskLeftButton);
  EXPECT_EQ(in[0].x, 10);
  EXPECT_EQ(in[0].y, 20);
  EXPECT_EQ(in[1].kind, WindowInputKind::ButtonUp);
  EXPECT_EQ(in[1].buttonMask & kMaskLeftButton, 0u);
  EXPECT_EQ(in[2].kind, WindowInputKind::DoubleClick);  // the extra button gives nothing
  EXPECT_EQ(in[3].kind, WindowInputKind::Wheel);
  EXPECT_EQ(in[3].wheelDelta, -120);
  EXPECT_EQ(in[3].x, 30);
  EXPECT_EQ(in[3].y, 40);
  EXPECT_EQ(in[4].kind, WindowInputKind::KeyDown);
  EXPECT_EQ(in[4].virtualKey, 0x0Du);
  EXPECT_EQ(in[5].kind, WindowInputKind::Character);  // Enter as a character too
  EXPECT_EQ(in[5].character, 13);
  EXPECT_EQ(in[6].virtualKey, 0x73u);
  EXPECT_TRUE(in[6].altHeld);  // and no character with Alt
  // Escape going up adds no character; the next input is the typed text, its two UTF-8 bytes
  // turned into the single byte 0xE9.
  EXPECT_EQ(in[7].kind, WindowInputKind::KeyUp);
  EXPECT_EQ(in[8].kind, WindowInputKind::Character);
  EXPECT_EQ(in[8].character, 0xE9);
  EXPECT_EQ(in[9].kind, WindowInputKind::Activate);
  EXPECT_FALSE(in[9].active);
  EXPECT_EQ(in[10].kind, WindowInputKind::Close);
}

TEST(WindowInput, TheNullWindowHandsOverWhatATestInjectsAndCanRefuseToOpen) {
  NullWindow window;
  ASSERT_TRUE(window.Open({"Vordane", 4, 2, false}));
  WindowInput in;
  EXPECT_FALSE(window.NextInput(in));
  WindowInput key;
  key.kind = WindowInputKind::KeyDown;
  key.virtualKey = 65;
  // The injected key and the close request share one queue and come out in the order they went in.
  window.Inject(key);
  window.RequestClose();
  ASSERT_TRUE(window.NextInput(in));
  EXPECT_EQ(in.virtualKey, 65u);
  ASSERT_TRUE(window.NextInput(in));
  EXPECT_EQ(in.kind, WindowInputKind::Close);
  EXPECT_FALSE(window.NextInput(in));
  // The call reports failure, yet the path asked for is kept, so a test can see which icon was
  // wanted.
  EXPECT_FALSE(window.SetIcon("gfx\\no_such_icon.bmp"));
  EXPECT_EQ(window.Icon(), "gfx\\no_such_icon.bmp");

  // The refusal is set outside any window, so it also holds for one made afterwards.
  NullRefusals().window = true;
  EXPECT_FALSE(NullWindow().Open({"Vordane", 4, 2, false}));
}

}  // namespace window_input_test
}  // namespace
