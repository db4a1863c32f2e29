/*
 * Gives the application shell its way to the screen: each slot gets a small function without
 * captures that forwards to the display manager, the frame image or the palette cache. Only
 * createDisplayManager makes the object that owns the display, so the shell has to call it before
 * a mode can be set, and releaseDisplay ends its life.
 */
#include "gfx/display_slots.h"

#include <memory>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "platform/window.h"

namespace {

// Start-up's display manager object, which runs the initialisation; deleting it releases the display.
std::unique_ptr<CDisplayManager>& DisplayManagerObject() {
  static std::unique_ptr<CDisplayManager> manager;
  return manager;
}

}  // namespace

void FillDisplaySlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.buildBlendTables = [] { CImageBase::BuildBlendTables(); };
  // The new object is built and registered before the old one is deleted, so that deletion does
  // not release the new display.
  hooks.createDisplayManager = [] { DisplayManagerObject() = std::make_unique<CDisplayManager>(true, MainWindow()); };
  hooks.setDisplayMode = [](int32_t width, int32_t height, int32_t bits, bool windowed) {
    return CDisplayManager::SetMode(width, height, bits, windowed);
  };
  hooks.setClientRect = [](const WindowRect& rect) {
    CDisplayManager::SetScreenRect({rect.left, rect.top, rect.right, rect.bottom});
  };
  hooks.resetMode = [] { CDisplayManager::ResetMode(); };
  hooks.restoreAfterActivation = [] { CDisplayManager::ReactivateDisplay(); };
  hooks.fillFrame = [](uint16_t colour) {
    if (CDrawImage* frame = CDisplayManager::GetFrameImage()) frame->Fill(colour);
  };
  hooks.drawPictureToFrame = [](const char* file) {
    CDrawImage picture(file, CImageBase::SystemKind);
    if (CDrawImage* frame = CDisplayManager::GetFrameImage()) picture.Blit(0, 0, frame);
  };
  hooks.present = [] { CDisplayManager::Present(); };
  // Takes a further cursor slot on each call; when the slots are full the index is 0 and no cursor
  // is drawn.
  hooks.setActiveCursor = [](const char* file) { CDisplayManager::SetCursor(CDisplayManager::AddCursor(file)); };
  hooks.releaseDisplay = [] { DisplayManagerObject().reset(); };
  // The palette cache keeps them for the whole run.
  hooks.getPalette = [](const char* name) { GetPalette(name); };
}
