#pragma once

#include <cstdint>
#include <memory>

#include "app/shell_hooks.h"
#include "core/point.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/screen_root.h"
#include "gfx/window.h"

// The screen that the toolkit's whole-program tests and the drawing bench share: the root's left-hand
// column, two overlapping windows of a test class that paint their contents into their surfaces, and the
// flags of a running game.

// A window whose contents sit in window coordinates and are painted into its surface when they change.
class CTestPanelWindow : public CWindow {
public:
  static constexpr int32_t Width = 320;
  static constexpr int32_t Height = 400;

  explicit CTestPanelWindow(CPoint at) : CWindow(&at, Width, Height, 16) { Paint(); }

  int HandleEvent(CQZEvent& event) override { return CWindow::HandleEvent(event); }
  int32_t Draw(int32_t layer) override {
    if (dirty_) Paint();
    return CWindow::Draw(layer);
  }

  // Once when made, then after every change of the contents.
  void Paint() {
    dirty_ = false;
    RenderFrame();
    if (CFont* font = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp"))
      font->DrawText("Test panel", 20, 12, GetSurface(), 0);
  }

private:
  bool dirty_ = false;
};

// The game runs: the front end is gone, the game has started, and the root's windows are offered the
// clock's tick.
inline void SetRunningGameFlags() {
  CShellHooks& shell = ShellHooks();
  shell.frontEndShown = [] { return false; };
  shell.gameExists = [] { return true; };
  shell.gameStarted = [] { return true; };
  CEventHooks& events = EventHooks();
  events.isGameRunning = [] { return true; };
  events.gameStarted = [] { return true; };
}

// The two windows of the screen, the second over the first; the root owns them.
struct CTestScreen {
  static constexpr CPoint FirstAt{300, 150};
  static constexpr CPoint SecondAt{520, 260};

  explicit CTestScreen(CScreenRoot& root)
      : first(new CTestPanelWindow(FirstAt)), second(new CTestPanelWindow(SecondAt)) {
    root.AddWindow(first);
    root.AddWindow(second);
  }

  CTestPanelWindow* first;
  CTestPanelWindow* second;
};
