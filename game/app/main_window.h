#pragma once

#include <cstdint>

struct WindowInput;

// The Windows messages the window procedure knows; the window's input arrives as these.
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_MOVING = 0x0216;
inline constexpr uint32_t MM_MCINOTIFY = 0x03B9;

// The virtual keys the window procedure looks at.
inline constexpr uint32_t VK_ESCAPE = 27;
inline constexpr uint32_t VK_ADD = 107;
inline constexpr uint32_t VK_SUBTRACT = 109;

struct CWindowMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

// Opens the one window: full screen, or captioned at the screen size with the WINDOW switch. On
// failure shows "Error Creating Window!" and answers false.
bool CreateMainWindow();
// Closes and frees the window at the end of the run.
void DestroyMainWindow();

// The window procedure: answers 0 for the messages it handles. Mouse buttons and the wheel become
// input events, keys go to the input object, activation stops and resumes the clock in full screen. A
// destroyed window only records the request: the main loop shuts the application down between
// frames, never inside a loader that pumps.
int32_t MainWndProc(uint32_t message, uint32_t wParam, uint32_t lParam);

// The window's input as the message Windows would have sent.
CWindowMessage TranslateWindowInput(const WindowInput& input);
// PostMessageA to the main window: kept until the message loop takes it, before the window's input.
void PostMainWindowMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
// Takes the next message, posted ones first; false when none waits.
bool TakeMessage(CWindowMessage& out);
// Drops the posted messages (at the end of a run).
void ClearPostedMessages();

// PumpOneWindowMessage: takes one waiting message, if any, and hands it to the window procedure. Every
// closed file calls it, so long loading keeps the window alive.
void PumpOneMessage();
// CVideoPlayer::RunUntilDone: while the video plays, one message, then one step of the player.
void RunVideoUntilDone();
