#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/shell_hooks.h"
#include "core/point.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/window.h"

// The screen that the toolkit's whole-program tests and the drawing bench share: the root's left-hand
// column, three interface buttons, two overlapping windows of a test class that paint a text button and a
// 40-row scroll list into their surfaces, and the flags of a running game.

// A window whose text button and scroll list sit in window coordinates and are painted into its surface
// whenever they may have changed.
class CTestPanelWindow : public CWindow {
public:
  static constexpr int32_t Width = 320;
  static constexpr int32_t Height = 400;
  static constexpr CPoint ListAt{20, 40};
  static constexpr CPoint ButtonAt{20, 340};
  static constexpr int32_t ListRows = 40;

  explicit CTestPanelWindow(CPoint at)
      : CWindow(&at, Width, Height, 16),
        button_("Press", 1, ButtonAt.x, ButtonAt.y, 120, GetSurface()),
        list_(240, 280, false, 0) {
    list_.SetTarget(GetSurface());
    list_.SetPosition(ListAt.x, ListAt.y);
    for (int i = 0; i < ListRows; ++i) {
      char row[32];
      std::snprintf(row, sizeof row, "Row %d of the list", i);
      list_.AddText(row);
    }
    Paint();
  }

  // The widgets see the event at window coordinates; what they leave goes to the window itself.
  int HandleEvent(CQZEvent& event) override {
    if (event.GetType() == _CQZEVT_CLOSEALLWINDOWS_) return CWindow::HandleEvent(event);
    EnterLocalCoordinates(event);
    int answer = button_.HandleEvent(event);
    if (button_.clicked) ++clicks_;
    if (answer == 0) answer = list_.HandleEvent(event);
    LeaveLocalCoordinates(event);
    dirty_ = true;
    return answer != 0 ? answer : CWindow::HandleEvent(event);
  }
  int32_t Draw(int32_t layer) override {
    if (dirty_) Paint();
    return CWindow::Draw(layer);
  }

  void Paint() {
    dirty_ = false;
    RenderFrame();
    char clicks[32];
    std::snprintf(clicks, sizeof clicks, "Clicks: %d", clicks_);
    if (CFont* font = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp")) {
      font->DrawText("Test panel", 20, 12, GetSurface(), 0);
      font->DrawText(clicks, 160, 344, GetSurface(), 0);
    }
    button_.Draw(0);
    list_.Draw(0);
  }

  int32_t FirstVisibleRow() const {
    int32_t index = 0;
    for (auto* node = list_.GetHeadNode(); node && node != list_.GetFirstVisible(); node = node->next) ++index;
    return index;
  }
  int32_t Clicks() const { return clicks_; }
  const CScrollList& List() const { return list_; }
  CTextButton& Button() { return button_; }

private:
  CTextButton button_;
  CScrollList list_;
  int32_t clicks_ = 0;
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

// The two windows, the second over the first, and the interface buttons in the column; the root owns them.
struct CTestScreen {
  static constexpr CPoint FirstAt{300, 150};
  static constexpr CPoint SecondAt{520, 260};

  explicit CTestScreen(CScreenRoot& root)
      : first(new CTestPanelWindow(FirstAt)), second(new CTestPanelWindow(SecondAt)) {
    root.AddWindow(first);
    root.AddWindow(second);
    for (uint32_t id = 1; id <= 3; ++id) {
      auto* button = new CControl("gfx\\interface\\btn_pil_up.bmp", id, char(-1));
      button->SetPosition(int32_t(40 * id - 20), 680);
      root.AddButton(button);
    }
  }

  CTestPanelWindow* first;
  CTestPanelWindow* second;
};
