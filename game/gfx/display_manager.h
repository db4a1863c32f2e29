#pragma once

#include <cstdint>
#include <string>

#include "gfx/rect.h"

class CDirectDrawDisplay;
class CDrawImage;
class CPalette;
class IWindow;

// The state of the screen: the frame image every frame is drawn into (16-bit, system memory), the
// display image wrapping the surface shown, the DirectDraw wrapper, the pixel format and its colour
// key, the default palette, the screen rectangle and the mouse-cursor pictures.
//
// It is also the display base that every picture, font, drawable and window carries as a second base:
// it has no fields, and all the state is static, so any object reaches the screen through it. One
// object made by start-up runs the initialisation; deleting that object releases the display.
class CDisplayManager {
public:
  enum PixelFormat { Rgb565 = 0, Rgb555 = 1, OtherFormat = 2 };
  static constexpr int CursorSlots = 17;
  static constexpr const char* ActiveCursorFile = "gfx\\interface\\cursor_active.bmp";

  // As a base: touches nothing.
  CDisplayManager() = default;
  // Start-up's object: empties the cursor slots; when asked, makes the wrapper and runs its Init on
  // the main window, keeping the answer as DirectDraw ready; the default palette becomes "palette.act".
  CDisplayManager(bool initialise, IWindow* mainWindow);
  virtual ~CDisplayManager();

  static bool SetMode(int width, int height, int bits, bool windowed);
  // As SetMode, but the frame image keeps its pixels: only the wrapper's mode and the display image
  // are made again.
  static bool RecreateDisplay(int width, int height, int bits, bool windowed);
  // Once a frame after the drawing pass: the frame to the display surface, the cursor, the flip.
  static void Present();
  // After a switch between window and full screen.
  static void ResetMode();
  // When the application becomes active again. Also called RestoreAfterActivation.
  static void ReactivateDisplay();
  // Where the frame lies on the display surface. Also called SetClientRect.
  static void SetScreenRect(const CRect& rect);
  static void SetDefaultPalette(const char* name);
  static int GetScreenWidth();
  static int GetScreenHeight();
  static int GetScreenPitch();

  // Answers the new cursor's index (the first is 1; slot 0 is the save-under picture), 0 when all
  // slots are taken. Also called LoadCursorPicture.
  static int AddCursor(const char* fileName);
  // The cursor Present draws. Also called SetCursorPicture.
  static void SetCursor(int index);
  static void ClearCursors();
  // "ScreenSave%d.bmp" in the working folder with the first free number; false when the pixel format
  // is neither RGB565 nor RGB555 or the file cannot be written.
  static bool SaveScreenshot();

  static CDrawImage* GetFrameImage();
  static CDrawImage* GetDisplayImage();
  static CDirectDrawDisplay* GetWrapper();
  static bool IsDirectDrawReady();
  static CPalette* GetDefaultPalette();
  static const CRect& GetScreenRect();
  static int GetPixelFormat();
  static uint32_t GetColourKey();
  static int GetCursorCount();
  static int GetCurrentCursor();
  static CDrawImage* GetCursorPicture(int slot);
  // The index of "gfx\interface\cursor_active.bmp" after the last set-up of the cursors.
  static int GetActiveCursor();

private:
  static bool BuildDisplay(int width, int height, int bits, bool windowed, bool remakeFrame);
  static void SetUpCursors();
  static void Release();
};

// The node of the small text lists (newest in front): an owned copy of the text, the next node, a value
// and a flag that is 0 when made.
struct CTextListNode {
  CTextListNode(const char* text, uint32_t value, CTextListNode* next)
      : text(text ? text : ""), next(next), value(value) {}

  // Deletes the node and every node after it.
  static void DeleteList(CTextListNode* head);

  std::string text;
  CTextListNode* next;
  uint32_t value;
  uint8_t flag = 0;
};
