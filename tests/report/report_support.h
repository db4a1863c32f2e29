#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_world.h"
#include "app/static_fonts.h"
#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "report/eyr_page.h"
#include "support/sample_world.h"
#include "ui/ui_support.h"

// The sample world's texts, fonts and button skins on a 1024 x 768 null display with a clock on a timer
// the test advances: enough for report pages without a game.
class ReportScreenTest : public AppTest {
protected:
  ReportScreenTest() {
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    display = std::make_unique<CDisplayManager>(true, &window);
    CDisplayManager::SetMode(1024, 768, 16, true);
    FillFontSlots();
    LoadStaticFonts();
    LoadButtonSkins();
    CreateGameClock(15, std::make_unique<NullTimer>());
  }
  ~ReportScreenTest() override {
    if (GetGameClock()) DestroyGameClock();
    FreeButtonSkins();
    for (const CStaticFont& font : kStaticFonts) ShellHooks().freeInlineGlyphs(font);
    ShellHooks().deleteFontRegistry();
    display.reset();
  }

  NullWindow window;
  std::unique_ptr<CDisplayManager> display;
};

inline std::unique_ptr<CInputEvent> Key(uint32_t key) { return Input(_CQZEVT_KEYUP_, 0, 0, key); }

// The first cell's text of every row in display order, without its colour escape.
inline std::vector<std::string> FirstCells(const CEyrPage& page) {
  std::vector<std::string> texts;
  for (CEyrRow* row : page.GetRowList()) texts.emplace_back(row->cells.Count() ? row->cells.At(0)->GetText() + 4 : "");
  return texts;
}

// The target ids of the rows in display order.
inline std::vector<uint32_t> RowIds(const CEyrPage& page) {
  std::vector<uint32_t> ids;
  for (CEyrRow* row : page.GetRowList()) ids.push_back(row->target.id);
  return ids;
}
