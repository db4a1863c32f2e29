// The shell's slots of the windows and the screen root, and the root's place in the event hooks.
#include <memory>

#include "app/shell_hooks.h"
#include "events/event_hooks.h"
#include "gfx/gfx_hooks.h"
#include "gfx/screen_root.h"
#include "gfx/window.h"

namespace {

// A function-local static is built at first use, so the slot needs no initialisation order between
// files. It holds null until CreateRoot runs and again after DeleteRoot.
std::unique_ptr<CScreenRoot>& RootSlot() {
  static std::unique_ptr<CScreenRoot> root;
  return root;
}

void DeleteRoot() {
  CEventHooks& events = EventHooks();
  // The hooks go before the object, because their lambdas dereference the slot without a null
  // test. With no root present this is harmless, so CreateRoot can call it unconditionally.
  events.screenRoot = nullptr;
  events.screenRootInput = nullptr;
  GfxHooks().reloadScreenRootCursors = nullptr;
  RootSlot().reset();
}

void CreateRoot() {
  // The old root is destroyed before the new one is constructed, so two never exist together and
  // GetScreenRoot gives null in between.
  DeleteRoot();
  RootSlot() = std::make_unique<CScreenRoot>();
  CEventHooks& events = EventHooks();
  events.screenRoot = [](CQZEvent& event) { return RootSlot()->HandleEvent(event); };
  events.screenRootInput = [](CQZEvent& event) { return RootSlot()->HandleKeysAndMouse(event); };
  GfxHooks().reloadScreenRootCursors = [] { RootSlot()->ReloadCursors(); };
}

}  // namespace

CScreenRoot* GetScreenRoot() { return RootSlot().get(); }

void FillScreenRootSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.createSpanTable = [] { CreateCoverageTable(); };
  hooks.freeSpanTable = [] { DestroyCoverageTable(); };
  hooks.buildWindowFrames = [] {
    for (const int32_t tileSize : {16, 8, 7}) BuildFrame(tileSize);
  };
  hooks.freeWindowFrames = [] { FreeFrames(); };
  hooks.createScreenRoot = CreateRoot;
  hooks.deleteScreenRoot = DeleteRoot;
  hooks.loadFrameImages = [] {
    // Without a root the call does nothing.
    if (CScreenRoot* root = GetScreenRoot()) root->LoadFrameImages();
  };
  hooks.closeAllWindows = [] {
    if (CScreenRoot* root = GetScreenRoot()) root->CloseAllWindows();
  };
}
