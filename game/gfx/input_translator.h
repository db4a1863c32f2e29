#pragma once

#include <cstdint>

class IWindow;

struct CInputPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const CInputPoint&) const = default;
};

// What the interface reads back of the keyboard and the pointer. One record for the whole run.
struct CInputState {
  // Taken off by GetMousePosition. A window handing events to its children in its own coordinates
  // sets it to its position for that time and back to (0, 0) after.
  CInputPoint inputOrigin;
  CInputPoint lastMoveDelta;    // the last movement PollMouse reported
  CInputPoint currentPosition;  // client pixels, held to the screen
  CInputPoint lastPosition;     // at the last poll, never negative
  bool leftButtonDown = false;  // written by the window procedure
  bool rightButtonDown = false;
  bool shiftDown = false;
  bool ctrlDown = false;
  uint32_t lastMoveTick = 0;  // the game clock's tick counter at the last reported movement
  // Cleared at every poll; the first control to show its hover picture sets it.
  bool hoverTaken = false;
};

CInputState& InputState();

// Game key codes the key-down translation posts besides characters.
enum EGameKey : int32_t {
  KEY_UP = 1,
  KEY_DOWN = 2,
  KEY_LEFT = 3,
  KEY_RIGHT = 4,
  KEY_DELETE = 7,
  KEY_ESCAPE = 14,
  KEY_HOME = 16,
  KEY_END = 17,
  KEY_PAUSE = 19,
  KEY_F1 = 255,        // F2 is 254, ... F10 246
  KEY_SHIFT_F1 = 256,  // Shift+F2 is 257, ... Shift+F10 265
  KEY_PAGE_UP = 260,
  KEY_PAGE_DOWN = 261,
  KEY_F11 = 266,
  KEY_TAB = 267,      // also Shift+F12
  KEY_SECTION = -89,  // the key left of 1: the byte 0xA7 (the character §) taken signed
};

// Turns the window's key messages and the pointer into input events on the scheduler's input list.
// Also known as CInputDevice; TranslateKeyUp is its KeyUp.
class CInputTranslator {
public:
  // Polls the pointer of this window.
  explicit CInputTranslator(IWindow* window) : window_(window) {}
  virtual ~CInputTranslator() = default;
  CInputTranslator(const CInputTranslator&) = delete;
  CInputTranslator& operator=(const CInputTranslator&) = delete;

  // A key went down: Shift and Ctrl set their flags; a key of the table posts its code; F12 without
  // Shift toggles the console and posts nothing; any other key does nothing.
  void TranslateKey(uint32_t virtualKey, uint32_t lParam);
  // Posts a key event with the code, except End's 17.
  void PostKeyEvent(uint32_t code, uint32_t lParam);
  // A key came up: Shift and Ctrl clear their flags. Nothing is posted.
  void TranslateKeyUp(uint32_t virtualKey, uint32_t lParam);
  // Once a frame: a move event when the pointer moved, a held event while the left button is down.
  void PollMouse();

  // The pointer less the input origin. The map view's second entry point answers the same.
  static CInputPoint GetMousePosition();
  static bool IsLeftButtonDown();

private:
  IWindow* window_;
};

// The one input object, made at start-up; null outside.
CInputTranslator* GetInputDevice();

// Fills the shell's input-object slots; main() calls it before start-up.
void FillInputSlots();
