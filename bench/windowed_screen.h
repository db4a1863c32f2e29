#pragma once

// The drawing benches' screens: a null display, and the sample world's toolkit as start-up leaves it.

#include <filesystem>
#include <memory>

#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "core/text_database.h"
#include "events/event_hooks.h"
#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/handler_chain.h"
#include "gfx/text_button.h"
#include "gfx/window.h"
#include "platform/window.h"

// A 1024 x 768 display in a window on the null platform: what Present costs without the upload to the
// screen.
struct Display {
  Display() {
    manager = std::make_unique<CDisplayManager>(true, &window);
    CDisplayManager::SetMode(1024, 768, 16, true);
  }
  NullWindow window;
  std::unique_ptr<CDisplayManager> manager;
};

// The sample world's fonts, skins, window frames, handler chain and coverage table on a 1024 x 768
// display, as start-up leaves them for the screen root's windows.
class WindowedScreen {
public:
  WindowedScreen() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(VORDANE_SAMPLE_WORLD);
    TextDatabase().Load(0);
    FillFontSlots();
    LoadStaticFonts();
    LoadButtonSkins();
    g_handlerChain = new CHandlerChain;
    CreateCoverageTable();
    for (int tile : {16, 8, 7}) BuildFrame(tile);
  }
  ~WindowedScreen() {
    FreeFrames();
    DestroyCoverageTable();
    delete g_handlerChain;
    g_handlerChain = nullptr;
    FreeButtonSkins();
    CallHook(ShellHooks().deleteFontRegistry);
    ShellHooks() = CShellHooks{};
    EventHooks() = CEventHooks{};
    CPictureCache::DeleteAll();
    std::filesystem::current_path(previous_);
  }

private:
  Display display_;
  std::filesystem::path previous_;
};
