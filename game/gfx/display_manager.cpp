/*
 * Owns the one screen of the program as static state and takes each frame from memory to the
 * surface shown. Start-up's object makes the wrapper, BuildDisplay then sizes the frame and
 * display images and learns the pixel format, and from then on Present copies the frame, draws the
 * cursor and flips. The wrapper must be ready before a mode can be set, and the images must exist
 * before Present does anything. Screenshots read the frame image directly and depend on the stored
 * pixel format.
 */
#include "gfx/display_manager.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/shell.h"
#include "core/file.h"
#include "core/logs.h"
#include "gfx/DirectDraw.h"
#include "gfx/draw_image.h"
#include "gfx/gfx_hooks.h"
#include "gfx/image_lock.h"
#include "gfx/palette.h"

namespace {

struct DisplayState {
  // Declared first so that it goes last: the display image borrows its surface.
  std::unique_ptr<CDirectDrawDisplay> wrapper;
  std::unique_ptr<CDrawImage> frame;
  std::unique_ptr<CDrawImage> display;
  bool ready = false;
  CPalette* defaultPalette = nullptr;
  CRect screenRect;
  int pixelFormat = CDisplayManager::OtherFormat;
  uint32_t colourKey = 0x07E0;
  std::unique_ptr<CDrawImage> cursors[CDisplayManager::CursorSlots];
  int cursorCount = 0;
  int currentCursor = 0;
  int activeCursor = 0;
};

DisplayState& State() {
  static DisplayState state;
  return state;
}

// The object whose deletion releases the display; a plain pointer, so that pictures deleted at exit
// can still compare with it.
const CDisplayManager* g_initialiser = nullptr;

// Low byte first, as the BMP format wants: PutU32 of 54 gives the bytes 54, 0, 0, 0.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

CDisplayManager::CDisplayManager(bool initialise, IWindow* mainWindow) {
  DisplayState& state = State();
  for (auto& cursor : state.cursors) cursor.reset();
  state.cursorCount = state.currentCursor = 0;
  // The newest object made this way takes over the duty of release; deleting an earlier one then
  // does nothing to the display.
  g_initialiser = this;
  if (initialise) {
    state.wrapper = std::make_unique<CDirectDrawDisplay>();
    state.ready = state.wrapper->Init(mainWindow);
  }
  state.defaultPalette = ::GetPalette("palette.act");
}

// Runs for every object that has this class as a base, so the address decides: only the registered
// object releases the display.
CDisplayManager::~CDisplayManager() {
  if (g_initialiser == this) Release();
}

// Pictures go before the wrapper, because the display image borrows the wrapper's surface.
// Clearing ready makes a later SetMode fail early instead of using the deleted wrapper.
void CDisplayManager::Release() {
  DisplayState& state = State();
  for (auto& cursor : state.cursors) cursor.reset();
  state.cursorCount = state.currentCursor = state.activeCursor = 0;
  state.display.reset();
  state.frame.reset();
  if (state.wrapper) state.wrapper->Release();
  state.wrapper.reset();
  state.ready = false;
  state.pixelFormat = OtherFormat;
  g_initialiser = nullptr;
}

bool CDisplayManager::SetMode(int width, int height, int bits, bool windowed) {
  return BuildDisplay(width, height, bits, windowed, true);
}

bool CDisplayManager::RecreateDisplay(int width, int height, int bits, bool windowed) {
  const bool ok = BuildDisplay(width, height, bits, windowed, false);
  if (State().wrapper) {
    const DisplayPixelFormat& format = State().wrapper->GetPixelFormat();
    DebugTrace("\nRGBFormat = %d ,r=%d g=%d b=%d \n", format.bits, int(format.red), int(format.green),
               int(format.blue));
  }
  return ok;
}

// One frame image and one display image for the whole run: a new mode makes their pixels again in place,
// so that everything holding them as its target draws into the new ones.
bool CDisplayManager::BuildDisplay(int width, int height, int bits, bool windowed, bool remakeFrame) {
  DisplayState& state = State();
  if (!state.ready) {
    LogDebug("DD Is not initialized properly.\n");
    return false;
  }
  // A failure is not returned at once: both images are still made, so that the frame and its size
  // exist, and the answer is given further down.
  const bool modeSet = state.wrapper->SetMode(width, height, bits, !windowed);
  if (!state.frame) {
    state.frame = std::make_unique<CDrawImage>(width, height, bits, CImageBase::SystemKind);
  } else if (remakeFrame) {
    state.frame->Remake(width, height, bits, CImageBase::SystemKind);
  }

  CDisplaySurface* drawSurface = state.wrapper->GetDrawSurface();
  const CSurfaceDescription& description = state.wrapper->GetSurfaceDescription();
  if (!state.display) {
    // The size comes from the surface, which may differ from the mode asked for.
    state.display = std::make_unique<CDrawImage>(description.width, description.height, bits, CImageBase::DisplayKind);
  } else {
    state.display->Remake(description.width, description.height, bits, CImageBase::DisplayKind);
  }
  state.display->AttachSurface(drawSurface, description.pitch);
  state.screenRect = {0, 0, description.width, description.height};
  if (!modeSet || !drawSurface) return false;

  const uint32_t green = state.wrapper->GetPixelFormat().green;
  // The green mask tells the two formats apart: 0x07E0 is six bits from bit 5, 0x03E0 five bits
  // from bit 5. Other masks count as failure. The mask itself, full green, then serves as the
  // colour key.
  if (green == 0x07E0) {
    state.pixelFormat = Rgb565;
  } else if (green == 0x03E0) {
    state.pixelFormat = Rgb555;
  } else {
    state.pixelFormat = OtherFormat;
    return false;
  }
  state.colourKey = green;
  // Comes last, when the new pixel format and colour key are already stored for whatever reads
  // them during the rebuild.
  RebuildAllPalettes();
  return true;
}

void CDisplayManager::Present() {
  if (!Shell().applicationActive) return;
  DisplayState& state = State();
  if (!state.frame || !state.display || !state.wrapper) return;
  // In a window the draw surface is the client area, so the frame lands at (0, 0) there too.
  const int width = state.frame->GetWidth(), height = state.frame->GetHeight();
  // Replaces whatever SetScreenRect stored, so that rectangle holds only until the next frame
  // shown.
  state.screenRect = {0, 0, width, height};
  state.frame->BlitRect(0, 0, 0, 0, width, height, &state.screenRect, state.display.get(), nullptr);
  // Slot 0 is the save-under picture and no cursor, so index 0, which AddCursor answers when full,
  // simply draws none.
  if (state.currentCursor > 0 && state.currentCursor < state.cursorCount)
    state.wrapper->DrawCursor(state.cursors[state.currentCursor].get(), state.cursors[0].get());
  state.wrapper->Flip();
}

void CDisplayManager::ResetMode() {
  DisplayState& state = State();
  if (!state.frame) return;
  SetMode(state.frame->GetWidth(), state.frame->GetHeight(), 16, Shell().windowed);
  SetUpCursors();
}

void CDisplayManager::ReactivateDisplay() {
  DisplayState& state = State();
  if (!state.frame) return;
  RecreateDisplay(state.frame->GetWidth(), state.frame->GetHeight(), 16, Shell().windowed);
  SetUpCursors();
}

// The pictures stay in their slots until the slots are filled again.
void CDisplayManager::SetUpCursors() {
  DisplayState& state = State();
  // AddCursor starts again at slot 0 and replaces the old pictures as it goes. The hook's cursors
  // come first and so keep the low indices; the active cursor takes the index after them and
  // becomes the current one.
  state.cursorCount = 0;
  if (GfxHooks().reloadScreenRootCursors) GfxHooks().reloadScreenRootCursors();
  state.activeCursor = AddCursor(ActiveCursorFile);
  SetCursor(state.activeCursor);
}

void CDisplayManager::SetScreenRect(const CRect& rect) { State().screenRect = rect; }

void CDisplayManager::SetDefaultPalette(const char* name) { State().defaultPalette = ::GetPalette(name); }

int CDisplayManager::GetScreenWidth() { return State().frame ? State().frame->GetWidth() : 0; }
int CDisplayManager::GetScreenHeight() { return State().frame ? State().frame->GetHeight() : 0; }
int CDisplayManager::GetScreenPitch() { return State().frame ? State().frame->GetPitch() : 0; }

// The first call fills two slots, 0 and 1, from the same file and answers 1. With 17 slots there
// is room for 16 cursors.
int CDisplayManager::AddCursor(const char* fileName) {
  DisplayState& state = State();
  if (state.cursorCount >= CursorSlots) return 0;
  state.cursors[state.cursorCount].reset();
  if (state.cursorCount == 0) {
    // The save-under picture, as large as the first cursor.
    state.cursors[0] = std::make_unique<CDrawImage>(fileName, CImageBase::VideoKind);
    state.cursorCount = 1;
    if (state.cursorCount >= CursorSlots) return 0;
  }
  const int index = state.cursorCount;
  state.cursors[index] = std::make_unique<CDrawImage>(fileName, CImageBase::VideoKind);
  if (state.wrapper) state.wrapper->SetColourKey(state.cursors[index]->GetSurface());
  ++state.cursorCount;
  return index;
}

void CDisplayManager::SetCursor(int index) { State().currentCursor = index; }

void CDisplayManager::ClearCursors() {
  DisplayState& state = State();
  for (int i = 0; i < state.cursorCount; ++i) state.cursors[i].reset();
  // The current index stays as it was; with a count of 0 Present's range test fails, so no empty
  // slot is drawn.
  state.cursorCount = 0;
}

bool CDisplayManager::SaveScreenshot() {
  DisplayState& state = State();
  if (!state.frame) return false;
  char name[32];
  for (int n = 0;; ++n) {
    std::snprintf(name, sizeof name, "ScreenSave%d.bmp", n);
    if (!FileExists(name)) break;
  }
  CFile file(name, "wb");
  if (file.HasFailed()) return false;

  const int width = state.frame->GetWidth(), height = state.frame->GetHeight();
  // BMP rows are padded to a multiple of 4 bytes: 801 pixels take 2403 bytes and are stored as
  // 2404.
  const uint32_t rowSize = (uint32_t(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> header;
  header.push_back('B');
  header.push_back('M');
  // The file header of 14 bytes and the info header of 40 precede the pixels, hence 54. A frame of
  // 800 by 600 gives 54 + 2400 * 600 = 1440054.
  PutU32(header, 54 + rowSize * uint32_t(height));
  PutU16(header, 0);
  PutU16(header, 0);
  PutU32(header, 54);
  PutU32(header, 40);
  PutU32(header, uint32_t(width));
  PutU32(header, uint32_t(height));
  PutU16(header, 1);
  PutU16(header, 24);
  PutU32(header, 0);
  PutU32(header, 0);
  PutU32(header, 2834);
  PutU32(header, 2834);
  PutU32(header, 0);
  PutU32(header, 0);
  if (!file.Write(header.data(), uint32_t(header.size()))) return false;
  const int format = state.pixelFormat;
  if (format != Rgb565 && format != Rgb555) return false;

  CImageLock lock(*state.frame);
  if (!lock.Pixels()) return false;
  const int pitch = state.frame->GetPitch();
  std::vector<uint8_t> row(rowSize, 0);
  // A positive height in the header means rows stored from the bottom up.
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* in = lock.Pixels() + size_t(y) * size_t(pitch);
    for (int x = 0; x < width; ++x) {
      const unsigned pixel = unsigned(in[x * 2]) | unsigned(in[x * 2 + 1]) << 8;
      // Bytes go out as blue, green, red, with each channel moved to the top of its byte. RGB565
      // white, 0xFFFF, becomes 248, 252, 248; RGB555 white, 0x7FFF, becomes 248 three times.
      row[x * 3] = uint8_t((pixel & 31) * 8);
      if (format == Rgb565) {
        row[x * 3 + 1] = uint8_t((pixel >> 3) & 0xFC);
        row[x * 3 + 2] = uint8_t((pixel >> 8) & 0xF8);
      } else {
        row[x * 3 + 1] = uint8_t((pixel >> 2) & 0xF8);
        row[x * 3 + 2] = uint8_t((pixel >> 7) & 0xF8);
      }
    }
    if (!file.Write(row.data(), rowSize)) return false;
  }
  return true;
}

CDrawImage* CDisplayManager::GetFrameImage() { return State().frame.get(); }
CDrawImage* CDisplayManager::GetDisplayImage() { return State().display.get(); }
CDirectDrawDisplay* CDisplayManager::GetWrapper() { return State().wrapper.get(); }
bool CDisplayManager::IsDirectDrawReady() { return State().ready; }
CPalette* CDisplayManager::GetDefaultPalette() { return State().defaultPalette; }
const CRect& CDisplayManager::GetScreenRect() { return State().screenRect; }
int CDisplayManager::GetPixelFormat() { return State().pixelFormat; }
uint32_t CDisplayManager::GetColourKey() { return State().colourKey; }
int CDisplayManager::GetCursorCount() { return State().cursorCount; }
int CDisplayManager::GetCurrentCursor() { return State().currentCursor; }
int CDisplayManager::GetActiveCursor() { return State().activeCursor; }

CDrawImage* CDisplayManager::GetCursorPicture(int slot) {
  if (slot < 0 || slot >= CursorSlots) return nullptr;
  return State().cursors[slot].get();
}

void CTextListNode::DeleteList(CTextListNode* head) {
  while (head) {
    // Read before the delete, since the node's memory is gone afterwards.
    CTextListNode* next = head->next;
    delete head;
    head = next;
  }
}
